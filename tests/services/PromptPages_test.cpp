// The reward dispatcher's pop-up table, the coins pop-up and its watch-another-video button, the
// rate and share prompts, the rate buttons, the house ad and the first launch's full-screen switch.
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "race/StoreManager.h"
#include "services/CoinsAddedPopUp.h"
#include "services/FullScreenController.h"
#include "services/MenuAdPage.h"
#include "services/RateBtnHandler.h"
#include "services/RatePage.h"
#include "services/SharePage.h"
#include "services/ServicePorts.h"
#include "services_fixture.h"

using namespace nb;
using namespace nb::test;

namespace {

// Builds each page by hand in a test world, wires its handles, then makes the calls a tap would
// make and reads back visible objects, wallet, preferences and opened links. Toasts and native
// calls go to recorders in place of the real service ports, so tests can compare them in order.
// Feed values such as reward sizes and texts are set on the manager before the page call that uses
// them. Delayed payments and animations need time, so tests step the world with frames or run and
// check on both sides of a deadline.
struct PromptTest : ServicesTest {
  CoinsAddedPopUp* coins = nullptr;
  RatePage* rate = nullptr;
  SharePage* share = nullptr;
  MenuAdPage* menuAd = nullptr;
  std::vector<std::string> toasts;
  std::vector<std::vector<std::string>> nativeCalls;

  PromptTest() {
    ServicePorts::ShowToastMsg = [this](const std::string& m) { toasts.push_back(m); };
    ServicePorts::CallNative = [this](const std::string& c, const std::string& m, const std::vector<std::string>& a) {
      // One flat list per call: class, method, then the arguments. A share is therefore three
      // strings: the class, "FBShare" and the link.
      std::vector<std::string> call{c, m};
      call.insert(call.end(), a.begin(), a.end());
      nativeCalls.push_back(call);
    };
    Object& c = world.create("CoinsAddedPopUp");
    // The pages are kept across scene loads, because a test that runs the world for a while may
    // pass a scene change and would lose them.
    c.keepOnLoad = true;
    coins = &c.add<CoinsAddedPopUp>();
    coins->PopUp = &world.create("PopUp", &c);
    coins->CloseBtn = &world.create("CloseBtn", &c);
    coins->Desc = &world.create("Desc", &c).add<Text>();
    coins->RewardDesc = &world.create("RewardDesc", &c).add<Text>();
    // A marker text that tells a title left alone ("before") from one deliberately set to empty,
    // which the Notification and Other kinds do.
    coins->Desc->text = "before";

    Object& r = world.create("RatePage");
    r.keepOnLoad = true;
    rate = &r.add<RatePage>();
    rate->PopUp = &world.create("PopUp", &r);
    // Names count from 1 but the vector counts from 0, so StarClick(3) fills indexes 0 to 2,
    // FillStar1 to FillStar3.
    for (int i = 1; i <= 5; ++i) rate->FillStars.emplace_back(&world.create("FillStar" + std::to_string(i), &r));
    rate->RateBtn = &world.create("RateBtn", &r);
    rate->ThankYouBtn = &world.create("ThankYouBtn", &r);
    rate->Desc = &world.create("Desc", &r).add<Text>();
    rate->Desc->text = "the page's own";

    Object& s = world.create("SharePage");
    s.keepOnLoad = true;
    share = &s.add<SharePage>();
    share->PopUp = &world.create("PopUp", &s);
    share->CloseBtn = &world.create("CloseBtn", &s);
    share->Desc = &world.create("Desc", &s).add<Text>();

    Object& m = world.create("MenuAdPage");
    m.keepOnLoad = true;
    menuAd = &m.add<MenuAdPage>();
    menuAd->MenuAdImg = &world.create("MenuAdImg", &m).add<Image>();
    menuAd->CloseBtn = &world.create("CloseBtn", &m);
  }
  // A handle that tests false counts as not shown, because && stops before it is dereferenced.
  bool shown(const Handle<Object>& o) const { return o && o->activeSelf(); }
  std::vector<bool> stars() const {
    std::vector<bool> v;
    for (auto& s : rate->FillStars) v.push_back(shown(s));
    return v;
  }
};

// In the table the type decides whether the pop-up opens, while desc picks the title. WelcomeGift
// as desc stays closed with the WelcomeGift type but opens with Coins.
struct AddCoinsCase {
  RewardDescType desc;
  RewardType type;
  bool popUp;
  const char* title;
};

}  // namespace

