/*
 * Both buttons leave through Close(), which brings the clock back to full speed.
 */
#include "missions/PausePage.h"

#include "missions/InGameUIManager.h"
#include "platform/core/world.h"

namespace nb {

void PausePage::Open() {
  object().setActive(true);
  world().clock.setTimeScale(0.0f);
}

void PausePage::Close() {
  object().setActive(false);
  world().clock.setTimeScale(1.0f);
}

void PausePage::ContinueTheGame() { Close(); }

void PausePage::Retry() {
  // Closing first lets the fail page open with time running.
  Close();
  if (InGameUIManager* m = InGameUIManager::Obj.get()) m->ShowLevelFailPage();
}

}  // namespace nb
