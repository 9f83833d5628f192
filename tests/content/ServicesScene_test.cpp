// The services scene as built: the first launch's welcome gift and the hand-over to "Menu" (a
// stand-in here) behind the loading overlay, a later launch's 8 s hand-over with its progress bar,
// the services surviving the loads, and the resume page's video served by the ad manager in a
// level race.
#include "content/ServicesScene.h"

#include <gtest/gtest.h>

#include "content/THEME_CITY.h"
#include "menus/LevelselectionPage.h"
#include "missions/LevelFailPage.h"
#include "missions/ResumePage.h"
#include "platform/device/ad_supply.h"
#include "platform/device/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "race/LoopManager.h"
#include "race/PrefKeys.h"
#include "race/StoreManager.h"
#include "race_scene_fixture.h"
#include "services/services.h"

namespace nb::content {
namespace {

struct ServicesSceneTest : test::RaceSceneTest {
  int menuLoads = 0;
  ServicesSceneTest() {
    // With no network no house-ad picture comes in to open the menu early, so the timed wait is
    // what gets measured.
    Application::setNetworkProbe([] { return false; });  // offline, as the scenarios run
    world.registerScene(services::kMenuScene, [this](World& w) {
      ++menuLoads;
      w.create("MenuRoot");
    });
  }
  void launch() {
    ASSERT_TRUE(world.loadScene(kServicesScene));
    frames(1);
  }
  bool active(const char* name) const { return world.find(name) != nullptr; }
  // Dereferences the live instance, so call it only after launch.
  AdManager& manager() { return *AdManager::instance.get(); }
  float progress() { return manager().LoadingBar->fillAmount(); }
};

TEST_F(ServicesSceneTest, TheFirstLaunchOffersTheGiftThenHandsOverToTheMenu) {
  launch();
  EXPECT_TRUE(active("WelcomeGiftPage"));
  EXPECT_FALSE(active("Loading"));
  EXPECT_EQ(PrefKeys::get(PrefKeys::IsGotWelcomeGift), "true") << "stored before the gift is claimed";
  EXPECT_EQ(world.find("AdManager")->get<AdManager>(), &manager());
  // Well past the 8 s wait, so a timer that ran on behind the gift page would have loaded the menu
  // by now.
  run(20.0);
  EXPECT_EQ(menuLoads, 0) << "the hand-over waits for the gift page to close";

  Button* claim = world.find("ClaimBtn")->get<Button>();
  claim->click();
  EXPECT_FALSE(claim->interactable);
  EXPECT_EQ(StoreManager::GET_COINS(), kWelcomeGiftReward);
  EXPECT_FALSE(active("WelcomeGiftPage"));
  EXPECT_TRUE(active("Loading"));
  // The wait counts from the claim, not from the launch: 7.9 s is just short of 8 s, and the next
  // 0.2 s crosses it.
  run(7.9);
  EXPECT_EQ(menuLoads, 0);
  run(0.2);
  EXPECT_EQ(menuLoads, 1);
  EXPECT_EQ(world.sceneName(), services::kMenuScene);
  EXPECT_FALSE(active("Loading"));
  // The services live on in the menu.
  ASSERT_TRUE(AdManager::instance.valid());
  EXPECT_TRUE(AdController::instance.valid());
  EXPECT_TRUE(CallbacksController::instance.valid());
  EXPECT_TRUE(AdSeam::adManagerExists());
  // Longer than a whole wait, so a second hand-over still pending would show up as a second load.
  run(10.0);
  EXPECT_EQ(menuLoads, 1);
}

TEST_F(ServicesSceneTest, ALaterLaunchGoesStraightToTheHandOverWithTheBarFilling) {
  PrefKeys::set(PrefKeys::IsGotWelcomeGift, "true");
  launch();
  EXPECT_FALSE(active("WelcomeGiftPage"));
  EXPECT_TRUE(active("Loading"));
  float last = progress();
  // Stops at 7 because the menu loads at 8. The bar is elapsed time over 8 s: after 3 s it should
  // stand at 0.375, give or take 0.03.
  for (int second = 1; second < 8; ++second) {
    run(1.0);
    EXPECT_GT(progress(), last) << "the bar moves every second of the wait";
    EXPECT_NEAR(progress(), second / 8.0f, 0.03f);
    last = progress();
  }
  EXPECT_EQ(menuLoads, 0);
  run(1.1);
  EXPECT_EQ(menuLoads, 1);
  EXPECT_FALSE(active("Loading"));
  EXPECT_EQ(StoreManager::GET_COINS(), 0) << "no second gift";
}

TEST_F(ServicesSceneTest, TheMenuOpensOnceHoweverManyHandOversAsk) {
  PrefKeys::set(PrefKeys::IsGotWelcomeGift, "true");
  launch();
  run(2.0);
  // The house-ad picture arriving starts a second hand-over at once.
  manager().startRoutine<&AdManager::OpenMenuScene>(0.0f, true);
  // Frames, not seconds: the zero-delay hand-over must load the menu now, while the first one
  // still has about 6 s to wait.
  frames(3);
  EXPECT_EQ(menuLoads, 1);
  manager().LoadFirstScene();  // a late gift page closing
  // Outlasts both the rest of the first wait and a fresh 8 s one, so each request has had its
  // chance to load the menu again.
  run(10.0);
  EXPECT_EQ(menuLoads, 1);
}

// One ad outcome and what the resume page must do after it. The name also becomes the suffix of
// the generated test's name.
struct VideoCase {
  const char* name;
  bool available;
  const char* ending;
  bool resumes;
  double failAfter;  // seconds after the tap at which the level-fail page shows
};
struct ResumeVideoTest : ServicesSceneTest, testing::WithParamInterface<VideoCase> {};

TEST_P(ResumeVideoTest, TheResumePagesVideoGoesThroughTheAdManager) {
  const VideoCase& c = GetParam();
  PrefKeys::set(PrefKeys::IsGotWelcomeGift, "true");
  ScriptedAds::video = c.ending;
  // All three sources switch together, so the result does not depend on which one the ad manager
  // asks first.
  ScriptedAds::mediationVideo = ScriptedAds::directVideo = ScriptedAds::engineVideo = c.available;
  launch();
  run(8.5);
  ASSERT_EQ(menuLoads, 1);
  // Level and theme are set before the load because the race scene picks its theme as it starts.
  LevelselectionPage::CurrentLevel = 1;
  LoopManager::ThemeIndex = 1;
  ASSERT_TRUE(world.loadScene(kThemeCityScene));
  frames(2);
  ASSERT_TRUE(AdManager::instance.valid()) << "the services survive the race's load";
  Object* page = world.find("ResumePage", true);
  ASSERT_NE(page, nullptr);
  ResumePage* resume = page->get<ResumePage>();
  resume->Open();
  frames(2);
  world.find("WatchVideo")->get<Button>()->click();
  // Read straight after the click: a video counts when it starts, not when it ends.
  const int shown = ScriptedAds::videosShown;
  run(ScriptedAds::showSeconds + 0.2);
  EXPECT_EQ(shown, c.available ? 1 : 0);
  const bool failShown = world.find("LevelFailPage") != nullptr;
  if (c.resumes) {
    EXPECT_FALSE(resume->object().activeSelf());
    EXPECT_FALSE(failShown);
  } else if (c.failAfter <= ScriptedAds::showSeconds + 0.2) {
    // The skipped case, with failAfter 0: the level has already failed by the end of the showing.
    EXPECT_FALSE(resume->object().activeSelf());
    EXPECT_TRUE(failShown);
  } else {
    EXPECT_TRUE(resume->object().activeSelf()) << "no video: the countdown goes on";
    // Runs on top of the showSeconds + 0.2 already passed, so the check falls that much later than
    // 8.4 s after the tap.
    run(c.failAfter);
    EXPECT_FALSE(resume->object().activeSelf());
    EXPECT_NE(world.find("LevelFailPage"), nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Services, ResumeVideoTest,
                         testing::Values(VideoCase{"watched", true, "watched", true, 0.0},
                                         VideoCase{"skipped", true, "skipped", false, 0.0},
                                         VideoCase{"none", false, "watched", false, 8.4}),
                         [](const testing::TestParamInfo<VideoCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace nb::content
