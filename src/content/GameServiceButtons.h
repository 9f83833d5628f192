#pragma once
// The game service in the scenes: the controller on the services object with the levels that
// unlock the ten achievements, and the leaderboard and achievements buttons of the menu page.
#include <array>

#include "platform/core/object.h"

namespace nb::content {

// Position i unlocks achievement i: the first three levels one by one (one of each theme), then
// every second level, and the last two, so the list runs to the final level. The achievements'
// texts in the account settings (gameservice.json) say the same.
inline constexpr std::array<int, 10> kUnlockAchievementsInLvls{1, 2, 3, 5, 7, 9, 11, 13, 14, 15};

// Adds the PlayServicesController to the services object.
void addPlayServices(Object& services);
// Where a page has room for the two buttons: under the coin display in the top-right corner (the
// main menu, whose bottom right shows the backdrop race's counter), or side by side under a
// centred panel (the level-complete page).
enum class ServiceButtonsPlace { TopRight, BelowPanel };
// The "ShowLeaderBoards" and "ShowAchievements" buttons, with their handlers (ShowLBHandler,
// ShowAchHandler): each asks the ad manager, when there is one.
void gameServiceButtons(Object& page, ServiceButtonsPlace place);

}  // namespace nb::content
