/*
 * Gathers 2D shapes and text as coloured triangles in pixel coordinates and sends them to OpenGL
 * when flush() runs. Drawing calls go through batch(), which opens or extends a run of vertices
 * sharing clip, texture and depth mode, and then through vert() and tri(), which fill that run.
 * Clip and rotation are read as vertices are added, so they must be set before the shapes they
 * apply to. Text first picks a baked FontAtlas, is split into lines in the atlas's own pixels, and
 * becomes one quad per visible glyph. flush() replays the runs in order, empties them and advances
 * the frame count by which atlases age.
 */
#include "painter.h"

#include <epoxy/gl.h>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <iterator>

#include "gl_program.h"
#include "platform/core/log.h"

namespace nb {

namespace {

const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::vector<uint8_t> readFile(const char* path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return {};
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The code points baked: ASCII, Latin-1 and the few signs the game's texts and hints use. Listed in
// increasing order.
struct Range {
  uint32_t first, count;
};
// The order matters: codepoints_ is filled from this table and then searched by bisection. The
// first range runs from 32 to 126 and so holds '?', which glyph() falls back on.
constexpr Range kRanges[] = {{32, 95}, {160, 96}, {0x2013, 2}, {0x2018, 4}, {0x201C, 4}, {0x2022, 1}, {0x2026, 1},
                             {0x2190, 4}, {0x2605, 2}, {0x2713, 1}, {0xFFFD, 1}};

// Pixels to clip space; z is the depth of a 3D text's corner (2D shapes are not depth-tested).
const char* kVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, aPos.z, 1.0);
  vUv = aUv;
  vColor = aColor;
}
)";
// Untextured shapes carry a texture coordinate below -2 and skip the texture (the same for every
// pixel of a triangle, so the lookup's derivatives stay defined).
const char* kFS = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 outColor;
void main() {
  if (vUv.x < -2.0) {
    outColor = vColor;
  } else {
    outColor = texture(uTex, vUv) * vColor;
  }
}
)";
// Any value below the shader's limit of -2 would do; real texture coordinates stay far above it.
constexpr float kNoTexture = -4.0f;

GLuint buildProgram(std::string& err) { return linkProgram(kVS, kFS, err); }

// Exact comparison is enough: a clip that differs at all just starts a new batch.
bool sameRect(const PixelRect& a, const PixelRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

// Decodes one UTF-8 sequence at i, which must be below s.size(), and moves i past it. At least one
// byte is consumed, so callers' loops end. E2 80 A6 gives 2, then 0x80, then 0x2026.
uint32_t nextCodepoint(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i++]);
  if (b0 < 0x80) return b0;
  int extra;
  uint32_t cp;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1Fu;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0Fu;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07u;
  } else {
    return 0xFFFD;  // a stray continuation byte or an invalid lead
  }
  for (int k = 0; k < extra; ++k) {
    // i stays on the byte that broke the sequence, so an ordinary character after a cut-off one is
    // still read on the next call.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3Fu);
  }
  return cp;
}

// Unknown names, the empty one included, fall back to a plain rectangle.
Shape shapeNamed(std::string_view n) {
  if (n == "rounded") return Shape::Rounded;
  if (n == "panel") return Shape::Panel;
  if (n == "circle") return Shape::Circle;
  if (n == "ring") return Shape::Ring;
  if (n == "needle") return Shape::Needle;
  if (n == "arrowLeft") return Shape::ArrowLeft;
  if (n == "arrowRight") return Shape::ArrowRight;
  return Shape::Rect;
}

// --- FontAtlas ---------------------------------------------------------------------------------

struct FontAtlas::Info {
  // stb_truetype keeps a pointer to the font bytes here, not a copy, so font_ must stay in place
  // for as long as kerning() may be called.
  stbtt_fontinfo font;
};

