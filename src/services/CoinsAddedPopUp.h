#pragma once
// The "coins added" pop-up: thanks the player for what earned the coins, shows the amount, and
// offers another rewarded video for a bonus.
//
// Hooks:
//   onCreated  instance = this; the page starts hidden; the reward dispatcher opens it from now on
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class Text;
enum class RewardDescType : int;

class CoinsAddedPopUp : public Component {
 public:
  NB_COMPONENT(CoinsAddedPopUp)
  NB_STATIC(CoinsAddedPopUp, Handle<CoinsAddedPopUp>, instance);

  Handle<Object> PopUp;    // the animated panel
  Handle<Object> CloseBtn; // grows in late
  Handle<Text> Desc;       // the title line
  Handle<Text> RewardDesc; // the amount line

  // The title for a kind of reward; null for the welcome gift (the title is left as it was).
  static const char* titleFor(RewardDescType kind);

  // The second parameter carries the description kind.
  void Open(int Coins, RewardDescType rewardType);
  void Close();
  // Another rewarded video; watched to the end it grants RewardToWatchAnotherVideo coins (no
  // second pop-up), tells the player twice and closes; skipped, the pop-up stays.
  void WatchVideoClick();

  void onCreated() override;
  void onDestroyed() override;
};

}  // namespace nb
