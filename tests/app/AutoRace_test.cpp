// A whole level race played by the autopilot in this process: level 1 ends on the level-complete
// page, level 2 is unlocked, and the wallet grows by exactly the coins of the race.
#include "app/AutoRace.h"

#include <gtest/gtest.h>

#include "missions/InGameUIManager.h"
#include "missions/RaceStanding.h"
#include "missions/TimerForMissionComplete.h"
#include "platform/core/inspector.h"
#include "platform/core/world.h"
#include "race/PrefKeys.h"
#include "race/RaceRecord.h"
#include "riding/playerBIKEControl.h"

namespace nb {
namespace {

// A race the autopilot finishes with enemy bikers both ahead and behind.
constexpr int kStandingLevel = 12;
constexpr uint64_t kStandingSeed = 3;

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

// Watches the race screen's position frame by frame up to the moment the bike crosses the line.
struct StandingWatch : System {
  int lastBeforeLine = 0;  // what the screen said on the last frame before the line
  int rankAtLine = 0;      // InGameUIManager.PlayerRank on the frame the bike crossed it
  int behindAtLine = 0;    // enemy bikers behind the bike then
  int highestShown = 0;
  void endFrame(World& w) override {
    auto* standing = static_cast<RaceStanding*>(findComponentOfType(w, "RaceStanding"));
    auto* timer = static_cast<TimerForMissionComplete*>(findComponentOfType(w, "TimerForMissionComplete"));
    if (!standing || !timer || rankAtLine) return;
    highestShown = std::max(highestShown, standing->position());
    const Object* line = timer->objMissionComplete.get();
    // The line ends the race as the bike meets it (a crash before it is no crossing).
    if (!RaceRecord::isGameEnded || !line || !line->activeInHierarchy() || playerBIKEControl::IsBikerDead) {
      lastBeforeLine = standing->position();
      return;
    }
    const float z = playerBIKEControl::thisPosition.z;
    rankAtLine = InGameUIManager::PlayerRank;
    std::vector<Object*> enemies;
    w.findAllWithTag(RaceStanding::kEnemyTag, enemies);
    for (const Object* e : enemies) behindAtLine += e->position().z < z ? 1 : 0;
  }
};

// On a seeded race where riders finish both ahead of the bike and behind it, the screen's position
// on the last frame before the line is the one the finish line counts.
TEST(AutoRaceTest, TheScreensPositionIsTheOneTheFinishLineCounts) {
  StandingWatch watch;
  AutoRaceSetup setup;
  setup.level = kStandingLevel;
  setup.seed = kStandingSeed;
  setup.last = &watch;
  const AutoRaceResult r = runAutoRace(setup);
  ASSERT_NE(r.end, AutoRaceResult::End::Unfinished);
  ASSERT_GT(watch.rankAtLine, 1) << "this race needs riders ahead at the line";
  ASSERT_GT(watch.behindAtLine, 0) << "and riders behind";
  EXPECT_EQ(watch.lastBeforeLine, watch.rankAtLine);
  EXPECT_GE(watch.highestShown, watch.rankAtLine);
}

}  // namespace
}  // namespace nb
