// The race's spawnable templates: what the spawning rules and the bike's "contains" tests expect
// of them, and the count - 2 rule (the last entry of a drawn array never appears).
#include "content/RaceTemplates.h"

#include <set>
#include <string>

#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "missions/Spawning.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "support/test_world.h"

namespace nb::content {
namespace {

using RaceTemplatesTest = test::WorldTest;

Object& make(World& w, const Template& t) { return w.instantiate(t, Vec3(0.0f)); }

TEST_F(RaceTemplatesTest, TrafficCoversEveryDrawnIndex) {
  const auto traffic = trafficTemplates();
  ASSERT_GE(traffic.size(), static_cast<size_t>(Spawning::kTrafficIndexEnd));
  std::set<std::string> drawable;
  for (int i = Spawning::kTrafficIndexFirst; i < Spawning::kTrafficIndexEnd; ++i) {
    Object& car = make(world, traffic[static_cast<size_t>(i)]);
    EXPECT_EQ(car.tag, "trafficCar") << i;
    auto* box = car.getInChildren<BoxCollider>();
    ASSERT_NE(box, nullptr) << i;
    EXPECT_FALSE(box->isTrigger);
    drawable.insert(car.name);
  }
  EXPECT_EQ(drawable.size(), 10u) << "each drawn index is a different vehicle";
}

TEST_F(RaceTemplatesTest, EnemiesAreTaggedBodies) {
  const auto enemies = enemyBikerTemplates();
  ASSERT_GE(enemies.size(), static_cast<size_t>(Spawning::kControllerEnemyTemplates));
  for (const Template& t : enemies) {
    Object& e = make(world, t);
    EXPECT_EQ(e.tag, "EnemyBiker");
    EXPECT_NE(e.get<Rigidbody>(), nullptr);
    ASSERT_NE(e.get<BoxCollider>(), nullptr);
    EXPECT_FALSE(e.get<BoxCollider>()->isTrigger);
  }
}

TEST_F(RaceTemplatesTest, DrawnCoinSetsHoldTriggerCoins) {
  const auto sets = coinSetTemplates();
  ASSERT_GE(sets.size(), 2u);
  for (size_t i = 0; i + 1 < sets.size(); ++i) {  // the last is never drawn
    Object& set = make(world, sets[i]);
    std::vector<BoxCollider*> boxes;
    set.getAllInChildren(boxes);
    ASSERT_FALSE(boxes.empty()) << i;
    for (BoxCollider* b : boxes) {
      EXPECT_NE(b->object().tag.find("coin"), std::string::npos);
      EXPECT_TRUE(b->isTrigger);
    }
  }
}

TEST_F(RaceTemplatesTest, BothPowerupsCanBeDrawn) {
  const auto powerups = powerupTemplates();
  std::set<std::string> drawable;
  for (size_t i = 0; i + 1 < powerups.size(); ++i) {
    Object& p = make(world, powerups[i]);
    ASSERT_NE(p.get<BoxCollider>(), nullptr);
    EXPECT_TRUE(p.get<BoxCollider>()->isTrigger);
    EXPECT_EQ(p.tag.find("coin"), std::string::npos) << "a power-up must not read as a coin";
    drawable.insert(p.name);
  }
  EXPECT_TRUE(drawable.count("Magnet"));
  EXPECT_TRUE(drawable.count("InstantNitrous"));
}

TEST_F(RaceTemplatesTest, DrawnLateralPositionsCoverTheLanes) {
  const auto traffic = trafficLanePositions();
  ASSERT_GE(traffic.size(), 2u);
  std::set<float> drawn(traffic.begin(), traffic.end() - 1);
  for (int lane = 0; lane < kLaneCount; ++lane) EXPECT_TRUE(drawn.count(laneCenter(lane))) << lane;
  const auto enemies = enemyLanePositions();
  ASSERT_GE(enemies.size(), 2u);
  for (float x : enemies) EXPECT_LE(std::abs(x), kRoadHalfWidth);
}

// What a race leaves behind: a coin set or a power-up goes once the whole of it has left the view,
// and not before: one that was never seen, or of which a part is still in view, stays.
TEST_F(RaceTemplatesTest, PassedCoinSetsAndPowerupsGoOnceWhollyOutOfView) {
  RenderSystem render;
  world.addSystem(&render);
  Object& cam = world.create("Main Camera");
  cam.add<Camera>();
  struct Case {
    bool coins;
    Template t;
  };
  const auto sets = coinSetTemplates();
  const auto powerups = powerupTemplates();
  std::vector<Case> cases;
  for (size_t i = 0; i + 1 < sets.size(); ++i) cases.push_back({true, sets[i]});
  for (size_t i = 0; i + 1 < powerups.size(); ++i) cases.push_back({false, powerups[i]});
  for (const Case& c : cases) {
    cam.setPosition(Vec3(0.0f));
    Handle<Object> passed(world.instantiate(c.t, Vec3(0.0f, 0.0f, 40.0f)));
    Handle<Object> unseen(world.instantiate(c.t, Vec3(0.0f, 0.0f, -100.0f)));
    SCOPED_TRACE(passed->name);
    world.frame(1.0f / 60.0f);
    world.frame(1.0f / 60.0f);
    EXPECT_TRUE(passed && unseen);
    if (c.coins) {
      // The camera among the set's coins (every set is at least 15 long): its first coins are
      // behind it, the rest still in view.
      cam.setPosition(Vec3(0.0f, 0.0f, 50.0f));
      world.frame(1.0f / 60.0f);
      world.frame(1.0f / 60.0f);
      EXPECT_TRUE(passed) << "a part still in view keeps it";
    }
    // Passed by far: the whole of it is behind.
    cam.setPosition(Vec3(0.0f, 0.0f, 200.0f));
    world.frame(1.0f / 60.0f);
    world.frame(1.0f / 60.0f);
    EXPECT_FALSE(passed);
    EXPECT_TRUE(unseen) << "never in view: never told it left";
    if (Object* o = unseen.get()) world.destroy(*o);
    world.frame(1.0f / 60.0f);
  }
  world.clear();
  world.removeSystem(&render);
}

}  // namespace
}  // namespace nb::content
