// The services scene as built, with the configuration feed served from a loopback host: the
// rotation, the ad pages and the prompts the sample feed sets, the rate prompt after a rated level
// and its coins, the house ad's early hand-over and its one showing, a coins video and the welcome
// gift across a launch that ends before the claim.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "content/ServicesScene.h"
#include "platform/device/ad_supply.h"
#include "platform/device/application.h"
#include "platform/device/push_local.h"
#include "platform/net/http.h"
#include "platform/net/picture.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "race/PrefKeys.h"
#include "race/StoreManager.h"
#include "race_scene_fixture.h"
#include "services/services.h"
#include "support/loopback_server.h"
#include "support/real_pace.h"

namespace nb::content {
namespace {

using test::LoopbackServer;

struct ServicesFeedTest : test::RaceSceneTest {
  HttpClient http;
  PictureDecoder pictures;
  LoopbackServer server;
  int menuLoads = 0;

  ServicesFeedTest() {
    world.addSystem(&http);
    world.addSystem(&pictures);
    Application::setNetworkProbe([] { return true; });
    Application::setLinkLauncher([](const std::vector<std::string>&) { return true; });
    server.serveFolder(LoopbackServer::sampleFeed());
    AdManager::FeedHost = server.base();
    world.registerScene(services::kMenuScene, [this](World& w) {
      ++menuLoads;
      w.create("MenuRoot");
    });
  }
  ~ServicesFeedTest() override {
    world.clear();
    world.removeSystem(&pictures);
    world.removeSystem(&http);
    Application::setNetworkProbe(nullptr);
    Application::setLinkLauncher(nullptr);
  }
  void launch() {
    ASSERT_TRUE(world.loadScene(kServicesScene));
    frames(1);
  }
  AdManager& manager() { return *AdManager::instance.get(); }
  bool active(const char* name) const { return world.find(name) != nullptr; }
  template <class F>
  bool frameUntil(F&& done, double realSeconds = 30.0) {
    return test::frameUntil(world, done, realSeconds);
  }
  bool feedRead() { return Log::contains("---------- ReadingXmlData ------------") && manager().AdDelay == 60; }
};

TEST_F(ServicesFeedTest, TheHouseAdPictureLoadsTheMenuAtOnceAndTheAdOpensOnTheFirstVisitOnly) {
  PrefKeys::set(PrefKeys::IsGotWelcomeGift, "true");
  launch();
  ASSERT_TRUE(frameUntil([&] { return menuLoads > 0; }));
  EXPECT_LT(world.clock.time(), AdManager::kMenuWaitSeconds) << "the picture, not the 8 s wait, loaded the menu";
  EXPECT_TRUE(manager().IsMenuAdOpened);
  run(1.1);  // menuAdDelay
  ASSERT_TRUE(active("MenuAdPage"));
  EXPECT_TRUE(world.find("MenuAdImg")->get<Image>()->sprite == manager().menuAdImg);
  world.find("MenuAdPage")->get<MenuAdPage>()->Close();
  ASSERT_TRUE(world.loadScene(services::kMenuScene));
  run(2.0);
  EXPECT_EQ(menuLoads, 2);
  EXPECT_FALSE(active("MenuAdPage")) << "once a launch";
}

TEST_F(ServicesFeedTest, ARatedLevelOpensTheRatePromptAndFourStarsPayRateCoinsTwoSecondsLater) {
  PrefKeys::set(PrefKeys::IsGotWelcomeGift, "true");
  launch();
  ASSERT_TRUE(frameUntil([&] { return feedRead() && menuLoads > 0; }));
  ASSERT_EQ(manager().RatingPopInLevels, (std::vector<int>{2, 5, 9}));
  run(3.0);
  if (MenuAdPage* p = MenuAdPage::instance.get()) p->Close();
  const int before = StoreManager::GET_COINS();
  manager().RunActions(PageType::LC, 3, 0);  // not a rating level: the share prompt's (3_7)
  EXPECT_TRUE(manager().isPopUpOpened);
  run(manager().PopUpDelayTime + 0.1);
  EXPECT_FALSE(active("RatePage"));
  EXPECT_TRUE(active("SharePage"));
  world.find("SharePage")->get<SharePage>()->Close();
  manager().RunActions(PageType::LC, 5, 0);
  run(manager().PopUpDelayTime - 0.1);
  EXPECT_FALSE(active("RatePage"));
  run(0.2);
  ASSERT_TRUE(active("RatePage"));
  EXPECT_EQ(world.find("RatePage")->get<RatePage>()->Desc->text, "Loving the ride? Give Nitro Brawl five stars!");
  world.find("StarClick4")->get<Button>()->click();
  EXPECT_TRUE(active("RateBtn"));
  world.find("RateBtn")->get<Button>()->click();
  EXPECT_EQ(PrefKeys::get(PrefKeys::IsRated), "true");
  run(1.9);
  EXPECT_EQ(StoreManager::GET_COINS(), before);
  run(0.2);
  EXPECT_EQ(StoreManager::GET_COINS(), before + 100);
  ASSERT_TRUE(active("CoinsAddedPopUp"));
  EXPECT_EQ(world.find("CoinsAddedPopUp")->get<CoinsAddedPopUp>()->Desc->text, "Thank you for Rating!");
  EXPECT_EQ(world.find("CoinsAddedPopUp")->get<CoinsAddedPopUp>()->RewardDesc->text, "Your reward 100 Coins");
  manager().RunActions(PageType::LC, 9, 0);
  run(2.0);
  EXPECT_FALSE(active("RatePage")) << "rated once, never asked again";
}

TEST_F(ServicesFeedTest, ACoinsVideoPaysItsCoinsWithThePopUp) {
  PrefKeys::set(PrefKeys::IsGotWelcomeGift, "true");
  launch();
  ASSERT_TRUE(frameUntil([&] { return feedRead() && menuLoads > 0; }));
  if (MenuAdPage* p = MenuAdPage::instance.get()) p->Close();
  manager().RunActions(PageType::Menu, 1, 0);
  run(1.0);
  const int before = StoreManager::GET_COINS();
  ScriptedAds::video = "watched";
  manager().ShowRewardVideo(150, RewardType::Coins);
  for (int i = 0; i < 600 && !Log::contains("------ Give coins as reward"); ++i) frames(1);
  EXPECT_EQ(StoreManager::GET_COINS(), before + 150);
  ASSERT_TRUE(active("CoinsAddedPopUp"));
  EXPECT_EQ(world.find("CoinsAddedPopUp")->get<CoinsAddedPopUp>()->Desc->text, "Thank you for Watching!");
}

TEST_F(ServicesFeedTest, TheWelcomeGiftIsNeverGrantedTwiceAlsoWhenALaunchEndsBeforeTheClaim) {
  launch();
  ASSERT_TRUE(active("WelcomeGiftPage"));
  EXPECT_EQ(PrefKeys::get(PrefKeys::IsGotWelcomeGift), "true");
  // The house-ad picture arrives while the gift page shows: the menu waits for the page.
  ASSERT_TRUE(frameUntil([&] { return static_cast<bool>(manager().menuAdImg); }));
  run(1.0);
  EXPECT_EQ(menuLoads, 0);
  // The game is killed before the claim, and started again.
  world.clear();
  StateRegistry::resetAll();
  AdManager::FeedHost = server.base();
  Application::setNetworkProbe([] { return true; });
  menuLoads = 0;
  launch();
  EXPECT_FALSE(active("WelcomeGiftPage"));
  ASSERT_TRUE(frameUntil([&] { return menuLoads > 0; }));
  EXPECT_EQ(StoreManager::GET_COINS(), 0) << "the gift was forfeited, not granted";
}

// The category file read, the scene's controller starts the push client and
// posts its first reminder: the first text, with its coins, for 48 hours later.
TEST_F(ServicesFeedTest, TheCategoryFileStartsThePushClientAndTheFirstReminderIsPosted) {
  PrefKeys::set(PrefKeys::IsGotWelcomeGift, "true");
  launch();
  auto& push = static_cast<LocalPush&>(PushClients::current());
  EXPECT_FALSE(push.started());
  ASSERT_TRUE(frameUntil([&] { return !push.kept().empty(); }));
  frames(2);  // the post's answer
  EXPECT_TRUE(push.started());
  // The game's own element's id. The two files come in either order and each sets the class-wide
  // id, so the one to look at is the id the client was started with.
  EXPECT_EQ(push.appId(), "nitrobrawl-push");
  const LocalPush::Kept& k = push.kept()[0];
  EXPECT_EQ(LocalPush::notificationOf(k).body,
            "Your bike is cooling down in the garage. Ride back in: 250 coins are waiting for you!");
  EXPECT_EQ(LocalPush::notificationOf(k).additionalData, (nlohmann::json{{"coins", "250"}}));
  EXPECT_NEAR(DeviceClock::hoursBetween(DeviceClock::now(), k.sendAfter), 48.0, 0.01);
  EXPECT_EQ(PrefKeys::get(PrefKeys::IsGotWelcomeGift), "true");
  EXPECT_EQ(Prefs::getInt("LastUsedNotificationID", -1), 1);
}

TEST_F(ServicesFeedTest, OfflineThePushClientIsNotStartedAndNothingIsScheduled) {
  PrefKeys::set(PrefKeys::IsGotWelcomeGift, "true");
  Application::setNetworkProbe([] { return false; });
  launch();
  run(10.0);
  EXPECT_FALSE(PushClients::current().started());
  EXPECT_FALSE(Prefs::hasKey("firstTime"));
  EXPECT_FALSE(Prefs::hasKey("NotificationTime"));
}

}  // namespace
}  // namespace nb::content
