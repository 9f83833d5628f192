// The resume offer: the countdown of 834 steps, the rewarded video's answers, and what a resume
// gives back.
#include "missions/ResumePage.h"

#include "missions/GamePlayController.h"
#include "missions_fixture.h"
#include "platform/core/log.h"

namespace nb::test {
namespace {

// A video service whose answer the test gives.
struct ScriptedVideo : RewardedVideo {
  bool available = true;
  int asked = 0;
  Callback pending;
  bool ShowRewardVideoWithCallback(Callback cb) override {
    ++asked;
    if (!available) return false;
    pending = std::move(cb);
    return true;
  }
  // The callback is moved out and `pending` cleared before the call, so a second answer() does
  // nothing and a callback that asks for another video keeps its new request.
  void answer(bool watched) {
    Callback cb = std::move(pending);
    pending = nullptr;
    if (cb) cb(watched);
  }
};

struct ResumeTest : MissionsTest {
  ScriptedVideo video;
  ResumeTest() {
    // The base fixture's destructor uninstalls the video again. Level 3 is the level the reports
    // below are compared with.
    RewardedVideo::install(&video);
    MenuChoices::CurrentLevel = 3;
  }
};

TEST_F(ResumeTest, TheCountdownEndsAtItsStep834WithTheLevelFailPage) {
  // At several frame rates the offer lasts the same game time: the steps catch up inside a frame.
  for (float dt : {1.0f / 60.0f, 1.0f / 20.0f}) {
    SCOPED_TRACE(dt);
    // The first pass ends with the level-fail page open; without closing it, the second pass would
    // find it shown whatever the countdown did.
    fail->Close();
    resume->Open();
    EXPECT_TRUE(shown(*resume));
    EXPECT_FLOAT_EQ(resume->fillamount, 100.0f);
    const double opened = world.clock.time();
    // The offer needs about 500 frames at 60 per second and 167 at 20, so the 2000 only ends the
    // loop if the page never closes.
    for (int i = 0; i < 2000 && shown(*resume); ++i) {
      frames(1, dt);
      if (shown(*resume)) {
        EXPECT_GT(resume->fillamount, 0.0f);
        EXPECT_NEAR(fill->fillAmount(), resume->fillamount / 100.0f, 1e-6f);
      }
    }
    // 833 steps leave 0.04, the 834th -0.08: the offer ends there, 8.33 s after opening.
    EXPECT_NEAR(resume->fillamount, 100.0f - 834 * 0.12f, 0.01f);
    // The end is seen at a frame's end, hence a tolerance of one frame: 0.05 s at 20 frames per
    // second.
    EXPECT_NEAR(world.clock.time() - opened, 8.33, dt + 1e-6);
    EXPECT_FALSE(shown(*resume));
    EXPECT_TRUE(shown(*fail));
    EXPECT_FALSE(resume->isInvoking<&ResumePage::StartCountDown>());
  }
}

TEST_F(ResumeTest, OpeningRunsTheGameAgainAndReportsThePage) {
  world.clock.setTimeScale(0.0f);
  resume->Open();
  EXPECT_FLOAT_EQ(world.clock.timeScale(), 1.0f);
  EXPECT_EQ(reports.back(), (Report{AdSeam::PageType::PreLF, 3, 0}));
}

TEST_F(ResumeTest, ARefusedVideoOpensTheLevelFailPageAtOnce) {
  resume->Open();
  run(1.0);
  resume->WatchVideo();
  ASSERT_EQ(video.asked, 1);
  video.answer(false);
  EXPECT_FALSE(shown(*resume));
  EXPECT_TRUE(shown(*fail));
  EXPECT_FALSE(resume->isInvoking<&ResumePage::StartCountDown>());
  EXPECT_EQ(reports.back(), (Report{AdSeam::PageType::LF, 3, 0}));
}

TEST_F(ResumeTest, AWatchedVideoResetsTheBikeWhereItLiesAndTrafficCollidesAgainLater) {
  Bike b = makeBike();
  manager->PlayerObj = b.root;
  // The state of a crash, each value the opposite of what the resume must leave: no health, box
  // off, both end flags raised.
  b.health->health = 0.0f;
  b.box->setEnabled(false);
  playerBIKEControl::IsBikerDead = true;
  GamePlayController::isGameEnded = true;
  resume->Open();
  run(2.0);
  resume->WatchVideo();
  video.answer(true);
  EXPECT_FALSE(shown(*resume));
  EXPECT_FALSE(shown(*fail));
  EXPECT_FALSE(resume->isInvoking<&ResumePage::StartCountDown>());
  EXPECT_FLOAT_EQ(b.health->health, 100.0f);
  EXPECT_TRUE(b.box->enabled());
  EXPECT_FALSE(playerBIKEControl::IsBikerDead);
  EXPECT_FALSE(GamePlayController::isGameEnded);
  EXPECT_TRUE(manager->isInvoking<&InGameUIManager::EnableAiColliders>());
  run(10.0);  // the stopped countdown never reaches the level-fail page
  EXPECT_FALSE(shown(*fail));
}

TEST_F(ResumeTest, AnAnswerAfterTheOfferIsOverChangesNothing) {
  resume->Open();
  resume->WatchVideo();
  run(8.5);  // the countdown ran out while the video played
  ASSERT_TRUE(shown(*fail));
  // Raised by hand because an accepted answer would lower it, as the watched-video test shows;
  // still true means the late answer was ignored.
  playerBIKEControl::IsBikerDead = true;
  video.answer(true);
  EXPECT_TRUE(playerBIKEControl::IsBikerDead);
  EXPECT_FALSE(manager->isInvoking<&InGameUIManager::EnableAiColliders>());
  EXPECT_FALSE(shown(*resume));
}

TEST_F(ResumeTest, WithNoVideoToShowTheCountdownDecides) {
  RewardedVideo::install(nullptr);  // the desktop: no ad network
  resume->Open();
  resume->WatchVideo();
  EXPECT_TRUE(Log::contains("No rewarded video is available"));
  // 8.0 s and then 8.4 s lie on either side of the 8.33 s at which the countdown ends.
  run(8.0);
  EXPECT_TRUE(shown(*resume));
  run(0.4);
  EXPECT_TRUE(shown(*fail));
}

TEST_F(ResumeTest, EveryCrashOpensTheOfferAgain) {
  frames(1);
  for (int ride = 0; ride < 3; ++ride) {
    SCOPED_TRACE(ride);
    // Each round must leave nothing behind that blocks the next offer: gameEnded is raised on 60
    // frames, and the page has to be open 2.1 s later.
    crash(1.0);
    run(2.1);
    ASSERT_TRUE(shown(*resume));
    resume->WatchVideo();
    video.answer(true);
    EXPECT_FALSE(shown(*resume));
  }
  EXPECT_EQ(video.asked, 3);
  EXPECT_EQ(reportsOf(AdSeam::PageType::PreLF), 3);
}

}  // namespace
}  // namespace nb::test
