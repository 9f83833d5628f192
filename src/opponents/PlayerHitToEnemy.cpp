#include "opponents/PlayerHitToEnemy.h"

#include "opponents/EnemyHealth.h"
#include "opponents/MotorAnimation.h"
#include "platform/anim/clip_player.h"
#include "platform/audio/audio_source.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

namespace nb {

namespace {
// One clip drawn uniformly from `clips`, on the volume's audio source (none: a silent blow).
void playRandomClip(Object& o, const std::vector<AudioClipPtr>& clips) {
  const int i = Random::range(0, static_cast<int>(clips.size()));
  if (auto* source = o.get<AudioSource>(); source && !clips.empty()) source->playOneShot(clips[static_cast<size_t>(i)]);
}
}  // namespace

void PlayerHitToEnemy::findRiderModel() {
  Object* bike = world().findWithTag("Player");
  MotorAnimation* anim = bike ? bike->get<MotorAnimation>() : nullptr;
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
