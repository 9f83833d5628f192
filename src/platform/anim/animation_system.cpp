/*
 * For as long as it lives, the system is registered with one World and advances only the clip
 * players belonging to it.
 */
#include "animation_system.h"

#include "clip_player.h"

namespace nb {

AnimationSystem::AnimationSystem(World& world) : world_(world) { world_.addSystem(this); }

AnimationSystem::~AnimationSystem() { world_.removeSystem(this); }

void AnimationSystem::animate(World& w) {
  const float dt = w.clock.frameDeltaTime();
  for (ClipPlayer* p : ClipPlayer::all()) {
    if (&p->world() != &w) continue;
    p->advance(dt);
    p->applyPose();
  }
}

}  // namespace nb
