/*
 * Checks the balance that the TotalCoins component keeps under the preference key "TotalCoins",
 * apart from the StoreManager wallet. The stored key is the source of truth: totalCoins and the
 * text are copies, refreshed by the component's own calls and again on each frame. The fixture
 * adds an input system so that fed keys take effect as frames run, and a test must call build()
 * before it uses coins or shown. The last test covers UpdateMyCoins, which shows the wallet
 * instead.
 */
#include "race/TotalCoins.h"

#include "platform/device/application.h"

#include "platform/input/input.h"
#include "platform/ui/text.h"
#include "race/StoreManager.h"
#include "race/UpdateMyCoins.h"
#include "race_fixture.h"

namespace nb {
namespace {

struct TotalCoinsTest : test::RaceTest {
  InputSystem input;
  TotalCoins* coins = nullptr;
  TextMesh* shown = nullptr;

  TotalCoinsTest() {
    Input::reset();
    world.addSystem(&input);
  }
  ~TotalCoinsTest() override {
    // The base fixture's world outlives this member, so the system has to be taken out before
    // input is destroyed.
    world.removeSystem(&input);
    Input::reset();
  }
  void build() {
    // The text is wired inside the callback because the balance is shown as part of creation: the
    // first test runs no frame after build() and still expects the text to be filled.
    world.instantiate(
        [this](Object& root) {
          coins = &root.add<TotalCoins>();
          shown = &root.addChild("coinsTxt").add<TextMesh>();
          coins->coinsTxt = shown;
        },
        Vec3(0.0f));
  }
  void press(Key k) {
    // One frame with the key down and one with it up, so that the next press counts as a new one
    // and not as a held key.
    Input::feedKey(k, true);
    frames(1);
    Input::feedKey(k, false);
    frames(1);
  }
};

TEST_F(TotalCoinsTest, CreationShowsTheBalanceAndBecomesTheInstance) {
  // Stored before build(), since creation reads the balance.
  Prefs::setInt("TotalCoins", 2400);
  build();
  EXPECT_EQ(TotalCoins::staticInstance.get(), coins);
  EXPECT_EQ(coins->totalCoins, 2400);
  EXPECT_EQ(shown->text, "2400");
}

TEST_F(TotalCoinsTest, AddAndDeduct) {
  // An add or deduct of 0 means that the call is skipped for that row.
  struct Case {
    const char* name;
    bool hasBalance;
    int balance;
    int add;
    int deduct;
    int after;
  };
  const Case cases[] = {
      {"fresh install", false, 0, 0, 0, 0},
      {"add on a fresh install", false, 0, 1000, 0, 1000},
      {"deduct has no floor", true, 100, 0, 300, -200},
      {"exact", true, 500, 0, 500, 0},
  };
  build();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::deleteAll();
    if (c.hasBalance) Prefs::setInt("TotalCoins", c.balance);
    // The component lives through all rows and still holds the last row's total; this makes it
    // read the store that was just replaced.
    coins->UpdateCoins();
    if (c.add) coins->AddCoins(c.add);
    if (c.deduct) coins->deductCoins(c.deduct);
    // Deducting goes below zero, 100 - 300 = -200, whereas the wallet's CHECK_AND_DEDUCTCOINS
    // refuses a price it cannot cover.
    EXPECT_EQ(coins->getCoinCount(), c.after);
    EXPECT_EQ(coins->totalCoins, c.after);
    EXPECT_EQ(shown->text, std::to_string(c.after));
  }
}

TEST_F(TotalCoinsTest, TheTwoBalancesAreIndependent) {
  build();
  StoreManager::SET_COINS(5000);
  coins->AddCoins(70);
  coins->deductCoins(20);
  EXPECT_EQ(StoreManager::GET_COINS(), 5000);
  StoreManager::ADDCOINS(1000);
  // 70 - 20 = 50; the 5000 and the 1000 went to the other key.
  EXPECT_EQ(coins->getCoinCount(), 50);
}

TEST_F(TotalCoinsTest, ClearCoinsDeletesEveryKey) {
  build();
  StoreManager::SET_COINS(5000);
  Prefs::setFloat("GiveNitrousGift", 1.0f);
  coins->AddCoins(900);
  // This wipes the whole preference store, the wallet and the gift included, and not just the
  // component's own key.
  coins->ClearCoins();
  EXPECT_FALSE(Prefs::hasKey("STORECOINS"));
  EXPECT_FALSE(Prefs::hasKey("GiveNitrousGift"));
  EXPECT_FALSE(Prefs::hasKey("TotalCoins"));
  EXPECT_EQ(shown->text, "0");
}

TEST_F(TotalCoinsTest, DeveloperKeysAnswerOnlyWhenAskedFor) {
  build();
  frames(1);
  // A player's keyboard: D steers right, G is just a key; neither touches the store.
  StoreManager::SET_COINS(300);
  press(Key::G);
  press(Key::D);
  EXPECT_EQ(coins->getCoinCount(), 0);
  EXPECT_EQ(StoreManager::GET_COINS(), 300);

  Application::developerKeys = true;
  press(Key::G);
  EXPECT_EQ(coins->getCoinCount(), 1000);
  EXPECT_EQ(shown->text, "1000");
  Input::feedKey(Key::G, true);  // held: one press adds once
  frames(10);
  Input::feedKey(Key::G, false);
  frames(1);
  // An add on each of the ten held frames would have given 11000.
  EXPECT_EQ(coins->getCoinCount(), 2000);

  StoreManager::SET_COINS(300);
  press(Key::D);
  // The keys are gone, not set to 0. GET_COINS would create the wallet again, so the test asks for
  // the key itself.
  EXPECT_FALSE(Prefs::hasKey("TotalCoins"));
  EXPECT_FALSE(Prefs::hasKey("STORECOINS"));
  EXPECT_EQ(shown->text, "0");
}

TEST_F(TotalCoinsTest, EachFrameShowsChangesMadeElsewhere) {
  build();
  Prefs::setInt("TotalCoins", 75);  // the end score display writes the key directly
  frames(1);
  EXPECT_EQ(coins->totalCoins, 75);
  EXPECT_EQ(shown->text, "75");
}

TEST_F(TotalCoinsTest, MenuCoinDisplayShowsTheWallet) {
  UpdateMyCoins* display = nullptr;
  Text* text = nullptr;
  world.instantiate(
      [&](Object& root) {
        display = &root.add<UpdateMyCoins>();
        text = &root.addChild("CoinsTxt").add<Text>();
        display->CoinsTxt = text;
      },
      Vec3(0.0f));
  EXPECT_EQ(UpdateMyCoins::Obj.get(), display);
  EXPECT_EQ(text->text, "0");  // a fresh install: the first read creates the wallet
  EXPECT_TRUE(Prefs::hasKey("STORECOINS"));
  StoreManager::ADDCOINS(850000);
  // ADDCOINS changes only the stored wallet; no frame runs here, so it is this call that brings
  // the text up to date.
  display->UpdateCoins();
  EXPECT_EQ(text->text, "850000");
}

}  // namespace
}  // namespace nb
