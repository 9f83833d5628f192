// The pause page stops the game and both of its buttons start it again; its figures follow the
// race.
#include "missions/PausePage.h"

#include "missions/GamePlayController.h"
#include "missions/PauseInfo.h"
#include "missions_fixture.h"

namespace nb::test {
namespace {

using PauseTest = MissionsTest;

TEST_F(PauseTest, PausingStopsGameTimeAndBothButtonsStartItAgain) {
  frames(1);
  manager->ShowPausepage();  // the pause button
  EXPECT_TRUE(shown(*pause));
  EXPECT_FLOAT_EQ(world.clock.timeScale(), 0.0f);
  const double at = world.clock.time();
  run(5.0);
  EXPECT_DOUBLE_EQ(world.clock.time(), at);

  pause->ContinueTheGame();
  EXPECT_FALSE(shown(*pause));
  EXPECT_FLOAT_EQ(world.clock.timeScale(), 1.0f);
  EXPECT_FALSE(shown(*fail));

  manager->ShowPausepage();
  pause->Retry();  // giving up leads to the level-fail page
  EXPECT_FALSE(shown(*pause));
  EXPECT_FLOAT_EQ(world.clock.timeScale(), 1.0f);
  EXPECT_TRUE(shown(*fail));
  EXPECT_TRUE(levelFailClip->isPlaying());
}

TEST_F(PauseTest, TheFiguresFollowTheRace) {
  Object& info = world.create("PauseInfo");
  PauseInfo& p = info.add<PauseInfo>();
  Text& coins = info.addChild("coinsTxt").add<Text>();
  Text& killed = info.addChild("killedTxt").add<Text>();
  p.coinsTxt = coins;
  p.killedTxt = killed;
  GamePlayController::collectedCoinsCounts = 150;
  GamePlayController::EnemyKilled = 2;
  frames(1);
  EXPECT_EQ(coins.text, "150");
  EXPECT_EQ(killed.text, "2");
  GamePlayController::EnemyKilled = 3;
  frames(1);
  EXPECT_EQ(killed.text, "3");
}

}  // namespace
}  // namespace nb::test