TEST_F(PromptTest, AddCoinsCreditsTheWalletAndOpensThePopUpByKind) {
  const AddCoinsCase cases[] = {
      {RewardDescType::WelcomeGift, RewardType::WelcomeGift, false, "before"},
      {RewardDescType::WatchVideo, RewardType::Coins, true, "Thank you for Watching!"},
      {RewardDescType::Sharing, RewardType::DoubleCoins, true, "Thank you for Sharing!"},
      {RewardDescType::Rating, RewardType::Resume, true, "Thank you for Rating!"},
      {RewardDescType::Notification, RewardType::Coins, true, ""},
      {RewardDescType::Other, RewardType::Coins, true, ""},
      {RewardDescType::WelcomeGift, RewardType::Coins, true, "before"},  // the title is left as it was
      {RewardDescType::WatchVideo, RewardType::WatchVideoAgain, false, "before"},
  };
  start();
  // The expected total is carried from row to row instead of being read again, so a missed or
  // doubled credit shows up. The eight rows add 240 in all, including the two that open nothing.
  int wallet = StoreManager::GET_COINS();
  for (const AddCoinsCase& c : cases) {
    // The trace number names the failing row: desc times ten plus type.
    SCOPED_TRACE(static_cast<int>(c.desc) * 10 + static_cast<int>(c.type));
    // A pop-up left open by the previous row would make a row that expects none fail, so each row
    // starts closed with the marker title.
    coins->Close();
    coins->Desc->text = "before";
    callbacks->AddCoins(30, c.desc, c.type);
    wallet += 30;
    EXPECT_EQ(StoreManager::GET_COINS(), wallet);
    EXPECT_EQ(coins->object().activeSelf(), c.popUp);
    EXPECT_EQ(coins->Desc->text, c.title);
    // The reward line is not reset between rows, so it says something about this row only when the
    // pop-up opened.
    if (c.popUp) {
      EXPECT_EQ(coins->RewardDesc->text, "Your reward 30 Coins");
    }
  }
}

TEST_F(PromptTest, TheCoinsPopUpEntersFromAboveAndItsCloseButtonGrowsLate) {
  start();
  // A leftover scale on all three axes. Opening must replace it, with x and y starting again from
  // 0 and z ending at 1, so 0.3 may survive nowhere.
  coins->CloseBtn->setLocalScale(Vec3(0.3f));
  coins->Open(100, RewardDescType::WatchVideo);
  frames(1);
  EXPECT_GT(coins->PopUp->localPosition().y, 500.0f) << "the panel starts 1000 above its place";
  EXPECT_LT(coins->CloseBtn->localScale().x, 0.01f) << "the close button waits at scale 0";
  run(1.0);
  EXPECT_NEAR(coins->PopUp->localPosition().y, 0.0f, 1e-3f);
  EXPECT_LT(coins->CloseBtn->localScale().x, 0.01f) << "still waiting at 1 s";
  // This makes about 3.5 s since opening, enough for the button's wait and its growth.
  run(2.5);
  EXPECT_NEAR(coins->CloseBtn->localScale().x, 1.0f, 1e-3f);
  EXPECT_NEAR(coins->CloseBtn->localScale().z, 1.0f, 1e-3f) << "x and y grow, z stays";
}

TEST_F(PromptTest, AnotherVideoWatchedGrantsTheBonusWithTwoToastsAndClosesSkippedItStays) {
  manager->RewardToWatchAnotherVideo = 70;
  start();
  manager->RequestRewardVideo();
  frames(2);
  coins->Open(10, RewardDescType::WatchVideo);
  // Read after Open, so the 10 coins named there play no part in the comparison.
  const int before = StoreManager::GET_COINS();
  ScriptedAds::video = "skipped";
  coins->WatchVideoClick();
  untilAdsEnd();
  EXPECT_TRUE(coins->object().activeSelf());
  EXPECT_EQ(StoreManager::GET_COINS(), before);
  EXPECT_TRUE(toasts.empty());

  ScriptedAds::video = "watched";
  manager->RequestRewardVideo();
  frames(2);
  coins->WatchVideoClick();
  untilAdsEnd();
  EXPECT_FALSE(coins->object().activeSelf());
  EXPECT_EQ(StoreManager::GET_COINS(), before + 70);
  // The two messages differ only in the capital C and must come in this order, while the wallet
  // check above shows that the 70 coins are paid just once.
  EXPECT_EQ(toasts, (std::vector<std::string>{"70 coins added successfully", "70 Coins added successfully"}));
}

