/*
 * Works out a canvas's pixel scale and keeps the shared list of enabled canvases, which stays in
 * enabling order because onEnabled() appends and onDisabled() erases in place.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/inspector.h"
#include "platform/render/camera.h"

namespace nb {

namespace {
std::vector<Canvas*>& canvases() {
  static std::vector<Canvas*> list;
  return list;
}
}  // namespace

float Canvas::pixelsPerUnit() const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
  const float sw = static_cast<float>(Screen::width()) / referenceResolution.x;
  const float sh = static_cast<float>(Screen::height()) / referenceResolution.y;
  if (scaleMode == CanvasScaleMode::FitInside) return std::min(sw, sh);
  const float m = clamp01(matchWidthOrHeight);
  // A weighted geometric mean: 2560x360 against 1280x720 gives sw = 2 and sh = 0.5, so m = 0.5
  // yields exp2(0.5 - 0.5) = 1, where a plain average would give 1.25.
  return std::exp2(std::log2(sw) * (1.0f - m) + std::log2(sh) * m);
}

bool Canvas::isRootCanvas() const {
  for (const Object* o = object().parent(); o; o = o->parent())
    if (const Canvas* c = o->get<Canvas>(); c && c->isActiveAndEnabled()) return false;
  return true;
}

void Canvas::onEnabled() { canvases().push_back(this); }

void Canvas::onDisabled() {
  auto& c = canvases();
  auto it = std::find(c.begin(), c.end(), this);
  if (it != c.end()) c.erase(it);
}

void Canvas::inspect(Inspector& in) { in("sortOrder", sortOrder); }

const std::vector<Canvas*>& Canvas::all() { return canvases(); }

}  // namespace nb
