#pragma once
// The UI drawn over the world: the UI model's draw list (pages, panels, texts, images with their
// fills, buttons tinted by their hover and pressed states, scrollbars), after the 3D texts of the
// world, through one Painter. Sprites with a texture draw it; sprites without one name a built-in
// shape (painter.h: "rounded", "panel", "circle", "ring", "needle", "arrowLeft", "arrowRight").
#include "gl_renderer.h"
#include "painter.h"
#include "platform/core/world.h"

namespace nb {

class UISystem;
class Image;
struct UIDrawItem;

class UiPass final : public OverlayPass {
 public:
  UiPass(World& world, GlRenderer& renderer);
  void drawOverlay(int width, int height) override;
  Painter& painter() { return painter_; }

 private:
  void drawTextMeshes(int width, int height);
  // The engine's notice to the player (Notice), when there is one.
  void drawNotice(int width, int height);
  void drawImage(const Image& im, const PixelRect& r, const Vec4& color);
  void drawFocusFrame(const UIDrawItem& it);

  World& world_;
  GlRenderer& renderer_;
  Painter painter_;
};

}  // namespace nb
