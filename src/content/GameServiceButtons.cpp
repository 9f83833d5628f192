#include "content/GameServiceButtons.h"

#include "content/PageWidgets.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "riding/SoundController.h"
#include "services/AdManager.h"
#include "services/PlayServicesController.h"

namespace nb::content {

namespace {

using namespace widgets;

constexpr Vec2 kServiceButtonSize{300.0f, 66.0f};
constexpr float kCornerMargin = 40.0f;

template <void (AdManager::*Action)()>
void serviceButton(Object& page, const char* name, const char* label, float fromBottom) {
  Button& b = addButton(page, name, label, {0.0f, 0.0f}, kNeutral, kServiceButtonSize, 26.0f);
  b.object().get<RectTransform>()->place({1.0f, 0.0f}, {-kCornerMargin, fromBottom}, kServiceButtonSize, {1.0f, 0.0f});
  b.onClick([] {
    if (SoundController* s = SoundController::Static.get()) s->PlayClickSound();
    if (AdManager* m = AdManager::instance.get()) (m->*Action)();
  });
}

}  // namespace

void addPlayServices(Object& services) {
  PlayServicesController& c = services.add<PlayServicesController>();
  c.UnlockAchievementsInLvls.assign(kUnlockAchievementsInLvls.begin(), kUnlockAchievementsInLvls.end());
}

void gameServiceButtons(Object& page) {
  serviceButton<&AdManager::ShowLeaderBoards>(page, "ShowLeaderBoards", "LEADERBOARD", kCornerMargin + 80.0f);
  serviceButton<&AdManager::ShowAchievements>(page, "ShowAchievements", "ACHIEVEMENTS", kCornerMargin);
}

}  // namespace nb::content
