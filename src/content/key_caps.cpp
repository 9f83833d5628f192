#include "content/key_caps.h"

#include <cstring>

#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace nb::content {

Object* addKeyCap(Object& button, const char* key, float fontSize) {
  if (!Input::hasKeyboard) return nullptr;
  // As wide as the name needs, centred on the bottom edge.
  const float width = fontSize * (1.2f + 0.72f * static_cast<float>(std::strlen(key)));
  Object& cap = button.addChild("KeyCap");
  cap.add<RectTransform>().place({0.5f, 0.0f}, {0.0f, 0.0f}, {width, fontSize * 1.45f});
  Image& face = cap.add<Image>();
  face.color = Vec4(0.93f, 0.93f, 0.88f, 0.96f);
  face.sprite = makeSprite("rounded");
  addFillingLabel(cap, "Key", key, fontSize, Vec4(0.08f, 0.09f, 0.12f, 1.0f));
  return &cap;
}

Text& addFillingLabel(Object& parent, const char* name, const std::string& text, float fontSize, const Vec4& color) {
  Object& l = parent.addChild(name);
  l.add<RectTransform>().stretch();
  Text& t = l.add<Text>();
  t.text = text;
  t.fontSize = fontSize;
  t.fontStyle = FontStyle::Bold;
  t.color = color;
  t.wrap = false;
  return t;
}

}  // namespace nb::content
