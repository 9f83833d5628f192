/*
 * Works out what a partly filled image shows: a cut rectangle for bars, a start angle and sweep
 * for pies.
 */
#include "image.h"

#include <cmath>

#include "platform/core/inspector.h"

namespace nb {

SpritePtr makeSprite(std::string name, TexturePtr texture) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(name);
  s->texture = std::move(texture);
  return s;
}

void Image::setFillAmount(float v) { fillAmount_ = std::isnan(v) ? 0.0f : clamp01(v); }

const std::string& Image::spriteName() const {
  // Static, so the returned reference outlives the call.
  static const std::string none;
  return sprite ? sprite->name : none;
}

PixelRect Image::filledRect(const PixelRect& r) const {
  PixelRect out = r;
  if (fillMethod == FillMethod::Horizontal) {
    out.w = r.w * fillAmount_;
    // With x = 10, w = 100 and a fill of 0.25, out.w is 25 and x becomes 85, so the right edge
    // stays at 110.
    if (fillOrigin == 1) out.x = r.x + r.w - out.w;  // from the right
  } else if (fillMethod == FillMethod::Vertical) {
    out.h = r.h * fillAmount_;
    if (fillOrigin != 1) out.y = r.y + r.h - out.h;  // from the bottom (pixels count down)
  }
  return out;
}

void Image::radialSweep(float& startDegrees, float& sweepDegrees) const {
  static constexpr float kStart[4] = {270.0f, 0.0f, 90.0f, 180.0f};  // bottom, right, top, left
  // The second modulo keeps a negative fillOrigin inside the table: -1 becomes 3, the left.
  startDegrees = kStart[(fillOrigin % 4 + 4) % 4];
  sweepDegrees = (fillClockwise ? -360.0f : 360.0f) * (fillMethod == FillMethod::Radial360 ? fillAmount_ : 1.0f);
}

void Image::inspect(Inspector& in) {
  in.readOnly("fillAmount", fillAmount_);
  in.readOnly("sprite", spriteName());
  in("alpha", color.a);
}

}  // namespace nb
