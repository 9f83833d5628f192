#pragma once
// The race controls: steering, brake, kick and punch buttons, nitrous and the speedometer.
// This is the class's start, holding only what the race controller hands over at a race start;
// the race-controls work completes it (its hooks, the control flags, Static set at creation).
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class Rigidbody;

class UIControl : public Component {
 public:
  NB_COMPONENT(UIControl)
  NB_STATIC(UIControl, Handle<UIControl>, Static);

  // The bike's physics body, handed over by the race controller at start.
  Handle<Rigidbody> playerRigidBody;
};

}  // namespace nb
