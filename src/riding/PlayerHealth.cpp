/*
 * Subtracts damage from the rider's health and floors it at zero.
 */
#include "riding/PlayerHealth.h"

#include "platform/core/inspector.h"
#include "platform/core/log.h"

namespace nb {

void PlayerHealth::ApplyDamage(float amount) {
  // Health 1 hit for 2 drops to -1, then reads 0.
  if (health > 0.0f) health -= amount;
  if (health <= 0.0f) {
    health = 0.0f;
    Log::debug("Player Has Been Died!");
  }
}

void PlayerHealth::inspect(Inspector& in) { in("health", health); }

}  // namespace nb
