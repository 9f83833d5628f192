#pragma once
// The environment race scenes of the 3D front end, driven by the race controller
// (GamePlayController): "HighSnowWayGameplay" (a snow highway), "CityGameplay" (the city),
// "HighMaidowWayGameplay" (a meadow highway) and "DesertGameplay" (the desert). One builder makes
// them all, each with the endless road loop in its own look: the start marker, the HUD counters,
// the start button "OnGameStart" whose click starts the spawning, the race timer with its finish
// (shown after 120 s plus 10 s per step of "SelectLevel"), and the game-over panel (hidden) with
// the end score display and the way back to "MainMenu".
#include <array>

#include "content/meshes.h"
#include "platform/core/world.h"

namespace nb::content {

inline constexpr const char* kCityGameplayScene = "CityGameplay";
inline constexpr const char* kHighSnowWayGameplayScene = "HighSnowWayGameplay";
inline constexpr const char* kHighMaidowWayGameplayScene = "HighMaidowWayGameplay";
inline constexpr const char* kDesertGameplayScene = "DesertGameplay";

struct EnvironmentRace {
  const char* scene;
  Theme look;
  void (*build)(World&);
};

void buildCityGameplay(World& world);
void buildHighSnowWayGameplay(World& world);
void buildHighMaidowWayGameplay(World& world);
void buildDesertGameplay(World& world);

// The four, in the level chooser's order.
inline constexpr std::array<EnvironmentRace, 4> kEnvironmentRaces{{
    {kHighSnowWayGameplayScene, Theme::Snow, buildHighSnowWayGameplay},
    {kCityGameplayScene, Theme::City, buildCityGameplay},
    {kHighMaidowWayGameplayScene, Theme::Meadow, buildHighMaidowWayGameplay},
    {kDesertGameplayScene, Theme::Desert, buildDesertGameplay},
}};

// An environment race in the look of `look`.
void buildEnvironmentRace(World& world, Theme look);

}  // namespace nb::content
