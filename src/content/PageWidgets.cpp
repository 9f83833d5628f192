#include "content/PageWidgets.h"

#include "platform/ui/ui.h"

namespace nb::content::widgets {

Object& uiObject(Object& parent, const std::string& name, const Vec2& anchor, const Vec2& position, const Vec2& size,
                 const Vec2& pivot) {
  Object& o = parent.addChild(name);
  o.add<RectTransform>().place(anchor, position, size, pivot);
  return o;
}

Image& addImage(Object& o, const Vec4& color, SpritePtr sprite) {
  Image& im = o.add<Image>();
  im.color = color;
  im.sprite = std::move(sprite);
  return im;
}

Image& addImage(Object& o, const Vec4& color, const char* sprite) {
  return addImage(o, color, sprite ? makeSprite(sprite) : nullptr);
}

Text& addText(Object& parent, const std::string& name, const std::string& text, float fontSize, const Vec2& position,
              const Vec2& size, TextAnchor align) {
  Object& o = uiObject(parent, name, {0.5f, 0.5f}, position, size);
  Text& t = o.add<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.alignment = align;
  t.fontStyle = FontStyle::Bold;
  return t;
}

Button& addButton(Object& parent, const std::string& name, const char* label, const Vec2& position, const Vec4& color,
                  const Vec2& size, float fontSize) {
  Object& o = uiObject(parent, name, {0.5f, 0.5f}, position, size);
  Image& face = addImage(o, color, "rounded");
  face.raycastTarget = true;
  Button& b = o.add<Button>();
  Object& l = o.addChild("Label");
  l.add<RectTransform>().stretch();
  Text& t = l.add<Text>();
  t.text = label;
  t.fontSize = fontSize;
  t.fontStyle = FontStyle::Bold;
  t.wrap = false;
  return b;
}

Object& page(Object& canvas, const char* name, const char* title, const Vec4& titleColor, const Vec2& panelSize) {
  Object& root = canvas.addChild(name);
  root.add<RectTransform>().stretch();
  addImage(root, kDim).raycastTarget = true;
  Object& panel = uiObject(root, "Panel", {0.5f, 0.5f}, {0.0f, 0.0f}, panelSize);
  addImage(panel, kPanel, "rounded").raycastTarget = true;
  addText(panel, "Title", title, kTitleFont, {0.0f, panelSize.y * 0.5f - 55.0f}, {panelSize.x - 60.0f, 80.0f})
      .color = titleColor;
  return panel;
}

}  // namespace nb::content::widgets