TEST_F(PromptTest, StarsShowTheMatchingButtonAndEitherAnswerIsRemembered) {
  manager->RateDesc = "From the feed";
  start();
  rate->Open();
  EXPECT_EQ(rate->Desc->text, "From the feed");
  EXPECT_EQ(stars(), (std::vector<bool>{false, false, false, false, false}));
  EXPECT_FALSE(shown(rate->RateBtn));
  EXPECT_FALSE(shown(rate->ThankYouBtn));
  rate->StarClick(3);
  EXPECT_EQ(stars(), (std::vector<bool>{true, true, true, false, false}));
  EXPECT_TRUE(shown(rate->ThankYouBtn));
  EXPECT_FALSE(shown(rate->RateBtn));
  rate->StarClick(5);
  EXPECT_EQ(stars(), (std::vector<bool>{true, true, true, true, true}));
  EXPECT_TRUE(shown(rate->RateBtn));
  EXPECT_FALSE(shown(rate->ThankYouBtn));
  rate->StarClick(2);  // stars are only ever filled while the page is open
  EXPECT_EQ(stars(), (std::vector<bool>{true, true, true, true, true}));
  // The button follows the star just clicked, not the number filled: after 5 and then 2, all five
  // stars stay filled but the thanks button is back.
  EXPECT_TRUE(shown(rate->ThankYouBtn));
  rate->ThankYouClick();
  EXPECT_EQ(PrefKeys::get(PrefKeys::IsRated), "true");
  EXPECT_FALSE(rate->object().activeSelf());
  EXPECT_TRUE(opened.empty()) << "thanks open no store page";
  rate->Open();
  EXPECT_EQ(stars(), (std::vector<bool>{false, false, false, false, false})) << "cleared when it opens";
}

TEST_F(PromptTest, RatingInTheStoreOpensItsPageAndGrantsRateCoinsTwoSecondsLater) {
  manager->RateCoins = 100;
  start();
  const int before = StoreManager::GET_COINS();
  rate->Open();
  rate->StarClick(4);
  rate->RateClick();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "market://details?id=com.nitrobrawl.game");
  // The answer is stored at the click, before the coins are paid, so it does not depend on the
  // delayed reward.
  EXPECT_EQ(PrefKeys::get(PrefKeys::IsRated), "true");
  // 1.9 s and then 0.2 s more straddle the two-second delay: nothing is paid at 1.9, everything by
  // 2.1.
  run(1.9);
  EXPECT_EQ(StoreManager::GET_COINS(), before);
  EXPECT_FALSE(coins->object().activeSelf());
  run(0.2);
  EXPECT_EQ(StoreManager::GET_COINS(), before + 100);
  EXPECT_TRUE(coins->object().activeSelf());
  EXPECT_EQ(coins->Desc->text, "Thank you for Rating!");
  EXPECT_EQ(coins->RewardDesc->text, "Your reward 100 Coins");
}

TEST_F(PromptTest, ARateButtonOpensThePromptUntilThePlayerAnswered) {
  Object& b = world.create("RateButton");
  Button& button = b.add<Button>();
  b.add<RateBtnHandler>();
  start();
  EXPECT_TRUE(button.interactable);
  // Selected beforehand, so that the check after the answer proves the button was deselected and
  // not merely never selected.
  button.setSelected(true);
  button.click();
  run(0.1);
  EXPECT_TRUE(rate->object().activeSelf());
  rate->ThankYouClick();
  EXPECT_FALSE(button.interactable) << "RateSuccessCallBack made it inert";
  EXPECT_FALSE(button.isSelected());
  // A button that starts after the answer is inert from the start.
  Object& later = world.create("LaterRateButton");
  Button& second = later.add<Button>();
  later.add<RateBtnHandler>();
  // The handler needs a frame to start; only then does it find the stored answer and switch its
  // button off.
  frames(1);
  EXPECT_FALSE(second.interactable);
}

