#include "opponents/EnemyHealth.h"

#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/state.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "race/PrefKeys.h"
#include "race/RaceRecord.h"
#include "riding/BIKECamera.h"

namespace nb {

void EnemyHealth::onCreated() {
  health += kHealthPerLevel * static_cast<float>(PrefKeys::get(PrefKeys::SelectLevel));
  Log::debug("Enemy Health :" + formatValue(health));
}

void EnemyHealth::ApplyDamage(float amount) {
  health -= amount;
  if (0.0f >= health && health > kTakenDown) {
    startRoutine<&EnemyHealth::waitForResetCam>();
    RaceRecord::EnemyKilled = addClamped(RaceRecord::EnemyKilled, 1);
    health = kTakenDown;
    takenDown.raise(&object());
  }
}

void EnemyHealth::resetCamIndex() {
  if (Camera* cam = Camera::main())
    if (auto* chase = cam->object().get<BIKECamera>()) chase->camIndex = 0;
}

Routine EnemyHealth::waitForResetCam() {
  resetCamIndex();
  world().clock.setTimeScale(kSlowMotion);
  co_await WaitSeconds{kSlowMotionSeconds};
  world().clock.setTimeScale(1.0f);
  resetCamIndex();
}

void EnemyHealth::onDisabled() {
  // A routine waits while its object is inactive and ends with it: finish the moment now rather
  // than leave the race at half speed.
  if (!isRoutineRunning<&EnemyHealth::waitForResetCam>()) return;
  stopRoutine<&EnemyHealth::waitForResetCam>();
  if (world().clock.timeScale() == kSlowMotion) world().clock.setTimeScale(1.0f);
  resetCamIndex();
}

void EnemyHealth::inspect(Inspector& in) { in("health", health); }

}  // namespace nb
