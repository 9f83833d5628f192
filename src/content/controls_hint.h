#pragma once
// The desktop controls, shown once: in the first race played with a keyboard, a small panel on
// the left of the screen lists the keys (steer, nitrous, kick, punch, camera, pause, full screen).
// It shows only while the race is under way (while a tap would reach the race's pause button, so
// not under the help, target or result pages), for `showTime` seconds of riding, then shrinks
// away and the store remembers that it was seen. A phone or a headless run (no keyboard) never
// shows it.
#include <cstdint>
#include <string_view>

#include "platform/core/object.h"

namespace nb {
class Button;
}

namespace nb::content {

class ControlsHint : public Component {
 public:
  NB_COMPONENT(ControlsHint)
  // 1 once the hint has been shown to its end.
  static constexpr std::string_view kSeenKey = "DESKTOPCONTROLSSEEN";
  static constexpr float kShrinkTime = 0.3f;

  Handle<Object> panel;      // the hint's panel, a child of this object
  Handle<Button> raceButton;  // the race's pause button: the hint shows while a tap would reach it
  double showTime = 9.0;
  double shownFor = 0.0;

  void onEnabled() override;
  void onFrame() override;
  void inspect(Inspector& in) override;

 private:
  bool raceUnderWay();
  bool leaving_ = false;
  uint64_t laidOutAt_ = ~uint64_t{0};  // Object::changeCount() of the last layout it asked for
};

}  // namespace nb::content
