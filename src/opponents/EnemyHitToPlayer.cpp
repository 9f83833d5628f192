#include "opponents/EnemyHitToPlayer.h"

#include "opponents/MotorAnimation.h"
#include "platform/anim/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/state.h"
#include "platform/physics/collider.h"
#include "riding/PlayerHealth.h"

namespace nb {

namespace {
// One clip drawn uniformly from `clips`, on the volume's audio source (none: a silent blow).
void playRandomClip(Object& o, const std::vector<AudioClipPtr>& clips) {
  const int i = Random::range(0, static_cast<int>(clips.size()));
  if (auto* source = o.get<AudioSource>(); source && !clips.empty()) source->playOneShot(clips[static_cast<size_t>(i)]);
}
}  // namespace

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
