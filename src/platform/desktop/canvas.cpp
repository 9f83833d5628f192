/*
 * Collects 2D shapes and text as coloured triangles and draws them with OpenGL in one flush. Shape
 * calls append to verts_ and extend the last entry of cmds_, or start a new one when the texture
 * changes, so later calls paint over earlier ones. Text takes its glyphs from a FontAtlas per
 * pixel size and weight, baked on the CPU at first use and uploaded when its texture is first
 * asked for. Both text and flush therefore need a current GL context, while measure does not.
 * flush leaves both lists empty for the next frame.
 */
#include "canvas.h"

#include <epoxy/gl.h>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"

namespace nb {

namespace {

const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// An unreadable file gives an empty vector, which Canvas takes as a missing font.
std::vector<uint8_t> readFile(const char* path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The code points baked: ASCII, Latin-1 and the few signs the game's texts and hints use.
struct Range {
  // Covers first up to first + count - 1: {32, 95} is U+0020 to U+007E.
  uint32_t first, count;
};
// Keep these ascending and without overlap, because glyph() does a binary search over them. The
// first range must keep '?', the fallback glyph.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2013, 2}, {0x2018, 4}, {0x201C, 4}, {0x2022, 1}, {0x2026, 1},
                             {0x2190, 4}, {0x2605, 2}, {0x2713, 1}, {0xFFFD, 1}};

// Takes pixels with y pointing down. On an 800 x 600 screen, (0, 0) maps to (-1, 1) and (400, 150)
// to (0, 0.5).
const char* kVS = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor;
}
)";
const char* kFS = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 outColor;
void main() { outColor = texture(uTex, vUv) * vColor; }
)";

// Compile errors only fill err; a shader that did not compile makes the link fail, and that is
// where 0 is returned.
GLuint build(std::string& err) {
  auto sh = [&](GLenum t, const char* src) {
    GLuint s = glCreateShader(t);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
      char b[1024];
      glGetShaderInfoLog(s, sizeof b, nullptr, b);
      err = b;
    }
    return s;
  };
  GLuint v = sh(GL_VERTEX_SHADER, kVS), f = sh(GL_FRAGMENT_SHADER, kFS);
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are merely marked for deletion here and go away together with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

}  // namespace

// Needs i < s.size(). At least one byte is consumed on every call, so loops over malformed text
// still end.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra = 0;
  uint32_t cp = 0;
  // The lead byte tells how many continuation bytes follow, each adding six bits. For C3 A9, 0x03
  // shifted left by six plus 0x29 gives U+00E9.
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int k = 0; k < extra; ++k) {
    // The offending byte is not consumed, so decoding resumes on it: C3 41 yields U+FFFD and then
    // 'A'.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return cp;
}

// --- FontAtlas ---------------------------------------------------------------------------------

struct FontAtlas::Info {
  stbtt_fontinfo font;
};