TEST_F(PromptTest, SharingCallsTheNativeShareAndGrantsShareCoinsSharedOrNot) {
  start();
  // With 0 the share still happens and is remembered, but the wallet stays put and no pop-up
  // opens. The empty ShareDesc of that round must leave the page's own text standing.
  for (int reward : {0, 50}) {
    SCOPED_TRACE(reward);
    manager->ShareCoins = reward;
    manager->ShareDesc = reward ? "Share it" : "";
    nativeCalls.clear();
    coins->Close();
    const int before = StoreManager::GET_COINS();
    share->Desc->text = "own";
    share->Open();
    EXPECT_EQ(share->Desc->text, reward ? "Share it" : "own");
    share->ShareClick();
    EXPECT_EQ(PrefKeys::get(PrefKeys::IsFBShared), "true");
    ASSERT_EQ(nativeCalls.size(), 1u);
    EXPECT_EQ(nativeCalls[0], (std::vector<std::string>{"com.vexor.webviewhandler.WebViewActivity", "FBShare", manager->ShareUrl}));
    EXPECT_FALSE(share->object().activeSelf());
    run(2.1);
    EXPECT_EQ(StoreManager::GET_COINS(), before + reward);
    EXPECT_EQ(coins->object().activeSelf(), reward > 0);
    if (reward) {
      EXPECT_EQ(coins->Desc->text, "Thank you for Sharing!");
    }
  }
}

TEST_F(PromptTest, TheHouseAdShowsAfterItsDelayFadesOnRealTimeAndOpensItsLink) {
  manager->menuAdDelay = 1.0f;
  manager->MenuAdLinkTo = "https://nitrobrawl.invalid/house-ad";
  manager->menuAdImg = makeSprite("menuAdImg", std::make_shared<Texture>());
  start();
  menuAd->SetMenuAdTexture();
  EXPECT_EQ(menuAd->MenuAdImg->sprite, manager->menuAdImg);
  menuAd->Open();
  // With a delay of 1 s the page must still be hidden at 0.9 s and showing at 1.1 s.
  run(0.9);
  EXPECT_FALSE(menuAd->object().activeSelf());
  run(0.2);
  ASSERT_TRUE(menuAd->object().activeSelf());
  world.clock.setTimeScale(0.0f);  // the fade does not wait for the game clock
  // The page has been open for roughly 0.1 s, so this lands near 0.6 s of the fade. The bounds are
  // loose to allow for frame steps, and the next 0.6 s carry it to full alpha.
  run(0.5);
  EXPECT_GT(menuAd->MenuAdImg->color.a, 0.2f);
  EXPECT_LT(menuAd->MenuAdImg->color.a, 0.9f);
  run(0.6);
  EXPECT_NEAR(menuAd->MenuAdImg->color.a, 1.0f, 1e-4f);
  world.clock.setTimeScale(1.0f);
  menuAd->MenuAdClick();
  EXPECT_TRUE(Log::contains("MenuAdLink=https://nitrobrawl.invalid/house-ad"));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://nitrobrawl.invalid/house-ad"}));
  EXPECT_FALSE(menuAd->object().activeSelf());
}

TEST_F(PromptTest, FullScreenIsSwitchedOnOnceOnTheFirstLaunchOnly) {
  Application::fullScreen = true;
  Object& o = world.create("FullScreen");
  o.add<FullScreenController>();
  // Adding the controller turns full screen off at once, before any frame has run. It comes back
  // about a second later, together with the stored 1.
  EXPECT_FALSE(Application::fullScreen);
  run(1.1);
  EXPECT_TRUE(Application::fullScreen);
  EXPECT_EQ(PrefKeys::get(PrefKeys::EnableFullScreen), 1);
  Application::fullScreen = false;  // the player left full screen
  // A second controller stands in for the next launch. It finds the stored 1 and leaves the
  // player's choice alone.
  Object& again = world.create("FullScreenAgain");
  again.add<FullScreenController>();
  run(1.1);
  EXPECT_FALSE(Application::fullScreen);
}
