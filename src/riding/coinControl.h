#pragma once
// A coin on the road: flies to the bike when touched or while a magnet is on.
// This is the class's start, holding the magnet flag that every race start clears and the flag
// the bike sets on a touch; the pickups work completes it.
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class coinControl : public Component {
 public:
  NB_COMPONENT(coinControl)
  // True while a magnet is active; cleared at every race start.
  NB_STATIC(coinControl, bool, isONMagetPower, false);

  // True once the bike has touched the coin: the coin then flies to the bike.
  bool moveToPlayer = false;
};

}  // namespace nb
