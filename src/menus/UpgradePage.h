#pragma once
// The garage page of ten bikes.
// This is the class's start, holding only the chosen bike the player's bike reads; the garage work
// completes it.
#include "platform/core/object.h"
#include "race/MenuChoices.h"

namespace nb {

class UpgradePage : public Component, public UpgradeChoice {
 public:
  NB_COMPONENT(UpgradePage)
  // SelecetedBikeNo comes from UpgradeChoice (race/MenuChoices.h): the race reads it there.
};

}  // namespace nb
