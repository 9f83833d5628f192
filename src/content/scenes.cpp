#include "scenes.h"

#include "content/CityGameplay.h"
#include "content/LevelRaceScene.h"
#include "content/MainMenuScene.h"
#include "content/MenuAttractRace.h"
#include "content/MenuScene.h"
#include "content/ServicesScene.h"
#include "content/mesh_gallery.h"
#include "content/THEME_CITY.h"
#include "content/meshes.h"
#include "content/sounds.h"

namespace nb {

void registerScenes(World& world) {
  // Build order: the services scene first, where a launch starts; it hands over to "Menu" at
  // position 1; then "THEME_CITY", ...; each new game scene goes above the environment race scenes
  // below.
  world.registerScene(content::kServicesScene, content::buildServices);
  // The page menu: the services scene and every race's result page lead here.
  world.registerScene(content::kMenuScene, content::buildMenuScene);
  // The race scene of every level.
  world.registerScene(content::kThemeCityScene, content::buildLevelRace);
  // The 3D front end: its splash, reached from the page menu, and its main menu.
  world.registerScene(content::kSplashScene, content::buildSplash);
  world.registerScene(content::kMainMenuScene, content::buildMainMenu);
  // The environment race scenes of the 3D front end.
  for (const content::EnvironmentRace& race : content::kEnvironmentRaces) world.registerScene(race.scene, race.build);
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
