/*
 * Plays the shared pop-up animations through the current world's tween system. Both functions
 * first put the object in its final state and then tween from a start state, so without a world or
 * tween system it simply appears finished.
 */
#include "services/PopUpEntrance.h"

#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace nb::popup {

namespace {
TweenSystem* tweens() {
  World* w = World::currentOrNull();
  return w ? w->system<TweenSystem>() : nullptr;
}
}  // namespace

void enter(Object* panel) {
  if (!panel) return;
  panel->setLocalPosition(Vec3(0.0f));
  if (TweenSystem* t = tweens()) {
    TweenOptions opt;
    opt.time = kEntranceSeconds;
    opt.ease = Ease::Spring;
    opt.space = TweenSpace::Local;
    t->moveFrom(*panel, Vec3(0.0f, kEntranceFromY, 0.0f), opt);
  }
}

void growCloseButton(Object* button, float seconds, float delay) {
  if (!button) return;
  TweenSystem* t = tweens();
  // Stopped before the scale is reset, so a tween left from an earlier opening cannot go on
  // changing it.
  if (t) t->stopAll(*button);
  button->setLocalScale(Vec3(1.0f));
  if (!t) return;
  TweenOptions opt;
  opt.time = seconds;
  opt.delay = delay;
  opt.ease = Ease::Spring;
  opt.axes = axis::XY;
  t->scaleFrom(*button, Vec3(0.0f, 0.0f, 1.0f), opt);
}

}  // namespace nb::popup
