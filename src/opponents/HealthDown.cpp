#include "opponents/HealthDown.h"

#include <algorithm>

#include "platform/core/world.h"
#include "riding/PlayerHealth.h"

namespace nb {

void HealthDown::onCreated() {
  originalScale = object().localScale().x;
  if (!player) {
    player = world().findWithTag("Player");
    startRoutine<&HealthDown::FindPlayerBike>();
  }
}

Routine HealthDown::FindPlayerBike() {
  co_await WaitSeconds{kFindPlayerAgain};
  player = world().findWithTag("Player");
}

void HealthDown::onFrame() {
  Object* bike = player.get();
  const PlayerHealth* h = bike ? bike->get<PlayerHealth>() : nullptr;
  if (!h) return;
  // Full health shows the bar at its own scale; a rider down (-1 after a crash) shows none.
  const float share = std::max(h->health, 0.0f) / PlayerHealth::kFullHealth;
  const Vec3 s = object().localScale();
  object().setLocalScale(Vec3(originalScale * share, s.y, s.z));
}

void HealthDown::inspect(Inspector& in) {
  in("originalScale", originalScale);
  in.readOnly("player", player);
}

}  // namespace nb