// Bakes all of kRanges into one bitmap and notes where each glyph landed. An unreadable font or
// one that does not fit leaves ok_ unset, and callers must check ok() before asking for glyphs.
FontAtlas::FontAtlas(const std::vector<uint8_t>& ttf, int pixelSize) : size_(std::max(pixelSize, 4)), font_(ttf) {
  info_ = std::make_unique<Info>();
  if (font_.empty() || !stbtt_InitFont(&info_->font, font_.data(), stbtt_GetFontOffsetForIndex(font_.data(), 0))) return;
  scale_ = stbtt_ScaleForPixelHeight(&info_->font, static_cast<float>(size_));
  int asc = 0, desc = 0, gap = 0;
  stbtt_GetFontVMetrics(&info_->font, &asc, &desc, &gap);
  ascent_ = static_cast<float>(asc) * scale_;
  descent_ = static_cast<float>(desc) * scale_;
  lineGap_ = static_cast<float>(gap) * scale_;

  size_t total = 0;
  for (const Range& r : kRanges) total += r.count;
  // One flat array serves all ranges; each range gets a pointer into it, so it must not be resized
  // before the quads are read below.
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
  // The smallest power-of-two square that holds them.
  for (int side = 128; side <= 4096 && !ok_; side *= 2) {
    // Each try starts on a blank bitmap, since a failed one may have left some glyphs behind.
    pixels_.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
    stbtt_pack_context pc;
    // The one pixel of padding keeps linear filtering from picking up a neighbouring glyph's edge.
    if (!stbtt_PackBegin(&pc, pixels_.data(), side, side, 0, 1, nullptr)) break;
    // Small sizes are baked at double horizontal resolution, which keeps them smoother at
    // fractional positions; the packed quads allow for it, so drawing code need not.
    stbtt_PackSetOversampling(&pc, size_ < 40 ? 2 : 1, 1);
    const int done = stbtt_PackFontRanges(&pc, font_.data(), 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&pc);
    if (done) {
      side_ = side;
      ok_ = true;
    }
  }
  if (!ok_) return;
  off = 0;
  for (const Range& r : kRanges)
    for (uint32_t k = 0; k < r.count; ++k, ++off) {
      // The pen starts from zero for each glyph, so the stored corners are offsets from the pen
      // and the baseline, with negative y above the baseline.
      float px = 0, py = 0;
      stbtt_aligned_quad q;
      stbtt_GetPackedQuad(packed.data(), side_, side_, static_cast<int>(off), &px, &py, &q, 0);
      // codepoints_ and glyphs_ grow together: a position found in one is the index into the
      // other.
      codepoints_.push_back(r.first + k);
      glyphs_.push_back({q.x0, q.y0, q.x1, q.y1, q.s0, q.t0, q.s1, q.t1, packed[off].xadvance});
    }
}

FontAtlas::~FontAtlas() {
  // Needs the GL context to be current if the texture was ever created.
  if (tex_) glDeleteTextures(1, &tex_);
}

bool FontAtlas::has(uint32_t cp) const { return std::binary_search(codepoints_.begin(), codepoints_.end(), cp); }

// Code points that were not baked are drawn as '?'. Valid only on an atlas that is ok(), as
// otherwise there is no glyph to refer to.
const FontAtlas::Glyph& FontAtlas::glyph(uint32_t cp) const {
  auto it = std::lower_bound(codepoints_.begin(), codepoints_.end(), cp);
  if (it == codepoints_.end() || *it != cp) it = std::lower_bound(codepoints_.begin(), codepoints_.end(), uint32_t('?'));
  return glyphs_[static_cast<size_t>(it - codepoints_.begin())];
}

// The font gives kerning in its own units; scale_ turns it into pixels of this atlas.
float FontAtlas::kerning(uint32_t a, uint32_t b) const {
  if (!ok_) return 0.0f;
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&info_->font, static_cast<int>(a), static_cast<int>(b))) * scale_;
}

