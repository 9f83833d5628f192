/*
 * Holds the screen's size and mode, and turns camera settings into matrices, rays and pixel
 * positions. The camera maths reads the current screen size on each call, so a resize needs no
 * update of the cameras. Enabled cameras stand in one shared list, and a counter of its changes
 * tells the remembered main camera when to be looked up again.
 */
#include "camera.h"

#include <algorithm>
#include <string_view>

#include "platform/core/state.h"
#include "platform/core/world.h"

namespace nb {

// ---------------------------------------------------------------- Screen

namespace {
struct ScreenState {
  int width = Screen::kDefaultWidth;
  int height = Screen::kDefaultHeight;
  bool fullScreen = false;
  bool keepAwake = false;
};

ScreenState& screen() {
  static ScreenState s;
  return s;
}

// The screen's fields are read-only process state: a fresh state puts the defaults back.
const bool g_screenRegistered = [] {
  auto readOnly = [](std::string_view) { return false; };
  // This reset restores the whole struct, which is why the three entries below have empty ones. It
  // assigns directly, so no resize or full-screen event is raised.
  StateRegistry::add({"Screen.width", [] { screen() = ScreenState{}; },
                      [] { return std::to_string(screen().width); }, readOnly});
  StateRegistry::add({"Screen.height", [] {}, [] { return std::to_string(screen().height); }, readOnly});
  StateRegistry::add({"Screen.fullScreen", [] {}, [] { return formatValue(screen().fullScreen); }, readOnly});
  StateRegistry::add({"Screen.keepAwake", [] {}, [] { return formatValue(screen().keepAwake); }, readOnly});
  return true;
}();
}  // namespace

int Screen::width() { return screen().width; }
int Screen::height() { return screen().height; }

// Both sides are stored before the event, so a handler that reads the screen sees the new size. An
// unchanged size returns early, so a handler that reports the same size back does not start a
// loop.
void Screen::setSize(int w, int h) {
  w = std::max(1, w);
  h = std::max(1, h);
  ScreenState& s = screen();
  if (s.width == w && s.height == h) return;
  s.width = w;
  s.height = h;
  resized().raise(nullptr, ScreenSize{w, h});
}

bool Screen::fullScreen() { return screen().fullScreen; }
void Screen::setFullScreen(bool on) {
  if (screen().fullScreen == on) return;
  screen().fullScreen = on;
  fullScreenChanged().raise();
}
bool Screen::keepAwake() { return screen().keepAwake; }
void Screen::setKeepAwake(bool on) { screen().keepAwake = on; }

Event<ScreenSize>& Screen::resized() {
  static Event<ScreenSize> e;
  return e;
}
Event<NoArgs>& Screen::fullScreenChanged() {
  static Event<NoArgs> e;
  return e;
}

// ---------------------------------------------------------------- Camera

namespace {
std::vector<Camera*>& cameras() {
  static std::vector<Camera*> list;
  return list;
}
}  // namespace

float Camera::aspect() const {
  const float w = rect.w * static_cast<float>(Screen::width());
  const float h = rect.h * static_cast<float>(Screen::height());
  return (w > 0.0f && h > 0.0f) ? w / h : 1.0f;
}

PixelRect Camera::pixelRect() const {
  const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
  PixelRect r;
  r.x = rect.x * sw;
  r.w = rect.w * sw;
  r.h = rect.h * sh;
  // On a 1280x720 screen a rect with y = 0 and h = 0.5 is 360 pixels high and starts at 720 - (0 +
  // 360) = 360: the lower half.
  r.y = sh - (rect.y * sh + r.h);  // the rect is given from the bottom; pixels count from the top
  return r;
}

Mat4 Camera::viewMatrix() const {
  const Object& o = object();
  const Mat4 invRot = glm::mat4_cast(glm::conjugate(o.rotation()));
  // glm::translate multiplies on the right, so a point is first moved by -position and then
  // turned. The conjugate is the inverse rotation only for a unit quaternion.
  return glm::translate(invRot, -o.position());
}

Mat4 Camera::projectionMatrix() const {
  const float a = aspect();
  if (orthographic)
    return glm::orthoLH_NO(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize, nearClip,
                           farClip);
  return glm::perspectiveLH_NO(fieldOfView * kDeg2Rad, a, nearClip, farClip);
}

Ray Camera::screenPointToRay(const Vec2& pixel) const {
  const PixelRect pr = pixelRect();
  // -1..1 across the camera's part of the screen, y up.
  const float nx = pr.w > 0.0f ? (pixel.x - pr.x) / pr.w * 2.0f - 1.0f : 0.0f;
  // On a full 1280x720 view pixel (960, 180) gives nx = 0.5 and ny = 0.5. An empty view gives 0
  // for both, the ray through the middle.
  const float ny = pr.h > 0.0f ? 1.0f - (pixel.y - pr.y) / pr.h * 2.0f : 0.0f;
  const Object& o = object();
  const Quat rot = o.rotation();
  const Vec3 pos = o.position();
  const float a = aspect();
  Ray ray;
  if (orthographic) {
    const Vec3 local{nx * orthographicSize * a, ny * orthographicSize, nearClip};
    ray.origin = pos + rot * local;
    ray.direction = glm::normalize(rot * Vec3(0.0f, 0.0f, 1.0f));
  } else {
    const float t = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    const Vec3 local{nx * t * a, ny * t, 1.0f};  // on the plane one unit ahead
    ray.origin = pos + rot * (local * nearClip);
    ray.direction = glm::normalize(rot * local);
  }
  return ray;
}

Vec3 Camera::worldToScreenPoint(const Vec3& p) const {
  const Vec4 v = viewMatrix() * Vec4(p, 1.0f);
  const Vec4 clip = projectionMatrix() * v;
  const PixelRect pr = pixelRect();
  // In perspective w is the view depth, so a point level with the camera would divide by zero; it
  // gets the centre of the view instead.
  if (clip.w == 0.0f) return {pr.center().x, pr.center().y, v.z};
  const float nx = clip.x / clip.w, ny = clip.y / clip.w;
  return {pr.x + (nx + 1.0f) * 0.5f * pr.w, pr.y + (1.0f - ny) * 0.5f * pr.h, v.z};
}

void Camera::onEnabled() {
  cameras().push_back(this);
  ++listChanges_;
}

void Camera::onDisabled() {
  auto& c = cameras();
  auto it = std::find(c.begin(), c.end(), this);
  if (it != c.end()) {
    c.erase(it);
    // Makes the answer kept by main() stale, so it cannot return a camera that has left the list.
    ++listChanges_;
  }
}

const std::vector<Camera*>& Camera::all() { return cameras(); }

namespace {
// Compared by length first: the pass that asks every frame meets mostly other tags.
constexpr std::string_view kMainCameraTag = "MainCamera";
}  // namespace

// The first camera of the current world is a fallback until a tagged one turns up, which ends the
// search. The result is stored even when null, together with the three values main() compares, so
// a world without cameras is not searched again on each call.
Camera* Camera::findMain() {
  const World* w = World::currentOrNull();
  Camera* found = nullptr;
  for (Camera* c : cameras()) {
    if (&c->world() != w) continue;
    if (c->object().tag == kMainCameraTag) {
      found = c;
      break;
    }
    if (!found) found = c;
  }
  mainSeen_ = {w, listChanges_, Tag::changeCount(), found};
  return found;
}

}  // namespace nb
