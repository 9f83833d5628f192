#pragma once
// Short forms for building UI trees in code: a rectangle placed on its parent, an image, a text,
// and a button with a centred label. Positions and sizes are reference units of the canvas.
#include <string>

#include "button.h"
#include "image.h"
#include "rect_transform.h"
#include "text.h"

namespace nb::ui {

// A child of `parent` with a rectangle anchored at `anchor` (0..1 of the parent), offset by
// `position`, of `size`, pivoting at `pivot`.
Object& rect(Object& parent, const std::string& name, const Vec2& anchor, const Vec2& position, const Vec2& size,
             const Vec2& pivot = Vec2(0.5f));
// A child that fills its parent.
Object& fill(Object& parent, const std::string& name);
// An image on `o` in `color`, with the named built-in sprite when one is given.
Image& image(Object& o, const Vec4& color, const char* sprite = nullptr);
// A bold text object centred on its parent at `position`.
Text& label(Object& parent, const std::string& name, const std::string& text, float fontSize, const Vec2& position,
            const Vec2& size, TextAnchor align = TextAnchor::MiddleCenter);
// A rounded button of `size` at `position` with a centred label "Label".
Button& button(Object& parent, const std::string& name, const std::string& text, const Vec2& position,
               const Vec2& size, const Vec4& color, float fontSize);

}  // namespace nb::ui
