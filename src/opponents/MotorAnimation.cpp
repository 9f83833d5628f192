/*
 * Each physics step turns the rider's health, the nitrous state and the UIControl flags into a
 * cross-fade on the rider model. Death comes first: once health runs out the step returns before a
 * riding, attack or nitrous clip is considered. Otherwise choose() picks a clip and, for an attack
 * or lean, starts waitForHitAnimation(), whose punchEnable keeps later steps from choosing again
 * until the hold ends.
 */
#include "opponents/MotorAnimation.h"

#include <string>

#include "platform/anim/clip_player.h"
#include "platform/core/log.h"
#include "race/RaceRecord.h"
#include "riding/NitrousIndicator.h"
#include "riding/PlayerHealth.h"
#include "riding/UIControl.h"
#include "riding/playerBIKEControl.h"

namespace nb {

void playClip(ClipPlayer* model, const ClipPtr& clip, float speed, float fade) {
  if (!model || !clip) return;
  ClipState* state = model->state(clip->name);
  // The state is found by the clip's name; a model without a state of that name keeps playing what
  // it had.
  if (!state) return;
  state->speed = speed;
  model->crossFade(*state, fade);
}

namespace {
// Attacks and leans: quick blows, slow leans; riding and the finish pose loop at double speed.
constexpr float kAttackSpeed = 1.75f;
// At half speed the 1 s hold covers 0.5 s of a lean clip, where an attack at 1.75 covers 1.75 s of
// its own.
constexpr float kLeanSpeed = 0.5f;
constexpr float kRideSpeed = 2.0f;
constexpr float kAttackFade = 0.25f;
constexpr float kRideFade = 0.1f;
constexpr float kPoseFade = 0.5f;  // the fall and the nitrous pose
}  // namespace

Object* MotorAnimation::PlayerAnimations() {
  playerRootAnimation = player;
  return player.get();
}

ClipPlayer* MotorAnimation::model() const { return model_.get(player.get()); }

void MotorAnimation::onCreated() {
  isPlayerDie = false;
  punchEnable = false;
}

void MotorAnimation::onPhysicsStep() {
  ClipPlayer* m = model();
  const PlayerHealth* h = health_.get(&object());
  // A rider without a PlayerHealth counts as alive.
  if (h && h->health <= 0.0f) {
    // Health stays at or below zero on the following steps too; stopping here keeps the fall and
    // its timer from starting again.
    if (isPlayerDie) return;
    isPlayerDie = true;
    if (m && animations.jump) {
      m->crossFade(animations.jump->name, kPoseFade);
      m->setLoop(animations.jump->name, false);
    }
    startRoutine<&MotorAnimation::waitForDeadAnimation>();
    return;
  }
  // Health above zero re-arms the fall, so a later death plays it afresh.
  isPlayerDie = false;
  const NitrousIndicator* nitrous = NitrousIndicator::Static.get();
  // With no NitrousIndicator neither of these two lines acts, and the model gets no new clip.
  if (nitrous && !nitrous->isNitrousOn && !punchEnable) choose(m);
  if (nitrous && nitrous->isNitrousOn && m && animations.Nos) m->crossFade(animations.Nos->name, kPoseFade);
}

// The order of the tests is the priority. With isKickActive and isPunchActive both set the kick
// plays, and since the hold's end clears both flags, the punch is dropped.
void MotorAnimation::choose(ClipPlayer* m) {
  const auto logged = [this] {
    Log::debugf("isRightPunchActive>>>>>>>{}", animations.rightPunch ? animations.rightPunch->name : std::string());
  };
  if (RaceRecord::isMissionComplete) {
    playClip(m, animations.Action, kRideSpeed, kRideFade);
  } else if (UIControl::isKickActive || UIControl::isLeftKickActive) {
    playClip(m, animations.leftKick, kAttackSpeed, kAttackFade);
    startRoutine<&MotorAnimation::waitForHitAnimation>();
  } else if (UIControl::isPunchActive) {
    playClip(m, animations.leftPunch, kAttackSpeed, kAttackFade);
    startRoutine<&MotorAnimation::waitForHitAnimation>();
  } else if (UIControl::isRightPunchActive) {
    playClip(m, animations.rightPunch, kAttackSpeed, kAttackFade);
    logged();
    startRoutine<&MotorAnimation::waitForHitAnimation>();
  } else if (UIControl::isRight) {
    playClip(m, animations.right, kLeanSpeed, kAttackFade);
    logged();
    startRoutine<&MotorAnimation::waitForHitAnimation>();
  } else if (UIControl::isLeft) {
    playClip(m, animations.left, kLeanSpeed, kAttackFade);
    logged();
    startRoutine<&MotorAnimation::waitForHitAnimation>();
  } else {
    playClip(m, animations.ride, kRideSpeed, kRideFade);
  }
}

Routine MotorAnimation::waitForHitAnimation() {
  punchEnable = true;
  co_await WaitSeconds{kHoldSeconds};
  punchEnable = false;
  UIControl::isKickActive = false;
  UIControl::isPunchActive = false;
}

Routine MotorAnimation::waitForDeadAnimation() {
  co_await WaitSeconds{kDeadAfter};
  if (!playerBIKEControl::IsBikerDead) playerBIKEControl::IsBikerDead = true;
}

void MotorAnimation::inspect(Inspector& in) {
  in.readOnly("player", player);
  in.readOnly("punchEnable", punchEnable);
  in.readOnly("isPlayerDie", isPlayerDie);
}

}  // namespace nb
