/*
 * Passes the trigger entry on to the current LoopManager, doing nothing while none is set.
 */
#include "race/CheckTrigger.h"

#include "platform/physics/collider.h"
#include "race/LoopManager.h"

namespace nb {

void CheckTrigger::onTriggerEnter(Collider& other) {
  if (other.object().tag != kPlayerTag) return;
  if (LoopManager::instance) LoopManager::instance->Addtracknow();
}

}  // namespace nb
