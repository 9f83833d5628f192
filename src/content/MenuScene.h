#pragma once
// The menu scene "Menu": the page menu a launch and every race's result page lead to.
//
// On its canvas, drawn in this order (later on top): the main menu page ("MenuPage": play, garage,
// settings and store, down the left so the backdrop race shows on the right), the level page
// ("LevelselectionPage": a scrolling row of fifteen level buttons "SelectLevel1" ... with their
// "LevelNo" and "Lock", the scrollbar "HoriZontalBar"), the settings page ("SettingPage": the sound
// button "OnSoundClick" and the desktop settings), the garage page ("UpgradePage": name and stats,
// "Prev" and "Next", the buy/play button "ShowLevelSelection" with its price panel), the store page
// ("StorePage", over the current page), the coin display ("UpdateMyCoins", top right) and the
// loading page ("LoadingPage", with its spinner). The page manager ("UIManager") starts the scene
// on the main menu, or on the garage after a race's Next. The garage's 3D set ("UpgradeSet", with
// its own camera and the display bike "MainBike") shows with the garage page.
#include "platform/core/world.h"

namespace nb::content {

inline constexpr const char* kMenuScene = "Menu";

// ---- editor values of the menu scene
// The garage's set stands far off the backdrop race's road, so neither shows in the other's view.
inline constexpr Vec3 kGarageSetAt{-3000.0f, 0.0f, 0.0f};
// The display bike's resting yaw: its right side three-quarters to the garage camera.
inline constexpr float kGarageBikeYaw = -125.0f;
// The level row: tiles this size, this far apart.
inline constexpr Vec2 kLevelTileSize{200.0f, 260.0f};
inline constexpr float kLevelTileGap = 20.0f;
inline constexpr int kLevelCount = 15;

void buildMenuScene(World& world);

}  // namespace nb::content
