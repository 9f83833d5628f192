#pragma once
// The nitrous stock of a race and its burn.
// This is the class's start, holding only the class-wide fields the race controller and the
// spawning rules read and clear; the pickups work completes it (Static, isNitrousOn, the display).
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class NitrousIndicator : public Component {
 public:
  NB_COMPONENT(NitrousIndicator)
  // Nitrous units left in this race (a float: arithmetic can leave halves).
  NB_STATIC(NitrousIndicator, float, NitrousCount, 0.0f);
  // True while a burn is running; locks the Nitrous button. Cleared at every race start.
  NB_STATIC(NitrousIndicator, bool, isOnce, false);
};

}  // namespace nb
