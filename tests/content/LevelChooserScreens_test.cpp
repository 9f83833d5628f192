// The 3D level and stage choosers as the scene "MainMenu" builds them, pressed the way a pointer
// presses them (down on a collider, up on it, through the UI camera): the environments and their
// previews, the way between the screens, the stage locks read from "Level<e>_<s>", the stage
// stored under "SelectLevel" and the chosen environment's race scene loaded.
#include "content/LevelChooserScreens.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/MainMenuScene.h"
#include "content/scenes.h"
#include "menus/SubLevelSelection.h"
#include "menus/levelSelection.h"
#include "platform/physics/physics.h"
#include "platform/render/renderer.h"
#include "platform/input/input.h"
#include "platform/loop/systems.h"
#include "platform/prefs/prefs.h"
#include "race/PrefKeys.h"
#include "support/test_world.h"

namespace nb::content {
namespace {

// The 3D main menu as the game builds it, and the same with the choosers' links to the garage cut,
// as if it had not been built.
constexpr const char* kMenuWithGarage = kMainMenuScene;
constexpr const char* kMenuWithoutGarage = "MainMenuWithoutGarage";

// Runs the choosers with the engine systems attached, because a tap needs input, physics and the
// screens' own frames together. The stage locks come from saved keys, so the store is emptied
// before and after each test.
struct ChoosersTest : test::WorldTest {
  EngineSystems systems{world};

  ChoosersTest() {
    Prefs::deleteAll();
    registerScenes(world);
    world.registerScene(kMenuWithoutGarage, [](World& w) {
      buildMainMenu(w);
      std::vector<levelSelection*> levels;
      // The true includes inactive objects, so a chooser that is still hidden behind the main menu
      // is found and loses its link as well.
      w.findComponents(levels, true);
      for (levelSelection* l : levels) l->BIKESelection = {};
      std::vector<SubLevelSelection*> stages;
      w.findComponents(stages, true);
      for (SubLevelSelection* s : stages) s->BIKESelection = {};
    });
  }
  ~ChoosersTest() override {
    // The world outlives systems, a member of this class, so its objects are cleared while the
    // systems still exist.
    world.clear();
    Prefs::deleteAll();
  }

