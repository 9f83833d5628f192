#pragma once
// The 3D garage's bike chooser.
// This is the class's start, holding only the chosen index the race controller reads; the garage
// work completes it.
#include "platform/core/object.h"
#include "race/MenuChoices.h"

namespace nb {

class BIKESelection : public Component, public BIKESelectionChoice {
 public:
  NB_COMPONENT(BIKESelection)
  // BIKEIndex comes from BIKESelectionChoice (race/MenuChoices.h): the race reads it there.
};

}  // namespace nb
