// The race scene of every level: the theme index chosen before the scene starts picks the theme.
#include "content/THEME_CITY.h"

#include <gtest/gtest.h>

#include <string>

#include "content/RoadTemplates.h"
#include "content/meshes.h"
#include "race/LoopManager.h"
#include "race_scene_fixture.h"

namespace nb::content {
namespace {

using ThemeCityTest = test::RaceSceneTest;

TEST_F(ThemeCityTest, TheThemeIndexSetBeforeTheSceneStartsPicksTheTheme) {
  const char* names[3] = {"SnowTheme", "CityTheme", "DesertTheme"};
  for (int t = 0; t < 3; ++t) {
    SCOPED_TRACE(names[t]);
    LoopManager::ThemeIndex = t;
    ASSERT_TRUE(world.loadScene(kThemeCityScene));
    frames(1);
    for (int o = 0; o < 3; ++o) EXPECT_EQ(world.find(names[o]) != nullptr, o == t) << names[o];
    const Theme theme = kLoopThemes[static_cast<size_t>(t)];
    ASSERT_TRUE(RenderSettings::current().sky);
    EXPECT_EQ(RenderSettings::current().sky->color, skyMaterial(theme)->color);
    EXPECT_EQ(RenderSettings::current().fogColor, themeLook(theme).fog);
    world.clear();
  }
}

}  // namespace
}  // namespace nb::content
