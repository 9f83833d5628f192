#include "scenes.h"

#include "content/CityGameplay.h"
#include "content/LevelRaceScene.h"
#include "content/mesh_gallery.h"
#include "content/THEME_CITY.h"
#include "content/meshes.h"
#include "content/sounds.h"

namespace nb {

void registerScenes(World& world) {
  // Build order. The services scene comes first, then "Menu", "THEME_CITY", ... as their
  // builders arrive (each goes above the environment race scenes below).
  // The race scene of every level.
  world.registerScene(content::kThemeCityScene, content::buildLevelRace);
  // The environment race scenes of the 3D front end.
  world.registerScene(content::kCityGameplayScene, content::buildCityGameplay);
  // Development scenes, after the game's own: the procedural art on show ("MeshGallery").
  content::registerMeshGallery(world);
}

void buildArtForHeadless(bool on) {
  content::MeshBuilder::setBoxesOnly(on);
  content::setSoundsLengthsOnly(on);
}

bool artForHeadless() { return content::MeshBuilder::boxesOnly(); }

}  // namespace nb
