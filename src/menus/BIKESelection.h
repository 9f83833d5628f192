#pragma once
// The 3D garage's bike chooser.
// This is the class's start, holding only the chosen index the race controller reads; the garage
// work completes it.
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class BIKESelection : public Component {
 public:
  NB_COMPONENT(BIKESelection)
  // The selected bike of the 3D garage; lasts for the application run.
  NB_STATIC(BIKESelection, int, BIKEIndex, 0);
};

}  // namespace nb
