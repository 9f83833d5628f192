#pragma once
// A scrollbar: a value from 0 to 1 shown by a handle on a track, which the player drags; it can
// scroll a list (its `content`) inside the list's parent rectangle, the viewport.
//
// value 0 is the start of the track (left, right, bottom or top by `direction`) and shows the
// start of the content; 1 the end. The layout places `handle` (a RectTransform, usually a child
// with an image) over the part of the track the value and size give, and moves `content` so
// that the value's part of it shows in the viewport (nothing moves when it fits).
#include <functional>
#include <vector>

#include "rect_transform.h"

namespace nb {

enum class ScrollDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Scrollbar : public Component {
 public:
  NB_COMPONENT(Scrollbar)
  Scrollbar() { ui::addKind(*this, ui::kScrollbar); }
  ~Scrollbar() override { ui::clearKind(*this); }
  ScrollDirection direction = ScrollDirection::LeftToRight;
  bool interactable = true;
  // 0 or 1: any value; n >= 2: the value snaps to n evenly spaced positions.
  int numberOfSteps = 0;
  Handle<RectTransform> handle;
  Handle<RectTransform> content;
  // Called with the new value whenever it changes (also when set by the game).
  std::function<void(float)> onValueChanged;

  float value() const { return value_; }
  // Clamped to 0..1 (NaN counts as 0), then snapped to the steps.
  void setValue(float v);
  // The handle's length as a fraction of the track, 0..1 (clamped, NaN 0).
  float size() const { return size_; }
  void setSize(float s);
  bool horizontal() const {
    return direction == ScrollDirection::LeftToRight || direction == ScrollDirection::RightToLeft;
  }
  // The value that puts the handle's centre at `pixel` on the track `track` (pixels).
  float valueAt(const PixelRect& track, const Vec2& pixel) const;

  void onEnabled() override;
  void onDisabled() override;
  void inspect(Inspector& in) override;
  // Enabled scrollbars on active objects (of every world).
  static const std::vector<Scrollbar*>& all();

 private:
  float value_ = 0.0f;
  float size_ = 0.2f;
};

}  // namespace nb
