/*
 * Routes a rewarded video's outcome by the reward kind the ad manager holds; here only the coin
 * kind reaches AddCoins, the others just log or do nothing.
 */
#include "services/CallbacksController.h"

#include "platform/core/log.h"
#include "race/StoreManager.h"
#include "race/UpdateMyCoins.h"
#include "services/ServicePorts.h"

namespace nb {

void CallbacksController::AddCoins(int coins, RewardDescType rewardDescType, RewardType rewardType) {
  // The watch-again bonus is granted from the pop-up's own callback, which then closes it, so
  // opening it here would be pointless.
  if (rewardType != RewardType::WelcomeGift && rewardType != RewardType::WatchVideoAgain)
    ServicePorts::call(ServicePorts::OpenCoinsAddedPopUp, "CoinsAddedPopUp.Open", coins, rewardDescType);
  StoreManager::ADDCOINS(coins);
  // Refreshed after the credit, so the display can pick up the new balance.
  if (UpdateMyCoins* display = UpdateMyCoins::Obj.get()) display->UpdateCoins();
}

void CallbacksController::VideoRewardCallback(bool isRewarded) {
  if (!isRewarded) return;
  AdManager* m = AdManager::instance.get();
  if (!m) return;
  switch (m->VideoRewardType) {
    case RewardType::Coins:
      Log::debug("------ Give coins as reward");
      AddCoins(m->VideoRewardCoins, RewardDescType::WatchVideo, RewardType::Coins);
      break;
    case RewardType::DoubleCoins: Log::debug("----- Give Double coins as reward"); break;
    case RewardType::Resume: Log::debug("----- Resume Game play"); break;
    default: break;
  }
}

}  // namespace nb
