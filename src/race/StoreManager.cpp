#include "race/StoreManager.h"

#include <limits>

namespace nb {

int clampToInt(int64_t v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

void StoreManager::init() {
  if (!PrefKeys::has(PrefKeys::STORECOINS)) PrefKeys::set(PrefKeys::STORECOINS, 0);
}

int StoreManager::GET_COINS() {
  init();
  return PrefKeys::get(PrefKeys::STORECOINS);
}

void StoreManager::SET_COINS(int coins) { PrefKeys::set(PrefKeys::STORECOINS, coins); }

void StoreManager::ADDCOINS(int coins) { SET_COINS(clampToInt(int64_t{coins} + GET_COINS())); }

bool StoreManager::CHECK_AND_DEDUCTCOINS(int coins) {
  const int balance = GET_COINS();
  if (balance < coins) return false;
  SET_COINS(clampToInt(int64_t{balance} - coins));
  return true;
}

}  // namespace nb
