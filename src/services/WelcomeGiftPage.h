#pragma once
// The first-run gift: an overlay page offering WelcomeGiftReward coins. The ad manager opens it on
// the first launch, after "IsGotWelcomeGift" has been stored, and the hand-over to the menu waits
// until it closes.
//
// Hooks:
//   onCreated  instance = this; the page starts hidden
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class Button;
class Text;

class WelcomeGiftPage : public Component {
 public:
  NB_COMPONENT(WelcomeGiftPage)
  NB_STATIC(WelcomeGiftPage, Handle<WelcomeGiftPage>, instance);

  Handle<Object> PopUp;     // the animated panel
  Handle<Button> ClaimBtn;  // the claim button
  Handle<Text> Desc;        // the gift's text (set in the scene)

  // Shows the page with the entrance animation.
  void Open();
  // Grants the gift (no coins pop-up), makes the claim button inert, closes.
  void claimBtnClick();
  // Hides the page and lets the ad manager hand over to the menu.
  void Close();

  void onCreated() override;
};

}  // namespace nb
