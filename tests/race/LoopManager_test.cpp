/*
 * Checks the looping road: the theme chosen at start, the pieces moved 2000 units further on by
 * each Addtracknow, and the bend that frames then ease towards a newly drawn target. The fixture
 * builds a small scene in code, and ThemeIndex has to be set before build(), because the manager
 * has already applied it when build() returns. Most tests call the manager directly, while one
 * drives a physics body through a piece's trigger to reach the same step. Tests that build several
 * scenes clear the world in between.
 */
#include "race/LoopManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "race/MenuChoices.h"
#include "platform/physics/physics.h"
#include "platform/render/render_settings.h"
#include "race/CheckTrigger.h"
#include "race/Themes.h"
#include "race/Trackpiece.h"
#include "support/test_world.h"

using namespace nb;

namespace {

// A race scene's road loop the way the theme data lays it out: three inactive theme roots with
// `pieces` road pieces each (a trigger child with CheckTrigger on each piece), two level-end
// objects per theme, a sky and a fog colour per theme, two slow bent materials and one fast one.
struct RoadLoopTest : test::WorldTest {
  // Themes, skies and fogs share one index, so fogs needs as many entries as this number; raising
  // it alone would make the theme test read past the end of fogs.
  static constexpr int kThemes = 3;
  MaterialPtr slowA = std::make_shared<Material>("RoadA");
  MaterialPtr slowB = std::make_shared<Material>("SceneryB");
  MaterialPtr fast = std::make_shared<Material>("VehicleC");
  std::vector<MaterialPtr> skies;
  std::vector<Vec4> fogs{{0.9f, 0.9f, 1.0f, 1.0f}, {0.9f, 0.7f, 0.5f, 1.0f}, {0.95f, 0.8f, 0.6f, 1.0f}};

  LoopManager* loop = nullptr;
  std::vector<Object*> themes;
  std::vector<std::vector<Trackpiece*>> pieces;  // per theme
  std::vector<Object*> levelEnd1, levelEnd2;

  RoadLoopTest() {
    RenderSettings::reset();
    for (int i = 0; i < kThemes; ++i) skies.push_back(std::make_shared<Material>("Sky" + std::to_string(i)));
  }
  ~RoadLoopTest() override {
    // The world belongs to the base class and outlives this fixture's own members, so the scene is
    // destroyed here while they still exist.
    world.clear();
    RenderSettings::reset();
  }

