#pragma once
// What UI images and texts share: a colour and whether they stop the pointer.
#include <cstdint>

#include "platform/core/object.h"
#include "ui_kind.h"

namespace nb {

class Graphic : public Component {
 public:
  // Multiplies the sprite or the glyphs; alpha 0 is invisible (but still laid out). A tween
  // fades it through ColorRef::of(graphic.color, graphic).
  Vec4 color{1.0f};
  // True: the pointer stops here. A tap on it counts for the nearest button among its object and
  // its ancestors, and for nothing when there is none, so an opaque page backdrop keeps taps from
  // the race buttons beneath. False (the default): the pointer passes through it.
  bool raycastTarget = false;

  void setAlpha(float a) { color.a = a; }
  float alpha() const { return color.a; }

 protected:
  Graphic() { ui::addKind(*this, ui::kGraphic); }
  ~Graphic() override { ui::clearKind(*this); }

 private:
  friend struct UILayoutPass;
  uint64_t drawPass_ = 0;  // the layout pass that last listed it, at drawIndex_
  uint32_t drawIndex_ = 0;
};

}  // namespace nb
