#pragma once
// The 2D layer drawn over the world: rectangles, the built-in shapes UI sprites name, textured
// images, pies for radial fills, and text in DejaVu Sans baked at the exact pixel size it is drawn
// at, so it stays crisp at any window size. Calls are queued and drawn in order by flush(); once
// the queue has grown, a frame allocates nothing (a new text size bakes its atlas once).
//
// Coordinates are window pixels, origin top-left, y down. Angles are degrees, 0 pointing right,
// 90 up the screen (counter-clockwise as seen).
//
// 3D texts (projectedText) carry the depth of each glyph corner and are depth-tested against the
// world drawn before them, so a building in front of one hides it. Untextured shapes share a
// batch with whatever texture is bound, so the texture changes only between texts of different
// sizes and images.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/camera.h"

namespace nb {

// One baked face at one pixel size: glyph boxes and an 8-bit coverage atlas.
class FontAtlas {
 public:
  struct Glyph {
    float x0, y0, x1, y1;  // quad relative to the pen on the baseline, pixels (y down)
    float u0, v0, u1, v1;
    float advance;
  };
  // Bakes `ttf` at `pixelSize` (the height from the highest ascender to the lowest descender).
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
  bool has(uint32_t codepoint) const;
  float kerning(uint32_t a, uint32_t b) const;
  int atlasSize() const { return side_; }
  const std::vector<uint8_t>& coverage() const { return pixels_; }
  uint32_t texture();  // uploads on first use (needs the GL context)

 private:
  bool ok_ = false;
  int size_ = 0, side_ = 0;
  float ascent_ = 0, descent_ = 0, lineGap_ = 0, scale_ = 0;
  std::vector<uint8_t> pixels_;
  std::vector<Glyph> glyphs_;
  std::vector<uint32_t> codepoints_;  // sorted, parallel to glyphs_
  std::vector<uint8_t> font_;         // kept for kerning
  struct Info;
  std::unique_ptr<Info> info_;
  uint32_t tex_ = 0;
};

// Decodes one UTF-8 code point at `i` and moves `i` past it; a malformed sequence reads as U+FFFD.
uint32_t nextCodepoint(std::string_view s, size_t& i);

// Shapes a UI sprite can name instead of carrying a texture.
enum class Shape : uint8_t { Rect, Rounded, Panel, Circle, Ring, Needle, ArrowLeft, ArrowRight };
// "rounded", "panel", "circle", "ring", "needle", "arrowLeft", "arrowRight"; anything else is Rect.
Shape shapeNamed(std::string_view name);

struct TextStyle {
  float pixelSize = 24.0f;
  Vec4 color{1.0f};
  bool bold = false;
  int hAlign = 0;  // 0 left, 1 centre, 2 right
  int vAlign = 0;  // 0 top, 1 middle, 2 bottom
  float lineSpacing = 1.0f;
  bool wrap = false;
  bool shadow = false;  // a soft dark copy under it, for text over the world
};

class Painter {
 public:
  // Reads the DejaVu faces; without them texts are not drawn (said once in the log).
  Painter();
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;
  bool hasFonts() const { return !regular_.empty(); }

  // Draws only inside `clip` (pixels) until the next setClip; an empty rectangle means no clip.
  void setClip(const PixelRect& clip);
  // Turns what follows by `degrees` about `pivot` until clearRotation().
  void setRotation(const Vec2& pivot, float degrees);
  void clearRotation() { rotating_ = false; }

  void rect(const PixelRect& r, const Vec4& color);
  // A shape or a texture (`tex` from GlRenderer::textureFor, 0 for none) over `r`; `uv` is
  // u0, v0, u1, v1 with v0 the picture's bottom row.
  void image(const PixelRect& r, Shape shape, uint32_t tex, const Vec4& uv, const Vec4& color);
  // The part of the image a pie from `startDeg` sweeping `sweepDeg` shows.
  void pie(const PixelRect& r, Shape shape, uint32_t tex, const Vec4& uv, const Vec4& color, float startDeg,
           float sweepDeg);
  // Text laid out in `box` (wrapped at spaces to its width when style.wrap). Returns its size.
  Vec2 text(std::string_view utf8, const PixelRect& box, const TextStyle& style);
  // Text placed by mapping each glyph's corners (3D texts): `toScreen` maps a point of the text's
  // plane (x right, y down, in pixels of `pixelSize`, the block's anchor point at 0, 0) to the
  // screen in x and y and to OpenGL's depth (-1 near .. 1 far, as the world's projection gives it)
  // in z; the text is depth-tested against the world. anchorH/anchorV pick the anchor (0 left/top,
  // 1 centre, 2 right/bottom); lineAlign aligns the lines against each other.
  template <class F>
  void projectedText(std::string_view utf8, float pixelSize, bool bold, int anchorH, int anchorV, int lineAlign,
                     const Vec4& color, F&& toScreen);
  Vec2 measure(std::string_view utf8, float pixelSize, bool bold);
  // The atlas for a size, baked on first use. A size that appears while an atlas within a quarter
  // of it exists (a text being scaled) gets that one until it has been asked for three frames
  // running; a caller scales by pixelSize / atlas->pixelSize(). At most kMaxAtlases are kept,
  // the longest unused going first. Null without fonts.
  FontAtlas* atlas(float pixelSize, bool bold);
  size_t atlasCount() const { return atlases_.size(); }

