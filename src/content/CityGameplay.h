#pragma once
// The environment race scene "CityGameplay", driven by the race controller (GamePlayController):
// a straight city road, the start marker, the HUD counters, the resume page (hidden) and the start
// button "OnGameStart" whose click starts the spawning.
#include "platform/core/world.h"

namespace nb::content {

inline constexpr const char* kCityGameplayScene = "CityGameplay";

void buildCityGameplay(World& world);

}  // namespace nb::content
