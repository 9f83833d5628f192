#pragma once
// The rating prompt: five stars; four or five lead to the game's store page (and RateCoins two
// seconds later), one to three to a thank-you button. Either answer is remembered ("IsRated"), and
// the prompt never opens after a level again.
//
// Hooks:
//   onCreated  instance = this; the page starts hidden; the ad manager opens it from now on
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class Text;

class RatePage : public Component {
 public:
  NB_COMPONENT(RatePage)
  NB_STATIC(RatePage, Handle<RatePage>, instance);
  // Raised when the player has rated or thanked.
  NB_STATIC(RatePage, Event<>, RateSuccessCallBack);

  Handle<Object> PopUp;                 // the animated panel
  std::vector<Handle<Object>> FillStars;  // the filled-star images, stars 1 to 5
  Handle<Object> RateBtn;               // leads to the store page
  Handle<Object> ThankYouBtn;           // closes with thanks
  Handle<Text> Desc;                    // the prompt text

  void Open();
  void Close();
  void StarClick(int StarCount);
  void RateClick();
  void ThankYouClick();

  void onCreated() override;
  void onDestroyed() override;
};

}  // namespace nb
