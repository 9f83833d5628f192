// What the race says to the player beyond its own pages: the quit question, the toasts (the silent
// game's notice among them), the crash banner, and the key caps that only a keyboard gets.
#include <gtest/gtest.h>

#include "content/crash_banner.h"
#include "content/key_caps.h"
#include "content/quit_question.h"
#include "content/toast_view.h"
#include "platform/audio/audio_output.h"
#include "platform/device/application.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "race/RaceRecord.h"
#include "support/test_world.h"

namespace nb::content {
namespace {

struct FeedbackTest : test::WorldTest {
  Object& canvas = world.create("PagesCanvas");
  FeedbackTest() { canvas.add<Canvas>(); }
};

TEST_F(FeedbackTest, AskingToQuitWithNoQuestionQuitsAtOnce) {
  Application::askToQuit();
  EXPECT_TRUE(Application::quitRequested);
  EXPECT_EQ(Application::exitCode, 0);
}

TEST_F(FeedbackTest, TheQuitQuestionStopsTimeStaysOrQuitsAndASecondAskQuits) {
  Object& page = canvas.addChild("QuitPage");
  page.setActive(false);
  QuitQuestion& q = canvas.add<QuitQuestion>();
  q.page = page;
  world.clock.setTimeScale(0.5f);  // a takedown's slow motion
  Application::askToQuit();
  EXPECT_FALSE(Application::quitRequested);
  EXPECT_TRUE(page.activeSelf());
  EXPECT_EQ(world.clock.timeScale(), 0.0f);
  q.Stay();
  EXPECT_FALSE(page.activeSelf());
  EXPECT_EQ(world.clock.timeScale(), 0.5f) << "the time as it was";
  EXPECT_FALSE(Application::quitRequested);
  // Asked twice (the window's close button pressed again): the player means it.
  Application::askToQuit();
  Application::askToQuit();
  EXPECT_TRUE(Application::quitRequested);
  EXPECT_EQ(Application::exitCode, 0);
  // With the question gone from the scene, a request quits at once again.
  StateRegistry::resetAll();
  canvas.setActive(false);
  Application::askToQuit();
  EXPECT_TRUE(Application::quitRequested);
}

TEST_F(FeedbackTest, AToastShowsForItsRealSecondsAndANewerOneReplacesIt) {
  ToastView& v = buildToastView(canvas);
  frames(1);
  Object* strip = v.strip.get();
  ASSERT_NE(strip, nullptr);
  EXPECT_FALSE(strip->activeSelf());
  world.clock.setTimeScale(0.0f);  // under a page that stopped time
  Toast::show("FIRST", 1.0);
  EXPECT_TRUE(strip->activeSelf());
  EXPECT_EQ(v.label->text, "FIRST");
  EXPECT_TRUE(Log::contains("toast: FIRST"));
  run(0.5);
  Toast::show("SECOND", 1.0);
  run(0.7);
  EXPECT_TRUE(strip->activeSelf()) << "the second one's time counts from when it came";
  EXPECT_EQ(v.label->text, "SECOND");
  run(0.4);
  EXPECT_FALSE(strip->activeSelf());
}

TEST_F(FeedbackTest, TheFirstRaceWithoutASoundDeviceSaysOnceThatTheGameIsSilent) {
  struct Case {
    bool noDevice;
    int told;  // the saved mark before the race, and after it
    bool says;
    int toldAfter;
  } cases[] = {{true, 0, true, 1}, {true, 1, false, 1}, {false, 0, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "no device " << c.noDevice << ", told " << c.told);
    World w;
    Object& pages = w.create("PagesCanvas");
    pages.add<Canvas>();
    AudioOutput::noDevice = c.noDevice;
    Prefs::setInt(ToastView::kSilentToldKey, c.told);
    ToastView& v = buildToastView(pages);
    w.frame(1.0f / 60.0f);
    EXPECT_EQ(v.strip->activeSelf(), c.says);
    if (c.says) {
      EXPECT_EQ(v.label->text, ToastView::kSilentText);
    }
    EXPECT_EQ(Prefs::getInt(ToastView::kSilentToldKey), c.toldAfter);
  }
  AudioOutput::noDevice = false;
}

TEST_F(FeedbackTest, TheCrashBannerShowsOncePerRideAndAgainAfterAResume) {
  CrashBanner& c = buildCrashBanner(canvas);
  frames(1);
  Object* banner = c.banner.get();
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->activeSelf());
  RaceRecord::isGameEnded = true;
  RaceRecord::gameEnded.raise(nullptr, NoArgs{});
  EXPECT_TRUE(banner->activeSelf());
  run(1.0);
  RaceRecord::gameEnded.raise(nullptr, NoArgs{});  // the fall goes on raising it
  run(1.1);
  EXPECT_FALSE(banner->activeSelf()) << "gone after its time, not renewed by the fall";
  RaceRecord::gameEnded.raise(nullptr, NoArgs{});
  frames(1);
  EXPECT_FALSE(banner->activeSelf());
  // A resume: riding again, and the next crash shows it again.
  RaceRecord::isGameEnded = false;
  frames(1);
  RaceRecord::isGameEnded = true;
  RaceRecord::gameEnded.raise(nullptr, NoArgs{});
  EXPECT_TRUE(banner->activeSelf());
}

TEST_F(FeedbackTest, KeyCapsOnlyWithAKeyboard) {
  Object& button = canvas.addChild("KickButton");
  button.add<RectTransform>();
  EXPECT_EQ(addKeyCap(button, "X"), nullptr);
  EXPECT_EQ(button.findChild("KeyCap"), nullptr);
  Input::hasKeyboard = true;
  Object* cap = addKeyCap(button, "ENTER");
  ASSERT_NE(cap, nullptr);
  std::string text;
  ASSERT_TRUE(UISystem::textOf(world, "Key", text));
  EXPECT_EQ(text, "ENTER");
}

}  // namespace
}  // namespace nb::content
