#pragma once
// A slide-in for a menu object: each time it is enabled it comes in from `defaultValue` units off
// along one axis (above, below, left or right) and settles at its resting place with a little
// overshoot. The resting place is captured at the first enabling and kept; an object resting
// exactly at local (0, 0, 0) is captured again at every enabling.
#include "platform/core/object.h"

namespace nb {

class MoveEffectHandler : public Component {
 public:
  NB_COMPONENT(MoveEffectHandler)
  enum class eMOVE_MODE : int { Up = 0, Down = 1, Left = 2, Right = 3 };

  eMOVE_MODE _moveMode = eMOVE_MODE::Up;
  float moveTime = 0.5f;
  float moveDelay = 0.0f;
  float defaultValue = 1000.0f;
  // Zero means not captured yet.
  Vec3 _InitialPosition{0.0f};

  void onEnabled() override;
  void inspect(Inspector& in) override;
};

}  // namespace nb
