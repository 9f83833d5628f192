/*
 * Keeps the balance only in the preference store, with no cached copy, so every read and change
 * goes through PrefKeys.
 */
#include "race/StoreManager.h"

#include "platform/core/math.h"

namespace nb {

void StoreManager::init() {
  if (!PrefKeys::has(PrefKeys::STORECOINS)) PrefKeys::set(PrefKeys::STORECOINS, 0);
}

int StoreManager::GET_COINS() {
  init();
  return PrefKeys::get(PrefKeys::STORECOINS);
}

void StoreManager::SET_COINS(int coins) { PrefKeys::set(PrefKeys::STORECOINS, coins); }

void StoreManager::ADDCOINS(int coins) { SET_COINS(addClamped(coins, GET_COINS())); }

bool StoreManager::CHECK_AND_DEDUCTCOINS(int coins) {
  const int balance = GET_COINS();
  // A balance equal to the price is enough: 5000 coins pay 5000 and leave 0.
  if (balance < coins) return false;
  SET_COINS(subClamped(balance, coins));
  return true;
}

}  // namespace nb
