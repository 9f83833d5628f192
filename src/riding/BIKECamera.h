#pragma once
// The chase camera on the main camera.
// This is the class's start, holding only the target the race controller hands over; the
// cameras work completes it (Static, the follow step, the view angles).
#include "platform/core/object.h"

namespace nb {

class BIKECamera : public Component {
 public:
  NB_COMPONENT(BIKECamera)
  // What the camera follows: the player's bike.
  Handle<Object> targetTrans;
};

}  // namespace nb
