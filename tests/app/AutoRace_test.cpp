// A whole level race played by the autopilot in this process: level 1 ends on the level-complete
// page, level 2 is unlocked, and the wallet grows by exactly the coins of the race.
#include "app/AutoRace.h"

#include <gtest/gtest.h>

#include "race/PrefKeys.h"

namespace nb {
namespace {

TEST(AutoRaceTest, LevelOneIsWonAndItsCoinsReachTheWalletOnce) {
  AutoRaceSetup setup;
  setup.level = 1;
  setup.seed = 1;
  setup.prepare = [] { PrefKeys::set(PrefKeys::STORECOINS, 1000); };  // a wallet that already holds coins
  const AutoRaceResult r = runAutoRace(setup);
  ASSERT_TRUE(r.started) << "the target page was closed";
  EXPECT_EQ(r.end, AutoRaceResult::End::Complete) << endName(r.end);
  EXPECT_FALSE(r.crashed);
  EXPECT_GE(r.takedowns, 1);
  EXPECT_GE(r.position, 1);
  EXPECT_LE(r.position, 4);
  EXPECT_EQ(r.levelsUnlocked, 2);
  EXPECT_GT(r.coins, 0);
  EXPECT_EQ(r.storeCoinsBefore, 1000);
  EXPECT_EQ(r.storeCoinsAfter - r.storeCoinsBefore, r.coins);
  // The finish is shown 120 s into the race and met 8 s later.
  EXPECT_GT(r.endTime - r.startTime, 120.0);
  EXPECT_LT(r.endTime - r.startTime, 140.0);
}

}  // namespace
}  // namespace nb
