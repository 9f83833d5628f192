/*
 * Turns the player's contact with the trigger into the level-complete page; where no in-race
 * manager exists, only the log entry is made.
 */
#include "missions/FinishTrigger.h"

#include "missions/InGameUIManager.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"

namespace nb {

void FinishTrigger::onContactBegin(const Contact& c) {
  if (!c.otherObject) return;
  const Object& other = *c.otherObject;
  Log::error(other.tag);
  if (other.tag == "Player" && other.name != "AI_Player") {
    if (InGameUIManager* m = InGameUIManager::Obj.get()) m->ShowLevelCompletePage();
  }
}

}  // namespace nb
