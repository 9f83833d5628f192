#pragma once
// A UI image: a sprite (or a plain rectangle) drawn over its rectangle in a colour, optionally
// only partly: the countdown ring that empties, the health bar that shrinks.
#include <memory>
#include <string>

#include "graphic.h"
#include "platform/render/material.h"
#include "platform/render/camera.h"

namespace nb {

// A picture for UI images. Either a procedural texture made by the content code, or only a name
// the window backend knows how to draw (its built-in shapes); an image with no sprite is a plain
// rectangle in its colour.
struct Sprite {
  std::string name;
  TexturePtr texture;         // null: drawn by name
  Vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // the part of the texture: u0, v0, u1, v1 (v0 the bottom row)
};
using SpritePtr = std::shared_ptr<const Sprite>;
SpritePtr makeSprite(std::string name, TexturePtr texture = nullptr);

enum class FillMethod : uint8_t {
  None,        // the whole image
  Horizontal,  // a bar growing from the left (fillOrigin 0) or the right (1)
  Vertical,    // a bar growing from the bottom (fillOrigin 0) or the top (1)
  Radial360,   // a pie growing from bottom (fillOrigin 0), right (1), top (2) or left (3)
};

class Image : public Graphic {
 public:
  NB_COMPONENT(Image)
  Image() { ui::addKind(*this, ui::kImage); }
  SpritePtr sprite;
  FillMethod fillMethod = FillMethod::None;
  int fillOrigin = 0;
  bool fillClockwise = true;   // radial fills: the direction the pie grows, as seen on screen
  bool preserveAspect = false; // draw the sprite at its own aspect, centred in the rectangle

  // 0..1: how much of the image a fill shows. Values outside are clamped, NaN counts as 0.
  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float v);
  const std::string& spriteName() const;

  // For drawing, given the image's rectangle (pixels, origin top-left): the part a horizontal or
  // vertical fill shows; the whole rectangle for the other methods.
  PixelRect filledRect(const PixelRect& r) const;
  // For drawing a radial fill: the pie's start (degrees, 0 pointing right, 90 up the screen) and
  // its sweep (degrees, negative when clockwise). The pie is centred on the rectangle.
  void radialSweep(float& startDegrees, float& sweepDegrees) const;

  void inspect(Inspector& in) override;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace nb
