#pragma once
// Gives a rock (or any scenery prop) a random turn about its y axis at start, in steps of 10
// degrees, then removes itself.
#include "platform/core/object.h"

namespace nb {

class rockRotate : public Component {
 public:
  NB_COMPONENT(rockRotate)
  static constexpr float kStepDegrees = 10.0f;
  static constexpr int kSteps = 36;  // 0..35 steps

  // at start: turn by 10 x a random integer in 0..35 degrees about the own y axis; remove itself
  void onStart() override;
};

}  // namespace nb
