#include "content/THEME_CITY.h"

#include "content/HudTemplates.h"
#include "content/RaceTemplates.h"
#include "content/RoadTemplates.h"
#include "platform/render/render_settings.h"

namespace nb::content {

namespace {

// The start marker: the meter counts from z = -1104.015, so the race starts at 0 m.
constexpr Vec3 kStartMarker{0.0f, kRoadSurfaceY, -1104.015f};
// One light for every theme: the themes differ by sky, fog, ground and scenery.
constexpr Vec4 kAmbient{0.5f, 0.5f, 0.55f, 1.0f};
constexpr Vec4 kSun{1.0f, 0.95f, 0.86f, 1.0f};
constexpr Vec3 kSunDirection{-0.35f, -0.85f, 0.45f};

}  // namespace

void setRaceLight() {
  RenderSettings& rs = RenderSettings::current();
  rs.fog = true;
  rs.ambient = kAmbient;
  rs.sunColor = kSun;
  rs.sunDirection = kSunDirection;
}

ThemeCityEnvironment buildThemeCity(World& world) {
  setRaceLight();

  ThemeCityEnvironment env;
  Object& marker = world.create("PlayerPosi");
  marker.setPosition(kStartMarker);
  env.PlayerPosi = &marker;

  env.camera = &buildChaseCamera(world, kStartMarker);

  // The road loop picks the theme of LoopManager.ThemeIndex; its horizon follows the camera.
  env.loop = &buildRoadLoop(world, env.camera);
  return env;
}

}  // namespace nb::content