FontAtlas::FontAtlas(const std::vector<uint8_t>& ttf, int pixelSize) : size_(std::max(pixelSize, 4)), font_(ttf) {
  info_ = std::make_unique<Info>();
  // The font info keeps pointing into font_, which kerning() reads later, so those bytes must live
  // as long as the atlas. A font that fails here leaves the atlas not ok, and Canvas::atlas then
  // returns null.
  if (font_.empty() || !stbtt_InitFont(&info_->font, font_.data(), stbtt_GetFontOffsetForIndex(font_.data(), 0))) return;
  // Converts font units to pixels so that ascent to descent spans size_. With 1900 and -500 units
  // at size 24 the scale is 0.01, giving 19 and -5; descent_ stays negative.
  scale_ = stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(size_));
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info_->font, &asc, &desc, &gap);
  ascent_ = static_cast<float>(asc) * scale_;
  descent_ = static_cast<float>(desc) * scale_;
  lineGap_ = static_cast<float>(gap) * scale_;

  size_t total = 0;
  for (const Range& r : kRanges) total += r.count;
  // One flat array for all ranges, sized up front because each pack range keeps a pointer into it.
  std::vector<stbtt_packedchar> packed(total);
  std::vector<stbtt_pack_range> ranges;
  size_t off = 0;
  for (const Range& r : kRanges) {
    stbtt_pack_range pr{};
    pr.font_size = static_cast<float>(size_);
    pr.first_unicode_codepoint_in_range = static_cast<int>(r.first);
    pr.num_chars = static_cast<int>(r.count);
    pr.chardata_for_range = packed.data() + off;
    ranges.push_back(pr);
    off += r.count;
  }
  // The smallest square power of two that holds them.
  for (int side = 128; side <= 4096 && !ok_; side *= 2) {
    // Each attempt starts from a cleared bitmap, as a failed one may have left glyphs behind.
    pixels_.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
    stbtt_pack_context pc;
    // One pixel of padding keeps linear filtering from picking up a neighbouring glyph.
    if (!stbtt_PackBegin(&pc, pixels_.data(), side, side, 0, 1, nullptr)) break;
    // Small sizes are baked at double horizontal resolution, which helps glyphs that land between
    // pixels.
    stbtt_PackSetOversampling(&pc, size_ < 36 ? 2 : 1, 1);
    const int done = stbtt_PackFontRanges(&pc, font_.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pc);
    // Zero means some glyph did not fit, and the next larger side is tried.
    if (done) {
      aw_ = ah_ = side;
      ok_ = true;
    }
  }
  if (!ok_) return;
  off = 0;
  for (const Range& r : kRanges)
    for (uint32_t k = 0; k < r.count; ++k, ++off) {
      // Starting each glyph at zero makes its quad relative to the pen on the baseline, so text()
      // only has to add the pen position.
      float px = 0, py = 0;
      stbtt_aligned_quad q;
      stbtt_GetPackedQuad(packed.data(), aw_, ah_, static_cast<int>(off), &px, &py, &q, 0);
      codepoints_.push_back(r.first + k);
      glyphs_.push_back({q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, packed[off].xadvance});
    }
  // Ranges are listed in increasing order, so codepoints_ is sorted.
}

FontAtlas::~FontAtlas() {
  if (tex_) glDeleteTextures(1, &tex_);
}

// Needs an atlas that is ok. codepoints_ and glyphs_ share their indices; a code point that was
// not baked, such as a tab, shows as '?'.
const FontAtlas::Glyph& FontAtlas::glyph(uint32_t cp) const {
  auto it = std::lower_bound(codepoints_.begin(), codepoints_.end(), cp);
  if (it == codepoints_.end() || *it != cp) it = std::lower_bound(codepoints_.begin(), codepoints_.end(), uint32_t('?'));
  return glyphs_[static_cast<size_t>(it - codepoints_.begin())];
}

float FontAtlas::kerning(uint32_t a, uint32_t b) const {
  if (!ok_) return 0.0f;
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(a), static_cast<int>(b))) * scale_;
}

// Uploads on the first call only, and that call leaves the atlas bound to the active texture unit.
uint32_t FontAtlas::texture() {
  if (!ok_) return 0;
  if (!tex_) {
    glGenTextures(1, &tex_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, aw_, ah_, 0, GL_RED, GL_UNSIGNED_BYTE, pixels_.data());
    // The default minifying filter wants mipmaps, and none are uploaded; without this the texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampled as white with the coverage as alpha, so text and images share one shader.
    const GLint swz[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swz);
  }
  return tex_;
}

// --- Canvas ------------------------------------------------------------------------------------

Canvas::Canvas() {
  regular_ = readFile(kRegularFont);
  bold_ = readFile(kBoldFont);
  // Missing bold falls back to regular. Missing regular turns off all text, bold included, because
  // atlas() checks regular_ alone.
  if (bold_.empty()) bold_ = regular_;
  if (regular_.empty()) Log::errorf("text: {} is missing (install fonts-dejavu-core); texts are not drawn", kRegularFont);
  // Room for 2048 quads of six vertices before the vector has to grow.
  verts_.reserve(6 * 2048);
  cmds_.reserve(256);
}

