/*
 * Makes the UI and 3D text pieces that the menu and race pages are assembled from. Rectangles,
 * labels and buttons are passed on to the engine's ui helpers, while bold text, blank textures and
 * 3D text are set up here field by field. The pieces stack: a backdrop is the full-screen root, a
 * page adds a panel and title to it, and callers place their own rows and buttons on that panel.
 */
#include "content/PageWidgets.h"

#include <memory>
#include <utility>

#include "platform/ui/ui.h"
#include "platform/ui/ui_build.h"

namespace nb::content::widgets {

// The short forms are the engine's own (platform/ui/ui_build.h); these keep the page layout's
// names and defaults.
Object& uiObject(Object& parent, const std::string& name, const Vec2& anchor, const Vec2& position, const Vec2& size,
                 const Vec2& pivot) {
  return ui::rect(parent, name, anchor, position, size, pivot);
}

Image& addImage(Object& o, const Vec4& color, SpritePtr sprite) {
  Image& im = ui::image(o, color);
  im.sprite = std::move(sprite);
  return im;
}

Image& addImage(Object& o, const Vec4& color, const char* sprite) { return ui::image(o, color, sprite); }

Text& boldText(Object& o, const std::string& text, float fontSize, TextAnchor align, bool wrap) {
  Text& t = o.add<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.alignment = align;
  t.fontStyle = FontStyle::Bold;
  t.wrap = wrap;
  return t;
}

Text& fillingText(Object& parent, const std::string& name, const std::string& text, float fontSize, const Vec4& color,
                  TextAnchor align) {
  Text& t = boldText(ui::fill(parent, name), text, fontSize, align, false);
  t.color = color;
  return t;
}

Text& addText(Object& parent, const std::string& name, const std::string& text, float fontSize, const Vec2& position,
              const Vec2& size, TextAnchor align) {
  return ui::label(parent, name, text, fontSize, position, size, align);
}

Button& addButton(Object& parent, const std::string& name, const char* label, const Vec2& position, const Vec4& color,
                  const Vec2& size, float fontSize) {
  return ui::button(parent, name, label, position, size, color, fontSize);
}

TexturePtr squareTexture(const char* name, int size) {
  auto tex = std::make_shared<Texture>();
  tex->name = name;
  tex->width = size;
  tex->height = size;
  tex->repeat = false;
  // Four values a pixel, so a size of 64 gives 16384. The resize fills them with zeros, alpha
  // included, which is why an unpainted pixel stays transparent.
  tex->pixels.resize(static_cast<size_t>(size * size * 4));
  return tex;
}

Object& backdrop(Object& canvas, const char* name, const Vec4& color) {
  Object& root = ui::fill(canvas, name);
  addImage(root, color).setRaycastTarget(true);
  return root;
}

Object& page(Object& canvas, const char* name, const char* title, const Vec4& titleColor, const Vec2& panelSize) {
  Object& root = backdrop(canvas, name);
  Object& panel = uiObject(root, "Panel", {0.5f, 0.5f}, {0.0f, 0.0f}, panelSize);
  addImage(panel, kPanel, "rounded").setRaycastTarget(true);
  // The title hangs from the panel's top edge, so it follows the panel's height: at 470 its centre
  // is 235 - 55 = 180 above the middle, and its 80-unit box ends 15 below the edge.
  addText(panel, "Title", title, kTitleFont, {0.0f, panelSize.y * 0.5f - 55.0f}, {panelSize.x - 60.0f, 80.0f})
      .color = titleColor;
  // Callers show or hide the page through the panel's parent; hiding the panel alone would leave
  // the backdrop up, still stopping the pointer.
  return panel;
}

TextMesh& addText3D(Object& parent, const std::string& name, const std::string& text, const Vec3& at, float lineHeight,
                    const Vec4& color, TextAnchor anchor, TextAlign align) {
  Object& o = parent.addChild(name);
  o.setLocalPosition(at);
  TextMesh& t = o.add<TextMesh>();
  t.text = text;
  t.lineHeight = lineHeight;
  t.color = color;
  t.anchor = anchor;
  t.alignment = align;
  t.fontStyle = FontStyle::Bold;
  return t;
}

}  // namespace nb::content::widgets
