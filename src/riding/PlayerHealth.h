#pragma once
// The rider's health on the player's bike: 100 is full; 0 or below means the rider is down. Enemy
// blows take 2, a traffic hit takes all 100. The bike notices health <= 0 on its own, writes -1
// once it has handled the crash and restores 100 when it is reset after a resume.
#include "platform/core/object.h"

namespace nb {

class PlayerHealth : public Component {
 public:
  NB_COMPONENT(PlayerHealth)
  static constexpr float kFullHealth = 100.0f;

  float health = kFullHealth;

  // Takes `amount` while the rider is still up; a result of 0 or below (or a rider already down)
  // reads 0 and logs "Player Has Been Died!".
  void ApplyDamage(float amount);
  void inspect(Inspector& in) override;
};

}  // namespace nb
