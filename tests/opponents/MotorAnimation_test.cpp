// The player's rider animation: the rule order (finish pose, kick before punch, the right punch and
// the leans), each attack held 1 s, the nitrous pose taking over, nothing new without the nitrous
// indicator, and the death clip started once with the dead flag 1 s later.
#include "opponents/MotorAnimation.h"

#include <string>

#include "combat_fixture.h"
#include "platform/core/log.h"
#include "race/RaceRecord.h"
#include "riding/UIControl.h"

namespace nb::test {
namespace {

struct MotorAnimationTest : CombatTest {
  Player player;
  MotorAnimationTest() {
    player = makePlayer();
    player.model.clips->playAutomatically = false;
  }
  ClipPlayer& model() { return *player.model.clips; }
  std::string playing() { return targetName(model()); }
};

TEST_F(MotorAnimationTest, FirstRuleThatHoldsChoosesTheClip) {
  struct Case {
    const char* what;
    bool missionComplete, kick, leftKick, punch, rightPunch, right, left;
    const char* clip;
    float speed;
    bool held;    // an attack or lean: held for 1 s
    bool logged;  // "isRightPunchActive>>>>>>>RightPunch"
  };
  const Case cases[] = {
      {"kick and punch", false, true, false, true, false, false, false, "Kick", 1.75f, true, false},
      {"left kick", false, false, true, false, false, false, false, "Kick", 1.75f, true, false},
      {"punch", false, false, false, true, true, false, false, "Punch", 1.75f, true, false},
      {"right punch", false, false, false, false, true, true, true, "RightPunch", 1.75f, true, true},
      {"right", false, false, false, false, false, true, true, "LeanRight", 0.5f, true, true},
      {"left", false, false, false, false, false, false, true, "LeanLeft", 0.5f, true, true},
      {"nothing", false, false, false, false, false, false, false, "Ride", 2.0f, false, false},
      {"mission complete", true, true, false, true, false, false, false, "Action", 2.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log::clearMemory();
    player.anim->punchEnable = false;
    model().stop();
    RaceRecord::isMissionComplete = c.missionComplete;
    UIControl::isKickActive = c.kick;
    UIControl::isLeftKickActive = c.leftKick;
    UIControl::isPunchActive = c.punch;
    UIControl::isRightPunchActive = c.rightPunch;
    UIControl::isRight = c.right;
    UIControl::isLeft = c.left;
    steps(1);
    EXPECT_EQ(playing(), c.clip);
    EXPECT_FLOAT_EQ(model().state(c.clip)->speed, c.speed);
    EXPECT_EQ(player.anim->punchEnable, c.held);
    EXPECT_EQ(Log::contains("isRightPunchActive>>>>>>>RightPunch"), c.logged);
    player.anim->stopAllRoutines();
  }
}

TEST_F(MotorAnimationTest, AnAttackHoldsOneSecondThenTheRequestsClear) {
  UIControl::isKickActive = true;
  steps(1);
  ASSERT_EQ(playing(), "Kick");
  UIControl::isPunchActive = true;  // asked for during the hold: not played, and cleared with it
  runGame(0.9);
  EXPECT_EQ(playing(), "Kick");
  EXPECT_TRUE(player.anim->punchEnable);
  EXPECT_TRUE(UIControl::isKickActive);
  runGame(0.2);
  EXPECT_FALSE(player.anim->punchEnable);
  EXPECT_FALSE(UIControl::isKickActive);
  EXPECT_FALSE(UIControl::isPunchActive);
  EXPECT_EQ(playing(), "Ride");
}

TEST_F(MotorAnimationTest, NitrousHoldsTheNosPoseAndStartsNoAttack) {
  nitrous->isNitrousOn = true;
  UIControl::isKickActive = true;
  RaceRecord::isMissionComplete = true;
  runGame(1.0);
  EXPECT_EQ(playing(), "Nos");
  EXPECT_FALSE(player.anim->punchEnable);
  EXPECT_TRUE(UIControl::isKickActive) << "the kick waits for the nitrous to end";
  nitrous->isNitrousOn = false;
  steps(1);
  EXPECT_EQ(playing(), "Action") << "the finish pose once nitrous is off";
}

TEST_F(MotorAnimationTest, WithoutTheNitrousIndicatorNothingNewPlays) {
  world.destroy(nitrous->object());
  world.flushEndOfFrame();
  ASSERT_FALSE(NitrousIndicator::Static);
  UIControl::isKickActive = true;
  runGame(0.5);
  EXPECT_EQ(model().target(), nullptr);
  EXPECT_FALSE(player.anim->punchEnable);
}

TEST_F(MotorAnimationTest, TheFallStartsOnceAndTheRiderIsDeadOneSecondLater) {
  steps(2);
  player.health->health = 0.0f;
  steps(1);
  const double fallStart = world.clock.time();
  EXPECT_TRUE(player.anim->isPlayerDie);
  ASSERT_EQ(playing(), "Fall");
  EXPECT_FALSE(model().state("Fall")->loop);
  player.health->health = -1.0f;  // what the bike writes once it has handled the crash
  UIControl::isKickActive = true;
  runGame(0.95);
  EXPECT_FALSE(playerBIKEControl::IsBikerDead);
  runGame(0.1);
  EXPECT_TRUE(playerBIKEControl::IsBikerDead);
  // Well past the clip's end it has not been started again: it holds its last pose.
  runGame(2.0);
  EXPECT_EQ(playing(), "Fall");
  EXPECT_TRUE(model().isFinished("Fall"));
  EXPECT_GT(world.clock.time() - fallStart, model().state("Fall")->length());
  EXPECT_FALSE(player.anim->punchEnable) << "no kick while down";
  // Reset after a resume: riding again.
  UIControl::isKickActive = false;
  player.health->health = 100.0f;
  steps(1);
  EXPECT_FALSE(player.anim->isPlayerDie);
  EXPECT_EQ(playing(), "Ride");
}

TEST_F(MotorAnimationTest, AClipSwappedOrRenamedIsPlayedByItsNewName) {
  // The ride clip is looked up every step; whatever it was found as before, the state played is
  // the one its clip's name names now.
  auto renamed = std::make_shared<AnimationClip>("Ride", 1.0f);
  model().addClip(renamed);
  player.anim->animations.ride = renamed;
  steps(2);
  EXPECT_EQ(playing(), "Ride");
  EXPECT_FLOAT_EQ(model().state("Ride")->speed, 2.0f);

  renamed->name = "Nos";  // the same clip, now named as another state
  steps(1);
  EXPECT_EQ(playing(), "Nos");
  EXPECT_FLOAT_EQ(model().state("Nos")->speed, 2.0f);

  player.anim->animations.ride = std::make_shared<AnimationClip>("Action", 1.0f);  // another clip
  steps(1);
  EXPECT_EQ(playing(), "Action");

  player.anim->animations.ride = std::make_shared<AnimationClip>("Missing", 1.0f);  // no such state
  steps(1);
  EXPECT_EQ(playing(), "Action") << "a clip the model has no state for plays nothing";
}

}  // namespace
}  // namespace nb::test
