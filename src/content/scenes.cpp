#include "scenes.h"

#include "content/CityGameplay.h"
#include "content/LevelRaceScene.h"
#include "content/MenuAttractRace.h"
#include "content/MenuScene.h"
#include "content/ServicesScene.h"
#include "content/mesh_gallery.h"
#include "content/THEME_CITY.h"
#include "content/meshes.h"
#include "content/sounds.h"

namespace nb {

void registerScenes(World& world) {
  // Build order. The services scene comes first (when it arrives it goes above "Menu", which is
  // then at position 1), then "Menu", "THEME_CITY", ...; each new game scene goes above the
  // environment race scenes below.
  // The page menu: a launch and every race's result page lead here.
  world.registerScene(content::kMenuScene, content::buildMenuScene);
  // The race scene of every level.
  world.registerScene(content::kThemeCityScene, content::buildLevelRace);
  // The environment race scenes of the 3D front end.
  world.registerScene(content::kCityGameplayScene, content::buildCityGameplay);
  // The services scene, which hands over to "Menu": at build position 0 once "Menu" is there.
  world.registerScene(content::kServicesScene, content::buildServices);
  // Development scenes, after the game's own: the procedural art on show ("MeshGallery") and the
  // menu's backdrop race alone ("MenuAttract").
  content::registerMeshGallery(world);
  world.registerScene(content::kMenuAttractScene, content::buildMenuAttractScene);
}

void buildArtForHeadless(bool on) {
  content::MeshBuilder::setBoxesOnly(on);
  content::setSoundsLengthsOnly(on);
}

bool artForHeadless() { return content::MeshBuilder::boxesOnly(); }

}  // namespace nb
