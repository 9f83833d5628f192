// An enemy's health: the level's extra health at creation, the takedown window counted once, the
// slow-motion moment (half speed for 0.4 s of game time, the camera's first view) and its early end
// when the enemy goes away.
#include "opponents/EnemyHealth.h"

#include <vector>

#include "combat_fixture.h"
#include "platform/core/log.h"
#include "race/PrefKeys.h"
#include "race/RaceRecord.h"

namespace nb::test {
namespace {

struct EnemyHealthTest : CombatTest {
  // The takedowns heard, by sender.
  std::vector<Object*> takedowns;
  Event<>::Id listening = EnemyHealth::takenDown.add([this](Object* s, const NoArgs&) { takedowns.push_back(s); });
  ~EnemyHealthTest() override { EnemyHealth::takenDown.remove(listening); }

  EnemyHealth& enemyAlone() {
    Object& o = world.create("EnemyBiker1");
    o.tag = "EnemyBiker";
    return o.add<EnemyHealth>();
  }
};

TEST_F(EnemyHealthTest, StartsWithOneHundredMorePerSelectedLevel) {
  for (const auto& [level, expected] : std::vector<std::pair<int, float>>{{0, 100.0f}, {3, 400.0f}, {7, 800.0f}}) {
    Log::clearMemory();
    Prefs::setInt(PrefKeys::SelectLevel.name, level);
    EXPECT_FLOAT_EQ(enemyAlone().health, expected) << level;
    EXPECT_TRUE(Log::contains("Enemy Health :" + formatValue(expected))) << level;
  }
  Prefs::deleteAll();
  EXPECT_FLOAT_EQ(enemyAlone().health, 100.0f) << "no key reads as level 0";
}

TEST_F(EnemyHealthTest, CountsATakedownOnlyInsideTheWindow) {
  struct Case {
    std::vector<float> blows;
    int takedowns;
    float health;
  };
  const Case cases[] = {
      {{50.0f, 50.0f}, 1, -1.0f},                 // exactly 0: counted, then -1
      {{50.0f, 50.0f, 50.0f}, 1, -51.0f},         // a third blow counts nothing
      {{50.0f}, 0, 50.0f},
      {{100.5f}, 1, -1.0f},                       // -0.5 lies inside 0 >= h > -1
      {{30.0f, 30.0f, 30.0f, 30.0f}, 0, -20.0f},  // jumps past the window: never counted
      {{101.0f}, 0, -1.0f},                       // exactly -1 is outside it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.blows.size() << " blows, first " << c.blows[0]);
    RaceRecord::EnemyKilled = 0;
    EnemyHealth& h = enemyAlone();
    for (float b : c.blows) h.ApplyDamage(b);
    EXPECT_EQ(RaceRecord::EnemyKilled, c.takedowns);
    EXPECT_FLOAT_EQ(h.health, c.health);
    world.destroy(h.object());
    world.flushEndOfFrame();
    world.clock.setTimeScale(1.0f);
  }
}

TEST_F(EnemyHealthTest, TakedownIsRaisedOnceAndSlowsTimeOnce) {
  chase->camIndex = 2;
  EnemyHealth& h = enemyAlone();
  h.ApplyDamage(50.0f);
  EXPECT_TRUE(takedowns.empty());
  EXPECT_FLOAT_EQ(world.clock.timeScale(), 1.0f);
  h.ApplyDamage(50.0f);
  EXPECT_EQ(RaceRecord::EnemyKilled, 1);
  EXPECT_EQ(takedowns, std::vector<Object*>{&h.object()});
  EXPECT_EQ(chase->camIndex, 0);
  EXPECT_FLOAT_EQ(world.clock.timeScale(), EnemyHealth::kSlowMotion);
  h.ApplyDamage(50.0f);
  EXPECT_EQ(takedowns.size(), 1u);
  // Half speed for 0.4 s of game time: 0.8 s of real time.
  const double start = world.clock.realTime();
  double back = -1.0;
  for (int i = 0; i < 120 && back < 0.0; ++i) {
    world.frame(1.0f / 60.0f);
    if (world.clock.timeScale() == 1.0f) back = world.clock.realTime() - start;
  }
  EXPECT_NEAR(back, 0.8, 1.5 / 60.0);
  EXPECT_EQ(chase->camIndex, 0);
}

TEST_F(EnemyHealthTest, SlowMotionEndsWhenTheEnemyGoesAwayMidWay) {
  for (bool destroy : {true, false}) {
    SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
    EnemyHealth& h = enemyAlone();
    h.ApplyDamage(100.0f);
    steps(5);
    ASSERT_FLOAT_EQ(world.clock.timeScale(), EnemyHealth::kSlowMotion);
    if (destroy) {
      world.destroy(h.object());
    } else {
      h.object().setActive(false);
    }
    steps(1);
    EXPECT_FLOAT_EQ(world.clock.timeScale(), 1.0f);
    if (!destroy) world.destroy(h.object());
    steps(1);
  }
}

}  // namespace
}  // namespace nb::test
