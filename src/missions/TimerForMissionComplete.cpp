#include "missions/TimerForMissionComplete.h"

#include "platform/core/inspector.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "race/PrefKeys.h"
#include "riding/playerBIKEControl.h"

namespace nb {

void TimerForMissionComplete::onCreated() {
  invokeRepeating<&TimerForMissionComplete::decreaseTimeRemaining>(1.0, 1.0);
  timeRemaining += kSecondsPerSelectLevel * static_cast<float>(PrefKeys::get(PrefKeys::SelectLevel));
}

void TimerForMissionComplete::decreaseTimeRemaining() { timeRemaining -= 1.0f; }

void TimerForMissionComplete::FindLevelFinishBoard() {
  Object* found = world().find(kFinishName, true);
  if (!objMissionComplete && found)
    objMissionComplete = found;
  else if (found)
    cancelInvoke<&TimerForMissionComplete::FindLevelFinishBoard>();
}

void TimerForMissionComplete::onFrame() {
  Object* finish = objMissionComplete.get();
  if (timeRemaining > 0.0f) {
    if (finish && finish->activeSelf()) finish->setActive(false);
    return;
  }
  if (finish && !finish->activeSelf()) {
    showFinish(*finish);
    timeRemaining = 0.0f;
    Log::debug(kShownLog);
  }
}

void TimerForMissionComplete::showFinish(Object& finish) {
  Vec3 at = finish.position();
  at.x = 0.0f;  // across the whole road
  at.z = playerBIKEControl::thisPosition.z + finishAhead;
  finish.setPosition(at);
  finish.setActive(true);
}

void TimerForMissionComplete::inspect(Inspector& in) {
  in("timeRemaining", timeRemaining);
  in("finishAhead", finishAhead);
  in.readOnly("objMissionComplete", objMissionComplete);
}

}  // namespace nb
