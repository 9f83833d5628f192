#pragma once
// A health bar that shrinks with the player's health: its x scale follows PlayerHealth.health.
//
// Hooks:
//   onCreated  the own x scale kept as originalScale; the player's bike found by the tag "Player"
//              when not set, and once more 0.2 s later (it may be created in the same frame)
//   onFrame    while the bike exists: x scale = originalScale x health / 100, never below 0
#include "platform/core/inspector.h"
#include "platform/core/object.h"

namespace nb {

class HealthDown : public Component {
 public:
  NB_COMPONENT(HealthDown)
  static constexpr double kFindPlayerAgain = 0.2;

  float originalScale = 1.0f;  // the bar's x scale at creation (full health)
  Handle<Object> player;       // the player's bike (tag "Player")

  Routine FindPlayerBike();

  void onCreated() override;
  void onFrame() override;
  void inspect(Inspector& in) override;
};

}  // namespace nb
