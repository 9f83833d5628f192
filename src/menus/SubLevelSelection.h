#pragma once
// The 3D stage chooser of the 3D front end: eight stages of the environment chosen in the level
// chooser. A stage shows its unlocked look once its key "Level<e>_<s>" reads 1 (stage 1 also
// while the key is absent or 0), and never goes back to its locked look on this screen. A
// release over an unlocked stage ("UL1".."UL8") stores its step under "SelectLevel" (stage - 1)
// and shows the loading object, whose race loader loads the environment's race scene. "back"
// returns to the 3D main menu, a press on "BACK" to the 3D garage; either brings back the garage
// showroom the level chooser hid.
//
// Hooks:
//   onStart  every unlocked look hidden
//   onEnabled  the frame it opened in is marked: the back key that came up in it was meant for
//            the screen before
//   onFrame  a press casts the ray for MouseDown, a release for MouseUp; the back key (Escape, a
//            controller's B) does what "back" does, then the unlock display
//            pass
//   onDisabled  the pressed button's light put out
#include <array>
#include <string>

#include "menus/Screen3D.h"
#include "platform/core/object.h"

namespace nb {

class Camera;

class SubLevelSelection : public Component {
 public:
  NB_COMPONENT(SubLevelSelection)
  static constexpr int kStages = 8;
  // How big the loading object's spinner turns when Loaderr starts it (its small style).
  static constexpr float kSmallSpinner = 0.5f;

  Handle<Camera> uiCamera;
  std::string hit;                                  // name of the last ray hit ("" for none)
  Handle<Object> BIKESelection;                     // the 3D garage's root
  Handle<Object> garageObj;                         // the garage showroom, shown again with the garage
  Handle<Object> LadingSpin;                        // the loading object (it carries the race loader)
  std::array<Handle<Object>, kStages> UnLockedButton;  // colliders "UL1".."UL8"
  std::array<Handle<Object>, kStages> LockedButton;
  Handle<Object> menuObj;                           // the 3D main menu's root

  // Whether stage `stage` (1..8) counts as unlocked when its key reads `value` (0 when absent):
  // stage 1 when it reads 0 or 1, the others when it reads 1.
  static bool unlockedBy(int stage, int value);
  // The stage a collider name picks: "UL1".."UL8" give 1..8, anything else 0.
  static int stageOf(const std::string& name);

  void onStart() override;
  void onEnabled() override;
  void onFrame() override;
  void onDisabled() override;
  // A press lights the button under the pointer and acts on "BACK", "dayLight" and "Sunny".
  void MouseDown();
  void MouseUp();
  // Return (or Space, a controller's A) on the focused button (screen3d::ScreenKeys): what a
  // press and then a release on it do.
  void KeyPress(Object& button);
  // Shows the unlocked look of every unlocked stage of the chosen environment.
  void unlockPass();
  // Starts the loading spinner in its small style. The desktop has no system activity indicator:
  // the loading object's spinner is the one the player sees.
  void Loaderr();
  void inspect(Inspector& in) override;

 private:
  screen3d::PressLight light_;
  screen3d::OpenedFrame opened_;
  void down(Object& target);
  void up(Object& target);
  int keysOf_ = 0;                               // the environment keys_ are made for
  std::array<std::string, kStages> keys_;        // its stage keys "Level<e>_1".."Level<e>_8"
};

}  // namespace nb
