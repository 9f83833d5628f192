#pragma once
// The share prompt: hands the share link to the native share sheet, remembers that the player
// shared ("IsFBShared") and grants ShareCoins two seconds later, shared or not.
//
// Hooks:
//   onCreated  instance = this; the page starts hidden; the ad manager opens it from now on
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class Text;

class SharePage : public Component {
 public:
  NB_COMPONENT(SharePage)
  NB_STATIC(SharePage, Handle<SharePage>, instance);

  Handle<Object> PopUp;     // the animated panel
  Handle<Object> CloseBtn;  // grows in late
  Handle<Text> Desc;        // the prompt text

  void Open();
  void Close();
  void ShareClick();

  void onCreated() override;
  void onDestroyed() override;
};

}  // namespace nb
