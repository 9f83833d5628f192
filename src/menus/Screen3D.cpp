#include "menus/Screen3D.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "riding/SoundController.h"

namespace nb::screen3d {

Object* castRayToObject(const World& world, const Camera* camera, float maxDistance, std::string& hit) {
  hit.clear();
  const Physics* physics = Physics::of(world);
  if (!camera || !physics) return nullptr;
  RaycastHit h;
  if (!physics->raycast(*camera, Input::pointerPosition(), h, maxDistance)) return nullptr;
  hit = h.name();
  return h.object;
}

bool castRay(const World& world, const Camera* camera, float maxDistance, std::string& hit) {
  return castRayToObject(world, camera, maxDistance, hit) != nullptr;
}

void showTexture(const Handle<MeshRenderer>& render, const TexturePtr& tex) {
  if (MeshRenderer* r = render.get(); r && tex) r->ownMaterial().texture = tex;
}

void show(const ButtonLook& b, int index) { showTexture(b.render, b.textures[static_cast<size_t>(index)]); }

void press(const std::vector<ButtonLook>& buttons, const std::string& name) {
  for (const ButtonLook& b : buttons)
    if (const MeshRenderer* r = b.render.get(); r && r->object().name == name) show(b, 1);
}

void releaseAll(const std::vector<ButtonLook>& buttons) {
  for (const ButtonLook& b : buttons) show(b, 0);
}

float FitWidth::fieldOfViewFor(float aspect, float referenceAspect, float referenceFieldOfView) {
  if (!(aspect > 0.0f) || aspect >= referenceAspect) return referenceFieldOfView;
  const float halfTan = std::tan(referenceFieldOfView * 0.5f * kDeg2Rad) * referenceAspect / aspect;
  return 2.0f * std::atan(halfTan) / kDeg2Rad;
}

void FitWidth::onStart() { onFrame(); }

void FitWidth::onFrame() {
  if (Camera* cam = object().get<Camera>())
    cam->fieldOfView = fieldOfViewFor(cam->aspect(), referenceAspect, referenceFieldOfView);
}

void OpenedFrame::mark(const World& world) { frame_ = world.clock.frameCount(); }
bool OpenedFrame::isNow(const World& world) const { return frame_ == world.clock.frameCount(); }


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
    if (leave(screen, garage, who, "garage") && showroom) showroom->setActive(true);
  } else if (hit == "dayLight" || hit == "Sunny") {
    punch(target);
  }
}

void PressLight::press(Object& o) {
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
  lit_ = Handle<MeshRenderer>();
}

}  // namespace nb::screen3d
