/*
 * Builds UI trees from small pieces: rect and fill add a child with a RectTransform, and label and
 * button put their components on such children. Each helper returns the object or component it
 * made, so the caller can adjust it further.
 */
#include "ui_build.h"

namespace nb::ui {

Object& rect(Object& parent, const std::string& name, const Vec2& anchor, const Vec2& position, const Vec2& size,
             const Vec2& pivot) {
  Object& o = parent.addChild(name);
  o.add<RectTransform>().place(anchor, position, size, pivot);
  return o;
}

Object& fill(Object& parent, const std::string& name) {
  Object& o = parent.addChild(name);
  o.add<RectTransform>().stretch();
  return o;
}

Image& image(Object& o, const Vec4& color, const char* sprite) {
  Image& im = o.add<Image>();
  im.color = color;
  if (sprite) im.sprite = makeSprite(sprite);
  return im;
}

Text& label(Object& parent, const std::string& name, const std::string& text, float fontSize, const Vec2& position,
            const Vec2& size, TextAnchor align) {
  Object& o = rect(parent, name, {0.5f, 0.5f}, position, size);
  Text& t = o.add<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.alignment = align;
  t.fontStyle = FontStyle::Bold;
  return t;
}

Button& button(Object& parent, const std::string& name, const std::string& text, const Vec2& position,
               const Vec2& size, const Vec4& color, float fontSize) {
  Object& o = rect(parent, name, {0.5f, 0.5f}, position, size);
  // While the button is not interactable it has no hit entry, but this image still stops taps from
  // reaching what lies behind.
  image(o, color, "rounded").setRaycastTarget(true);
  Button& b = o.add<Button>();
  // The caption sits on a child, laid out after the button's image and so drawn over it.
  Text& t = fill(o, "Label").add<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.fontStyle = FontStyle::Bold;
  t.wrap = false;
  return b;
}

}  // namespace nb::ui
