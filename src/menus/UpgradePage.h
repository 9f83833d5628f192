#pragma once
// The garage page of ten bikes.
// This is the class's start, holding only the chosen bike the player's bike reads; the garage work
// completes it.
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class UpgradePage : public Component {
 public:
  NB_COMPONENT(UpgradePage)
  // The bike chosen for races (0..9); lasts for the application run, not saved.
  NB_STATIC(UpgradePage, int, SelecetedBikeNo, 0);
};

}  // namespace nb
