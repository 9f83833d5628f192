#pragma once
// The house ad: the maker's full-screen picture from the feed, shown on the first menu visit of a
// launch. Tapping it opens its link; the close button grows in after a short wait.
//
// Hooks:
//   onCreated  instance = this; the page starts hidden; the ad manager opens it from now on
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/state.h"

namespace nb {

class Image;

class MenuAdPage : public Component {
 public:
  NB_COMPONENT(MenuAdPage)
  NB_STATIC(MenuAdPage, Handle<MenuAdPage>, instance);

  static constexpr float kFadeSeconds = 1.0f;        // real seconds
  static constexpr float kCloseGrowSeconds = 0.4f;

  Handle<Image> MenuAdImg;  // shows the house-ad picture
  Handle<Object> CloseBtn;  // grows in late

  // Shows the page AdManager.menuAdDelay seconds later (a routine on the ad manager: the page
  // itself is hidden until then, and a hidden object's calls wait).
  void Open();
  void showMenuAd();
  void MenuAdClick();
  // Puts AdManager.menuAdImg into MenuAdImg (the picture may arrive before or after Open).
  void SetMenuAdTexture();
  void Close();

  void onCreated() override;
  void onDestroyed() override;

 private:
  static Routine showAfter(Handle<MenuAdPage> page, float seconds);
};

}  // namespace nb
