#include "missions/TiltTuto.h"

#include "platform/core/inspector.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "race/PrefKeys.h"

namespace nb {

void TiltTuto::onEnabled() {
  const int shown = PrefKeys::get(PrefKeys::tiltPlayTimes);
  if (shown > kShowings - 1) {
    world().destroy(object());
  } else {
    object().setLocalScale(Vec3(1.0f));
    PrefKeys::set(PrefKeys::tiltPlayTimes, addClamped(shown, 1));
  }
  if (description) {
    originalScale = description->localScale();
    description->setLocalScale(Vec3(0.0f));
  }
}

void TiltTuto::onStart() {
  world().destroy(object(), kLifetime);
  if (description) {
    TweenOptions opt;
    opt.time = kGrowTime;
    opt.delay = kGrowDelay;
    opt.ease = Ease::EaseOutQuad;
    tweens().scaleTo(*description, originalScale, opt);
  }
}

void TiltTuto::inspect(Inspector& in) {
  in("originalScale", originalScale);
  in.readOnly("description", description);
}

}  // namespace nb
