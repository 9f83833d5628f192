/*
 * Runs the nitrous burn from two flags: isNitrousOn asks for it, and isOnce marks that its end is
 * scheduled. UpdateNitrousDisplay clears both and resets the bike's shared speed factor. The same
 * frame step fills the health bar from the bike found at start.
 */
#include "riding/NitrousIndicator.h"

#include <string>

#include "platform/core/inspector.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "race/PrefKeys.h"
#include "riding/PlayerHealth.h"
#include "riding/playerBIKEControl.h"

namespace nb {

void NitrousIndicator::onEnabled() {
  NitrousCount = PrefKeys::get(PrefKeys::NitrousGift);
  Log::debug("Nitrous :" + formatValue(NitrousCount));
  Static = this;
  // Also resets the class-wide speed factor and lock, which an earlier race may have left set.
  UpdateNitrousDisplay();
}

void NitrousIndicator::onStart() {
  FindPlayer();
  invoke<&NitrousIndicator::FindPlayer>(kFindPlayerAgain);
}

void NitrousIndicator::FindPlayer() {
  player = world().findWithTag("Player");
  health_ = player ? player->get<PlayerHealth>() : nullptr;
}

void NitrousIndicator::UpdateNitrousDisplay() {
  // A stock of 0.5 becomes 0, while 2.5 is kept and shown as 2.
  if (NitrousCount < 1.0f) NitrousCount = 0.0f;
  isNitrousOn = false;
  playerBIKEControl::isDoubleSpeed = 1.0f;
  isOnce = false;
  if (countDown) countDown->setText(std::to_string(roundToInt(NitrousCount)));
}

void NitrousIndicator::onFrame() {
  if (isNitrousOn) {
    playerBIKEControl::isDoubleSpeed = playerBIKEControl::kNitrousFactor;
    if (!isOnce) {
      // Drops a stop still pending from a burn that a close call ended early; it would cut this
      // one short. isOnce then keeps the timer from restarting every frame.
      cancelInvoke<&NitrousIndicator::UpdateNitrousDisplay>();
      isOnce = true;
      invoke<&NitrousIndicator::UpdateNitrousDisplay>(kBurnSeconds);
    }
  }
  if (player && PlayerHealthBar) {
    // Looks again if the bike had no health component when it was found.
    if (!health_) health_ = player->get<PlayerHealth>();
    if (health_) PlayerHealthBar->setFillAmount(health_->health / PlayerHealth::kFullHealth);
  }
}

void NitrousIndicator::inspect(Inspector& in) {
  in("isNitrousOn", isNitrousOn);
  in.readOnly("player", player);
  in.readOnly("countDown", countDown);
  in.readOnly("PlayerHealthBar", PlayerHealthBar);
}

}  // namespace nb
