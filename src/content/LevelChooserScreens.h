#pragma once
// The 3D level and stage choosers of the 3D front end, built into the scene "MainMenu" beside the
// 3D main menu, hidden until the garage's "play" opens the level chooser.
//
//   "LevelSelection" (levelSelection)   the four environment buttons "Highway", "SimpleCity",
//       "Maidow", "Desert"; their previews "Envoriment1".."Envoriment4" (one shown: a piece of
//       the environment's road under its sky, its name, and its button lit); "play" on to the
//       stages, "back" to the main menu, "BACK" to the garage; the sun "Sunny" and the cloud
//       "dayLight", which bounce when pressed
//   "SubLevelSelection" (SubLevelSelection)   the eight stages: unlocked "UL1".."UL8", locked
//       "Locked1".."Locked8" with a padlock; "back", "BACK", "Sunny", "dayLight"
//   "LadingSpin" (LevelManger, a LoadingSpin spinner)   the loading screen: shown when a stage is
//       chosen, it loads the chosen environment's race scene
//
// The garage's objects, "BIKESelection" (its root) and "Garage" (its showroom), are looked up by
// name when the choosers are built, so the garage must be built first; without them "BACK" logs
// and the screen stays.
#include "platform/core/world.h"

namespace nb {
class Camera;
}

namespace nb::content {

inline constexpr const char* kLevelSelectionRoot = "LevelSelection";
inline constexpr const char* kSubLevelSelectionRoot = "SubLevelSelection";
inline constexpr const char* kLoadingRoot = "LadingSpin";
inline constexpr const char* kGarageRoot = "BIKESelection";
inline constexpr const char* kGarageShowroom = "Garage";

// Builds the two choosers and the loading screen, hidden, seen through `uiCamera`; `menuRoot` is
// the 3D main menu's root.
void buildLevelChoosers(World& world, Camera& uiCamera, Object& menuRoot);

}  // namespace nb::content
