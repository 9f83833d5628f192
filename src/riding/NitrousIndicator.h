#pragma once
// The nitrous stock of a race and its burn.
// This is the class's start, holding the class-wide fields the race controller and the spawning
// rules read and clear, and the burn's end the bike calls after an instant-nitrous pickup; the
// pickups work completes it (its hooks, the burn, the count display and the health bar).
#include "platform/core/object.h"
#include "platform/core/state.h"
#include "riding/playerBIKEControl.h"

namespace nb {

class NitrousIndicator : public Component {
 public:
  NB_COMPONENT(NitrousIndicator)
  // The indicator of the current race, set when enabled.
  NB_STATIC(NitrousIndicator, Handle<NitrousIndicator>, Static);
  // Nitrous units left in this race (a float: arithmetic can leave halves).
  NB_STATIC(NitrousIndicator, float, NitrousCount, 0.0f);
  // True while a burn is running; locks the Nitrous button. Cleared at every race start.
  NB_STATIC(NitrousIndicator, bool, isOnce, false);

  // A burn is requested or running.
  bool isNitrousOn = false;

  // Ends any burn: less than one unit left counts as none; the speed factor goes back to 1.0 and
  // the Nitrous button unlocks. (The count display joins with the pickups work.)
  void UpdateNitrousDisplay() {
    if (NitrousCount < 1.0f) NitrousCount = 0.0f;
    isNitrousOn = false;
    playerBIKEControl::isDoubleSpeed = 1.0f;
    isOnce = false;
  }
};

}  // namespace nb
