#pragma once
// The race controls: steering, brake, kick and punch buttons, nitrous and the speedometer.
// This is the class's start, holding what the race controller hands over at a race start and what
// the bike reads and writes; the race-controls work completes it (its hooks, the other control
// flags, Static set at creation).
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class Rigidbody;

class UIControl : public Component {
 public:
  NB_COMPONENT(UIControl)
  NB_STATIC(UIControl, Handle<UIControl>, Static);
  // The bike brakes (speed / 4): set on a contact with traffic or an enemy, cleared when the
  // contact ends or 2 s after it began.
  NB_STATIC(UIControl, bool, isBrakesOn, false);

  // The speedometer's needle index, written by the bike every live frame: 0 riding, 1 braking,
  // 2 nitrous.
  int neddleIndex = 0;
  // The screen-space speed lines shown during nitrous.
  Handle<Object> NitrousParticle;
  // The bike's physics body, handed over by the race controller at start.
  Handle<Rigidbody> playerRigidBody;
};

}  // namespace nb
