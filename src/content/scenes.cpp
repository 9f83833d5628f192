#include "scenes.h"

namespace nb {

void registerScenes(World& world) {
  // Build order. The services scene comes first, then "Menu", "THEME_CITY", ... as their
  // builders arrive; until then a launch runs an empty world.
  (void)world;
}

}  // namespace nb
