#include "menus/ScreenRay.h"

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "riding/SoundController.h"

namespace nb::screen_ray {

Object* cast(World& world, Camera* uiCamera, std::string& hit) {
  hit.clear();
  const Physics* physics = Physics::of(world);
  if (!uiCamera || !physics) return nullptr;
  RaycastHit h;
  if (!physics->raycast(*uiCamera, Input::pointerPosition(), h, kRayLength)) return nullptr;
  hit = h.name();
  return h.object;
}

void click() {
  if (SoundController* s = SoundController::Static.get()) s->PlayClickSound();
}

void punch(Object& o) {
  TweenOptions opt;
  opt.time = kPunchTime;
  tweens().punchScale(o, kPunch, opt);
}

}  // namespace nb::screen_ray
