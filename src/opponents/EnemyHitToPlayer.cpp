#include "opponents/EnemyHitToPlayer.h"

#include "opponents/MotorAnimation.h"
#include "opponents/blow_sound.h"
#include "platform/anim/clip_player.h"
#include "platform/core/log.h"
#include "platform/core/state.h"
#include "platform/physics/collider.h"
#include "riding/PlayerHealth.h"

namespace nb {

void EnemyHitToPlayer::onTriggerEnter(Collider& other) {
  Object* root = object().root();
  for (Object* child : root->children())
    if (child->name == kRiderModelName) enemyAnim = child;

  if (other.object().tag != "Player") return;
  const ClipPlayer* model = enemyAnim ? enemyAnim->get<ClipPlayer>() : nullptr;
  if (!model) return;
  const bool kick = model->isPlaying(kKickState);
  const bool punch = model->isPlaying(kPunchState);
  if (!kick && !punch) return;
  if (auto* health = other.object().get<PlayerHealth>()) health->ApplyDamage(damageAmountToPlayer);
  if (kick) playRandomClip(object(), Kick);
  if (punch) playRandomClip(object(), Punch);
  Log::debug("Player Under Attacked :" + formatValue(damageAmountToPlayer));
}

void EnemyHitToPlayer::inspect(Inspector& in) {
  in("damageAmountToPlayer", damageAmountToPlayer);
  in.readOnly("enemyAnim", enemyAnim);
}

}  // namespace nb