// Uploads on first use, so an atlas can be baked and measured without GL. Creation leaves the
// texture bound; flush() asks GL for the current binding and so is not misled.
uint32_t FontAtlas::texture() {
  if (!ok_) return 0;
  if (!tex_) {
    glGenTextures(1, &tex_);
    glBindTexture(GL_TEXTURE_2D, tex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, side_, side_, 0, GL_RED, GL_UNSIGNED_BYTE, pixels_.data());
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

// --- Painter -----------------------------------------------------------------------------------

Painter::Painter() {
  regular_ = readFile(kRegularFont);
  bold_ = readFile(kBoldFont);
  // Without the bold file, bold text uses the regular face. Without the regular file atlas()
  // returns null, so bold text is not drawn either.
  if (bold_.empty()) bold_ = regular_;
  if (regular_.empty()) Log::errorf("text: {} is missing (install fonts-dejavu-core); texts are not drawn", kRegularFont);
  verts_.reserve(6 * 4096);
  cmds_.reserve(512);
  lines_.reserve(32);
}

Painter::~Painter() {
  // Each atlas deletes its own texture, so this too must run while the GL context exists.
  atlases_.clear();
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (program_) glDeleteProgram(program_);
}

// Finds or bakes the atlas for a size and weight. The pointer belongs to atlases_, and a later
// call may evict it, so it must not be kept. Its pixel size can differ from the one asked for, so
// callers scale by the ratio.
FontAtlas* Painter::atlas(float pixelSize, bool bold) {
  if (regular_.empty()) return nullptr;
  const int px = std::clamp(static_cast<int>(std::lround(pixelSize)), 4, 300);
  // Size and weight share one key, the weight in the lowest bit: 24 pixels bold is 49, from which
  // k / 2 gives 24 and k & 1 gives bold.
  const int key = px * 2 + (bold ? 1 : 0);
  auto it = atlases_.find(key);
  if (it != atlases_.end()) {
    it->second.lastUse = frame_;
    // A failed bake stays in the map, so it is not repeated on every call.
    return it->second.atlas->ok() ? it->second.atlas.get() : nullptr;
  }
  // A size seen for the first time while a near one is baked (a text being scaled by a tween):
  // draw with the near one, scaled, and bake this size only once it has held for a few frames.
  Entry* nearest = nullptr;
  int nearestGap = 1 << 30;
  for (auto& [k, e] : atlases_)
    if ((k & 1) == (bold ? 1 : 0) && e.atlas->ok() && std::abs(k / 2 - px) < nearestGap) {
      nearestGap = std::abs(k / 2 - px);
      nearest = &e;
    }
  Pending& p = pending_[key];
  // Counts consecutive frames, however many texts ask within one. A size wanted in frames 10, 11
  // and 12 reaches 3 and is baked in the last; a skipped frame starts again at 1.
  p.count = p.frame == frame_ ? p.count : (p.frame + 1 == frame_ ? p.count + 1 : 1);
  p.frame = frame_;
  // Near means within a quarter of the wanted size: for 40 pixels, an atlas from 30 to 50. With
  // none that close, the size is baked at once.
  if (nearest && nearestGap * 4 <= px && p.count < 3) {
    nearest->lastUse = frame_;
    return nearest->atlas.get();
  }
  pending_.erase(key);
  if (atlases_.size() >= kMaxAtlases) {
    // Forget the one unused for longest.
    auto oldest = atlases_.begin();
    for (auto e = atlases_.begin(); e != atlases_.end(); ++e)
      if (e->second.lastUse < oldest->second.lastUse) oldest = e;
    atlases_.erase(oldest);
  }
  Entry& e = atlases_[key];
  e.atlas = std::make_unique<FontAtlas>(bold ? bold_ : regular_, px);
  e.lastUse = frame_;
  return e.atlas->ok() ? e.atlas.get() : nullptr;
}

// Runs at the first flush that has something to draw. On failure program_ stays 0, so a later
// flush tries again.
bool Painter::ensureGl() {
  if (program_) return true;
  std::string err;
  program_ = buildProgram(err);
  if (!program_) {
    Log::errorf("painter: shader failed: {}", err);
    return false;
  }
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  uTex_ = glGetUniformLocation(program_, "uTex");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glEnableVertexAttribArray(0);
  // The attribute numbers match the layout locations in kVS. The vertex array remembers these
  // pointers along with the buffer, so flush() need not set them again.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, r)));
  glBindVertexArray(0);
  return true;
}

// Applies to shapes added from now on. A clip without positive width and height means no clipping.
void Painter::setClip(const PixelRect& clip) { clip_ = clip; }

void Painter::setRotation(const Vec2& pivot, float degrees) {
  rotating_ = degrees != 0.0f;
  pivot_ = pivot;
  // Counter-clockwise on a y-down screen.
  cos_ = std::cos(degrees * kDeg2Rad);
  sin_ = std::sin(degrees * kDeg2Rad);
}

// Must be called before vert() and tri(): it sets untextured_, which vert() reads, and makes sure
// there is a command for tri() to count into. Only the last command can be joined, since joining
// an older one would change the painting order.
void Painter::batch(uint32_t tex, bool depthTested) {
  untextured_ = tex == 0;
  if (!cmds_.empty()) {
    Cmd& c = cmds_.back();
    // Untextured shapes join whatever texture the batch has; a batch of only such shapes takes
    // the next texture that comes.
    if (sameRect(c.clip, clip_) && c.depthTested == depthTested && (tex == 0 || c.tex == 0 || c.tex == tex)) {
      // A plain shape followed by text thus takes on the atlas texture and both go out in one draw
      // call.
      if (tex) c.tex = tex;
      return;
    }
  }
  // Starts at the current end of verts_, so each command covers one unbroken run of vertices.
  cmds_.push_back({tex, clip_, verts_.size(), 0, depthTested});
}

// Turns the point about the pivot if a rotation is set. At 90 degrees a point 10 pixels right of
// the pivot ends up 10 pixels above it.
Painter::V Painter::vert(float x, float y, float u, float v, const Vec4& c, float z) const {
  if (rotating_) {
    const float dx = x - pivot_.x, dy = y - pivot_.y;
    x = pivot_.x + dx * cos_ + dy * sin_;
    y = pivot_.y - dx * sin_ + dy * cos_;
  }
  if (untextured_) u = v = kNoTexture;
  return V{x, y, z, u, v, c.r, c.g, c.b, c.a};
}

void Painter::tri(const V& a, const V& b, const V& c) {
  verts_.push_back(a);
  verts_.push_back(b);
  verts_.push_back(c);
  cmds_.back().count += 3;
}

void Painter::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Vec4& c) {
  const V a = vert(x0, y0, u0, v0, c), b = vert(x1, y0, u1, v0, c), d = vert(x1, y1, u1, v1, c), e = vert(x0, y1, u0, v1, c);
  tri(a, b, d);
  tri(a, d, e);
}

// Maps a pixel inside r to a texture coordinate. uv holds left, bottom, right and top, counted
// from the bottom: with (0, 0, 1, 1) the top left corner has fx 0 and fy 1, giving (0, 0), the
// first texture row.
Vec2 Painter::uvAt(const PixelRect& r, const Vec4& uv, float x, float y) const {
  const float fx = r.w > 0.0f ? (x - r.x) / r.w : 0.0f;
  const float fy = r.h > 0.0f ? 1.0f - (y - r.y) / r.h : 0.0f;  // from the bottom
  const float u = uv.x + (uv.z - uv.x) * fx, v = uv.y + (uv.w - uv.y) * fy;
  return {u, 1.0f - v};  // texture rows run top first
}

void Painter::rect(const PixelRect& r, const Vec4& color) { image(r, Shape::Rect, 0, Vec4(0, 0, 1, 1), color); }

// Texture 0 draws the shape in plain colour. Shapes with no area or no opacity are dropped before
// they can open a batch.
void Painter::image(const PixelRect& r, Shape shape, uint32_t tex, const Vec4& uv, const Vec4& c) {
  if (r.w <= 0.0f || r.h <= 0.0f || c.a <= 0.0f) return;
  batch(tex);
  auto rounded = [&](const PixelRect& q, float rad, const Vec4& col) {
    // More than half the shorter side would make the corners overlap. The pieces below only share
    // edges, so a translucent colour is not blended twice anywhere.
    rad = std::min({rad, q.w * 0.5f, q.h * 0.5f});
    auto P = [&](float x, float y) {
      const Vec2 t = uvAt(r, uv, x, y);
      return vert(x, y, t.x, t.y, col);
    };
    const float x0 = q.x, y0 = q.y, x1 = q.x + q.w, y1 = q.y + q.h;
    // Centre cross, then the four corner fans.
    const V a = P(x0 + rad, y0), b = P(x1 - rad, y0), d = P(x1 - rad, y1), e = P(x0 + rad, y1);
    tri(a, b, d);
    tri(a, d, e);
    for (float s : {0.0f, 1.0f}) {
      const float xa = s == 0.0f ? x0 : x1 - rad, xb = s == 0.0f ? x0 + rad : x1;
      const V p = P(xa, y0 + rad), q2 = P(xb, y0 + rad), r2 = P(xb, y1 - rad), t = P(xa, y1 - rad);
      tri(p, q2, r2);
      tri(p, r2, t);
    }
    const Vec2 centres[4] = {{x0 + rad, y0 + rad}, {x1 - rad, y0 + rad}, {x1 - rad, y1 - rad}, {x0 + rad, y1 - rad}};
    const int steps = 6;
    for (int k = 0; k < 4; ++k) {
      // Angles run clockwise here, as y points down: k = 0 sweeps from left to up, the top left
      // corner, and the centres follow in the same order.
      const float base = kPi + static_cast<float>(k) * kPi * 0.5f;
      for (int i = 0; i < steps; ++i) {
        const float a0 = base + kPi * 0.5f * static_cast<float>(i) / steps;
        const float a1 = base + kPi * 0.5f * static_cast<float>(i + 1) / steps;
        tri(P(centres[k].x, centres[k].y), P(centres[k].x + std::cos(a0) * rad, centres[k].y + std::sin(a0) * rad),
            P(centres[k].x + std::cos(a1) * rad, centres[k].y + std::sin(a1) * rad));
      }
    }
  };
  switch (shape) {
    case Shape::Rect: {
      const Vec2 t0 = uvAt(r, uv, r.x, r.y), t1 = uvAt(r, uv, r.x + r.w, r.y + r.h);
      quad(r.x, r.y, r.x + r.w, r.y + r.h, t0.x, t0.y, t1.x, t1.y, c);
      break;
    }
    case Shape::Rounded:
      rounded(r, std::min(r.w, r.h) * 0.3f, c);
      break;
    case Shape::Panel: {
      // A soft drop shadow, a dark rim and the body.
      const float rad = std::min(r.w, r.h) * 0.12f + 4.0f;
      // For a 200 by 100 panel the radius is 16 and s is 3: the shadow sits 1.5 right and 4.5
      // down, and the body is inset by 1.8 on each side. Its radius shrinks by the same 1.8, which
      // keeps the rim evenly wide round the corners.
      const float s = std::max(3.0f, std::min(r.w, r.h) * 0.02f);
      rounded({r.x + s * 0.5f, r.y + s * 1.5f, r.w, r.h}, rad, {0.0f, 0.0f, 0.0f, 0.3f * c.a});
      rounded(r, rad, {c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, c.a});
      rounded({r.x + s * 0.6f, r.y + s * 0.6f, r.w - s * 1.2f, r.h - s * 1.2f}, rad - s * 0.6f, c);
      break;
    }
    case Shape::Circle:
    case Shape::Ring:
      shapeFan(r, shape, uv, c, 0.0f, 2.0f * kPi);
      break;
    case Shape::Needle: {
      // From the middle of the bottom edge up to a point at the top.
      auto P = [&](float x, float y) {
        const Vec2 t = uvAt(r, uv, x, y);
        return vert(x, y, t.x, t.y, c);
      };
      tri(P(r.x, r.y + r.h), P(r.x + r.w, r.y + r.h), P(r.x + r.w * 0.5f, r.y));
      break;
    }
    case Shape::ArrowLeft:
    case Shape::ArrowRight: {
      auto P = [&](float x, float y) {
        const Vec2 t = uvAt(r, uv, x, y);
        return vert(x, y, t.x, t.y, c);
      };
      if (shape == Shape::ArrowLeft)
        tri(P(r.x + r.w, r.y), P(r.x + r.w, r.y + r.h), P(r.x, r.y + r.h * 0.5f));
      else
        tri(P(r.x, r.y), P(r.x, r.y + r.h), P(r.x + r.w, r.y + r.h * 0.5f));
      break;
    }
  }
}

// Fills the part of the shape between two angles; a negative sweep goes clockwise. The caller must
// have called batch() and made sure that r has positive width and height, as both are divisors
// below.
void Painter::shapeFan(const PixelRect& r, Shape shape, const Vec4& uv, const Vec4& c, float start, float sweep) {
  const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f;
  auto P = [&](float x, float y) {
    const Vec2 t = uvAt(r, uv, x, y);
    return vert(x, y, t.x, t.y, c);
  };
  // A point at angle a (0 right, counter-clockwise on screen) at fraction k of the way out.
  auto at = [&](float a, float k) {
    const float dx = std::cos(a), dy = -std::sin(a);
    if (shape == Shape::Circle || shape == Shape::Ring) return Vec2(cx + dx * r.w * 0.5f * k, cy + dy * r.h * 0.5f * k);
    // The nearer edge decides. In a 200 by 100 rectangle at 45 degrees the top edge is met first,
    // at 50 right and 50 up.
    const float s = 1.0f / std::max(std::fabs(dx) / (r.w * 0.5f), std::fabs(dy) / (r.h * 0.5f));  // to the rect's edge
    return Vec2(cx + dx * s * k, cy + dy * s * k);
  };
  // As few sides as keep the outline within a third of a pixel of the curve (fewer, fatter
  // triangles cost a software renderer less for the same pixels).
  const float radius = std::max(std::max(r.w, r.h) * 0.5f, 1.0f);
  // A chord of an n-sided outline strays from the circle by radius * (1 - cos(pi / n)); this
  // solves for n at 0.35 pixels. Radius 50 gives about 26.5 sides a turn, so a quarter takes 7
  // steps. Above a radius of about 163 the cap of 48 takes over.
  const float perTurn = std::clamp(kPi / std::acos(std::max(1.0f - 0.35f / radius, -1.0f)), 12.0f, 48.0f);
  const int steps = std::max(4, static_cast<int>(std::ceil(std::fabs(sweep) / (2.0f * kPi) * perTurn)));
  for (int i = 0; i < steps; ++i) {
    // Both ends are computed from the step number, not added up, so neighbouring slices meet at
    // exactly the same point.
    const float a0 = start + sweep * static_cast<float>(i) / static_cast<float>(steps);
    const float a1 = start + sweep * static_cast<float>(i + 1) / static_cast<float>(steps);
    if (shape == Shape::Ring) {
      const Vec2 i0 = at(a0, 0.68f), i1 = at(a1, 0.68f), o0 = at(a0, 1.0f), o1 = at(a1, 1.0f);
      tri(P(i0.x, i0.y), P(o0.x, o0.y), P(o1.x, o1.y));
      tri(P(i0.x, i0.y), P(o1.x, o1.y), P(i1.x, i1.y));
    } else {
      const Vec2 p0 = at(a0, 1.0f), p1 = at(a1, 1.0f);
      tri(P(cx, cy), P(p0.x, p0.y), P(p1.x, p1.y));
    }
  }
}

// Angles are in degrees, 0 to the right and positive counter-clockwise. The sweep is held to one
// turn so that translucent colours do not cover themselves, and shapes other than circle and ring
// are cut from the full rectangle.
void Painter::pie(const PixelRect& r, Shape shape, uint32_t tex, const Vec4& uv, const Vec4& c, float startDeg,
                  float sweepDeg) {
  if (r.w <= 0.0f || r.h <= 0.0f || c.a <= 0.0f || sweepDeg == 0.0f) return;
  batch(tex);
  if (shape != Shape::Circle && shape != Shape::Ring) shape = Shape::Rect;
  shapeFan(r, shape, uv, c, startDeg * kDeg2Rad, std::clamp(sweepDeg, -360.0f, 360.0f) * kDeg2Rad);
}

// Fills lines_ with byte ranges of s and their widths in atlas pixels. There is at least one line,
// even for an empty string, which the callers' lines_.size() - 1 relies on. The next call
// overwrites the result.
void Painter::layoutLines(std::string_view s, FontAtlas& a, float maxWidth, bool wrap) {
  lines_.clear();
  size_t lineBegin = 0, lastSpace = std::string_view::npos;
  float width = 0.0f, widthAtSpace = 0.0f;
  uint32_t prev = 0;
  for (size_t i = 0; i < s.size();) {
    const size_t at = i;
    const uint32_t cp = nextCodepoint(s, i);
    if (cp == '\n') {
      lines_.push_back({lineBegin, at, width});
      lineBegin = i;
      width = 0.0f;
      prev = 0;
      lastSpace = std::string_view::npos;
      continue;
    }
    float adv = a.glyph(cp).advance + (prev ? a.kerning(prev, cp) : 0.0f);
    if (cp == ' ') {
      lastSpace = at;
      // The width before the space, so a line broken here does not count it when aligned.
      widthAtSpace = width;
    }
    // A word with no space before it on its line runs past the limit uncut, and a space itself
    // never causes a break.
    if (wrap && maxWidth > 0.0f && width + adv > maxWidth && cp != ' ' && lastSpace != std::string_view::npos) {
      // Break at the last space: what follows it starts the next line.
      lines_.push_back({lineBegin, lastSpace, widthAtSpace});
      lineBegin = lastSpace + 1;
      // Goes back to read the word again on its new line. With 10 pixels per character and a limit
      // of 55, "aa bb cc" breaks at the second space: the first line is 50 wide and the next
      // starts at byte 6.
      i = lineBegin;
      width = 0.0f;
      prev = 0;
      lastSpace = std::string_view::npos;
      continue;
    }
    width += adv;
    prev = cp;
  }
  lines_.push_back({lineBegin, s.size(), width});
}

// Advances and kerns just as layoutLines() does, times k, so the drawn line has the width that was
// measured. The caller must have batched the atlas's texture.
void Painter::glyphs(std::string_view line, FontAtlas& a, float k, float x, float baseline, const Vec4& color) {
  float pen = x;
  uint32_t prev = 0;
  for (size_t i = 0; i < line.size();) {
    const uint32_t cp = nextCodepoint(line, i);
    if (prev) pen += a.kerning(prev, cp) * k;
    const FontAtlas::Glyph& g = a.glyph(cp);
    // Blank glyphs such as the space have no width to draw and only move the pen.
    if (g.x1 > g.x0)
      quad(pen + g.x0 * k, baseline + g.y0 * k, pen + g.x1 * k, baseline + g.y1 * k, g.u0, g.v0, g.u1, g.v1, color);
    pen += g.advance * k;
    prev = cp;
  }
}

Vec2 Painter::measure(std::string_view s, float pixelSize, bool bold) {
  FontAtlas* a = atlas(pixelSize, bold);
  if (!a || s.empty()) return Vec2(0.0f);
  const float k = std::max(pixelSize, 1.0f) / static_cast<float>(a->pixelSize());
  layoutLines(s, *a, 0.0f, false);
  float w = 0.0f;
  for (const Line& l : lines_) w = std::max(w, l.width);
  // The descent is negative, so subtracting it adds the part below the last baseline.
  return Vec2(w, a->lineHeight() * static_cast<float>(lines_.size() - 1) + a->ascent() - a->descent()) * k;
}

// Draws s aligned in the box and returns the size it takes up, or zero if nothing is drawn. The
// size test is worded so that a NaN is turned away too.
Vec2 Painter::text(std::string_view s, const PixelRect& box, const TextStyle& st) {
  // Under a pixel high (a text scaled away with its panel) nothing shows.
  if (!(st.pixelSize >= 1.0f)) return Vec2(0.0f);
  FontAtlas* a = atlas(st.pixelSize, st.bold);
  if (!a || s.empty() || st.color.a <= 0.0f) return Vec2(0.0f);
  // Layout runs in the atlas's pixels; k scales them to the size asked for (1 unless a nearby
  // atlas stands in while the size changes).
  const float k = st.pixelSize / static_cast<float>(a->pixelSize());
  // The box width is converted to atlas pixels: at 40 pixels drawn from a 32 pixel atlas k is
  // 1.25, and a 200 wide box wraps at 160.
  layoutLines(s, *a, box.w / k, st.wrap);
  batch(a->texture());
  const float lh = a->lineHeight() * st.lineSpacing * k;
  const float total = lh * static_cast<float>(lines_.size() - 1) + (a->ascent() - a->descent()) * k;
  float top = box.y;
  if (st.vAlign == 1) top = box.y + (box.h - total) * 0.5f;
  else if (st.vAlign == 2) top = box.y + box.h - total;
  float maxW = 0.0f;
  for (const Line& l : lines_) maxW = std::max(maxW, l.width * k);
  const bool snap = k == 1.0f;  // whole pixels keep baked glyphs crisp
  float baseline = top + a->ascent() * k;
  if (snap) baseline = std::round(baseline);
  const Vec4 shadow{0.0f, 0.0f, 0.0f, st.color.a * 0.45f};
  // At least one pixel, so small text keeps its shadow; 50 pixel text gets 3.
  const float so = std::max(1.0f, std::round(st.pixelSize * 0.06f));
  for (const Line& l : lines_) {
    const float lw = l.width * k;
    float x = box.x;
    if (st.hAlign == 1) x = box.x + (box.w - lw) * 0.5f;
    else if (st.hAlign == 2) x = box.x + box.w - lw;
    if (snap) x = std::round(x);
    const std::string_view line = s.substr(l.begin, l.end - l.begin);
    // The shadow goes first because, without a depth test, what is added later covers it.
    if (st.shadow) glyphs(line, *a, k, x + so, baseline + so, shadow);
    glyphs(line, *a, k, x, baseline, st.color);
    // The step is rounded as well, or later lines would drift off whole pixels.
    baseline += snap ? std::round(lh) : lh;
  }
  return {maxW, total};
}

// Draws everything gathered since the last call and empties the lists, even when the shader is
// unavailable, so they cannot pile up. Call it once per frame: the frame count advances even with
// nothing to draw, and atlas() relies on that.
void Painter::flush(int width, int height) {
  fbHeight_ = height;
  ++frame_;
  if (pending_.size() > 64) pending_.clear();  // sizes passed through once and never settled on
  if (verts_.empty() || !ensureGl()) {
    verts_.clear();
    cmds_.clear();
    return;
  }
  glUseProgram(program_);
  // The shader divides by the screen size, so zero is kept out.
  glUniform2f(uScreen_, static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
  glUniform1i(uTex_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  // A vertex array does not restore this binding, and the uploads below need it.
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const size_t bytes = verts_.size() * sizeof(V);
  if (bytes > vboCapacity_) {
    // At least doubles, so a slowly growing scene does not reallocate each frame; the buffer never
    // shrinks.
    vboCapacity_ = std::max(bytes, vboCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vboCapacity_), nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), verts_.data());
  glDisable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Depth-tested text can be hidden by the scene, but writes no depth itself.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that the target's coverage builds up correctly: half over half
  // gives 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  GLint bound = 0;
  // Reads the binding of unit 0, which was made active above, so the first bind is skipped only if
  // it is truly redundant.
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  bool depth = false;
  lastDraws_ = lastDepthDraws_ = 0;
  for (const Cmd& c : cmds_) {
    if (c.count == 0) continue;
    if (c.clip.w > 0.0f && c.clip.h > 0.0f) {
      glEnable(GL_SCISSOR_TEST);
      // GL counts from the bottom: in a 600 high window a clip at y 100 with height 50 starts at
      // 450.
      glScissor(static_cast<GLint>(std::floor(c.clip.x)), static_cast<GLint>(std::floor(static_cast<float>(height) - c.clip.y - c.clip.h)),
                static_cast<GLsizei>(std::ceil(c.clip.w)), static_cast<GLsizei>(std::ceil(c.clip.h)));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    if (c.depthTested != depth) {
      depth = c.depthTested;
      if (depth) glEnable(GL_DEPTH_TEST);
      else glDisable(GL_DEPTH_TEST);
    }
    // A batch of untextured shapes keeps whatever texture is bound.
    if (c.tex && static_cast<GLint>(c.tex) != bound) {
      glBindTexture(GL_TEXTURE_2D, c.tex);
      bound = static_cast<GLint>(c.tex);
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
    ++lastDraws_;
    if (depth) ++lastDepthDraws_;
  }
  glDisable(GL_DEPTH_TEST);
  // Clearing the depth buffer obeys this mask too, so leaving it off would keep the next frame's
  // clear from working.
  glDepthMask(GL_TRUE);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  verts_.clear();
  cmds_.clear();
}

}  // namespace nb
