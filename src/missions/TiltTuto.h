#pragma once
// The tilt hint at the start of a race, shown on the first three races only ("tiltPlayTimes"
// counts them). Its text panel grows back from nothing after a second; the hint goes 3 s after it
// started.
//
// Hooks:
//   onEnabled  a fourth race or later: the hint goes; otherwise full scale and one more showing
//              stored. Either way the panel's scale is kept and the panel shrunk to nothing
//   onStart    the hint goes in 3 s; the panel grows back to its scale over 0.5 s after 1 s
#include "platform/core/object.h"

namespace nb {

class TiltTuto : public Component {
 public:
  NB_COMPONENT(TiltTuto)
  // Races that show the hint.
  static constexpr int kShowings = 3;
  static constexpr double kLifetime = 3.0;
  static constexpr float kGrowDelay = 1.0f;
  static constexpr float kGrowTime = 0.5f;

  Handle<Object> description;  // the hint's text panel
  Vec3 originalScale{1.0f};    // the panel's scale at enabling

  void onEnabled() override;
  void onStart() override;
  void inspect(Inspector& in) override;
};

}  // namespace nb
