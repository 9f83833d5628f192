/*
 * An enemy biker's entry into the trigger becomes a sound and damage if the player's rider model
 * is in an attack state at that moment. findRiderModel() supplies the model at creation and again
 * after a short wait, which catches a bike created slightly later.
 */
#include "opponents/PlayerHitToEnemy.h"

#include "opponents/EnemyHealth.h"
#include "opponents/MotorAnimation.h"
#include "opponents/blow_sound.h"
#include "platform/anim/clip_player.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

namespace nb {

void PlayerHitToEnemy::findRiderModel() {
  Object* bike = world().findWithTag("Player");
  MotorAnimation* anim = bike ? bike->get<MotorAnimation>() : nullptr;
  // A failed look keeps the model found earlier.
  if (anim) player = anim->PlayerAnimations();
}

void PlayerHitToEnemy::onCreated() {
  findRiderModel();
  startRoutine<&PlayerHitToEnemy::FindPlayerBike>();
}

Routine PlayerHitToEnemy::FindPlayerBike() {
  co_await WaitSeconds{kFindPlayerAgain};
  findRiderModel();
}

void PlayerHitToEnemy::onTriggerEnter(Collider& other) {
  if (other.object().tag != "EnemyBiker") return;
  const ClipPlayer* model = player ? player->get<ClipPlayer>() : nullptr;
  if (!model) return;
  // If both states count as playing, both sounds are asked for but the damage is still applied
  // once.
  const bool kick = model->isPlaying(kKickState);
  const bool punch = model->isPlaying(kPunchState);
  if (!kick && !punch) return;
  if (kick) playRandomClip(object(), Kick);
  if (punch) playRandomClip(object(), Punch);
  if (auto* health = other.object().get<EnemyHealth>()) health->ApplyDamage(damageAmount);
}

void PlayerHitToEnemy::inspect(Inspector& in) {
  in("damageAmount", damageAmount);
  in.readOnly("player", player);
}

}  // namespace nb
