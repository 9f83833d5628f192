/*
 * The kick and punch flags of BIKE_AI become clips on the enemy's rider model, played through the
 * same playClip() as the player's. While health lasts, waitForHitAnimation() holds an attack and
 * then clears both flags, so BIKE_AI has to ask again for another. Once health runs out, the step
 * disables BIKE_AI and plays the fall.
 */
#include "opponents/MotorAnimation_AI.h"

#include "opponents/BIKE_AI.h"
#include "opponents/EnemyHealth.h"
#include "platform/anim/clip_player.h"
#include "platform/core/world.h"

namespace nb {

namespace {
constexpr float kAttackSpeed = 1.75f;
constexpr float kRideSpeed = 2.0f;
constexpr float kFallSpeed = 2.0f;
constexpr float kAttackFade = 0.25f;
constexpr float kRideFade = 0.1f;
constexpr float kFallFade = 0.25f;
}  // namespace

ClipPlayer* MotorAnimation_AI::model() const { return model_.get(enemy.get()); }

void MotorAnimation_AI::onCreated() {
  bikeScript = object().get<BIKE_AI>();
  punchEnable = false;
}

void MotorAnimation_AI::onPhysicsStep() {
  ClipPlayer* m = model();
  const EnemyHealth* h = health_.get(&object());
  // An enemy without an EnemyHealth counts as alive and is not taken down here.
  if (!h || h->health > 0.0f) {
    // The hold is tested only while health lasts, so a takedown cuts a running attack short.
    if (punchEnable) return;
    BIKE_AI* ai = bikeScript.get();
    if (ai && ai->isKickActive) {
      playClip(m, animations.leftKick, kAttackSpeed, kAttackFade);
      startRoutine<&MotorAnimation_AI::waitForHitAnimation>();
    } else if (ai && ai->isPunchActive) {
      playClip(m, animations.rightPunch, kAttackSpeed, kAttackFade);
      startRoutine<&MotorAnimation_AI::waitForHitAnimation>();
    } else {
      playClip(m, animations.ride, kRideSpeed, kRideFade);
    }
    return;
  }
  // Taken down: this repeats every step until the enemy is gone.
  if (BIKE_AI* ai = bikeScript.get()) ai->setEnabled(false);
  playClip(m, animations.jump, kFallSpeed, kFallFade);
  if (!removing_) {
    removing_ = true;
    world().destroy(object(), kRemoveAfter);
  }
}

Routine MotorAnimation_AI::waitForHitAnimation() {
  punchEnable = true;
  co_await WaitSeconds{kHoldSeconds};
  punchEnable = false;
  // Fetched through the handle after the wait, because the BIKE_AI may have gone in the meantime.
  if (BIKE_AI* ai = bikeScript.get()) {
    ai->isKickActive = false;
    ai->isPunchActive = false;
  }
}

void MotorAnimation_AI::inspect(Inspector& in) {
  in.readOnly("enemy", enemy);
  in.readOnly("punchEnable", punchEnable);
}

}  // namespace nb
