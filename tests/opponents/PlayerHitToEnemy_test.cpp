// The player's attack volume: a blow lands on an enemy (tag exactly "EnemyBiker") only while the
// player's rider model plays "Kick" or "Punch", once per entry, with that blow's impact sound.
#include "opponents/PlayerHitToEnemy.h"

#include "combat_fixture.h"

namespace nb::test {
namespace {

struct PlayerHitToEnemyTest : CombatTest {
  Player player;
  Enemy enemy;
  // The player standing, its rider animation off so the test chooses the clips; an enemy 3 to its
  // right, standing too (inside the volume's reach only while it is swollen).
  void place(const std::string& enemyTag = "EnemyBiker") {
    player = makePlayer();
    player.anim->setEnabled(false);
    enemy = makeEnemy(Vec3(3.0f, BIKE_AI::kRideHeight, 0.0f), 4.0f, [&](Enemy& e) {
      e.root->tag = enemyTag;
      e.ai->setEnabled(false);
    });
  }
  // Plays `state` on the player's rider model and lets it run out.
  void swing(const char* state) {
    player.model.clips->play(state);
    runGame(kAttackLength + 0.1);
  }
};

TEST_F(PlayerHitToEnemyTest, FindsTheRiderModelThroughTheBikesAnimation) {
  place();
  EXPECT_EQ(player.hit->player.get(), player.model.root);
  EXPECT_EQ(player.anim->playerRootAnimation.get(), player.model.root);
}

TEST_F(PlayerHitToEnemyTest, LandsOnlyInAKickOrPunchOnAnEnemyBiker) {
  struct Case {
    const char* tag;
    const char* state;
    float health;
    int kickSounds, punchSounds;
  };
  const Case cases[] = {
      {"EnemyBiker", "Kick", 50.0f, 1, 0},
      {"EnemyBiker", "Punch", 50.0f, 0, 1},
      {"EnemyBiker", "RightPunch", 100.0f, 0, 0},  // the volume swells, but not in a blow's state
      {"EnemyBiker2", "Kick", 100.0f, 0, 0},       // the tag must be exact
      {"Untagged", "Punch", 100.0f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tag << " " << c.state);
    recordingAudioBackend().clear();
    place(c.tag);
    swing(c.state);
    EXPECT_FLOAT_EQ(enemy.health->health, c.health);
    EXPECT_EQ(plays("kickHit"), c.kickSounds);
    EXPECT_EQ(plays("punchHit"), c.punchSounds);
    world.destroy(*player.root);
    world.destroy(*enemy.root);
    world.flushEndOfFrame();
  }
}

TEST_F(PlayerHitToEnemyTest, EachSwingIsOneBlowHoweverLongTheEnemyStaysInside) {
  place();
  swing("Kick");
  EXPECT_FLOAT_EQ(enemy.health->health, 50.0f);
  runGame(1.0);  // nothing more without a new swing
  EXPECT_FLOAT_EQ(enemy.health->health, 50.0f);
  swing("Punch");
  EXPECT_FLOAT_EQ(enemy.health->health, -1.0f) << "the second blow is the takedown";
}

}  // namespace
}  // namespace nb::test
