#pragma once
// What part a component plays in the UI (a rectangle, a graphic, a button...), found without a
// cast. The layout looks at every component of every UI object twice a frame; a dynamic_cast per
// question cost more than the layout itself. Each UI class marks itself in its constructor, by the
// component's handle slot (unique while it lives), and clears the mark in its destructor.
#include <cstdint>
#include <vector>

#include "platform/core/object.h"

namespace nb::ui {

enum Kind : uint8_t {
  kRectTransform = 1,
  kGraphic = 2,  // an Image or a Text
  kImage = 4,
  kText = 8,
  kButton = 16,
  kScrollbar = 32,
};

// By handle slot; never freed, like the handle table.
inline std::vector<uint8_t>& kinds() {
  static auto* k = new std::vector<uint8_t>;
  return *k;
}

inline uint8_t kindOf(const Component& c) {
  const std::vector<uint8_t>& k = kinds();
  const uint32_t s = c.handleSlot();
  return s < k.size() ? k[s] : 0;
}

inline void addKind(const Component& c, uint8_t bits) {
  std::vector<uint8_t>& k = kinds();
  const uint32_t s = c.handleSlot();
  if (s >= k.size()) k.resize(s + 1, 0);
  k[s] |= bits;
}

inline void clearKind(const Component& c) {
  std::vector<uint8_t>& k = kinds();
  if (c.handleSlot() < k.size()) k[c.handleSlot()] = 0;
}

// The first component of `o` of that kind (as Object::get would find it), or null.
template <class T>
T* firstOfKind(const Object& o, uint8_t kind) {
  for (size_t i = 0; i < o.componentCount(); ++i) {
    Component* c = o.component(i);
    if (kindOf(*c) & kind) return static_cast<T*>(c);
  }
  return nullptr;
}

}  // namespace nb::ui
