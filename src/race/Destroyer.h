#pragma once
// Removes a one-off object (the start gantry, a lead-in strip of road) once it has left every
// camera's view.
#include "platform/core/object.h"

namespace nb {

class Destroyer : public Component {
 public:
  NB_COMPONENT(Destroyer)
  // left every camera's view: destroy the object
  void onLeftView() override;
};

}  // namespace nb
