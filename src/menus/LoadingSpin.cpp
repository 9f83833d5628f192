/*
 * Turns the object by rotationDirection times the game clock's frame time: at -180, a 0.02 s frame
 * adds -3.6 degrees about local z.
 */
#include "menus/LoadingSpin.h"

#include "platform/core/inspector.h"
#include "platform/core/world.h"

namespace nb {

void LoadingSpin::onFrame() {
  Object& o = object();
  o.setLocalRotation(o.localRotation() * euler(rotationDirection * gameClock().deltaTime()));
}

void LoadingSpin::inspect(Inspector& in) { in("rotationDirection", rotationDirection); }

}  // namespace nb
