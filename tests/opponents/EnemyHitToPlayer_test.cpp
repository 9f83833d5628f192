// An enemy's attack volume: a blow lands on the player's bike (tag exactly "Player") only while the
// enemy's rider model, the root's direct child "Tallguy-on-honda-cbr_animated-FBX", plays "Kick" or
// "Punch"; 2 health per blow, never below 0.
#include "opponents/EnemyHitToPlayer.h"

#include "combat_fixture.h"
#include "platform/core/log.h"

namespace nb::test {
namespace {

struct EnemyHitToPlayerTest : CombatTest {
  Player player;
  Enemy enemy;
  // The player standing; an enemy 3 to its right with its riding and rider animation off, its
  // model holding one more swelling clip, "Wave", that is no blow.
  void place(const std::string& playerTag = "Player") {
    player = makePlayer();
    player.root->tag = playerTag;
    player.anim->setEnabled(false);
    enemy = makeEnemy(Vec3(3.0f, BIKE_AI::kRideHeight, 0.0f), 4.0f, [&](Enemy& e) {
      e.ai->setEnabled(false);
      e.anim->setEnabled(false);
      e.model.clips->addClip(attackClip("Wave"));
    });
  }
  void swing(const char* state) {
    enemy.model.clips->play(state);
    runGame(kAttackLength + 0.1);
  }
};

TEST_F(EnemyHitToPlayerTest, LandsTwoOnlyInAKickOrPunchOnThePlayer) {
  struct Case {
    const char* tag;
    const char* state;
    float health;
    int kickSounds, punchSounds;
  };
  const Case cases[] = {
      {"Player", "Punch", 98.0f, 0, 1},
      {"Player", "Kick", 98.0f, 1, 0},
      {"Player", "Wave", 100.0f, 0, 0},
      {"PlayerBike", "Punch", 100.0f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tag << " " << c.state);
    recordingAudioBackend().clear();
    Log::clearMemory();
    place(c.tag);
    swing(c.state);
    EXPECT_FLOAT_EQ(player.health->health, c.health);
    EXPECT_EQ(plays("enemyKickHit"), c.kickSounds);
    EXPECT_EQ(plays("enemyPunchHit"), c.punchSounds);
    EXPECT_EQ(Log::contains("Player Under Attacked :2"), c.health < 100.0f);
    if (c.health < 100.0f) {
      EXPECT_EQ(enemy.hit->enemyAnim.get(), enemy.model.root);
    }
    world.destroy(*player.root);
    world.destroy(*enemy.root);
    world.flushEndOfFrame();
  }
}

TEST_F(EnemyHitToPlayerTest, ARiderAtOneGoesToZeroNotBelow) {
  place();
  player.health->health = 1.0f;
  swing("Punch");
  EXPECT_FLOAT_EQ(player.health->health, 0.0f);
  EXPECT_TRUE(Log::contains("Player Has Been Died!"));
}

TEST_F(EnemyHitToPlayerTest, NeedsTheRiderModelAsADirectChildOfTheRoot) {
  place();
  Object& holder = enemy.root->addChild("Holder");
  enemy.model.root->setParent(&holder);  // one level down: no longer the enemy's rider model
  swing("Punch");
  EXPECT_FLOAT_EQ(player.health->health, 100.0f);
  EXPECT_FALSE(enemy.hit->enemyAnim);
}

}  // namespace
}  // namespace nb::test