Canvas::~Canvas() {
  // The atlases delete their textures too, so the GL context must still be current here.
  atlases_.clear();
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (white_) glDeleteTextures(1, &white_);
  if (program_) glDeleteProgram(program_);
}

// Sizes are rounded to whole pixels and limited to 4..400. An atlas that failed stays in the map,
// so baking is not retried on every call.
FontAtlas* Canvas::atlas(float pixelSize, bool bold) {
  if (regular_.empty()) return nullptr;
  const int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 400);
  // Weight goes in the lowest bit: size 18 is key 36 in regular and 37 in bold.
  const int key = px * 2 + (bold ? 1 : 0);
  auto it = atlases_.find(key);
  if (it == atlases_.end()) it = atlases_.emplace(key, std::make_unique<FontAtlas>(bold ? bold_ : regular_, px)).first;
  return it->second->ok() ? it->second.get() : nullptr;
}

bool Canvas::ensureGl() {
  // program_ doubles as the "already set up" mark. It remains 0 after a failed build, so the next
  // flush with vertices tries again.
  if (program_) return true;
  std::string err;
  program_ = build(err);
  if (!program_) {
    Log::errorf("canvas: shader failed: {}", err);
    return false;
  }
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  uTex_ = glGetUniformLocation(program_, "uTex");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  // Vertices are interleaved floats: position at float 0, texture coordinates at 2, colour at 4.
  // The attribute numbers match the locations in kVS.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(2 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(4 * sizeof(float)));
  glBindVertexArray(0);
  // A single white texel, bound for texture 0, so that plain shapes come out in their vertex
  // colour from the same shader.
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  const uint8_t w[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, w);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return true;
}

// Merges only with the last command, which preserves paint order: rectangle, text, rectangle makes
// three commands even though two share a texture.
void Canvas::batch(uint32_t tex) {
  if (cmds_.empty() || cmds_.back().tex != tex) cmds_.push_back({tex, verts_.size(), 0});
}

// Needs a preceding batch() call, since the vertices are counted on the last command.
void Canvas::tri(const V& a, const V& b, const V& c) {
  verts_.push_back(a);
  verts_.push_back(b);
  verts_.push_back(c);
  cmds_.back().count += 3;
}

void Canvas::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Vec4& c) {
  const V a{x0, y0, u0, v0, c.r, c.g, c.b, c.a}, b{x1, y0, u1, v0, c.r, c.g, c.b, c.a};
  const V d{x1, y1, u1, v1, c.r, c.g, c.b, c.a}, e{x0, y1, u0, v1, c.r, c.g, c.b, c.a};
  // Corners run clockwise from the top left, and both triangles share the diagonal from a to d.
  tri(a, b, d);
  tri(a, d, e);
}

void Canvas::rect(float x, float y, float w, float h, const Vec4& color) { image(x, y, w, h, 0, {0, 0, 1, 1}, color); }

