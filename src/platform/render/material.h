#pragma once
// Materials: a colour, named 4-vector shader parameters (the world bend "_QOffset"), named texture
// offsets ("_MainTex", which scrolling scenery moves) and an optional procedural texture. Materials
// are shared: every renderer holding the same MaterialPtr sees a change at once, which is how the
// road loop bends the whole world with one parameter.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace nb {

// A procedural texture: RGBA8 pixels made by the content code.
struct Texture {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4
  bool repeat = true;
  bool smooth = true;
  uint64_t version = 1;
  mutable uint32_t gpuHandle = 0;
};
using TexturePtr = std::shared_ptr<Texture>;

enum class BlendMode { Opaque, Alpha, Additive };

class Material {
 public:
  explicit Material(std::string n = "") : name(std::move(n)) {}
  std::string name;
  Vec4 color{1.0f};
  TexturePtr texture;
  BlendMode blend = BlendMode::Opaque;
  bool unlit = false;        // effects and sky: no light, no fog
  bool bend = true;          // takes part in the world bend
  Vec4 emission{0.0f};

  Vec4 getVector(std::string_view param) const;
  void setVector(std::string_view param, const Vec4& v);
  bool hasVector(std::string_view param) const;
  Vec2 getTextureOffset(std::string_view tex) const;
  void setTextureOffset(std::string_view tex, const Vec2& v);
  Vec2 getTextureScale(std::string_view tex) const;
  void setTextureScale(std::string_view tex, const Vec2& v);
  // Named values, in the order they were first set. A material has a handful, set and read every
  // frame (the road loop sets the bend of a dozen materials each frame), so they are a short
  // list looked through by name, which costs less than a tree and allocates nothing once set.
  template <class V>
  struct Named {
    std::string name;
    V value;
  };
  const std::vector<Named<Vec4>>& vectors() const { return vectors_; }

 private:
  std::vector<Named<Vec4>> vectors_;
  std::vector<Named<Vec2>> offsets_;
  std::vector<Named<Vec2>> scales_;
};
using MaterialPtr = std::shared_ptr<Material>;

inline constexpr std::string_view kBendParam = "_QOffset";
inline constexpr std::string_view kMainTex = "_MainTex";

}  // namespace nb
