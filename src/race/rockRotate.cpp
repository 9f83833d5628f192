/*
 * Turns its object once at start.
 */
#include "race/rockRotate.h"

#include "platform/core/random.h"
#include "platform/core/world.h"

namespace nb {

void rockRotate::onStart() {
  const float deg = kStepDegrees * static_cast<float>(Random::range(0, kSteps));
  Object& o = object();
  // Multiplying on the right keeps any tilt the object already has.
  o.setLocalRotation(o.localRotation() * euler(0.0f, deg, 0.0f));
  world().destroy(*this);
}

}  // namespace nb