void Canvas::image(float x, float y, float w, float h, uint32_t tex, const Vec4& uv, const Vec4& c, FillMethod method,
                   float fill) {
  fill = clamp01(fill);
  // Returns before batch(), so an invisible image leaves no empty command.
  if (fill <= 0.0f || w <= 0.0f || h <= 0.0f) return;
  batch(tex);
  const float u0 = uv.x, v0 = uv.y, u1 = uv.z, v1 = uv.w;
  switch (method) {
    case FillMethod::None:
      quad(x, y, x + w, y + h, u0, v0, u1, v1, c);
      break;
    case FillMethod::Horizontal:
      // Width and texture range shrink together, so the image is cropped and not squeezed: at fill
      // 0.25, 200 pixels become 50 showing the first quarter.
      quad(x, y, x + w * fill, y + h, u0, v0, u0 + (u1 - u0) * fill, v1, c);
      break;
    case FillMethod::Vertical:  // fills from the bottom up
      // At fill 0.3 and height 100, the quad starts 70 pixels down and 0.7 of the way through the
      // texture range.
      quad(x, y + h * (1.0f - fill), x + w, y + h, u0, v0 + (v1 - v0) * (1.0f - fill), u1, v1, c);
      break;
    case FillMethod::Radial360: {
      // A fan from the centre, clockwise from the top, cut at fill * 360 degrees.
      const float cx = x + w * 0.5f, cy = y + h * 0.5f;
      auto vert = [&](float px, float py) {
        const float tu = (px - x) / w, tv = (py - y) / h;
        return V{px, py, u0 + (u1 - u0) * tu, v0 + (v1 - v0) * tv, c.r, c.g, c.b, c.a};
      };
      // A point on the rectangle's edge at angle a (0 = up, clockwise).
      auto edge = [&](float a) {
        const float dx = std::sin(a), dy = -std::cos(a);
        // Stretches the direction until it meets the nearer side. In a 100 x 50 rectangle,
        // pointing right gives s = 50, exactly the right edge.
        const float s = 1.0f / std::max(std::fabs(dx) / (w * 0.5f), std::fabs(dy) / (h * 0.5f));
        return vert(cx + dx * s, cy + dy * s);
      };
      const int steps = 32;
      const float end = fill * 2.0f * kPi;
      const V centre = vert(cx, cy);
      for (int i = 0; i < steps; ++i) {
        // The slice count is fixed, so a smaller fill gets narrower slices: 5.625 degrees each at
        // fill 0.5.
        const float a0 = end * static_cast<float>(i) / steps, a1 = end * static_cast<float>(i + 1) / steps;
        tri(centre, edge(a0), edge(a1));
      }
      break;
    }
  }
}

void Canvas::roundedRect(float x, float y, float w, float h, float r, const Vec4& c) {
  // Opposite corners may not overlap: a height of 20 limits a radius of 50 to 10, giving round
  // ends.
  r = std::min({r, w * 0.5f, h * 0.5f});
  if (r < 0.5f) {
    rect(x, y, w, h, c);
    return;
  }
  batch(0);
  // A full-height middle and two side strips that stop at the corners. The pieces do not overlap,
  // as a translucent colour would blend twice there.
  quad(x + r, y, x + w - r, y + h, 0, 0, 1, 1, c);
  quad(x, y + r, x + r, y + h - r, 0, 0, 1, 1, c);
  quad(x + w - r, y + r, x + w, y + h - r, 0, 0, 1, 1, c);
  const int steps = 6;
  const Vec2 centres[4] = {{x + r, y + r}, {x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}};
  for (int k = 0; k < 4; ++k) {
    // With y pointing down, angle pi is left and 1.5 pi is up, so the first quarter turn rounds
    // the top left corner. Each later corner starts a quarter turn on, in the order of centres.
    const float base = kPi + static_cast<float>(k) * kPi * 0.5f;
    for (int i = 0; i < steps; ++i) {
      const float a0 = base + kPi * 0.5f * static_cast<float>(i) / steps;
      const float a1 = base + kPi * 0.5f * static_cast<float>(i + 1) / steps;
      const V m{centres[k].x, centres[k].y, 0, 0, c.r, c.g, c.b, c.a};
      const V p0{centres[k].x + std::cos(a0) * r, centres[k].y + std::sin(a0) * r, 0, 0, c.r, c.g, c.b, c.a};
      const V p1{centres[k].x + std::cos(a1) * r, centres[k].y + std::sin(a1) * r, 0, 0, c.r, c.g, c.b, c.a};
      tri(m, p0, p1);
    }
  }
}

