// An enemy's rider animation: the AI's kick before its punch, each held 1 s and cleared, plain
// riding otherwise, and the takedown: the AI stops, the fall plays and the enemy is removed 1.6 s
// after it starts.
#include "opponents/MotorAnimation_AI.h"

#include "combat_fixture.h"

namespace nb::test {
namespace {

struct MotorAnimationAiTest : CombatTest {
  Enemy enemy;
  MotorAnimationAiTest() {
    // No player: the AI raises no requests of its own; the test sets them.
    enemy = makeEnemy(Vec3(0.0f, BIKE_AI::kRideHeight, 0.0f));
    enemy.model.clips->playAutomatically = false;
  }
  std::string playing() { return targetName(*enemy.model.clips); }
};

TEST_F(MotorAnimationAiTest, PlaysTheRequestedAttackAndHoldsIt) {
  struct Case {
    bool kick, punch;
    const char* clip;
  };
  for (const Case c : {Case{true, true, "Kick"}, Case{false, true, "Punch"}, Case{false, false, "Ride"}}) {
    SCOPED_TRACE(c.clip);
    enemy.anim->stopAllRoutines();
    enemy.anim->punchEnable = false;
    enemy.ai->isKickActive = c.kick;
    enemy.ai->isPunchActive = c.punch;
    steps(1);
    EXPECT_EQ(playing(), c.clip);
    const bool attack = c.kick || c.punch;
    EXPECT_FLOAT_EQ(enemy.model.clips->state(c.clip)->speed, attack ? 1.75f : 2.0f);
    EXPECT_EQ(enemy.anim->punchEnable, attack);
    if (attack) {
      runGame(0.9);
      EXPECT_TRUE(enemy.anim->punchEnable);
      runGame(0.2);
      EXPECT_FALSE(enemy.anim->punchEnable);
      EXPECT_FALSE(enemy.ai->isKickActive);
      EXPECT_FALSE(enemy.ai->isPunchActive);
    }
  }
}

TEST_F(MotorAnimationAiTest, TakedownStopsTheAiAndRemovesTheEnemyAfterItsFall) {
  steps(2);
  enemy.health->ApplyDamage(100.0f);
  world.clock.setTimeScale(1.0f);  // the slow motion is the health's concern, not this one's
  enemy.health->stopAllRoutines();
  steps(1);
  const double fallStart = world.clock.time();
  EXPECT_FALSE(enemy.ai->enabled());
  EXPECT_EQ(playing(), "Fall");
  EXPECT_FLOAT_EQ(enemy.model.clips->state("Fall")->speed, 2.0f);
  runGame(MotorAnimation_AI::kRemoveAfter - 0.05);
  ASSERT_TRUE(enemy.handle);
  EXPECT_LT(enemy.model.clips->normalizedTime("Fall"), 1.0f) << "the fall is not over before the removal";
  runGame(0.1);
  EXPECT_FALSE(enemy.handle) << "removed " << world.clock.time() - fallStart << " s after the fall started";
}

}  // namespace
}  // namespace nb::test
