#pragma once
// Keys for the race's on-screen buttons on a desktop: Z kicks, X punches, C changes the camera,
// P pauses. A key going down clicks the button of that name, the topmost one on screen, when it
// can be clicked (so a key does nothing while a page covers the race or the button is hidden).
// The keys the game's own code reads (Up and RightCtrl for nitrous, Escape, the developer keys)
// are not listed here.
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/input/input.h"

namespace nb::content {

class KeyboardShortcuts : public Component {
 public:
  NB_COMPONENT(KeyboardShortcuts)
  struct Shortcut {
    Key key;
    std::string button;  // the button object's name
  };
  std::vector<Shortcut> shortcuts = {{Key::Z, "KickButton"},
                                     {Key::X, "PunchButton"},
                                     {Key::C, "ChangeCamAngles"},
                                     {Key::P, "ShowPausepage"}};

  void onFrame() override;
};

}  // namespace nb::content