// Width is that of the widest line. Control characters other than a newline are measured as '?',
// just as text() draws them.
Vec2 Canvas::measure(std::string_view s, float pixelSize, bool bold) {
  FontAtlas* a = atlas(pixelSize, bold);
  if (!a || s.empty()) return Vec2(0.0f);
  float w = 0.0f, line = 0.0f;
  int lines = 1;
  uint32_t prev = 0;
  for (size_t i = 0; i < s.size();) {
    const uint32_t cp = nextCodepoint(s, i);
    if (cp == '\n') {
      w = std::max(w, line);
      line = 0.0f;
      // Forgetting the previous character prevents kerning across a line break.
      prev = 0;
      ++lines;
      continue;
    }
    if (prev) line += a->kerning(prev, cp);
    line += a->glyph(cp).advance;
    prev = cp;
  }
  w = std::max(w, line);
  // Descent is negative, so subtracting it adds height. With ascent 19, descent -5 and line height
  // 24, two lines measure 24 + 19 + 5 = 48.
  return {w, a->lineHeight() * static_cast<float>(lines - 1) + a->ascent() - a->descent()};
}

Vec2 Canvas::text(std::string_view s, float x, float y, float pixelSize, const Vec4& color, bool bold, TextAlign align) {
  FontAtlas* a = atlas(pixelSize, bold);
  if (!a || s.empty()) return Vec2(0.0f);
  // One batch serves the whole string, since all its glyphs share an atlas.
  batch(a->texture() ? a->texture() : 0);
  const Vec2 size = measure(s, pixelSize, bold);
  // The given y is the top of the text, while glyphs hang on the baseline; rounding puts that on a
  // whole pixel.
  float penY = std::round(y + a->ascent());
  size_t lineStart = 0;
  // The <= admits the empty line after a trailing newline. After the last line, lineStart becomes
  // size + 1 and ends the loop.
  while (lineStart <= s.size()) {
    size_t lineEnd = s.find('\n', lineStart);
    if (lineEnd == std::string_view::npos) lineEnd = s.size();
    const std::string_view line = s.substr(lineStart, lineEnd - lineStart);
    // Each line is aligned on its own, with x as the anchor: for x = 100 and a width of 40,
    // centred text starts at 80 and right-aligned at 60.
    const float lw = measure(line, pixelSize, bold).x;
    float penX = x;
    if (align == TextAlign::Center) penX = x - lw * 0.5f;
    else if (align == TextAlign::Right) penX = x - lw;
    penX = std::round(penX);
    uint32_t prev = 0;
    for (size_t i = 0; i < line.size();) {
      const uint32_t cp = nextCodepoint(line, i);
      if (prev) penX += a->kerning(prev, cp);
      const FontAtlas::Glyph& g = a->glyph(cp);
      // Glyphs without width, such as the space, add no quad but still move the pen.
      if (g.x1 > g.x0) quad(penX + g.x0, penY + g.y0, penX + g.x1, penY + g.y1, g.u0, g.v0, g.u1, g.v1, color);
      penX += g.advance;
      prev = cp;
    }
    penY += std::round(a->lineHeight());
    lineStart = lineEnd + 1;
  }
  return size;
}

void Canvas::flush(int width, int height) {
  // Commands can exist without vertices, for example after a text made only of spaces.
  if (verts_.empty()) {
    cmds_.clear();
    return;
  }
  // What was collected is dropped when the shader is unavailable, or the lists would grow with
  // every frame.
  if (!ensureGl()) {
    verts_.clear();
    cmds_.clear();
    return;
  }
  glUseProgram(program_);
  // The size must be in the units the shapes were given in. The minimum of 1 avoids a division by
  // zero in the shader.
  glUniform2f(uScreen_, static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const size_t bytes = verts_.size() * sizeof(V);
  if (bytes > vboCapacity_) {
    // Grows at least twofold and never shrinks, so reallocations become rare; a capacity of 64 KB
    // that must hold 70 KB becomes 128 KB.
    vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts_.data());
  // Paint order alone decides what is on top. Depth testing and culling stay off afterwards, so
  // later 3D drawing has to enable them itself.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha uses its own factors so that coverage adds up: half-transparent over opaque gives 0.5 +
  // 0.5 = 1, where GL_SRC_ALPHA would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const Cmd& c : cmds_) {
    glBindTexture(GL_TEXTURE_2D, c.tex ? c.tex : white_);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
  }
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  verts_.clear();
  cmds_.clear();
}

}  // namespace nb
