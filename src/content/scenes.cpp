#include "scenes.h"

#include "content/CityGameplay.h"

namespace nb {

void registerScenes(World& world) {
  // Build order. The services scene comes first, then "Menu", "THEME_CITY", ... as their
  // builders arrive (each goes above the environment race scenes below).
  // The environment race scenes of the 3D front end.
  world.registerScene(content::kCityGameplayScene, content::buildCityGameplay);
}

}  // namespace nb
