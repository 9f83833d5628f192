#pragma once
// The services scene, where a launch starts: the ad manager with the ad network facade and the
// reward dispatcher on one object that survives scene loads, and the services canvas (kept too)
// with the loading overlay and its progress bar and the welcome gift page. The ad manager shows
// the gift on the first launch and hands over to "Menu".
#include "platform/core/world.h"

namespace nb {
class AdManager;
}

namespace nb::content {

inline constexpr const char* kServicesScene = "Services";
// The services canvas draws over every page of the game.
inline constexpr int kServicesSortOrder = 40;

// The scene's values the editor would hold.
inline constexpr int kWelcomeGiftReward = 500;          // a first bike upgrade's worth, nearly
inline constexpr int kRewardToWatchAnotherVideo = 100;  // two coin sets of a race
inline constexpr float kPageAdDelay = 1.0f;             // the page is seen before its ad covers it

void buildServices(World& world);

}  // namespace nb::content
