/*
 * Ray picking, press feedback and screen changes for 3D screens. cast yields the object and name
 * under the pointer, chooserPress acts on that name, and PressLight keeps the one lit renderer and
 * its former emission between press and release.
 */
#include "menus/ScreenRay.h"

#include <fmt/format.h>

#include "menus/Screen3D.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "riding/SoundController.h"

namespace nb::screen_ray {

Object* cast(World& world, Camera* uiCamera, std::string& hit) {
  return screen3d::castRayToObject(world, uiCamera, kRayLength, hit);
}

void punch(Object& o) {
  TweenOptions opt;
  opt.time = kPunchTime;
  tweens().punchScale(o, kPunch, opt);
}

bool leave(Object& screen, Object* next, std::string_view who, std::string_view what) {
  if (!next) {
    Log::error(fmt::format("{}: no {} to go to", who, what));
    return false;
  }
  next->setActive(true);
  screen.setActive(false);
  return true;
}

void chooserPress(Object& screen, Object& target, const std::string& hit, Object* garage, Object* showroom,
                  std::string_view who) {
  SoundController::playClickIfThere();
  if (hit == "BACK") {
    // The showroom is shown only after leave succeeded, so a missing garage changes nothing on
    // screen.
    if (leave(screen, garage, who, "garage") && showroom) showroom->setActive(true);
  } else if (hit == "dayLight" || hit == "Sunny") {
    punch(target);
  }
}

void PressLight::press(Object& o) {
  // Restoring first keeps was_ the unlit colour; pressing one button twice would otherwise add the
  // glow twice.
  release();
  MeshRenderer* r = o.get<MeshRenderer>();
  if (!r) return;
  Material& m = r->ownMaterial();
  was_ = m.emission;
  m.emission = was_ + kPressGlow;
  lit_ = r;
}

void PressLight::release() {
  if (MeshRenderer* r = lit_.get()) r->ownMaterial().emission = was_;
  // With the handle emptied, a further release does nothing.
  lit_ = Handle<MeshRenderer>();
}

}  // namespace nb::screen_ray
