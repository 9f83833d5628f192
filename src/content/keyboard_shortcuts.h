#pragma once
// Keys for the race's on-screen buttons on a desktop: Z punches, X kicks, C changes the camera,
// P pauses (Escape too, through the race canvas's page keys). A key going down clicks the button of that name, the topmost one on screen, when a
// tap at its centre would click it (so a key does nothing while a page covers the race or the
// button is hidden).
// The keys the game's own code reads (Up and RightCtrl for nitrous, Escape, the developer keys)
// are not listed here.
//
// The window losing the focus (the player switching away, as a phone's home button would) clicks
// the pause button the same way, in the frame that hears of it: a race under way pauses, and
// nothing happens while a page is already up or the race is over.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/device/app_focus.h"
#include "platform/input/input.h"

namespace nb::content {

class KeyboardShortcuts : public Component {
 public:
  NB_COMPONENT(KeyboardShortcuts)
  struct Shortcut {
    Key key;
    std::string button;  // the button object's name
  };
  // The attack keys follow the buttons' sides: Z (left) punches as the left button does, X
  // (right) kicks. A controller: X punches and Y kicks (B is the pages' back), the shoulders
  // punch and kick too; A fires nitrous; Back changes the camera; Start pauses.
  std::vector<Shortcut> shortcuts = {{Key::Z, "PunchButton"},
                                     {Key::X, "KickButton"},
                                     {Key::C, "ChangeCamAngles"},
                                     {Key::P, "ShowPausepage"},
                                     {Key::PadX, "PunchButton"},
                                     {Key::PadY, "KickButton"},
                                     {Key::PadLeftShoulder, "PunchButton"},
                                     {Key::PadRightShoulder, "KickButton"},
                                     {Key::PadA, "NitroButton"},
                                     {Key::PadBack, "ChangeCamAngles"},
                                     {Key::PadStart, "ShowPausepage"}};
  // Clicked when the window loses the focus; empty for none.
  std::string pauseOnFocusLoss = "ShowPausepage";

  void onEnabled() override;
  void onDisabled() override;
  void onFrame() override;

 private:
  void focusChanged(Object* sender, const FocusChange& change);
  static bool clickButton(World& w, const std::string& name);
  bool focusLost_ = false;
};

}  // namespace nb::content
