#pragma once
// The environment race scene "CityGameplay", driven by the race controller (GamePlayController):
// the endless road loop in the city theme, the start marker, the HUD counters, the resume page
// (hidden) and the start button "OnGameStart" whose click starts the spawning.
#include "platform/core/world.h"

namespace nb::content {

inline constexpr const char* kCityGameplayScene = "CityGameplay";

void buildCityGameplay(World& world);

}  // namespace nb::content
