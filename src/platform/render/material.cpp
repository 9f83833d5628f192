#include "material.h"

namespace nb {

namespace {
template <class Map, class V>
V lookup(const Map& m, std::string_view key, const V& fallback) {
  auto it = m.find(key);
  return it == m.end() ? fallback : it->second;
}
template <class Map, class V>
void store(Map& m, std::string_view key, const V& v) {
  auto it = m.find(key);
  if (it != m.end())
    it->second = v;  // the common case every frame: no allocation
  else
    m.emplace(std::string(key), v);
}
}  // namespace

Vec4 Material::getVector(std::string_view param) const { return lookup(vectors_, param, Vec4(0.0f)); }
void Material::setVector(std::string_view param, const Vec4& v) { store(vectors_, param, v); }
bool Material::hasVector(std::string_view param) const { return vectors_.find(param) != vectors_.end(); }
Vec2 Material::getTextureOffset(std::string_view tex) const { return lookup(offsets_, tex, Vec2(0.0f)); }
void Material::setTextureOffset(std::string_view tex, const Vec2& v) { store(offsets_, tex, v); }
Vec2 Material::getTextureScale(std::string_view tex) const { return lookup(scales_, tex, Vec2(1.0f)); }
void Material::setTextureScale(std::string_view tex, const Vec2& v) { store(scales_, tex, v); }

}  // namespace nb
