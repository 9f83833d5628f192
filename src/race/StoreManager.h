#pragma once
// The coin wallet ("STORECOINS") and the bike price list of the garage page. Everything here is
// class-wide; the menus, the level-complete page and the reward callbacks call it directly.
#include <array>
#include <cstdint>
#include <string_view>

#include "race/PrefKeys.h"

namespace nb {

class StoreManager {
 public:
  static constexpr std::string_view KEY_COINS = PrefKeys::STORECOINS.name;
  static constexpr std::string_view LEVELS_UNLOCK = PrefKeys::LEVELSUNLOCK.name;
  static constexpr std::string_view ISPLAYING_SOUND = PrefKeys::IsPlayingSound.name;

  // Bike prices in coins by garage index (index 9 really jumps to 850000).
  static constexpr std::array<int, 15> BikeCost{0,      5000,   10000,   15000,   25000,
                                                35000,  45000,  60000,   75000,   850000,
                                                1000000, 1150000, 1250000, 1350000, 1500000};
  // The ownership key of each garage bike, by index ("Unlock" under it means owned).
  static constexpr std::array<std::string_view, 15> BikeUnlock{
      "Bike1", "Bike2",  "Bike3",  "Bike4",  "Bike5",  "Bike6",  "Bike7", "Bike8",
      "Bike9", "Bike10", "Bike11", "Bike12", "Bike13", "Bike14", "Bike15"};

  // Stores 0 under "STORECOINS" when the key is absent.
  static void init();
  // init(), then the balance.
  static int GET_COINS();
  static void SET_COINS(int coins);
  // SET_COINS(coins + GET_COINS()); ADDCOINS(0) still creates the key.
  static void ADDCOINS(int coins);
  // False and no change when the balance is below `coins`; otherwise deducts and returns true.
  static bool CHECK_AND_DEDUCTCOINS(int coins);
};

// Balances are 32-bit: a sum beyond the range stops at its end instead of wrapping to the other
// sign, so a full wallet never turns negative (addClamped, in platform/core/math.h).

}  // namespace nb
