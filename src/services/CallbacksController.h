#pragma once
// The one place the services layer gives coins away: the wallet is credited, the menu's coin
// display refreshed and, for most reward kinds, the coins-added pop-up opened.
//
// Hooks:
//   onCreated  instance = this
#include "platform/core/object.h"
#include "platform/core/state.h"
#include "services/AdManager.h"

namespace nb {

class CallbacksController : public Component {
 public:
  NB_COMPONENT(CallbacksController)
  NB_STATIC(CallbacksController, Handle<CallbacksController>, instance);

  // The pop-up opens unless the reward is the welcome gift or a watch-another-video bonus; the
  // wallet grows by `coins`; a coin display in the current scene shows the new balance.
  void AddCoins(int coins, RewardDescType rewardDescType, RewardType rewardType);
  // A finished video that no page registered a callback for: a watched coin video grants
  // AdManager::VideoRewardCoins; a skipped one grants nothing.
  void VideoRewardCallback(bool isRewarded);

  void onCreated() override { instance = this; }
};

}  // namespace nb
