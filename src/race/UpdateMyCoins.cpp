/*
 * Writes the wallet balance into a menu text, by itself once and afterwards only when UpdateCoins
 * is called.
 */
#include "race/UpdateMyCoins.h"

#include <string>

#include "platform/ui/text.h"
#include "race/StoreManager.h"

namespace nb {

void UpdateMyCoins::onCreated() { Obj = this; }

void UpdateMyCoins::onEnabled() {
  if (shown_) return;
  shown_ = true;
  UpdateCoins();
}

void UpdateMyCoins::UpdateCoins() {
  if (CoinsTxt) CoinsTxt->setText(std::to_string(StoreManager::GET_COINS()));
}

}  // namespace nb
