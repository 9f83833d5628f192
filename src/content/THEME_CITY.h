#pragma once
// The race scene of every level, "THEME_CITY": the endless road loop with its three themes (the
// level selection stores the theme index before it loads the scene), the player's bike at the start
// marker, the chase camera, the race controls and the light. The in-race manager that conducts a
// level race joins it with the level-race work (it then creates the bike itself).
#include "platform/core/world.h"

namespace nb::content {

inline constexpr const char* kThemeCityScene = "THEME_CITY";

void buildThemeCity(World& world);

}  // namespace nb::content
