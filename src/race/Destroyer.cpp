/*
 * Hands the component's own object to its world for destruction.
 */
#include "race/Destroyer.h"

#include "platform/core/world.h"

namespace nb {

void Destroyer::onLeftView() { world().destroy(object()); }

}  // namespace nb
