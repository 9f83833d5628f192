/*
 * Checks the coin wallet stored under the STORECOINS preference key, and the key table that gives
 * stored values their names, types and absent values. The StoreManager calls work straight on
 * Prefs, so the tests look at the raw key as well as at GET_COINS. Each test starts from an
 * emptied store, which stands for a fresh install.
 */
#include "race/StoreManager.h"

#include <limits>

#include "race/PrefKeys.h"
#include "race_fixture.h"

namespace nb {
namespace {

using StoreManagerTest = test::RaceTest;

TEST_F(StoreManagerTest, FreshInstallReadsZeroAndCreatesTheWallet) {
  // This has to come before GET_COINS, because reading the balance creates the key.
  ASSERT_FALSE(Prefs::hasKey("STORECOINS"));
  EXPECT_EQ(StoreManager::GET_COINS(), 0);
  EXPECT_TRUE(Prefs::hasKey("STORECOINS"));
  EXPECT_EQ(Prefs::type("STORECOINS"), PrefType::Int);
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(Prefs::getInt("STORECOINS", -1), 0);
}

TEST_F(StoreManagerTest, AddCoinsCreatesTheKeyEvenForZero) {
  StoreManager::ADDCOINS(0);
  EXPECT_TRUE(Prefs::hasKey("STORECOINS"));
  EXPECT_EQ(Prefs::getInt("STORECOINS", -1), 0);
  StoreManager::ADDCOINS(350);
  StoreManager::ADDCOINS(50);
  EXPECT_EQ(StoreManager::GET_COINS(), 400);
}

TEST_F(StoreManagerTest, AddCoinsStopsAtTheTopOfTheRange) {
  StoreManager::SET_COINS(std::numeric_limits<int>::max() - 10);
  // The plain sum would pass the int maximum by 990; the balance is expected to stop at the
  // maximum instead of wrapping round.
  StoreManager::ADDCOINS(1000);
  EXPECT_EQ(StoreManager::GET_COINS(), std::numeric_limits<int>::max());
}

TEST_F(StoreManagerTest, CheckAndDeduct) {
  // hasBalance separates a stored 0 from a wallet that does not exist yet; after is the stored
  // balance, also when the purchase is refused.
  struct Case {
    const char* name;
    bool hasBalance;
    int balance;
    int cost;
    bool paid;
    int after;
  };
  const Case cases[] = {
      {"exact balance", true, 5000, 5000, true, 0},
      {"one short", true, 4999, 5000, false, 4999},
      {"plenty", true, 1500000, 850000, true, 650000},
      {"free bike on a fresh install", false, 0, 0, true, 0},
      {"any price on a fresh install", false, 0, 1, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the fresh install rows would find the 650000 left by the row before them.
    Prefs::deleteAll();
    if (c.hasBalance) StoreManager::SET_COINS(c.balance);
    EXPECT_EQ(StoreManager::CHECK_AND_DEDUCTCOINS(c.cost), c.paid);
    // A default of -1 never matches a row, so even a refused purchase on a fresh install must
    // leave a stored 0.
    EXPECT_EQ(Prefs::getInt("STORECOINS", -1), c.after);
  }
}

TEST_F(StoreManagerTest, DeleteAllEmptiesTheWalletUntilItIsReadAgain) {
  StoreManager::SET_COINS(12345);
  PrefKeys::deleteAll();
  EXPECT_FALSE(Prefs::hasKey("STORECOINS"));
  EXPECT_EQ(StoreManager::GET_COINS(), 0);
  EXPECT_TRUE(Prefs::hasKey("STORECOINS"));
}

// The price list and the key table name the same ownership keys.
TEST_F(StoreManagerTest, OwnershipKeysMatchTheKeyTable) {
  // The list counts from 0 and the bikes from 1, so entry 0 is compared with Bike(1).
  for (size_t i = 0; i < StoreManager::BikeUnlock.size(); ++i)
    EXPECT_EQ(StoreManager::BikeUnlock[i], PrefKeys::Bike(static_cast<int>(i) + 1).name) << i;
}

TEST_F(StoreManagerTest, KeysReadTheirAbsentValueAndRoundTripTheirType) {
  // The absent value here is the text "false", not a bool.
  EXPECT_EQ(PrefKeys::get(PrefKeys::IsRated), "false");
  EXPECT_EQ(PrefKeys::get(PrefKeys::Level(2, 3)), 0);
  EXPECT_FALSE(PrefKeys::has(PrefKeys::isBIKEPurchased(4)));

  PrefKeys::set(PrefKeys::NitrousGift, 10.0f);
  PrefKeys::set(PrefKeys::Bike(2), PrefKeys::kBikeOwned);
  PrefKeys::set(PrefKeys::Level(4, 8), 1);
  // Reading back through Prefs checks the spelled-out name and the stored type, which a round trip
  // through PrefKeys alone would not reveal.
  EXPECT_EQ(Prefs::type("NitrousGift"), PrefType::Float);
  EXPECT_EQ(Prefs::getString("Bike2", ""), "Unlock");
  EXPECT_EQ(Prefs::getInt("Level4_8", 0), 1);
  EXPECT_TRUE(PrefKeys::has(PrefKeys::Level(4, 8)));
  EXPECT_EQ(PrefKeys::isBIKEPurchased(12).name, "isBIKE12Purchased");
}

}  // namespace
}  // namespace nb
