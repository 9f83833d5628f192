#pragma once
// The 2D layer drawn over the world: solid and textured rectangles (with fill amounts for the
// countdown ring and bars), and text in DejaVu Sans baked at the exact pixel size it is drawn at,
// so it stays crisp at any window size. Calls are batched and drawn in order by flush(); after the
// first frames nothing is allocated (a new text size bakes its atlas once).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/material.h"

namespace nb {

class GlRenderer;

enum class TextAlign { Left, Center, Right };

// How an image is cut by its fill amount (as the UI model's filled images are).
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// One baked face at one pixel size: glyph boxes and an 8-bit coverage texture.
class FontAtlas {
 public:
  struct Glyph {
    float x0, y0, x1, y1;  // quad relative to the pen on the baseline, pixels (y down)
    float u0, v0, u1, v1;
    float advance;
  };
  // Bakes `ttf` at `pixelSize`; ok() is false when the data is not a font.
  FontAtlas(const std::vector<uint8_t>& ttf, int pixelSize);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  bool ok() const { return ok_; }
  int pixelSize() const { return size_; }
  float ascent() const { return ascent_; }
  float descent() const { return descent_; }  // negative
  float lineHeight() const { return ascent_ - descent_ + lineGap_; }
  // The glyph of a code point ('?' for one the atlas lacks).
  const Glyph& glyph(uint32_t codepoint) const;
  float kerning(uint32_t a, uint32_t b) const;
  int atlasWidth() const { return aw_; }
  int atlasHeight() const { return ah_; }
  const std::vector<uint8_t>& coverage() const { return pixels_; }
  uint32_t texture();  // uploads on first use (needs a GL context)

 private:
  bool ok_ = false;
  int size_ = 0, aw_ = 0, ah_ = 0;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0, scale_ = 0;
  std::vector<uint8_t> pixels_;
  std::vector<Glyph> glyphs_;
  std::vector<uint32_t> codepoints_;  // sorted, parallel to glyphs_
  std::vector<uint8_t> font_;         // kept for kerning
  struct Info;
  std::unique_ptr<Info> info_;
  uint32_t tex_ = 0;
};

// Decodes UTF-8 (invalid bytes read as U+FFFD); `i` moves past the code point.
uint32_t nextCodepoint(std::string_view s, size_t& i);

class Canvas {
 public:
  // Loads the DejaVu faces; without them text is not drawn (logged once).
  Canvas();
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  bool hasFonts() const { return !regular_.empty(); }

  // GL objects are made on the first flush (so a Canvas can measure without a context).
  void rect(float x, float y, float w, float h, const Vec4& color);
  // An image: `tex` from GlRenderer::textureFor (0: a solid rectangle), uv rectangle, tint, and
  // the part shown by `fill` (0..1) along `method` (radial starts at the top, clockwise).
  void image(float x, float y, float w, float h, uint32_t tex, const Vec4& uv, const Vec4& color,
             FillMethod method = FillMethod::None, float fill = 1.0f);
  // A rectangle with rounded corners (panels and buttons), with an optional border.
  void roundedRect(float x, float y, float w, float h, float radius, const Vec4& color);
  // Text whose first line's top is at y; returns its size. Lines split at '\n'.
  Vec2 text(std::string_view utf8, float x, float y, float pixelSize, const Vec4& color, bool bold = false,
            TextAlign align = TextAlign::Left);
  Vec2 measure(std::string_view utf8, float pixelSize, bool bold = false);
  // The atlas text of that size uses (baked on first use); null without fonts.
  FontAtlas* atlas(float pixelSize, bool bold);

  // Draws everything queued, in order, over a `width` x `height` framebuffer, and empties the queue.
  void flush(int width, int height);
  size_t queuedVertices() const { return verts_.size(); }

 private:
  struct V {
    float x, y, u, v, r, g, b, a;
  };
  void batch(uint32_t tex);
  void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Vec4& c);
  void tri(const V& a, const V& b, const V& c);
  bool ensureGl();

  std::vector<uint8_t> regular_, bold_;
  std::map<int, std::unique_ptr<FontAtlas>> atlases_;  // key: size * 2 + bold
  std::vector<V> verts_;
  struct Cmd {
    uint32_t tex;
    size_t first, count;
  };
  std::vector<Cmd> cmds_;
  uint32_t program_ = 0, vao_ = 0, vbo_ = 0, white_ = 0;
  int uScreen_ = -1, uTex_ = -1;
  size_t vboCapacity_ = 0;
};

}  // namespace nb
