#pragma once
// UI layout: where a UI object's rectangle sits on the screen.
//
// A canvas (canvas.h) is the whole screen. Every UI object under it places its rectangle inside
// its parent's rectangle the way a phone UI editor does:
//   - anchorMin / anchorMax: fractions of the parent's rectangle, (0, 0) its bottom-left corner
//     and (1, 1) its top-right (y up). Equal anchors pin a point; different ones stretch.
//   - pivot: the point of this rectangle (fractions, (0, 0) bottom-left) that is placed, and
//     about which it scales and turns.
//   - anchoredPosition: from the anchors' reference point (the anchor rectangle at the pivot's
//     fractions) to the pivot, in reference units, y up.
//   - sizeDelta: the size in reference units beyond the anchor rectangle's (the plain size when
//     the anchors are equal).
//   - the object's local position (x, y) moves the rectangle by that many more reference units:
//     tweens and animators move UI objects through it. Its local scale (x, y) scales the
//     rectangle about the pivot, and its children with it; its rotation about z turns it about
//     the pivot for drawing only (children and hit tests do not turn).
// Reference units are pixels at the canvas's reference resolution (1280x720 unless set); the
// canvas scales them to the screen.
//
// A UI object without a RectTransform fills its parent's rectangle (moved and scaled by its own
// transform), so plain grouping objects need none.
//
// The UI system lays every active canvas out in the input step and again after the after-frame
// hooks; screenRect() and the other results are those of the last layout.
#include <cstdint>
#include <cstring>

#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "ui_kind.h"

namespace nb {

class Scrollbar;

class RectTransform : public Component {
 public:
  NB_COMPONENT(RectTransform)
  RectTransform() { ui::addKind(*this, ui::kRectTransform); }
  ~RectTransform() override { ui::clearKind(*this); }
  // The hand-set fields that place the rectangle. Every write goes through a setter, so a layout
  // can tell at a glance that none changed since it last looked (editVersion, editCount).
  const Vec2& anchorMin() const { return anchorMin_; }
  const Vec2& anchorMax() const { return anchorMax_; }
  const Vec2& pivot() const { return pivot_; }
  const Vec2& anchoredPosition() const { return anchoredPosition_; }
  const Vec2& sizeDelta() const { return sizeDelta_; }
  // Descendants are drawn, and take the pointer, only inside this rectangle (a scrolling list's
  // viewport).
  bool clipsChildren() const { return clipsChildren_; }
  void setAnchorMin(const Vec2& v) { edit(anchorMin_, v); }
  void setAnchorMax(const Vec2& v) { edit(anchorMax_, v); }
  // Both anchors at `v`: the rectangle is pinned to that point of its parent.
  void setAnchors(const Vec2& v) {
    edit(anchorMin_, v);
    edit(anchorMax_, v);
  }
  void setPivot(const Vec2& v) { edit(pivot_, v); }
  void setAnchoredPosition(const Vec2& v) { edit(anchoredPosition_, v); }
  void setSizeDelta(const Vec2& v) { edit(sizeDelta_, v); }
  void setClipsChildren(bool on) { edit(clipsChildren_, on); }
  // Changes at every write of one of the fields above that changed its value (bit for bit): equal
  // versions of one RectTransform mean the same fields.
  uint32_t editVersion() const { return editVersion_; }
  // The same count over every RectTransform of the process: while it stands still, no field of
  // any of them changed.
  static uint64_t editCount() { return editCount_; }

  // A fixed-size rectangle of `size` reference units whose pivot sits `position` units from the
  // point `anchor` of the parent (fractions, y up).
  void place(const Vec2& anchor, const Vec2& position, const Vec2& size, const Vec2& pivotAt = Vec2(0.5f));
  // Stretches over the parent with insets (reference units) from its left, bottom, right, top.
  void stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);

  // --- results of the last layout
  // The rectangle in screen pixels (origin top-left, y down), after scale and scrolling.
  const PixelRect& screenRect() const { return rect_; }
  Vec2 screenCenter() const { return rect_.center(); }
  // Pixels per reference unit in x and y, with the canvas's scale and every ancestor's.
  Vec2 unitScale() const { return unit_; }
  // Degrees, counter-clockwise as seen on screen, about the pivot: the sum of the z rotations.
  float screenRotation() const { return angle_; }
  // Whether a layout has placed it since it was last enabled.
  bool laidOut() const { return laidOut_; }

  void inspect(Inspector& in) override;
  void onDisabled() override { laidOut_ = false; }

 private:
  friend struct UILayoutPass;
  friend class Scrollbar;
  PixelRect rect_;
  Vec2 unit_{1.0f, 1.0f};
  float angle_ = 0.0f;
  bool laidOut_ = false;
  Handle<Scrollbar> scroller_;  // the scrollbar that scrolls it, if any

  template <class T>
  void edit(T& field, const T& v) {
    if (std::memcmp(&field, &v, sizeof(T)) == 0) return;
    field = v;
    ++editVersion_;
    ++editCount_;
  }
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{0.0f, 0.0f};
  Vec2 sizeDelta_{100.0f, 100.0f};
  bool clipsChildren_ = false;
  uint32_t editVersion_ = 0;
  static inline uint64_t editCount_ = 0;
};

}  // namespace nb
