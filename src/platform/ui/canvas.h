#pragma once
// A canvas: the root of a screen-space UI (a page set, the race HUD). Its rectangle is the whole
// screen. Canvases are drawn by increasing sortOrder (equal ones in the order they became
// enabled), each on top of the ones before; inside a canvas, objects are drawn in hierarchy
// order (a parent before its children, earlier siblings first), so later objects are on top.
// A Canvas on an object inside another canvas is part of that canvas: it adds nothing.
#include <vector>

#include "platform/core/object.h"

namespace nb {

enum class CanvasScaleMode : uint8_t {
  ConstantPixelSize,    // a reference unit is `scaleFactor` pixels whatever the screen
  ScaleWithScreenSize,  // reference units follow the screen's size against referenceResolution
  // The reference rectangle scaled to fit inside the screen (the smaller of the width and height
  // ratios): a panel laid out for the reference size stays whole on a screen of any shape, and the
  // spare room runs along one side.
  FitInside,
};

class Canvas : public Component {
 public:
  NB_COMPONENT(Canvas)
  int sortOrder = 0;
  CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1280.0f, 720.0f};
  // ScaleWithScreenSize: 0 follows the width, 1 the height, in between a blend of the two (in
  // log scale, so a screen twice as wide and half as high keeps the scale at 0.5).
  float matchWidthOrHeight = 0.5f;
  float scaleFactor = 1.0f;  // ConstantPixelSize

  // Screen pixels per reference unit at the current screen size.
  float pixelsPerUnit() const;
  // False for a canvas inside another canvas.
  bool isRootCanvas() const;

  void onEnabled() override;
  void onDisabled() override;
  void inspect(Inspector& in) override;
  // Enabled canvases on active objects (of every world), in the order they became enabled.
  static const std::vector<Canvas*>& all();
};

}  // namespace nb
