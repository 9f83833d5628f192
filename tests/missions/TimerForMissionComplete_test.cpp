// The race timer: the finish stays hidden until the race time (120 s + 10 s per "SelectLevel")
// has run out on the game clock, then shows once, ahead of the bike on the road.
#include "missions/TimerForMissionComplete.h"

#include "platform/core/log.h"
#include "race/PrefKeys.h"
#include "riding/playerBIKEControl.h"
#include "race/race_fixture.h"

namespace nb::test {
namespace {

struct TimerTest : RaceTest {
  Object* finish = nullptr;
  TimerForMissionComplete* timer = nullptr;

  void make() {
    finish = &world.create("objMissionComplete");
    finish->setPosition(Vec3(3.0f, 3.05f, 0.0f));
    world.instantiate(
        [&](Object& root) {
          timer = &root.add<TimerForMissionComplete>();
          timer->objMissionComplete = finish;
        },
        Vec3(0.0f), kIdentityQuat, nullptr, "TimerForMissionComplete");
  }
  int shownLogs() const {
    int n = 0;
    for (const LogEntry& e : Log::entries()) n += e.text == TimerForMissionComplete::kShownLog ? 1 : 0;
    return n;
  }
};

TEST_F(TimerTest, TheFinishShowsWhenTheRaceTimeHasRunOut) {
  struct Case {
    int selectLevel;
    double seconds;
  };
  for (const Case& c : {Case{0, 120.0}, Case{3, 150.0}}) {
    SCOPED_TRACE(c.selectLevel);
    world.clear();
    Log::clearMemory();
    PrefKeys::set(PrefKeys::SelectLevel, c.selectLevel);
    make();
    frames(1);
    EXPECT_FALSE(finish->activeSelf());
    // A tenth of a second per frame; the last second's call is due at c.seconds exactly.
    run(c.seconds - 0.5, 0.1f);
    EXPECT_FALSE(finish->activeSelf());
    EXPECT_EQ(shownLogs(), 0);
    run(0.6, 0.1f);
    EXPECT_TRUE(finish->activeSelf());
    EXPECT_FLOAT_EQ(timer->timeRemaining, 0.0f);
    run(5.0, 0.1f);
    EXPECT_TRUE(finish->activeSelf());
    EXPECT_EQ(shownLogs(), 1);
  }
}

TEST_F(TimerTest, APauseStopsTheTimer) {
  make();
  run(100.0, 0.1f);
  world.clock.setTimeScale(0.0f);
  run(60.0, 0.1f);
  EXPECT_FALSE(finish->activeSelf());
  world.clock.setTimeScale(1.0f);
  run(20.5, 0.1f);
  EXPECT_TRUE(finish->activeSelf());
}

TEST_F(TimerTest, TheFinishIsPutAcrossTheRoadAheadOfTheBike) {
  make();
  playerBIKEControl::thisPosition = Vec3(-2.0f, 3.05f, 5321.0f);
  timer->timeRemaining = 0.5f;
  run(1.1, 0.1f);
  ASSERT_TRUE(finish->activeSelf());
  EXPECT_EQ(finish->position(), Vec3(0.0f, 3.05f, 5321.0f + timer->finishAhead));
}

TEST_F(TimerTest, TheFinishBoardIsTakenByNameWhenNoneIsSet) {
  make();
  timer->objMissionComplete = nullptr;
  timer->FindLevelFinishBoard();
  EXPECT_EQ(timer->objMissionComplete.get(), finish);
  timer->invokeRepeating<&TimerForMissionComplete::FindLevelFinishBoard>(1.0, 1.0);
  timer->FindLevelFinishBoard();  // set, and the board exists: the repeats stop
  EXPECT_FALSE(timer->isInvoking<&TimerForMissionComplete::FindLevelFinishBoard>());
}

}  // namespace
}  // namespace nb::test
