/*
 * Resets the time scale on every call, then stores the gift only while its flag reads zero.
 */
#include "menus/NitrousGift.h"

#include "platform/core/world.h"
#include "race/PrefKeys.h"

namespace nb {

void grantNitrousGift() {
  world().clock.setTimeScale(1.0f);
  if (PrefKeys::get(PrefKeys::GiveNitrousGift) != 0.0f) return;
  PrefKeys::set(PrefKeys::GiveNitrousGift, 1.0f);
  PrefKeys::set(PrefKeys::NitrousGift, PrefKeys::kNitrousGiftAmount);
}

}  // namespace nb
