#include "opponents/BikeAnimations.h"

#include "platform/anim/clip_player.h"
#include "platform/core/random.h"

namespace nb {

void BikeAnimations::onCreated() {
  rand = Random::range(0, 4);
  invokeRepeating<&BikeAnimations::generateAnimation>(kFirstPick, kPickEvery);
}

void BikeAnimations::generateAnimation() {
  rand = Random::range(0, 4);
  const char* clip = kRideClip;
  bool flame = false;
  if (rand == 2) {
    clip = kKickClip;
  } else if (rand == 3) {
    clip = kNosClip;
    flame = true;
  }
  if (nitro) nitro->setActive(flame);
  if (auto* model = object().get<ClipPlayer>()) model->crossFade(clip, kFade);
}

void BikeAnimations::inspect(Inspector& in) {
  in.readOnly("rand", rand);
  in.readOnly("nitro", nitro);
}

}  // namespace nb
