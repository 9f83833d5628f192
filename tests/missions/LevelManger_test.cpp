// The 3D front end's race loader: it loads the environment race scene chosen, and nothing else.
#include "missions/LevelManger.h"

#include "menus/levelSelection.h"
#include "support/test_world.h"

namespace nb::test {
namespace {

using LoaderTest = WorldTest;

TEST_F(LoaderTest, TheChosenEnvironmentSceneLoadsWhenTheLoaderIsEnabled) {
  for (const char* scene : {"HighSnowWayGameplay", "CityGameplay", "HighMaidowWayGameplay", "DesertGameplay", "Menu",
                            "THEME_CITY"})
    world.registerScene(scene, [](World& w) { w.create("built"); });
  struct Case {
    const char* levelName;
    const char* loaded;  // the scene after the frame; "" when nothing loads
  };
  const Case cases[] = {
      {"CityGameplay", "CityGameplay"},
      {"DesertGameplay", "DesertGameplay"},
      {"HighSnowWayGameplay", "HighSnowWayGameplay"},
      {"HighMaidowWayGameplay", "HighMaidowWayGameplay"},
      {"", ""},
      {"THEME_CITY", ""},
      {"Menu", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelName);
    world.loadScene("Menu");
    levelSelection::levelName = c.levelName;
    Object& loader = world.create("LadingSpin");
    loader.setActive(false);
    loader.add<LevelManger>();
    loader.setActive(true);
    frames(1);
    EXPECT_EQ(world.sceneName(), *c.loaded ? c.loaded : "Menu");
  }
}

}  // namespace
}  // namespace nb::test