  // Loads `scene` and opens the screen `root` in place of the main menu, as the garage's "play" does.
  void open(const char* root, const char* scene = kMenuWithGarage) {
    ASSERT_TRUE(world.loadScene(scene));
    // One frame lets the main menu start before it is hidden; the two after the switch let the
    // opened screen start and settle what it shows.
    frames(1);
    obj("MainMenu").setActive(false);
    obj(root).setActive(true);
    frames(2);
  }
  Object& obj(const char* name) {
    Object* o = world.find(name, true);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  // False for a name that is not in the scene as well as for an object hidden by itself or through
  // a parent.
  bool shown(const char* name) {
    const Object* o = world.find(name, true);
    return o && o->activeInHierarchy();
  }
  // A press and a release on the collider `name`, a frame each, then a frame for what follows.
  void tap(const std::string& name) {
    Vec2 px;
    ASSERT_TRUE(Physics::tapTarget(world, name, px)) << name << " is not there to tap";
    Input::feedPointerDown(px);
    // A frame between press and release lets a handler that acts on the press, as that of "BACK"
    // does, run before the release arrives.
    frames(1);
    Input::feedPointerUp(px);
    frames(2);
  }
  // Both numbers count from 1: stageKey(3, 3) gives "Level3_3", the third stage of the third
  // environment.
  static std::string stageKey(int e, int s) { return "Level" + std::to_string(e) + "_" + std::to_string(s); }
};

TEST_F(ChoosersTest, TheLevelChooserStartsOnTheSnowHighwayWithTheShowroomHidden) {
  // levelName is static and survives a scene change, so a stale value is planted to show that
  // opening the chooser overwrites it.
  levelSelection::levelName = "left over";
  open(kLevelSelectionRoot);
  EXPECT_EQ(levelSelection::levelName, "HighSnowWayGameplay");
  EXPECT_FALSE(shown(kGarageShowroom));
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(shown(("Envoriment" + std::to_string(i)).c_str()), i == 1) << i;
}

TEST_F(ChoosersTest, AnEnvironmentsButtonPicksItsRaceSceneAndShowsOnlyItsPreview) {
  struct Case {
    const char* button;
    const char* scene;
    int preview;
  };
  const Case cases[] = {{"Maidow", "HighMaidowWayGameplay", 3},
                        {"Desert", "DesertGameplay", 4},
                        {"SimpleCity", "CityGameplay", 2},
                        {"Highway", "HighSnowWayGameplay", 1}};
  open(kLevelSelectionRoot);
  // The chooser opens on preview 1 and the cases go 3, 4, 2, 1, so each tap has to change the
  // preview; with Highway first, its case would pass even if the tap did nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    tap(c.button);
    EXPECT_EQ(levelSelection::levelName, c.scene);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(shown(("Envoriment" + std::to_string(i)).c_str()), i == c.preview) << i;
    EXPECT_TRUE(shown(kLevelSelectionRoot)) << "an environment is chosen on the screen itself";
  }
}

TEST_F(ChoosersTest, TheChoosersButtonsLeadWhereTheySay) {
  struct Case {
    const char* screen;
    const char* button;
    const char* next;
    bool showroomBack;  // the garage's showroom, hidden by the level chooser, shown again
  };
  const Case cases[] = {
      {kLevelSelectionRoot, "play", kSubLevelSelectionRoot, false},
      {kLevelSelectionRoot, "back", "MainMenu", true},
      {kLevelSelectionRoot, "BACK", kGarageRoot, true},
      {kSubLevelSelectionRoot, "back", "MainMenu", true},
      {kSubLevelSelectionRoot, "BACK", kGarageRoot, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + c.button);
    open(c.screen);
    // The stage screen is opened here without passing through the level chooser, so the showroom
    // is hidden by hand; only then does showroomBack tell whether the button brought it back.
    obj(kGarageShowroom).setActive(false);
    tap(c.button);
    EXPECT_FALSE(shown(c.screen));
    EXPECT_TRUE(shown(c.next));
    EXPECT_EQ(shown(kGarageShowroom), c.showroomBack);
  }
}

TEST_F(ChoosersTest, WithoutTheGarageBackLogsAndTheScreenStays) {
  const std::pair<const char*, const char*> cases[] = {
      {kLevelSelectionRoot, "levelSelection: no garage to go to"},
      {kSubLevelSelectionRoot, "SubLevelSelection: no garage to go to"}};
  for (auto [screen, line] : cases) {
    SCOPED_TRACE(screen);
    open(screen, kMenuWithoutGarage);
    Log::clearMemory();
    tap("BACK");
    EXPECT_TRUE(shown(screen));
    EXPECT_TRUE(Log::contains(line));
  }
}

TEST_F(ChoosersTest, TheSunAndTheCloudBounceWhenPressed) {
  open(kLevelSelectionRoot);
  for (const char* name : {"Sunny", "dayLight"}) {
    SCOPED_TRACE(name);
    Object* found = obj(kLevelSelectionRoot).findDescendant(name);
    ASSERT_NE(found, nullptr);
    Object& o = *found;
    const Vec3 rest = o.localScale();
    Vec2 px;
    ASSERT_TRUE(Physics::tapTarget(world, name, px));
    Input::feedPointerDown(px);
    frames(3);  // the press, then 2 frames into the 0.3 s punch: near its first peak
    EXPECT_GT(o.localScale().x, rest.x + 0.05f);
    EXPECT_FLOAT_EQ(o.localScale().z, rest.z) << "the punch leaves the depth alone";
    Input::feedPointerUp(px);
    run(0.5);
    EXPECT_NEAR(o.localScale().x, rest.x, 1e-4f) << "and it settles back";
  }
}

TEST_F(ChoosersTest, APressedButtonIsLitUntilReleased) {
  struct Case {
    const char* screen;
    const char* button;
  };
  const Case cases[] = {{kLevelSelectionRoot, "Desert"}, {kLevelSelectionRoot, "play"},
                        {kSubLevelSelectionRoot, "back"}, {kSubLevelSelectionRoot, "BACK"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + c.button);
    open(c.screen);
    // Searched under the screen, because both choosers have a "back" and a "BACK" and a search of
    // the whole world could return the other screen's.
    Object* button = obj(c.screen).findDescendant(c.button);
    ASSERT_NE(button, nullptr);
    const MeshRenderer* r = button->get<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    Vec2 px;
    ASSERT_TRUE(Physics::tapTarget(world, c.button, px));
    Input::feedPointerDown(px);
    frames(1);
    // "BACK" leaves on the press: the screen goes and takes the light with it.
    const bool left = !shown(c.screen);
    // For "BACK" left is true and the face must already be dark; for the other three the screen is
    // still there and the red emission must exceed 0.1.
    EXPECT_EQ(r->materials[0]->emission.r > 0.1f, !left);
    Input::feedPointerUp(px);
    frames(1);
    EXPECT_FLOAT_EQ(r->materials[0]->emission.r, 0.0f);
  }
}

TEST_F(ChoosersTest, StagesShowUnlockedByTheirKeys) {
  struct Key {
    int e, s, value;
  };
  struct Case {
    const char* name;
    const char* environment;
    std::vector<Key> keys;
    std::vector<int> open;
  };
  // Stage 1 has a rule of its own: a missing key or 0 leaves it open, while 5 locks it. The later
  // stages need exactly 1, so in the first Desert row 2 and -1 keep stages 2 and 7 locked and the
  // 1s open stages 5 and 8.
  const Case cases[] = {
      {"fresh store: stage 1 of every environment", "Highway", {}, {1}},
      {"stage 1 reading 0 counts as open", "SimpleCity", {{2, 1, 0}}, {1}},
      {"Level3_3 = 1 opens stage 3", "Maidow", {{3, 3, 1}}, {1, 3}},
      {"Level1_1 = 5 keeps stage 1 locked", "Highway", {{1, 1, 5}}, {}},
      {"only 1 opens stages 2 to 8", "Desert", {{4, 2, 2}, {4, 5, 1}, {4, 8, 1}, {4, 7, -1}}, {1, 5, 8}},
      {"another environment's keys do nothing here", "Desert", {{3, 2, 1}, {1, 1, 5}}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::deleteAll();
    // Written before the screens open, since a stage shown as unlocked keeps that state until the
    // scene is loaded again.
    for (const Key& k : c.keys) Prefs::setInt(stageKey(k.e, k.s), k.value);
    open(kLevelSelectionRoot);
    tap(c.environment);
    tap("play");
    for (int s = 1; s <= 8; ++s) {
      const bool isOpen = std::find(c.open.begin(), c.open.end(), s) != c.open.end();
      EXPECT_EQ(shown(("UL" + std::to_string(s)).c_str()), isOpen) << "stage " << s;
      EXPECT_EQ(shown(("Locked" + std::to_string(s)).c_str()), !isOpen) << "stage " << s;
    }
  }
}

TEST_F(ChoosersTest, AStageOnceShownUnlockedNeverLocksAgain) {
  Prefs::setInt(stageKey(2, 4), 1);
  open(kLevelSelectionRoot);
  tap("SimpleCity");
  tap("play");
  ASSERT_TRUE(shown("UL4"));
  // 0 would not have opened stage 4, and stage 1 is next given 7, a nonzero value like the 5 that
  // locks it in the test above; changed after the stages were shown, neither has an effect.
  Prefs::setInt(stageKey(2, 4), 0);
  Prefs::setInt(stageKey(2, 1), 7);
  frames(3);
  EXPECT_TRUE(shown("UL4"));
  EXPECT_TRUE(shown("UL1"));
  EXPECT_FALSE(shown("Locked4"));
}

TEST_F(ChoosersTest, AChosenStageIsStoredAndItsEnvironmentsRaceLoads) {
  struct Case {
    const char* environment;
    int e;
    int stage;
    const char* scene;
  };
  const Case cases[] = {{"Maidow", 3, 1, "HighMaidowWayGameplay"},
                        {"Maidow", 3, 3, "HighMaidowWayGameplay"},
                        {"Highway", 1, 8, "HighSnowWayGameplay"},
                        {"SimpleCity", 2, 2, "CityGameplay"},
                        {"Desert", 4, 5, "DesertGameplay"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.environment) + " stage " + std::to_string(c.stage));
    Prefs::deleteAll();
    // Stage 1 is open without a key; the others need theirs set to 1, or there is no unlocked face
    // to press.
    if (c.stage > 1) Prefs::setInt(stageKey(c.e, c.stage), 1);
    open(kLevelSelectionRoot);
    tap(c.environment);
    tap("play");
    Vec2 px;
    // tap() is not used here, because its two frames after the release would already load the race
    // and hide the moment in between.
    ASSERT_TRUE(Physics::tapTarget(world, "UL" + std::to_string(c.stage), px));
    Input::feedPointerDown(px);
    frames(1);
    Input::feedPointerUp(px);
    frames(1);  // the release: the stage is stored and the loading screen shown; the race loads after it
    // Stored from 0 while the stages count from 1, so stage 3 stores 2 and stage 8 stores 7.
    EXPECT_EQ(PrefKeys::get(PrefKeys::SelectLevel), c.stage - 1);
    frames(1);
    EXPECT_EQ(world.sceneName(), c.scene);
  }
}

TEST_F(ChoosersTest, ALockedStageCannotBeChosen) {
  // 6 plays the part of an earlier choice; had the tap on stage 2 counted, 1 would be stored
  // instead.
  Prefs::setInt(PrefKeys::SelectLevel.name, 6);
  open(kLevelSelectionRoot);
  tap("Desert");
  tap("play");
  tap("Locked2");
  EXPECT_EQ(PrefKeys::get(PrefKeys::SelectLevel), 6);
  EXPECT_TRUE(shown(kSubLevelSelectionRoot));
  EXPECT_FALSE(shown(kLoadingRoot));
  EXPECT_EQ(world.sceneName(), kMenuWithGarage);
}

// A result of 0 means the name picks no stage. The whole name has to match: "UL10" begins like
// stage 1 and "UL+1" ends in a signed number, yet both give 0, as does the lower-case "ul1".
TEST(SubLevelSelectionNames, OnlyUL1ToUL8PickAStage) {
  const std::pair<const char*, int> cases[] = {{"UL1", 1}, {"UL8", 8}, {"UL0", 0}, {"UL9", 0}, {"UL10", 0},
                                               {"ul1", 0}, {"UL", 0},  {"UL+1", 0}, {"Locked1", 0}, {"", 0}};
  for (auto [name, stage] : cases) EXPECT_EQ(SubLevelSelection::stageOf(name), stage) << name;
}

}  // namespace
}  // namespace nb::content
