#include "rect_transform.h"

#include "platform/core/inspector.h"

namespace nb {

void RectTransform::place(const Vec2& anchor, const Vec2& position, const Vec2& size, const Vec2& pivotAt) {
  setAnchors(anchor);
  setPivot(pivotAt);
  setAnchoredPosition(position);
  setSizeDelta(size);
}

void RectTransform::stretch(float left, float bottom, float right, float top) {
  setAnchorMin(Vec2(0.0f));
  setAnchorMax(Vec2(1.0f));
  setPivot(Vec2(0.5f));
  // With full anchors the rectangle runs from (left, bottom) to (-right, -top) off the parent's
  // corners: its size is the parent's less both insets, its pivot moved by half their difference.
  setSizeDelta(Vec2(-(left + right), -(bottom + top)));
  setAnchoredPosition(Vec2((left - right) * 0.5f, (bottom - top) * 0.5f));
}

void RectTransform::inspect(Inspector& in) {
  in.readOnly("x", rect_.x);
  in.readOnly("y", rect_.y);
  in.readOnly("width", rect_.w);
  in.readOnly("height", rect_.h);
}

}  // namespace nb
