#pragma once
// The menus' coin display of the wallet ("STORECOINS").
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class Text;

class UpdateMyCoins : public Component {
 public:
  NB_COMPONENT(UpdateMyCoins)
  NB_STATIC(UpdateMyCoins, Handle<UpdateMyCoins>, Obj);

  Handle<Text> CoinsTxt;

  // Shows StoreManager::GET_COINS() in CoinsTxt when it is set; called after every wallet change
  // made from the menus.
  void UpdateCoins();

  // at creation: Obj = this
  void onCreated() override;
  // the first time it is enabled: UpdateCoins()
  void onEnabled() override;

 private:
  bool shown_ = false;
};

}  // namespace nb
