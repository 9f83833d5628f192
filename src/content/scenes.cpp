#include "scenes.h"

#include "content/CityGameplay.h"
#include "content/LevelRaceScene.h"
#include "content/ServicesScene.h"
#include "content/mesh_gallery.h"
#include "content/THEME_CITY.h"

namespace nb {

void registerScenes(World& world) {
  // Build order. The services scene comes first, then "Menu", "THEME_CITY", ... as their
  // builders arrive (each goes above the environment race scenes below).
  // The race scene of every level.
  world.registerScene(content::kThemeCityScene, content::buildLevelRace);
  // The environment race scenes of the 3D front end.
  world.registerScene(content::kCityGameplayScene, content::buildCityGameplay);
  // The services scene, which hands over to "Menu": at build position 0 once "Menu" is there.
  world.registerScene(content::kServicesScene, content::buildServices);
  // Development scenes, after the game's own: the procedural art on show ("MeshGallery").
  content::registerMeshGallery(world);
}

}  // namespace nb
