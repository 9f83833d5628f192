/*
 * Turns pointer positions and game writes into a stored value from 0 to 1, and keeps the
 * process-wide list of enabled scrollbars. During a drag the UI system feeds valueAt's result to
 * setValue, which snaps, stores and notifies. The list spans worlds, so its readers filter by
 * world.
 */
#include "scrollbar.h"

#include <algorithm>
#include <cmath>

#include "platform/core/inspector.h"

namespace nb {

namespace {
std::vector<Scrollbar*>& scrollbars() {
  static std::vector<Scrollbar*> list;
  return list;
}
float clean01(float v) { return std::isnan(v) ? 0.0f : clamp01(v); }
}  // namespace

void Scrollbar::setValue(float v) {
  v = clean01(v);
  if (numberOfSteps >= 2) {
    // With 5 steps, 0.6 becomes round(2.4) / 4 = 0.5.
    const float n = static_cast<float>(numberOfSteps - 1);
    v = std::round(v * n) / n;
  }
  // Compared after snapping, so a drag within one step raises no callback.
  if (v == value_) return;
  value_ = v;
  if (onValueChanged) onValueChanged(v);
}

void Scrollbar::setSize(float s) { size_ = clean01(s); }

float Scrollbar::valueAt(const PixelRect& track, const Vec2& pixel) const {
  const bool h = horizontal();
  const float len = h ? track.w : track.h;
  const float handleLen = len * size_;
  const float travel = len - handleLen;
  // A handle as long as its track cannot move; returning here also avoids dividing by zero.
  if (travel <= 0.0f) return value_;
  // Distance of the handle's centre from the track's start, in pixels.
  float along;
  switch (direction) {
    case ScrollDirection::LeftToRight: along = pixel.x - track.x; break;
    case ScrollDirection::RightToLeft: along = track.x + track.w - pixel.x; break;
    case ScrollDirection::BottomToTop: along = track.y + track.h - pixel.y; break;
    case ScrollDirection::TopToBottom: default: along = pixel.y - track.y; break;
  }
  // On a 200 pixel track with size 0.2 the handle is 40 and travel 160, so along = 100 gives 80 /
  // 160 = 0.5.
  return clean01((along - handleLen * 0.5f) / travel);
}

void Scrollbar::onEnabled() { scrollbars().push_back(this); }

void Scrollbar::onDisabled() {
  auto& l = scrollbars();
  auto it = std::find(l.begin(), l.end(), this);
  if (it != l.end()) l.erase(it);
}

void Scrollbar::inspect(Inspector& in) {
  in.readOnly("value", value_);
  in.readOnly("size", size_);
  in("interactable", interactable);
}

const std::vector<Scrollbar*>& Scrollbar::all() { return scrollbars(); }

}  // namespace nb
