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
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on) {
    if (on == raycastTarget_) return;
    raycastTarget_ = on;
    ++raycastEdits_;
  }
  // Counts changes of raycastTarget on every graphic of the process: while it stands still, none
  // changed.
  static uint64_t raycastEditCount() { return raycastEdits_; }

  void setAlpha(float a) { color.a = a; }
  float alpha() const { return color.a; }

 protected:
  Graphic() { ui::addKind(*this, ui::kGraphic); }
  ~Graphic() override { ui::clearKind(*this); }

 private:
  friend struct UILayoutPass;
  uint64_t drawPass_ = 0;  // the layout pass that last listed it, at drawIndex_
  uint32_t drawIndex_ = 0;
  bool raycastTarget_ = false;
  static inline uint64_t raycastEdits_ = 0;
};

}  // namespace nb
