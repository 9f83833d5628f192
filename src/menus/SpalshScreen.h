#pragma once
// The 3D front end's splash: the logo fades in over a second and "MainMenu" loads a second after
// start, or at once when the pointer is held; holding Escape quits. The screen never sleeps here.
#include "platform/core/object.h"

namespace nb {

class SpalshScreen : public Component {
 public:
  NB_COMPONENT(SpalshScreen)
  static constexpr double kLoadDelay = 1.0;
  static constexpr float kFadeTime = 1.0f;
  Handle<Object> logo;  // its UI graphic's alpha goes 0 -> 1

  void onStart() override;
  void onFrame() override;
  void loadMenuLevel();
  void inspect(Inspector& in) override;

 private:
  float faded_ = 0.0f;
  bool loading_ = false;
};

}  // namespace nb
