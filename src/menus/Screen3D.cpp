#include "menus/Screen3D.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "riding/SoundController.h"

namespace nb::screen3d {

// The name is cleared first, so a miss never leaves the last tap's button in it.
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
  // Written as a negated test so that a NaN aspect, like zero or a negative one, also gets the
  // reference angle instead of reaching the division.
  if (!(aspect > 0.0f) || aspect >= referenceAspect) return referenceFieldOfView;
  // The half-angle's tangent is what scales with the view's height, so the widening is done on it
  // and not on the angle. From 16:9 and 60 degrees to 4:3: 0.577 * 1.778 / 1.333 = 0.770, which
  // gives about 75 degrees.
  const float halfTan = std::tan(referenceFieldOfView * 0.5f * kDeg2Rad) * referenceAspect / aspect;
  return 2.0f * std::atan(halfTan) / kDeg2Rad;
}

void FitWidth::onStart() { onFrame(); }

void FitWidth::onFrame() {
  if (Camera* cam = object().get<Camera>())
    cam->fieldOfView = fieldOfViewFor(cam->aspect(), referenceAspect, referenceFieldOfView);
}

void OpenedFrame::mark(const World& world) { frame_ = world.clock.frameCount(); }
// Before the first mark, frame_ is UINT64_MAX, which no real frame count reaches, so the answer is
// false.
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
    // The showroom comes back only when the garage really opened; otherwise the chooser stays and
    // so does the hidden showroom.
    if (leave(screen, garage, who, "garage") && showroom) showroom->setActive(true);
  } else if (hit == "dayLight" || hit == "Sunny") {
    punch(target);
  }
}

void PressLight::press(Object& o) {
  // Releasing first also matters when the same button is pressed twice: was_ is then read from the
  // restored colour, so the glow is 0.28 again and not 0.56.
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
  // Forgetting the renderer makes a second release harmless: it cannot write an old emission back
  // over a newer one.
  lit_ = Handle<MeshRenderer>();
}

// ---------------------------------------------------------------- keys

bool backKeyWentUp() { return Input::keyWentUp(Key::Escape) || Input::keyWentUp(Key::PadB); }

Object* backKeyButton(const Object& screen, const OpenedFrame& opened) {
  // A back key that came up in the frame the screen opened belongs to the screen before it, so it
  // is ignored here.
  if (!screen.activeInHierarchy() || opened.isNow(screen.world()) || !backKeyWentUp()) return nullptr;
  return screen.findChild("back");
}

namespace {
// A stand-in moves only when its rectangle moved by more than this (pixels): a still screen
// leaves the UI's layout alone.
constexpr float kPlaceSlack = 0.25f;
bool near(float a, float b) { return std::fabs(a - b) <= kPlaceSlack; }
}  // namespace

void ScreenKeys::cover(RectTransform& rt, const Object& button, const Camera& cam) {
  PixelRect r;
  if (!screenRectOf(button, cam, r)) return;
  const Vec2& at = rt.anchoredPosition();
  const Vec2& size = rt.sizeDelta();
  // The rectangle counts y downwards and the anchored position upwards, hence the sign: a button
  // 40 pixels below the top edge goes to y = -40.
  if (!near(at.x, r.x) || !near(at.y, -r.y)) rt.setAnchoredPosition(Vec2(r.x, -r.y));
  if (!near(size.x, r.w) || !near(size.y, r.h)) rt.setSizeDelta(Vec2(r.w, r.h));
}

Button& ScreenKeys::add(Object& button, bool isDefault) {
  Object& o = object().addChild(button.name);
  RectTransform& rt = o.add<RectTransform>();
  // Pinned to the canvas's top-left corner, one reference unit a pixel: the rectangle is the
  // 3D button's own in screen pixels, y down.
  rt.setAnchors(Vec2(0.0f, 1.0f));
  rt.setPivot(Vec2(0.0f, 1.0f));
  Button& b = o.add<Button>();
  // Order in targets matters: place takes the first showing default it meets.
  targets.push_back({Handle<Object>(&button), Handle<Button>(&b), isDefault});
  if (const Camera* cam = camera.get()) cover(rt, button, *cam);
  o.setActive(button.activeInHierarchy());
  return b;
}

bool ScreenKeys::screenRectOf(const Object& button, const Camera& cam, PixelRect& out) {
  const BoxCollider* box = button.get<BoxCollider>();
  if (!box) return false;
  const Mat4& m = button.worldMatrixRef();
  // The bounds start inside out, so the first corner sets all four of them.
  float x0 = std::numeric_limits<float>::max(), y0 = x0, x1 = -x0, y1 = -x0;
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the corner's signs, x from bit 0, y from bit 1 and z from bit 2: i = 5 is
    // +x, -y, +z. All eight are needed because a turned box in perspective can have any of them
    // outermost.
    const Vec3 corner = box->center + 0.5f * box->size * Vec3(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f);
    const Vec3 p = cam.worldToScreenPoint(Vec3(m * Vec4(corner, 1.0f)));
    // A corner level with or behind the camera has no meaningful screen position, so one such
    // corner rejects the whole box, and out is left untouched.
    if (p.z <= 0.0f) return false;
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

Object* ScreenKeys::pressedByKey() const {
  const PageKeys* k = keys.get();
  if (!k || !(PageKeys::tookKey(Key::Return) || PageKeys::tookKey(Key::Space) || PageKeys::tookKey(Key::PadA)))
    return nullptr;
  // Only when this screen's page had the keys: its focused stand-in is the one the UI framed.
  const UISystem* ui = world().system<UISystem>();
  const Button* focused = k->focused();
  if (!focused || !ui || ui->keyFocus() != focused) return nullptr;
  for (const Target& t : targets)
    if (t.standIn.get() == focused) return t.button.get();
  return nullptr;
}

void ScreenKeys::place() {
  const Camera* cam = camera.get();
  PageKeys* k = keys.get();
  bool defaultSet = false;
  for (const Target& t : targets) {
    Button* b = t.standIn.get();
    const Object* button = t.button.get();
    if (!b) continue;
    Object& o = b->object();
    const bool shows = button && button->activeInHierarchy();
    if (o.activeSelf() != shows) o.setActive(shows);
    if (!shows) continue;
    if (t.isDefault && !defaultSet && k) {
      // Set even when the default is already right, so that a later default cannot replace the
      // first one showing. With no default showing, the previous choice stays.
      defaultSet = true;
      if (k->defaultButton.get() != b) k->defaultButton = Handle<Button>(b);
    }
    if (RectTransform* rt = o.get<RectTransform>(); rt && cam) cover(*rt, *button, *cam);
  }
}

void ScreenKeys::onEnabled() { place(); }

void ScreenKeys::onFrame() {
  if (Object* button = pressedByKey()) {
    if (press) {
      // The call runs on a copy, so the function stays alive even if press is replaced or this
      // component goes away during it.
      const std::function<void(Object&)> call = press;  // it may leave the screen
      call(*button);
    }
    return;
  }
  place();
}

ScreenKeys& addScreenKeys(Object& screen, Camera& camera) {
  Object& o = screen.addChild(screen.name + "Keys");
  Canvas& canvas = o.add<Canvas>();
  canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
  canvas.scaleFactor = 1.0f;
  // Above the screen's labels, so a stand-in is what the pointer test finds at its place.
  canvas.sortOrder = 20;
  PageKeys& k = o.add<PageKeys>();
  ScreenKeys& s = o.add<ScreenKeys>();
  s.camera = camera;
  s.keys = k;
  return s;
}

}  // namespace nb::screen3d
