/*
 * Puts the game service into a scene: one controller on the services object, and two buttons on a
 * page. Both buttons come from one template that sets place and click sound, and the handler
 * component passed to it supplies the action.
 */
#include "content/GameServiceButtons.h"

#include "content/PageWidgets.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "riding/SoundController.h"
#include "services/PlayServicesController.h"
#include "services/SocialBtnHandlers.h"

namespace nb::content {

namespace {

using namespace widgets;

constexpr Vec2 kServiceButtonSize{300.0f, 66.0f};

// A button whose handler component (ShowLBHandler, ShowAchHandler) gives it its action.
template <class Handler>
void serviceButton(Object& page, const char* name, const char* label, const Vec2& anchor, const Vec2& at,
                   const Vec2& pivot) {
  // The position given here is provisional; place() below sets the real anchor, offset and pivot.
  Button& b = addButton(page, name, label, {0.0f, 0.0f}, kNeutral, kServiceButtonSize, 26.0f);
  b.object().get<RectTransform>()->place(anchor, at, kServiceButtonSize, pivot);
  b.onClick([] { SoundController::playClickIfThere(); });
  b.object().add<Handler>();
}

}  // namespace

void addPlayServices(Object& services) {
  PlayServicesController& c = services.add<PlayServicesController>();
  c.UnlockAchievementsInLvls.assign(kUnlockAchievementsInLvls.begin(), kUnlockAchievementsInLvls.end());
}

// Offsets run from the page's edge to the same edge of the button, as pivot equals anchor. At the
// top right the first button covers 110 to 176 units down, and the second starts at 190. At the
// bottom the centres lie 165 either side of the middle, leaving a 30-unit gap, and the tops reach
// 30 + 66 = 96.
void gameServiceButtons(Object& page, ServiceButtonsPlace place) {
  if (place == ServiceButtonsPlace::TopRight) {
    // The coin display takes the top 85 units of the corner.
    const Vec2 corner{1.0f, 1.0f};
    serviceButton<ShowLBHandler>(page, "ShowLeaderBoards", "LEADERBOARD", corner, {-25.0f, -110.0f},
                                                corner);
    serviceButton<ShowAchHandler>(page, "ShowAchievements", "ACHIEVEMENTS", corner, {-25.0f, -190.0f},
                                                corner);
  } else {
    // A result panel reaches down to 125 units above the bottom edge.
    const Vec2 bottom{0.5f, 0.0f};
    serviceButton<ShowLBHandler>(page, "ShowLeaderBoards", "LEADERBOARD", bottom, {-165.0f, 30.0f},
                                                bottom);
    serviceButton<ShowAchHandler>(page, "ShowAchievements", "ACHIEVEMENTS", bottom, {165.0f, 30.0f},
                                                bottom);
  }
}

}  // namespace nb::content
