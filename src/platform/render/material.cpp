/*
 * Stores a material's vectors, texture offsets and texture scales by name, in three separate
 * lists. Setters overwrite an entry or append a new one, so a name occurs once per list; getters
 * search from the front and return a default for an unknown name.
 */
#include "material.h"

#include <cstdint>
#include <cstring>

namespace nb {

namespace {
// Names compared eight bytes at a time ("_QOffset" is one compare).
bool sameName(std::string_view a, std::string_view b) {
  // Equal lengths let both loops use one bound: 11 bytes take one 8-byte compare and three single
  // ones, with no read past the end.
  if (a.size() != b.size()) return false;
  size_t i = 0;
  for (; i + 8 <= a.size(); i += 8) {
    uint64_t x, y;
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x != y) return false;
  }
  for (; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}
template <class List>
auto* find(List& list, std::string_view key) {
  for (auto& e : list)
    if (sameName(e.name, key)) return &e;
  // decltype does not evaluate list[0], so an empty list is fine here.
  return static_cast<decltype(&list[0])>(nullptr);
}
template <class V>
V lookup(const std::vector<Material::Named<V>>& list, std::string_view key, const V& fallback) {
  const auto* e = find(list, key);
  return e ? e->value : fallback;
}
template <class V>
void store(std::vector<Material::Named<V>>& list, std::string_view key, const V& v) {
  if (auto* e = find(list, key))
    e->value = v;  // the common case every frame: no allocation
  else
    list.push_back({std::string(key), v});
}
}  // namespace

Vec4 Material::getVector(std::string_view param) const { return lookup(vectors_, param, Vec4(0.0f)); }
void Material::setVector(std::string_view param, const Vec4& v) { store(vectors_, param, v); }
bool Material::hasVector(std::string_view param) const { return find(vectors_, param) != nullptr; }
Vec2 Material::getTextureOffset(std::string_view tex) const { return lookup(offsets_, tex, Vec2(0.0f)); }
void Material::setTextureOffset(std::string_view tex, const Vec2& v) { store(offsets_, tex, v); }
// An unset scale reads as 1, not 0, which leaves the texture's size unchanged.
Vec2 Material::getTextureScale(std::string_view tex) const { return lookup(scales_, tex, Vec2(1.0f)); }
void Material::setTextureScale(std::string_view tex, const Vec2& v) { store(scales_, tex, v); }

}  // namespace nb
