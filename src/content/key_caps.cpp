#include "content/key_caps.h"

#include <cstring>

#include "content/PageWidgets.h"
#include "platform/input/input.h"

namespace nb::content {

Object* addKeyCap(Object& button, const char* key, float fontSize) {
  if (!Input::hasKeyboard) return nullptr;
  // As wide as the name needs, centred on the bottom edge.
  const float width = fontSize * (1.2f + 0.72f * static_cast<float>(std::strlen(key)));
  Object& cap = widgets::uiObject(button, "KeyCap", {0.5f, 0.0f}, {0.0f, 0.0f}, {width, fontSize * 1.45f});
  widgets::addImage(cap, Vec4(0.93f, 0.93f, 0.88f, 0.96f), "rounded");
  widgets::fillingText(cap, "Key", key, fontSize, Vec4(0.08f, 0.09f, 0.12f, 1.0f));
  return &cap;
}

}  // namespace nb::content