  // Draws the queue in order over a `width` x `height` framebuffer and empties it.
  void flush(int width, int height);
  size_t queuedVertices() const { return verts_.size(); }
  // Draw calls of the last flush, and how many of them were depth-tested (3D texts).
  int lastDraws() const { return lastDraws_; }
  int lastDepthTestedDraws() const { return lastDepthDraws_; }

 private:
  struct V {
    float x, y, z, u, v, r, g, b, a;
  };
  struct Line {
    size_t begin, end;
    float width;
  };
  void batch(uint32_t tex, bool depthTested = false);
  V vert(float x, float y, float u, float v, const Vec4& c, float z = 0.0f) const;
  void tri(const V& a, const V& b, const V& c);
  void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Vec4& c);
  // Texture coordinates of a pixel point in r (with the uv rectangle, v flipped to the atlas rows).
  Vec2 uvAt(const PixelRect& r, const Vec4& uv, float x, float y) const;
  void shapeFan(const PixelRect& r, Shape shape, const Vec4& uv, const Vec4& color, float startRad, float sweepRad);
  void layoutLines(std::string_view s, FontAtlas& a, float maxWidth, bool wrap);
  void glyphs(std::string_view s, FontAtlas& a, float k, float x, float baseline, const Vec4& color);
  bool ensureGl();

  std::vector<uint8_t> regular_, bold_;
  struct Entry {
    std::unique_ptr<FontAtlas> atlas;
    uint64_t lastUse = 0;  // frame
  };
  struct Pending {
    uint64_t frame = 0;
    int count = 0;  // consecutive frames the size was asked for
  };
  static constexpr size_t kMaxAtlases = 24;
  std::map<int, Entry> atlases_;  // key: size * 2 + bold
  std::map<int, Pending> pending_;
  uint64_t frame_ = 1;
  std::vector<V> verts_;
  std::vector<Line> lines_;
  struct Cmd {
    uint32_t tex;  // 0: only untextured shapes so far
    PixelRect clip;
    size_t first, count;
    bool depthTested;
  };
  std::vector<Cmd> cmds_;
  PixelRect clip_{};
  bool rotating_ = false;
  Vec2 pivot_{0.0f};
  float cos_ = 1.0f, sin_ = 0.0f;
  uint32_t program_ = 0, vao_ = 0, vbo_ = 0;
  int uScreen_ = -1, uTex_ = -1;
  size_t vboCapacity_ = 0;
  int fbHeight_ = 0;
  bool untextured_ = false;  // the shapes being queued take no texture
  int lastDraws_ = 0, lastDepthDraws_ = 0;
};

template <class F>
void Painter::projectedText(std::string_view s, float pixelSize, bool bold, int anchorH, int anchorV, int lineAlign,
                            const Vec4& color, F&& toScreen) {
  FontAtlas* a = atlas(pixelSize, bold);
  if (!a || s.empty()) return;
  layoutLines(s, *a, 0.0f, false);
  batch(a->texture(), true);
  const float lh = a->lineHeight();
  const float total = lh * static_cast<float>(lines_.size() - 1) + a->ascent() - a->descent();
  float baseline = a->ascent() - total * 0.5f * static_cast<float>(anchorV);
  float maxW = 0.0f;
  for (const Line& l : lines_) maxW = std::max(maxW, l.width);
  for (const Line& l : lines_) {
    float pen = -maxW * 0.5f * static_cast<float>(anchorH) + (maxW - l.width) * 0.5f * static_cast<float>(lineAlign);
    uint32_t prev = 0;
    const std::string_view line = s.substr(l.begin, l.end - l.begin);
    for (size_t i = 0; i < line.size();) {
      const uint32_t cp = nextCodepoint(line, i);
      if (prev) pen += a->kerning(prev, cp);
      const FontAtlas::Glyph& g = a->glyph(cp);
      if (g.x1 > g.x0) {
        const Vec3 p00 = toScreen(Vec2(pen + g.x0, baseline + g.y0)), p10 = toScreen(Vec2(pen + g.x1, baseline + g.y0));
        const Vec3 p11 = toScreen(Vec2(pen + g.x1, baseline + g.y1)), p01 = toScreen(Vec2(pen + g.x0, baseline + g.y1));
        const V a0 = vert(p00.x, p00.y, g.u0, g.v0, color, p00.z), a1 = vert(p10.x, p10.y, g.u1, g.v0, color, p10.z);
        const V a2 = vert(p11.x, p11.y, g.u1, g.v1, color, p11.z), a3 = vert(p01.x, p01.y, g.u0, g.v1, color, p01.z);
        tri(a0, a1, a2);
        tri(a0, a2, a3);
      }
      pen += g.advance;
      prev = cp;
    }
    baseline += lh;
  }
}

}  // namespace nb
