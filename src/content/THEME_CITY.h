#pragma once
// The race scene of every level, "THEME_CITY": its environment is built here, the endless road
// loop with its three themes (the level selection stores the theme index before it loads the
// scene), the start marker, the chase camera and the light. The level race (LevelRaceScene.h)
// builds the rest on it (the in-race manager, which creates the bike, the race controls and the
// pages) and is the scene's builder.
#include "platform/core/world.h"

namespace nb {
class LoopManager;
}

namespace nb::content {

inline constexpr const char* kThemeCityScene = "THEME_CITY";

struct ThemeCityEnvironment {
  Object* PlayerPosi = nullptr;  // the player's start marker
  Object* camera = nullptr;      // "Main Camera" with the chase camera
  LoopManager* loop = nullptr;
};
ThemeCityEnvironment buildThemeCity(World& world);

// The race's light, one for every theme (the themes differ by sky, fog, ground and scenery): fog
// on, the ambient light and the sun. The road loop sets the theme's sky and fog colour.
void setRaceLight();

}  // namespace nb::content
