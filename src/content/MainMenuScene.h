#pragma once
// The 3D front end's first two scenes: the splash ("Splash", reached from the page menu's main
// menu page) and the 3D main menu ("MainMenu").
#include "platform/core/world.h"

namespace nb::content {

inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kMainMenuScene = "MainMenu";
// The maker's developer page that "more" and "RateUs" open.
inline constexpr const char* kDeveloperPageUrl = "https://nitrobrawl.example/developer";

void buildSplash(World& world);
void buildMainMenu(World& world);

}  // namespace nb::content
