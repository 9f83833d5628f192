// The follow panel's rotation: where the cycle stands, which networks are followed, and what one
// opening shows and stores; successive openings; a click that follows, pays and moves on.
#include "services/SocialBtnsController.h"

#include "platform/ui/text.h"
#include "race/StoreManager.h"
#include "services/ServicePorts.h"
#include "services_fixture.h"

namespace nb::test {
namespace {

struct SocialTest : ServicesTest {
  SocialBtnsController* social = nullptr;
  Object* panel = nullptr;
  Object* buttons[4] = {};
  Text* coins[4] = {};

  SocialTest() {
    Object& page = world.create("MenuPage");
    page.setActive(false);
    panel = &world.create("SocialBtns", &page);
    social = &panel->add<SocialBtnsController>();
    const char* names[4] = {"FacebookBtnClick", "YoutubeBtnClick", "TwitterBtnClick", "InstagramBtnClick"};
    for (int i = 0; i < 4; ++i) {
      buttons[i] = &world.create(names[i], panel);
      coins[i] = &world.create(std::string(names[i]) + "Coins", buttons[i]).add<Text>();
    }
    social->FacebookBtn = buttons[0];
    social->YoutubeBtn = buttons[1];
    social->TwitterBtn = buttons[2];
    social->InstagramBtn = buttons[3];
    social->FBCoinsTxt = coins[0];
    social->YoutubeCoinsTxt = coins[1];
    social->TwitterCoinsTxt = coins[2];
    social->InstagramCoinsTxt = coins[3];
    social->FBRewardCoins = 10;
    social->YoutubeRewardCoins = 20;
    social->TwitterRewardCoins = 30;
    social->InstagramRewardCoins = 40;
  }
  void setUsed(const char* flags) {  // "tftf": social page, video, short message, photo sharing
    const PrefKey<std::string_view>* keys[4] = {&PrefKeys::FacebookUsed, &PrefKeys::YoutubeUsed, &PrefKeys::TwitterUsed,
                                                &PrefKeys::InstagramUsed};
    for (int i = 0; i < 4; ++i) PrefKeys::set(*keys[i], flags[i] == 't' ? "true" : "false");
  }
  // The network whose button shows (-1 for none); fails when more than one shows.
  int shown() const {
    int s = -1;
    for (int i = 0; i < 4; ++i)
      if (buttons[i]->activeSelf()) {
        EXPECT_EQ(s, -1) << "one button at a time";
        s = i;
      }
    return s;
  }
  void openPage() {
    panel->parent()->setActive(false);
    panel->parent()->setActive(true);
  }
};

TEST_F(SocialTest, AnOpeningShowsTheNextNetworkNotYetFollowedAndStoresWhereTheCycleGoesOn) {
  struct Case {
    int stored;         // "ScocialBtnType" before
    const char* used;   // which networks are followed
    int shown;          // -1: none
    int storedAfter;
  };
  const Case cases[] = {
      {0, "ffff", 0, 1},
      {1, "ffff", 1, 2},
      {3, "ffff", 3, 4},   // 4 after the last network
      {4, "ffff", 0, 1},   // and the next opening wraps to the first
      {2, "fftf", 3, 4},   // the short-message account followed: the photo-sharing account
      {1, "ttft", 2, 3},
      {3, "ftft", 0, 1},   // the cycle goes round to the first one left
      {2, "ttff", 2, 3},
      {0, "tttt", -1, 0},  // all followed: no button, the cycle stays
      {3, "tttt", -1, 3},
      {-1, "ffff", 0, 1},
      {-2000000000, "fftt", 0, 1},  // a stored value outside the cycle starts it again
      {2000000000, "tfff", 1, 2},
      {2147483647, "ffff", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << c.stored << " used " << c.used);
    PrefKeys::set(PrefKeys::ScocialBtnType, c.stored);
    setUsed(c.used);
    openPage();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(shown(), c.shown);
    EXPECT_EQ(social->IsFoundPossibility, c.shown >= 0);
    EXPECT_EQ(PrefKeys::get(PrefKeys::ScocialBtnType), c.storedAfter);
  }
}

TEST_F(SocialTest, AnyValueButFalseCountsAsFollowed) {
  PrefKeys::set(PrefKeys::ScocialBtnType, 0);
  setUsed("ffff");
  PrefKeys::set(PrefKeys::FacebookUsed, "yes");
  openPage();
  EXPECT_EQ(shown(), 1);
}

TEST_F(SocialTest, OpeningsCycleThroughTheNetworksAcrossLaunchesAndTheLabelsShowTheCoins) {
  std::vector<int> seen;
  for (int i = 0; i < 6; ++i) {
    openPage();
    seen.push_back(shown());
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0, 1}));
  EXPECT_EQ(coins[0]->text, "10");
  EXPECT_EQ(coins[3]->text, "40");
  social->Close();
  EXPECT_FALSE(panel->activeSelf());
  ServicePorts::call(ServicePorts::ShowSocialBtns, "SocialBtnsController.Open");
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(shown(), 2);
}

TEST_F(SocialTest, AClickFollowsPaysTwoSecondsLaterAndTheNextNetworkShowsAtOnce) {
  start();
  PrefKeys::set(PrefKeys::ScocialBtnType, 1);
  openPage();
  ASSERT_EQ(shown(), 1);
  const int before = StoreManager::GET_COINS();
  social->YoutubeBtnClick();
  EXPECT_EQ(PrefKeys::get(PrefKeys::YoutubeUsed), "true");
  EXPECT_EQ(opened, std::vector<std::string>{manager->YoutubeChannelLink});
  EXPECT_EQ(shown(), 2) << "the followed network leaves at once";
  run(1.9);
  EXPECT_EQ(StoreManager::GET_COINS(), before);
  run(0.2);
  EXPECT_EQ(StoreManager::GET_COINS(), before + 20);
  // Followed ones never come back.
  for (int i = 0; i < 4; ++i) {
    openPage();
    EXPECT_NE(shown(), 1);
  }
}

}  // namespace
}  // namespace nb::test