  // Only pieces starts afresh here; themes, levelEnd1 and levelEnd2 just grow. A test that builds
  // again must clear the world and whichever of those lists it reads, or index 0 still points at a
  // destroyed object.
  void build(int piecesPerTheme = 3) {
    // The manager's set-up is done by the time this call returns, so all that it reads has to be
    // filled in inside the callback.
    world.instantiate(
        [&](Object& root) {
          root.name = "LoopManager";
          loop = &root.add<LoopManager>();
          pieces.assign(kThemes, {});
          for (int t = 0; t < kThemes; ++t) {
            Object& theme = root.addChild("Theme" + std::to_string(t));
            // Off to begin with, so a theme found active later was switched on by the manager.
            theme.setActive(false);
            auto& th = theme.add<Themes>();
            for (int p = 0; p < piecesPerTheme; ++p) {
              Object& piece = theme.addChild("Piece" + std::to_string(p));
              piece.setActive(p == 0);  // the editor leaves the later pieces off
              // Away from the origin on purpose: a first piece found at zero must have been moved
              // there.
              piece.setLocalPosition(Vec3(0.0f, 0.0f, -500.0f));
              auto& tp = piece.add<Trackpiece>();
              Object& trig = piece.addChild("Trigger");
              auto& box = trig.add<BoxCollider>();
              box.isTrigger = true;
              box.size = Vec3(30.0f, 10.0f, 2.0f);
              trig.add<CheckTrigger>();
              tp.Triggerobj = trig;
              th.allChildPieces.push_back(&tp);
              pieces[static_cast<size_t>(t)].push_back(&tp);
            }
            Object& e1 = theme.addChild("LevelComplete_1");
            Object& e2 = theme.addChild("LevelComplete_2");
            th.LevelComplete_1 = e1;
            th.LevelComplete_2 = e2;
            levelEnd1.push_back(&e1);
            levelEnd2.push_back(&e2);
            themes.push_back(&theme);
            loop->GameThemes.push_back(theme);
          }
          loop->skyboxes = skies;
          loop->SkyColor = fogs;
          loop->allMaterials = {slowA, slowB};
          loop->otherMaterials = {fast};
        },
        Vec3(0.0f));
  }
  Object& piece(int theme, int i) { return pieces[static_cast<size_t>(theme)][static_cast<size_t>(i)]->object(); }
  Vec4 bend(const MaterialPtr& m) const { return m->getVector(kBendParam); }
};

TEST_F(RoadLoopTest, ThemeIndexPicksTheThemeItsSkyFogAndPieces) {
  for (int t = 0; t < kThemes; ++t) {
    SCOPED_TRACE("ThemeIndex " + std::to_string(t));
    world.clear();
    themes.clear();
    levelEnd1.clear();
    levelEnd2.clear();
    RenderSettings::reset();
    LoopManager::ThemeIndex = t;
    build();
    ASSERT_EQ(LoopManager::instance.get(), loop);
    // Exactly one theme may be on: for t = 1 the three must read off, on, off.
    for (int o = 0; o < kThemes; ++o) EXPECT_EQ(themes[static_cast<size_t>(o)]->activeInHierarchy(), o == t);
    EXPECT_EQ(RenderSettings::current().sky, skies[static_cast<size_t>(t)]);
    EXPECT_EQ(RenderSettings::current().fogColor, fogs[static_cast<size_t>(t)]);
    ASSERT_EQ(loop->Alltracks.size(), 3u);
    EXPECT_EQ(loop->Alltracks[1].get(), pieces[static_cast<size_t>(t)][1]);
    EXPECT_EQ(loop->ActiveThemePieces.size(), 3u);
    // The first piece is on at the origin; the others wait for their turn.
    EXPECT_TRUE(piece(t, 0).activeInHierarchy());
    EXPECT_EQ(piece(t, 0).localPosition(), Vec3(0.0f));
    EXPECT_FALSE(piece(t, 1).activeInHierarchy());
    EXPECT_EQ(loop->Currenttracknumber, 0);
    EXPECT_EQ(loop->Trackpos, Vec3(0.0f));
  }
}

TEST_F(RoadLoopTest, TheRoadStartsStraightWhateverTheMaterialsHeld) {
  slowA->setVector(kBendParam, Vec4(3.0f, 1.0f, 0.0f, 0.0f));
  fast->setVector(kBendParam, Vec4(-2.0f, 0.5f, 0.0f, 0.0f));
  build();
  EXPECT_EQ(bend(slowA), Vec4(0.0f));
  EXPECT_EQ(bend(slowB), Vec4(0.0f));
  EXPECT_EQ(bend(fast), Vec4(0.0f));
  // The first slow material is the reference whose bend the easing reads for both sets.
  EXPECT_EQ(loop->sampleMat, slowA);
  EXPECT_FALSE(loop->changeCurve);
}

TEST_F(RoadLoopTest, ThreePiecesCycleOneTwoZeroOneEvery2000Units) {
  LoopManager::ThemeIndex = 2;
  build(3);
  struct Step {
    int piece;
    float z;
  };
  // Piece 0 already lies at the origin, so the first call lays piece 1 at 2000. After piece 2 the
  // number wraps to 0 while z keeps growing, which sends piece 0 to 6000 and not back to the
  // start.
  const Step steps[] = {{1, 2000.0f}, {2, 4000.0f}, {0, 6000.0f}, {1, 8000.0f}, {2, 10000.0f}};
  for (const Step& s : steps) {
    SCOPED_TRACE("z " + std::to_string(s.z));
    Object& p = piece(2, s.piece);
    auto* trig = pieces[2][static_cast<size_t>(s.piece)]->Triggerobj.get();
    // Turned off by hand first, since a trigger that had been on all along would pass the check
    // below untouched.
    trig->setActive(false);
    loop->Addtracknow();
    EXPECT_EQ(loop->Currenttracknumber, s.piece);
    EXPECT_EQ(loop->Trackpos, Vec3(0.0f, 0.0f, s.z));
    EXPECT_TRUE(p.activeInHierarchy());
    EXPECT_EQ(p.localPosition(), Vec3(0.0f, 0.0f, s.z));
    EXPECT_TRUE(trig->activeInHierarchy()) << "placing a piece switches its trigger on";
    EXPECT_TRUE(loop->changeCurve);
  }
  // Pieces are moved, never switched off.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(piece(2, i).activeInHierarchy());
}

// With a single piece the next number wraps straight back to 0, so the same piece goes to 2000 and
// then to 4000.
TEST_F(RoadLoopTest, OnePieceIsMovedAheadEveryTime) {
  build(1);
  loop->Addtracknow();
  loop->Addtracknow();
  EXPECT_EQ(loop->Currenttracknumber, 0);
  EXPECT_EQ(piece(0, 0).localPosition(), Vec3(0.0f, 0.0f, 4000.0f));
}

// The table's x entries are scaled by 2.5 and rounded with halves to the even neighbour.
TEST_F(RoadLoopTest, BendTargetsOfTheTablesTrickyEntries) {
  build();
  struct Case {
    int entry;
    int x;
    float y;
    const char* why;
  };
  // The entries at 2.5 and -2.5 tell the rounding rules apart: rounding halves away from zero
  // would give 3 and -3. Those at 2.625 and 2.875 rule out plain truncation, which would give 2
  // for both.
  const Case cases[] = {
      {0, 2, 1.0f, "1 x 2.5 = 2.5 goes to 2, not 3"},
      {4, -2, -1.0f, "-2.5 goes to -2"},
      {12, -2, -1.0f, "-2.5 goes to -2"},
      {1, 2, 0.9f, "0.8 x 2.5 = 2 exactly, not a hair below"},
      {13, 3, -0.2f, "2.625 goes to 3"},
      {3, 3, 1.0f, "2.875 goes to 3"},
      {6, 3, 1.2f, "1.2 x 2.5 = 3 exactly"},
      {2, 4, 1.2f, "3.75 goes to 4"},
      {7, -3, 1.0f, "-2.75 goes to -3"},
      {10, -3, 0.5f, "-2.875 goes to -3"},
      {16, 0, 1.8f, "straight sideways, rising"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    loop->chooseCurve(c.entry);
    EXPECT_EQ(loop->randomCurve, c.x);
    EXPECT_EQ(loop->targetVector, Vec4(static_cast<float>(c.x), c.y, 0.0f, 0.0f));
  }
}

TEST_F(RoadLoopTest, EveryPlacementDrawsFromTheWholeTable) {
  build();
  std::set<int> xs;
  // Entry 16 is one of 17, so if the draws are even the chance that all 600 miss it is
  // (16/17)^600, less than one in 10^15.
  for (int i = 0; i < 600; ++i) {
    loop->Addtracknow();
    xs.insert(loop->randomCurve);
    EXPECT_EQ(loop->targetVector.x, static_cast<float>(loop->randomCurve));
  }
  // Entry 16 is the only straight one: a draw that never reaches the last entry misses 0.
  EXPECT_EQ(xs, (std::set<int>{-3, -2, 0, 2, 3, 4}));
}

TEST_F(RoadLoopTest, EasingLerpsBothSetsFromTheReferenceAndStopsWithinHalfAUnit) {
  build();
  loop->chooseCurve(2);  // (4, 1.2)
  loop->changeCurve = true;
  const Vec4 target(4.0f, 1.2f, 0.0f, 0.0f);
  const float dt = 1.0f / 60.0f;
  int frames = 0;
  float lastX = 0.0f;
  // The cap keeps a bend that never arrives from hanging the run; the assertion after the loop
  // then fails.
  while (loop->changeCurve && frames < 100000) {
    // Read before the frame, because the expected values start from the old bend. Each frame
    // closes dt x ease of the gap that is left, so the steps shrink near the target; from a
    // straight road the first one gives the slow set x = 4 x kSlowEase / 60.
    const Vec4 c = bend(slowA);
    lastX = c.x;
    world.frame(dt);
    ++frames;
    const Vec4 slow = c + (target - c) * (dt * LoopManager::kSlowEase);
    const Vec4 quick = c + (target - c) * (dt * LoopManager::kFastEase);
    ASSERT_NEAR(bend(slowA).x, slow.x, 1e-5f);
    ASSERT_NEAR(bend(slowA).y, slow.y, 1e-5f);
    ASSERT_EQ(bend(slowB), bend(slowA)) << "the slow set moves together";
    // The fast set starts from the slow reference, not from where it was itself.
    ASSERT_NEAR(bend(fast).x, quick.x, 1e-5f);
    ASSERT_NEAR(bend(fast).y, quick.y, 1e-5f);
    ASSERT_EQ(bend(fast).z, 0.0f);
  }
  ASSERT_FALSE(loop->changeCurve);
  // Easing ends on the first frame whose new x rounds to the target. 3.5 already rounds to 4, so
  // the x before the last frame must be under 3.5 and the x after it at least 3.5.
  EXPECT_LT(lastX, 3.5f) << "it did not stop late";
  EXPECT_GE(bend(slowA).x, 3.5f);
  EXPECT_LE(std::fabs(bend(slowA).x - 4.0f), 0.5f);
  EXPECT_LT(bend(slowA).y, 1.2f) << "y stops wherever it has got to";
  // Stopped: the bend stays put.
  const Vec4 held = bend(slowA), heldFast = bend(fast);
  world.frame(dt);
  EXPECT_EQ(bend(slowA), held);
  EXPECT_EQ(bend(fast), heldFast);
}

// Only x decides when to stop. It is 0 already and rounds to the target 0, yet the step of that
// one frame is still applied, so y gets a single share of 1.8 and stays there.
TEST_F(RoadLoopTest, AStraightTargetFromAStraightRoadStopsOnTheFirstFrame) {
  build();
  loop->chooseCurve(16);  // (0, 1.8)
  loop->changeCurve = true;
  world.frame(1.0f / 60.0f);
  EXPECT_FALSE(loop->changeCurve);
  EXPECT_FLOAT_EQ(bend(slowA).y, 1.8f * (1.0f / 60.0f) * LoopManager::kSlowEase);
  EXPECT_FLOAT_EQ(bend(fast).y, 1.8f * (1.0f / 60.0f) * LoopManager::kFastEase);
}

// Target 3 needs x past 2.5: 2.5 itself rounds to 2.
TEST_F(RoadLoopTest, ATargetOfThreeKeepsEasingAtExactlyTwoAndAHalf) {
  build();
  slowA->setVector(kBendParam, Vec4(2.5f, 0.0f, 0.0f, 0.0f));
  loop->chooseCurve(3);  // (3, 1)
  loop->changeCurve = true;
  world.frame(0.0f);  // no time passes: x stays 2.5
  EXPECT_TRUE(loop->changeCurve);
  // This step lifts x above 2.5 by 0.5 x kSlowEase / 60, and however little that is, the result
  // rounds to 3. The check therefore comes after the step, within the same frame.
  world.frame(1.0f / 60.0f);
  EXPECT_FALSE(loop->changeCurve);
}

TEST_F(RoadLoopTest, OnlyAnObjectTaggedExactlyPlayerLaysTheNextPiece) {
  struct Case {
    const char* tag;
    bool lays;
  };
  const Case cases[] = {{"Player", true}, {"player", false}, {"PlayerBike", false}, {"EnemyBiker", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    world.clear();
    themes.clear();
    LoopManager::ThemeIndex = 1;
    Physics physics{world};
    build();
    Object& rider = world.create("Rider");
    rider.tag = c.tag;
    rider.setPosition(Vec3(0.0f, 0.0f, -30.0f));  // the first piece's trigger is at z = 0
    rider.add<BoxCollider>().size = Vec3(1.0f);
    rider.add<Rigidbody>().setVelocity(Vec3(0.0f, 0.0f, 100.0f));
    // The rider goes from -30 to -30 + 100 x 0.6 = 30. That crosses the trigger, 2 units deep
    // around z = 0, but stays far short of the next piece at 2000, so no second piece can be laid.
    frames(30, 0.02f);  // 60 units: through the trigger once
    EXPECT_EQ(loop->Currenttracknumber, c.lays ? 1 : 0);
    EXPECT_EQ(loop->Trackpos.z, c.lays ? 2000.0f : 0.0f);
    // The physics object dies at the end of this turn, so the bodies and colliders are destroyed
    // while it still exists.
    world.clear();
  }
}

TEST_F(RoadLoopTest, TheLevelEndObjectFollowsTheChosenLevel) {
  struct Case {
    int level;
    bool second;
  };
  // Levels 3 and 4 sit on either side of the switch from the first level-end object to the second;
  // 1 and 15 check that each side holds further out.
  const Case cases[] = {{1, false}, {3, false}, {4, true}, {15, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    world.clear();
    themes.clear();
    levelEnd1.clear();
    levelEnd2.clear();
    MenuChoices::CurrentLevel = c.level;
    LoopManager::ThemeIndex = 0;
    build();
    world.frame(1.0f / 60.0f);
    EXPECT_EQ(levelEnd1[0]->activeSelf(), !c.second);
    EXPECT_EQ(levelEnd2[0]->activeSelf(), c.second);
    // The previous turn's theme was destroyed with its world, so the static has to point at the
    // one just built.
    EXPECT_EQ(Themes::_instance.get(), themes[0]->get<Themes>());
  }
}

}  // namespace
