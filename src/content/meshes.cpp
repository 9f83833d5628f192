/*
 * Makes the road, scenery, vehicles, riders and effects out of coloured triangles computed in
 * code. A shape function fills a MeshBuilder with boxes, cylinders, cones and strips, moving its
 * transform between parts, and build() hands the finished mesh over. Faces are turned outward by
 * comparing them with a point inside the shape, so callers need not care about winding. Models
 * have y up and +z forward, with ground level at y = 0 for the road, the scenery and the vehicles.
 * Variation comes from a local seeded generator, so the same arguments give the same mesh within a
 * build.
 */
#include "content/meshes.h"

#include <algorithm>
#include <cmath>

namespace nb::content {

namespace {

// A small local generator so building meshes never draws from the game's random numbers.
struct Rng {
  uint64_t s;
  // The xorshift steps in next() would stay at zero for ever from a zero state; the added constant
  // gives seed 0 a usable start.
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    // The low 16 bits are dropped and the next 32 returned.
    return static_cast<uint32_t>(s >> 16);
  }
  // Runs from 0 to 0.99999 in steps of 0.00001, so it does not reach 1.
  float unit() { return static_cast<float>(next() % 100000u) / 100000.0f; }
  float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
  // The upper bound is left out: range(0, 3) gives 0, 1 or 2. An empty or reversed range returns
  // `lo` and draws nothing, so the sequence does not advance.
  int range(int lo, int hiExclusive) {
    return hiExclusive <= lo ? lo : lo + static_cast<int>(next() % static_cast<uint32_t>(hiExclusive - lo));
  }
};

Vec4 rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }
// Channels are capped at 1, so brightening a light colour can shift its hue: 0.98 * 1.08 becomes 1
// while darker channels still grow. Alpha is kept.
Vec4 shade(const Vec4& c, float k) { return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a}; }
Vec4 mix(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * t; }

const Vec4 kWhite = rgb(0.95f, 0.95f, 0.93f);
const Vec4 kBlack = rgb(0.07f, 0.07f, 0.08f);
const Vec4 kTyre = rgb(0.1f, 0.1f, 0.11f);
const Vec4 kChrome = rgb(0.78f, 0.8f, 0.84f);
const Vec4 kGlass = rgb(0.22f, 0.32f, 0.42f);
const Vec4 kHeadlight = rgb(1.0f, 0.97f, 0.8f);
const Vec4 kTaillight = rgb(0.85f, 0.08f, 0.06f);

Mat4 translate(const Vec3& t) { return glm::translate(Mat4(1.0f), t); }
Mat4 rotY(float deg) { return glm::rotate(Mat4(1.0f), deg * kDeg2Rad, Vec3(0, 1, 0)); }
Mat4 rotX(float deg) { return glm::rotate(Mat4(1.0f), deg * kDeg2Rad, Vec3(1, 0, 0)); }
Mat4 rotZ(float deg) { return glm::rotate(Mat4(1.0f), deg * kDeg2Rad, Vec3(0, 0, 1)); }

}  // namespace

// --- MeshBuilder -------------------------------------------------------------------------------

MeshBuilder::MeshBuilder(std::string name) : mesh_(std::make_shared<Mesh>()) { mesh_->name = std::move(name); }

// Replaces the current transform and does not add to it; a caller that wants to nest multiplies by
// transform() itself. Normals use the inverse transpose, which keeps them square to their faces
// under uneven scaling, so the matrix must be invertible.
void MeshBuilder::setTransform(const Mat4& m) {
  xf_ = m;
  nxf_ = glm::transpose(glm::inverse(glm::mat3(m)));
}

size_t MeshBuilder::vertexCount() const { return mesh_->vertices.size(); }

// Takes points that are already transformed. The three vertices are not shared with neighbouring
// faces, because each face needs its own flat normal.
void MeshBuilder::emit(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& n, const Vec4& col,
                       const Vec2& ua, const Vec2& ub, const Vec2& uc) {
  auto& v = mesh_->vertices;
  const uint32_t base = static_cast<uint32_t>(v.size());
  v.push_back({a, n, col, ua});
  v.push_back({b, n, col, ub});
  v.push_back({c, n, col, uc});
  mesh_->indices.push_back(base);
  mesh_->indices.push_back(base + 1);
  mesh_->indices.push_back(base + 2);
}

// `inside0` is a point on the side the face must look away from, given in the same local space as
// the corners. When the normal of a, b, c leans toward that point, b and c swap places and the
// normal is negated, so the order of the arguments does not matter.
void MeshBuilder::tri(const Vec3& a0, const Vec3& b0, const Vec3& c0, const Vec4& color, const Vec3& inside0) {
  const Vec3 a = P(a0), b = P(b0), c = P(c0), inside = P(inside0);
  Vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  if (len < 1e-12f) return;  // degenerate
  n /= len;
  // Wound counter-clockwise about its normal, so a renderer can leave out the faces turned away.
  if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f)
    emit(a, c, b, -n, color, Vec2(0), Vec2(0), Vec2(0));
  else
    emit(a, b, c, n, color, Vec2(0), Vec2(0), Vec2(0));
}

// The corners must go round the outline, and should lie in one plane, since the four share one
// normal. `inside0` works as in tri.
void MeshBuilder::quad(const Vec3& a0, const Vec3& b0, const Vec3& c0, const Vec3& d0, const Vec4& color,
                       const Vec3& inside0) {
  // Four shared corners and two triangles: a third fewer vertices for the renderer to shade.
  const Vec3 a = P(a0), b = P(b0), c = P(c0), d = P(d0), inside = P(inside0);
  Vec3 n = glm::cross(b - a, c - a);
  // If a, b and c fall on one line or two of them coincide, the other triangle, a, c, d, still
  // gives a normal.
  if (glm::dot(n, n) < 1e-24f) n = glm::cross(c - a, d - a);
  const float len = glm::length(n);
  if (len < 1e-12f) return;  // degenerate
  n /= len;
  // The vector from the inside point to the middle of the face should agree with the normal. For
  // the top of a box centred at c it points to +y, so a normal of -y is turned round.
  const bool flip = glm::dot(n, (a + b + c + d) * 0.25f - inside) < 0.0f;
  if (flip) n = -n;
  auto& v = mesh_->vertices;
  const uint32_t base = static_cast<uint32_t>(v.size());
  v.push_back({a, n, color, Vec2(0)});
  v.push_back({b, n, color, Vec2(0)});
  v.push_back({c, n, color, Vec2(0)});
  v.push_back({d, n, color, Vec2(0)});
  // Wound counter-clockwise about the normal (a, d, c, b when it was turned round).
  if (flip)
    for (uint32_t i : {0u, 3u, 2u, 0u, 2u, 1u}) mesh_->indices.push_back(base + i);
  else
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh_->indices.push_back(base + i);
}

// A level rectangle that faces up, so it takes no inside point. The texture coordinates come from
// x and z before the transform: `uvScale` units make one step of 1 in the texture.
void MeshBuilder::floorQuad(float x0, float x1, float z0, float z1, float y, const Vec4& color, float uvScale) {
  const Vec3 n = glm::normalize(nxf_ * Vec3(0, 1, 0));
  auto& v = mesh_->vertices;
  const uint32_t base = static_cast<uint32_t>(v.size());
  auto uv = [&](float x, float z) { return Vec2(x / uvScale, z / uvScale); };
  v.push_back({P({x0, y, z0}), n, color, uv(x0, z0)});
  v.push_back({P({x1, y, z0}), n, color, uv(x1, z0)});
  v.push_back({P({x1, y, z1}), n, color, uv(x1, z1)});
  v.push_back({P({x0, y, z1}), n, color, uv(x0, z1)});
  // Wound counter-clockwise about the normal.
  const bool ccw = glm::dot(glm::cross(v[base + 1].position - v[base].position, v[base + 2].position - v[base].position), n) >= 0.0f;
  // With x and z both rising, the cross product of the first two edges points down, so the usual
  // call takes the second index order. Reversed bounds take the first.
  if (ccw)
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh_->indices.push_back(base + i);
  else
    for (uint32_t i : {0u, 2u, 1u, 0u, 3u, 2u}) mesh_->indices.push_back(base + i);
}

// Sweeps the line from (xa, ya) to (xb, yb) along z. Neighbouring slices share their vertices, so
// 10 segments need 22 vertices and 20 triangles, and no crack can open between slices when the
// bend moves them.
void MeshBuilder::zStrip(float xa, float ya, float xb, float yb, float z0, float z1, int segments, const Vec3& normal,
                         const Vec4& color, float uvScale) {
  segments = std::max(segments, 1);
  const Vec3 n = glm::normalize(nxf_ * normal);
  auto& v = mesh_->vertices;
  const uint32_t base = static_cast<uint32_t>(v.size());
  // Uses the true width of the cross-section, so an upright strip, where xa equals xb, still gets
  // a texture width.
  const float across = std::sqrt((xb - xa) * (xb - xa) + (yb - ya) * (yb - ya));
  for (int i = 0; i <= segments; ++i) {
    const float z = z0 + (z1 - z0) * static_cast<float>(i) / static_cast<float>(segments);
    v.push_back({P({xa, ya, z}), n, color, Vec2(xa / uvScale, z / uvScale)});
    v.push_back({P({xb, yb, z}), n, color, Vec2((xa + across) / uvScale, z / uvScale)});
  }
  // Wind each slice so its face agrees with the normal.
  const Vec3 e0 = P({xb, yb, z0}) - P({xa, ya, z0}), e1 = P({xa, ya, z1}) - P({xa, ya, z0});
  // One test serves the whole strip, because the cross-section is the same along z. A strip from
  // left to right facing up flips; its mirror image on the other side of the road, from right to
  // left, does not.
  const bool flip = glm::dot(glm::cross(e0, e1), n) < 0.0f;
  for (int i = 0; i < segments; ++i) {
    const uint32_t a = base + static_cast<uint32_t>(i) * 2, b = a + 1, c = a + 3, d = a + 2;
    if (flip)
      for (uint32_t k : {a, c, b, a, d, c}) mesh_->indices.push_back(k);
    else
      for (uint32_t k : {a, b, c, a, c, d}) mesh_->indices.push_back(k);
  }
}

void MeshBuilder::box(const Vec3& c, const Vec3& s, const Vec4& color) { box(c, s, color, color); }

// `c` is the centre and `s` the full size. Six faces of four vertices make 24 vertices; a grounded
// builder leaves out the underside and makes 20. That choice goes by the flag, not by how high the
// box stands.
void MeshBuilder::box(const Vec3& c, const Vec3& s, const Vec4& color, const Vec4& top) {
  const Vec3 h = s * 0.5f;
  auto v = [&](float x, float y, float z) { return c + Vec3(x * h.x, y * h.y, z * h.z); };
  quad(v(-1, 1, -1), v(1, 1, -1), v(1, 1, 1), v(-1, 1, 1), top, c);        // top
  if (!grounded_) quad(v(-1, -1, -1), v(1, -1, -1), v(1, -1, 1), v(-1, -1, 1), color, c);  // bottom
  quad(v(-1, -1, 1), v(1, -1, 1), v(1, 1, 1), v(-1, 1, 1), color, c);      // front (+z)
  quad(v(-1, -1, -1), v(1, -1, -1), v(1, 1, -1), v(-1, 1, -1), color, c);  // back
  quad(v(1, -1, -1), v(1, -1, 1), v(1, 1, 1), v(1, 1, -1), color, c);      // right (+x)
  quad(v(-1, -1, -1), v(-1, -1, 1), v(-1, 1, 1), v(-1, 1, -1), color, c);  // left
}

// `c` is the middle of the axis, not an end. `axis` is 0 for x, 1 for y and 2 for z; it also
// indexes a vector below, so other values are not allowed.
void MeshBuilder::cylinder(const Vec3& c, float r, float len, int sides, int axis, const Vec4& color,
                           const Vec4& capColor) {
  sides = std::max(sides, 3);
  auto at = [&](float ang, float along) {
    const float u = std::cos(ang) * r, w = std::sin(ang) * r;
    switch (axis) {
      case 0: return c + Vec3(along, u, w);
      case 1: return c + Vec3(u, along, w);
      default: return c + Vec3(u, w, along);
    }
  };
  const float h = len * 0.5f;
  Vec3 capA = c, capB = c;
  capA[axis] -= h;
  capB[axis] += h;
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
    const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
    quad(at(a0, -h), at(a1, -h), at(a1, h), at(a0, h), color, c);
    // c + (c - capA) is the centre of the opposite end, so the cap faces away from it along the
    // axis. A grounded builder drops this cap for upright cylinders alone, as a lying one shows
    // both ends.
    if (!(grounded_ && axis == 1)) tri(capA, at(a0, -h), at(a1, -h), capColor, c + (c - capA));
    tri(capB, at(a0, h), at(a1, h), capColor, c + (c - capB));
  }
}

// `c` is the centre of the base and the tip is `h` above it. A positive `r2` cuts the tip to a
// flat disc of that radius.
void MeshBuilder::cone(const Vec3& c, float r, float h, int sides, const Vec4& color, float r2) {
  sides = std::max(sides, 3);
  const Vec3 apex = c + Vec3(0, h, 0);
  const Vec3 inside = c + Vec3(0, h * 0.3f, 0);
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
    const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
    const Vec3 p0 = c + Vec3(std::cos(a0) * r, 0, std::sin(a0) * r);
    const Vec3 p1 = c + Vec3(std::cos(a1) * r, 0, std::sin(a1) * r);
    if (r2 > 0.0f) {
      const Vec3 q0 = apex + Vec3(std::cos(a0) * r2, 0, std::sin(a0) * r2);
      const Vec3 q1 = apex + Vec3(std::cos(a1) * r2, 0, std::sin(a1) * r2);
      quad(p0, p1, q1, q0, color, inside);
      tri(apex, q0, q1, color, inside);
    } else {
      tri(p0, p1, apex, color, inside);
    }
    // The base disc must face down, so its inside point is moved up to 1.3 * h above the base.
    if (!grounded_) tri(c, p0, p1, shade(color, 0.8f), inside + Vec3(0, h, 0));
  }
}

// An ellipsoid with its own radius on each axis. Bands run from the top pole down; the first and
// last are fans of triangles, since a quad there would have two corners on the pole. With 4 bands
// and 8 sides that is 16 triangles and 16 quads.
void MeshBuilder::sphere(const Vec3& c, const Vec3& radii, int bands, int sides, const Vec4& color) {
  bands = std::max(bands, 2);
  sides = std::max(sides, 3);
  auto at = [&](int b, int s) {
    const float th = kPi * static_cast<float>(b) / static_cast<float>(bands);
    const float ph = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(sides);
    return c + Vec3(std::sin(th) * std::cos(ph) * radii.x, std::cos(th) * radii.y,
                    std::sin(th) * std::sin(ph) * radii.z);
  };
  // Sunk into the ground: the bands wholly below y = 0 (before the transform) are never seen.
  const int lastBand = [&] {
    if (!grounded_) return bands;
    for (int b = 0; b < bands; ++b)
      if (c.y + std::cos(kPi * static_cast<float>(b) / static_cast<float>(bands)) * radii.y < 0.0f) return b;
    // Example: a centre at y -10, a y radius of 30 and 4 bands put the band edges at 20, 11.2 and
    // -10, so the loop returns 2 and two bands are built. The band that crosses the ground is
    // kept.
    return bands;
  }();
  for (int b = 0; b < lastBand; ++b)
    for (int s = 0; s < sides; ++s) {
      if (b == 0)
        tri(at(0, s), at(1, s), at(1, s + 1), color, c);
      else if (b == bands - 1)
        tri(at(b, s), at(b, s + 1), at(bands, s), color, c);
      else
        quad(at(b, s), at(b, s + 1), at(b + 1, s + 1), at(b + 1, s), color, c);
    }
}

// Moves on to a fresh mesh of the same name, so further shapes cannot change the one handed out.
// The transform and the grounded flag stay as they are.
MeshPtr MeshBuilder::build() {
  MeshPtr out = mesh_;
  mesh_ = std::make_shared<Mesh>();
  mesh_->name = out->name;
  return out;
}

// Makes a new material at each call, so a caller can set a bend or a texture on one without
// touching another.
MaterialPtr vertexColorMaterial(std::string name, BlendMode blend, bool unlit) {
  auto m = std::make_shared<Material>(std::move(name));
  m->blend = blend;
  m->unlit = unlit;
  return m;
}

// --- themes ------------------------------------------------------------------------------------

ThemeLook themeLook(Theme t) {
  // The values go into ThemeLook by position, so a change in the order of its fields must be made
  // in the three rows too. The sixth value, the sun's direction, has a negative y: it points from
  // the sun down to the ground.
  switch (t) {
    case Theme::Snow:
      return {rgb(0.36f, 0.55f, 0.82f), rgb(0.86f, 0.91f, 0.97f), rgb(0.84f, 0.89f, 0.95f),
              rgb(0.55f, 0.6f, 0.7f),   rgb(0.95f, 0.97f, 1.0f),  Vec3(-0.35f, -0.8f, 0.5f),
              rgb(0.92f, 0.94f, 0.98f), rgb(0.8f, 0.83f, 0.88f)};
    case Theme::City:
      return {rgb(0.16f, 0.36f, 0.72f), rgb(0.98f, 0.72f, 0.5f), rgb(0.93f, 0.7f, 0.55f),
              rgb(0.45f, 0.42f, 0.5f),  rgb(1.0f, 0.88f, 0.72f), Vec3(0.5f, -0.55f, 0.6f),
              rgb(0.36f, 0.42f, 0.3f),  rgb(0.62f, 0.6f, 0.58f)};
    case Theme::Desert:
    default:
      // Also the look for a value outside the enum, through the default label.
      return {rgb(0.22f, 0.5f, 0.86f),  rgb(0.96f, 0.86f, 0.66f), rgb(0.95f, 0.83f, 0.62f),
              rgb(0.55f, 0.48f, 0.4f),  rgb(1.0f, 0.93f, 0.78f),  Vec3(-0.3f, -0.9f, 0.3f),
              rgb(0.88f, 0.7f, 0.45f),  rgb(0.8f, 0.64f, 0.42f)};
  }
}

// The zenith goes in as the plain colour and the horizon as a named parameter. The sky is unlit
// and left out of the bend, because it has to stay still while the road curves.
MaterialPtr skyMaterial(Theme t) {
  const ThemeLook l = themeLook(t);
  auto m = std::make_shared<Material>("Sky");
  m->color = l.skyZenith;
  m->setVector("_Horizon", l.skyHorizon);
  m->unlit = true;
  m->bend = false;
  return m;
}

// --- the road ----------------------------------------------------------------------------------

TexturePtr asphaltTexture() {
  auto t = std::make_shared<Texture>();
  t->name = "Asphalt";
  t->width = t->height = 64;
  t->pixels.resize(64 * 64 * 4);
  // A fixed seed makes the same grain at each call.
  Rng r(7);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Fine grain plus a few lighter chips; mostly near white so the vertex colour rules.
      float g = 0.86f + r.range(-0.08f, 0.08f);
      if (r.next() % 37u == 0) g = 1.0f;
      // Comes after the light chips, so a pixel picked by both tests turns out dark. About one
      // pixel in 37 is light and one in 53 dark; the rest lie between 0.78 and 0.94.
      if (r.next() % 53u == 0) g = 0.7f;
      const auto v = static_cast<uint8_t>(std::clamp(g, 0.0f, 1.0f) * 255.0f);
      uint8_t* p = &t->pixels[static_cast<size_t>((y * 64 + x) * 4)];
      p[0] = p[1] = p[2] = v;
      p[3] = 255;
    }
  return t;
}

// Builds from z = 0 to `length`, so pieces laid end to end meet exactly. `seg` is the longest
// slice allowed: length 500 with seg 12 gives 42 slices of about 11.9 units. Shorter slices follow
// the bend more smoothly and cost more vertices.
MeshPtr roadPiece(Theme theme, float length, float seg) {
  const ThemeLook look = themeLook(theme);
  MeshBuilder b("RoadPiece");
  b.setGrounded(true);
  seg = std::max(seg, 1.0f);
  const int n = std::max(1, static_cast<int>(std::ceil(length / seg)));
  const Vec4 asphalt = theme == Theme::Snow ? rgb(0.3f, 0.31f, 0.34f)
                       : theme == Theme::City ? rgb(0.24f, 0.24f, 0.26f)
                                              : rgb(0.34f, 0.31f, 0.29f);
  const Vec4 edge = theme == Theme::City ? rgb(0.95f, 0.8f, 0.2f) : kWhite;
  const Vec4 rail = rgb(0.72f, 0.74f, 0.78f);
  const Vec4 post = rgb(0.45f, 0.46f, 0.5f);
  // Far enough to each side for the ground's edge to be lost in the distance.
  const float groundHalf = 420.0f;

  // Long strips whose slices share their edges; the slices let the bend curve them.
  const Vec3 up{0, 1, 0};
  b.zStrip(-kRoadHalfWidth, 0.0f, kRoadHalfWidth, 0.0f, 0.0f, length, n, up, asphalt);
  for (float s : {-1.0f, 1.0f}) {
    // The solid edge line, the kerb strip up to the rail, and the ground to the horizon in a few
    // strips so it catches the fog evenly.
    const float xc = s * (kRoadHalfWidth - 0.35f);
    b.zStrip(xc - 0.12f, 0.02f, xc + 0.12f, 0.02f, 0.0f, length, n, up, edge);
    b.zStrip(s * kRoadHalfWidth, 0.05f, s * (kRailOffset + 0.6f), 0.05f, 0.0f, length, n, up, look.shoulder);
    // Starts where the shoulder ends, and the next strip takes over at 40, so the ground has no
    // gap. Multiplying x by s mirrors the strips, and zStrip corrects the winding.
    b.zStrip(s * (kRailOffset + 0.6f), -0.02f, s * 40.0f, -0.02f, 0.0f, length, n, up, shade(look.ground, 0.97f), 10.0f);
    b.zStrip(s * 40.0f, -0.02f, s * groundHalf, -0.02f, 0.0f, length, n, up, shade(look.ground, 1.02f), 10.0f);
    // The guard rail beam: its face to the road, its top and its back.
    const float xr = s * kRailOffset, in = s * 0.04f;
    // On the right side s is 1: the road face stands 0.04 inside the rail line and looks to -x,
    // while the back stands 0.04 outside it and looks to +x.
    b.zStrip(xr - in, 0.48f, xr - in, 0.76f, 0.0f, length, n, {-s, 0, 0}, rail);
    b.zStrip(xr - in, 0.76f, xr + in, 0.76f, 0.0f, length, n, up, shade(rail, 1.05f));
    b.zStrip(xr + in, 0.48f, xr + in, 0.76f, 0.0f, length, n, {s, 0, 0}, shade(rail, 0.8f));
  }
  // Lane dashes: 3 units painted, 6 units gap.
  for (int l = 1; l < kLaneCount; ++l) {
    // Line l divides lane l - 1 from lane l, so there is one line fewer than there are lanes. A
    // dash is painted where it fits whole: at length 500 the last one runs from 496 to 499.
    const float xc = -kRoadHalfWidth + kLaneWidth * static_cast<float>(l);
    for (float z = 1.0f; z + 3.0f <= length; z += 9.0f) b.floorQuad(xc - 0.09f, xc + 0.09f, z, z + 3.0f, 0.02f, kWhite);
  }
  // Rail posts.
  for (float z = 2.0f; z < length; z += 16.0f)
    for (float s : {-1.0f, 1.0f}) b.box({s * (kRailOffset + 0.08f), 0.36f, z}, {0.12f, 0.72f, 0.12f}, post);
  return b.build();
}

// --- scenery -----------------------------------------------------------------------------------

namespace {

// `at` is the foot and the other sizes are shares of `h`. The random height and place are drawn by
// the caller, so the near and far forms stand on the same spot.
void addPine(MeshBuilder& b, const Vec3& at, float h, bool snowy, bool near = true) {
  const Vec4 trunk = rgb(0.36f, 0.24f, 0.15f);
  const Vec4 green = rgb(0.12f, 0.36f, 0.2f);
  const Vec4 snow = rgb(0.93f, 0.95f, 0.99f);
  if (!near) {
    // One cone, snow-capped, reads as the same tree from afar.
    b.cone(at + Vec3(0, h * 0.12f, 0), h * 0.3f, h * 0.88f, 6, green);
    // The cap's tip meets the green one at height h, and its base radius of 0.14 h is a little
    // more than the cone's 0.136 h there, so the snow covers it.
    if (snowy) b.cone(at + Vec3(0, h * 0.6f, 0), h * 0.14f, h * 0.4f, 6, snow);
    return;
  }
  b.cylinder(at + Vec3(0, h * 0.09f, 0), h * 0.05f, h * 0.18f, 5, 1, trunk, trunk);
  float r = h * 0.3f;
  float y = h * 0.15f;
  for (int tier = 0; tier < 3; ++tier) {
    // For a height of 10 the tiers start at 1.5, 3.81 and 5.79 and are 4.2, 3.6 and 3 high, so the
    // last ends at 8.79. The overlap hides the open space between them.
    const float th = h * (0.42f - 0.06f * static_cast<float>(tier));
    b.cone(at + Vec3(0, y, 0), r, th, 7, shade(green, 1.0f + 0.08f * static_cast<float>(tier)));
    // Reaches 1.02 of the tier's height and is slightly wider than the tier at its base, so the
    // green does not show through.
    if (snowy) b.cone(at + Vec3(0, y + th * 0.55f, 0), r * 0.47f, th * 0.47f, 7, snow);
    y += th * 0.55f;
    r *= 0.72f;
  }
}

// The far form adds nothing, but the call is still made, so that the caller draws the same random
// numbers at both details.
void addSnowbank(MeshBuilder& b, const Vec3& at, float len, bool near = true) {
  if (!near) return;
  const Vec4 snow = rgb(0.94f, 0.96f, 1.0f);
  // About one lump for each 3 units, and two at least: 8 units give 2, 18 give 6.
  const int lumps = std::max(2, static_cast<int>(len / 3.0f));
  for (int i = 0; i < lumps; ++i) {
    const float t = (static_cast<float>(i) + 0.5f) / static_cast<float>(lumps);
    const float k = 0.7f + 0.3f * std::sin(static_cast<float>(i) * 2.1f);
    // The half length along z equals the spacing of the lumps, so each one reaches the middle of
    // the next and the bank has no breaks.
    b.sphere(at + Vec3(0, 0, (t - 0.5f) * len), Vec3(1.6f * k, 0.9f * k, len / static_cast<float>(lumps)), 3, 7,
             shade(snow, 0.96f + 0.04f * k));
  }
}

// Details come from a generator of its own, seeded by one number from the caller. The near form
// can therefore draw more numbers than the far one without shifting the buildings that follow. The
// wall colour is the first draw in both forms, so it does not change with distance.
void addBuilding(MeshBuilder& b, const Vec3& at, float w, float d, float h, uint32_t seed, bool near = true) {
  Rng r(seed);
  const Vec4 walls[] = {rgb(0.72f, 0.66f, 0.6f), rgb(0.55f, 0.6f, 0.68f), rgb(0.78f, 0.52f, 0.42f),
                        rgb(0.48f, 0.5f, 0.52f), rgb(0.85f, 0.8f, 0.66f), rgb(0.4f, 0.46f, 0.58f)};
  const Vec4 wall = walls[r.next() % 6u];
  b.box(at + Vec3(0, h * 0.5f, 0), {w, h, d}, wall, shade(wall, 0.8f));
  if (!near) {
    // The block and its floors' window bands only.
    const float floorH = 3.2f;
    const Vec4 dark = rgb(0.16f, 0.2f, 0.28f);
    const float side = at.x > 0 ? -1.0f : 1.0f;
    // Stands 0.03 off the wall so that the band and the wall do not flicker.
    const float fx = at.x + side * (w * 0.5f + 0.03f);
    const Vec3 inside = at + Vec3(0, h * 0.5f, 0);
    // Stops at the same floor as the near form: a wall 12 high gets bands at 1.4, 4.6 and 7.8 in
    // both.
    for (float y0 = at.y + 1.4f; y0 + 1.8f < at.y + h; y0 += floorH)
      b.quad({fx, y0, at.z - d * 0.45f}, {fx, y0, at.z + d * 0.45f}, {fx, y0 + 1.4f, at.z + d * 0.45f},
             {fx, y0 + 1.4f, at.z - d * 0.45f}, dark, inside);
    return;
  }
  // Roof kit: a parapet and a water tank or AC box.
  b.box(at + Vec3(0, h + 0.3f, 0), {w * 0.94f, 0.6f, d * 0.94f}, shade(wall, 0.7f));
  // An even chance of a water tank or a plain box.
  if (r.next() % 2u) b.cylinder(at + Vec3(w * 0.2f, h + 1.4f, 0), 1.0f, 2.0f, 6, 1, rgb(0.4f, 0.3f, 0.25f), rgb(0.3f, 0.25f, 0.2f));
  else b.box(at + Vec3(-w * 0.2f, h + 0.9f, d * 0.1f), {2.0f, 1.2f, 2.0f}, rgb(0.6f, 0.62f, 0.64f));
  // Windows on the two faces that show from the road (toward x = 0 and toward -z): a dark band
  // per floor with a few lit panes, quads only so a street of blocks stays cheap.
  const float floorH = 3.2f;
  // At least one floor is tried; the break in the loop then leaves out a band that would come
  // within 0.4 of the roof.
  const int floors = std::max(1, static_cast<int>((h - 1.0f) / floorH));
  const Vec4 dark = rgb(0.16f, 0.2f, 0.28f), lit = rgb(1.0f, 0.86f, 0.5f);
  const float side = at.x > 0 ? -1.0f : 1.0f;  // the face looking at the road
  const float fx = at.x + side * (w * 0.5f + 0.03f);
  const float fz = at.z - d * 0.5f - 0.03f;
  const Vec3 inside = at + Vec3(0, h * 0.5f, 0);
  for (int f = 0; f < floors; ++f) {
    const float y0 = at.y + 1.4f + floorH * static_cast<float>(f), y1 = y0 + 1.4f;
    if (y1 + 0.4f > at.y + h) break;
    b.quad({fx, y0, at.z - d * 0.45f}, {fx, y0, at.z + d * 0.45f}, {fx, y1, at.z + d * 0.45f}, {fx, y1, at.z - d * 0.45f}, dark, inside);
    b.quad({at.x - w * 0.45f, y0, fz}, {at.x + w * 0.45f, y0, fz}, {at.x + w * 0.45f, y1, fz}, {at.x - w * 0.45f, y1, fz}, dark, inside);
    // Gives 0, 1 or 2 lit panes. Two may overlap, which does no harm as they have the same colour.
    const int litPanes = r.range(0, 3);
    for (int k = 0; k < litPanes; ++k) {
      // The pane is 1.4 wide, so its start stops 1.4 short. At a depth of 10 it lies between -4
      // and 4, inside the dark band's -4.5 to 4.5.
      const float z = at.z + r.range(-d * 0.4f, d * 0.4f - 1.4f);
      b.quad({fx + side * 0.02f, y0 + 0.15f, z}, {fx + side * 0.02f, y0 + 0.15f, z + 1.4f}, {fx + side * 0.02f, y1 - 0.15f, z + 1.4f},
             {fx + side * 0.02f, y1 - 0.15f, z}, lit, inside);
    }
  }
  // Vertical mullions break the bands into panes.
  const int cols = std::max(1, static_cast<int>(d / 3.0f));
  // A depth of 10 gives 3 columns, so 2 mullions at -1.5 and 1.5. They stand 0.07 off the wall, in
  // front of the lit panes at 0.05 and the dark bands at 0.03.
  for (int c = 1; c < cols; ++c) {
    const float z = at.z - d * 0.45f + d * 0.9f * static_cast<float>(c) / static_cast<float>(cols);
    b.quad({fx + side * 0.04f, at.y + 1.4f, z - 0.15f}, {fx + side * 0.04f, at.y + 1.4f, z + 0.15f},
           {fx + side * 0.04f, at.y + h - 0.4f, z + 0.15f}, {fx + side * 0.04f, at.y + h - 0.4f, z - 0.15f}, wall, inside);
  }
}

// `towardRoad` is the sign of the x direction in which the arm reaches, 1 or -1. The arm starts at
// the pole's axis and is 1.8 long.
void addLamp(MeshBuilder& b, const Vec3& at, float towardRoad, bool near = true) {
  if (!near) return;
  const Vec4 pole = rgb(0.3f, 0.32f, 0.36f);
  b.cylinder(at + Vec3(0, 3.5f, 0), 0.09f, 7.0f, 6, 1, pole, pole);
  b.box(at + Vec3(towardRoad * 0.9f, 7.0f, 0), {1.8f, 0.12f, 0.14f}, pole);
  b.box(at + Vec3(towardRoad * 1.7f, 6.88f, 0), {0.6f, 0.16f, 0.3f}, rgb(1.0f, 0.92f, 0.65f));
}

// Has no far form, since dunes are large enough to matter at a distance. The centres are sunk by a
// quarter of `h`, so a hump rises to between 0.35 and 0.75 of `h`.
void addDune(MeshBuilder& b, const Vec3& at, float w, float h, uint32_t seed) {
  Rng r(seed);
  const Vec4 sand = rgb(0.9f, 0.72f, 0.46f);
  // A ridge of ellipsoid halves; the lower half sits below the ground.
  const int humps = 3;
  for (int i = 0; i < humps; ++i) {
    const float off = (static_cast<float>(i) - 1.0f) * w * 0.3f;
    const float k = r.range(0.6f, 1.0f);
    b.sphere(at + Vec3(r.range(-2.0f, 2.0f), -h * 0.25f, off), Vec3(w * 0.22f, h * k, w * 0.3f), 4, 8,
             shade(sand, r.range(0.94f, 1.04f)));
  }
}

// Leaves the builder's transform moved to the rock and turned, so the caller must reset it before
// adding something else.
void addRock(MeshBuilder& b, const Vec3& at, float s, uint32_t seed, bool near = true) {
  if (!near) return;
  Rng r(seed);
  const Vec4 stone = rgb(0.62f, 0.42f, 0.3f);
  b.setTransform(b.transform() * translate(at) * rotY(r.range(0.0f, 360.0f)));
  b.sphere(Vec3(0, s * 0.3f, 0), Vec3(s, s * 0.7f, s * 0.8f), 3, 5, shade(stone, r.range(0.85f, 1.05f)));
  b.sphere(Vec3(s * 0.6f, s * 0.15f, s * 0.3f), Vec3(s * 0.5f, s * 0.4f, s * 0.5f), 2, 5, shade(stone, 0.9f));
}

void addCactus(MeshBuilder& b, const Vec3& at, float h, bool near = true) {
  if (!near) return;
  const Vec4 green = rgb(0.28f, 0.52f, 0.26f);
  // Arm pieces overlap at the elbows: the left one reaches x -0.31 h, and its upright stands at
  // -0.3 h from 0.43 h to 0.73 h.
  b.cylinder(at + Vec3(0, h * 0.5f, 0), h * 0.08f, h, 6, 1, green, shade(green, 1.1f));
  // Two arms: out, then up.
  b.cylinder(at + Vec3(-h * 0.16f, h * 0.45f, 0), h * 0.06f, h * 0.3f, 6, 0, green, green);
  b.cylinder(at + Vec3(-h * 0.3f, h * 0.58f, 0), h * 0.06f, h * 0.3f, 6, 1, green, shade(green, 1.1f));
  b.cylinder(at + Vec3(h * 0.14f, h * 0.62f, 0), h * 0.05f, h * 0.25f, 6, 0, green, green);
  b.cylinder(at + Vec3(h * 0.26f, h * 0.72f, 0), h * 0.05f, h * 0.22f, 6, 1, green, shade(green, 1.1f));
}

}  // namespace

MeshPtr pineTree(float height, bool snowy) {
  MeshBuilder b("Pine");
  addPine(b, Vec3(0), height, snowy);
  return b.build();
}

MeshPtr snowbank(float length) {
  MeshBuilder b("Snowbank");
  addSnowbank(b, Vec3(0), length);
  return b.build();
}

// Stands at x = 0, which counts as the left side of the road, so its long window face looks to +x.
MeshPtr building(float w, float d, float h, uint32_t seed) {
  MeshBuilder b("Building");
  addBuilding(b, Vec3(0), w, d, h, seed);
  return b.build();
}

MeshPtr streetLamp() {
  MeshBuilder b("StreetLamp");
  addLamp(b, Vec3(0), 1.0f);
  return b.build();
}

MeshPtr dune(float w, float h) {
  MeshBuilder b("Dune");
  addDune(b, Vec3(0), w, h, 3);
  return b.build();
}

MeshPtr rock(float size, uint32_t seed) {
  MeshBuilder b("Rock");
  addRock(b, Vec3(0), size, seed);
  return b.build();
}

MeshPtr cactus(float h) {
  MeshBuilder b("Cactus");
  addCactus(b, Vec3(0), h);
  return b.build();
}

// Fills both sides of the road from z = 0 to `length`. The two details of one seed have to draw
// the same random numbers in the same order, or objects would jump when the detail changes. That
// is why `nd` goes down into the add functions instead of calls being skipped here.
MeshPtr sceneryStrip(Theme t, float length, uint32_t seed, Detail detail) {
  MeshBuilder b(detail == Detail::Near ? "Scenery" : "SceneryFar");
  b.setGrounded(true);
  const bool nd = detail == Detail::Near;
  Rng r(seed + 101u);
  const float nearX = kRailOffset + 4.0f;
  switch (t) {
    case Theme::Snow:
      for (float z = 0.0f; z < length; z += r.range(7.0f, 16.0f))
        for (float s : {-1.0f, 1.0f}) {
          // Leaves about a third of the places empty. The test does not depend on the detail, so
          // both forms skip the same ones.
          if (r.next() % 3u == 0) continue;
          const float x = s * (nearX + r.range(2.0f, 40.0f));
          addPine(b, {x, 0, z + r.range(-3.0f, 3.0f)}, r.range(7.0f, 14.0f), true, nd);
        }
      for (float z = 0.0f; z < length; z += r.range(20.0f, 45.0f))
        for (float s : {-1.0f, 1.0f}) {
          b.resetTransform();
          addSnowbank(b, {s * (kRailOffset + 1.8f), 0.0f, z}, r.range(8.0f, 18.0f), nd);
        }
      // Distant white hills.
      for (float z = 0.0f; z < length; z += 120.0f)
        for (float s : {-1.0f, 1.0f})
          b.sphere({s * r.range(120.0f, 220.0f), -10.0f, z}, Vec3(r.range(60.0f, 90.0f), r.range(30.0f, 55.0f), 70.0f), 4, 8,
                   rgb(0.9f, 0.93f, 0.98f));
      break;
    case Theme::City:
      for (float s : {-1.0f, 1.0f}) {
        // The step is the building's depth plus a gap, so buildings in a row cannot meet. The test
        // looks at the start alone, so the last one may reach past `length` into the next strip.
        for (float z = 0.0f; z < length;) {
          const float w = r.range(10.0f, 18.0f), d = r.range(10.0f, 20.0f), h = r.range(12.0f, 48.0f);
          // Half the width is added so that the inner wall, not the centre, keeps its distance
          // from the road.
          addBuilding(b, {s * (nearX + 6.0f + w * 0.5f + r.range(0.0f, 4.0f)), 0, z + d * 0.5f}, w, d, h, r.next(), nd);
          z += d + r.range(2.0f, 6.0f);
        }
        // A second, taller row behind.
        for (float z = 0.0f; z < length;) {
          const float w = r.range(14.0f, 24.0f), d = r.range(14.0f, 24.0f), h = r.range(30.0f, 80.0f);
          // The front row reaches at most 6 + 4 + 18 = 28 units past nearX, so this row, which
          // starts at 40, stays clear of it.
          addBuilding(b, {s * (nearX + 40.0f + w * 0.5f), 0, z + d * 0.5f}, w, d, h, r.next(), nd);
          z += d + r.range(4.0f, 12.0f);
        }
        // The arm's direction is -s, which points back to the road from either side.
        for (float z = 10.0f; z < length; z += 30.0f) addLamp(b, {s * (kRailOffset + 1.0f), 0, z}, -s, nd);
      }
      break;
    case Theme::Desert:
      for (float z = 0.0f; z < length; z += r.range(8.0f, 22.0f))
        for (float s : {-1.0f, 1.0f}) {
          // Five equal outcomes: 0 and 1 give a cactus, 2 a rock, 3 and 4 leave the place empty.
          const int pick = r.range(0, 5);
          const float x = s * (nearX + r.range(1.0f, 45.0f));
          if (pick <= 1) addCactus(b, {x, 0, z}, r.range(2.5f, 5.0f), nd);
          else if (pick == 2) {
            addRock(b, {x, 0, z}, r.range(0.6f, 2.4f), r.next(), nd);
            // addRock leaves its own transform behind; without this the next object would be
            // placed relative to the rock.
            b.resetTransform();
          }
        }
      for (float z = 0.0f; z < length; z += r.range(50.0f, 90.0f))
        for (float s : {-1.0f, 1.0f}) addDune(b, {s * r.range(55.0f, 160.0f), 0, z}, r.range(40.0f, 80.0f), r.range(6.0f, 16.0f), r.next());
      // Mesas far out.
      for (float z = 0.0f; z < length; z += 160.0f)
        for (float s : {-1.0f, 1.0f}) {
          const float w = r.range(40.0f, 80.0f), h = r.range(25.0f, 50.0f);
          // The inner face is at least 230 - 40 = 190 units from the road's middle, beyond the
          // dune centres.
          b.box({s * r.range(230.0f, 330.0f), h * 0.5f, z}, {w, h, w * 0.7f}, rgb(0.74f, 0.42f, 0.3f), rgb(0.8f, 0.55f, 0.38f));
        }
      break;
  }
  return b.build();
}

// Cuts the scenery into lengths that can be shown, simplified or left out one by one. The meshes
// start at their own z = 0, so whoever places a chunk must add its stored z. A length of 500 in
// chunks of 120 gives five, the last 20 long.
std::vector<SceneryChunk> sceneryChunks(Theme t, float length, uint32_t seed, float chunkLength) {
  std::vector<SceneryChunk> out;
  // The lower limit also keeps the loop moving when zero or a negative length is passed.
  chunkLength = std::max(chunkLength, 10.0f);
  // The 0.01 keeps rounding from adding a sliver of a chunk at the end.
  for (float z = 0.0f; z < length - 0.01f; z += chunkLength) {
    const float len = std::min(chunkLength, length - z);
    // One seed for both details, so they match, and a different one for each chunk of a piece.
    const uint32_t s = seed * 131u + static_cast<uint32_t>(out.size());
    out.push_back({z, sceneryStrip(t, len, s, Detail::Near), sceneryStrip(t, len, s, Detail::Far)});
  }
  return out;
}

// --- the bike and its rider --------------------------------------------------------------------

namespace {
// The axle runs along x through the origin, so turning the object about x spins the wheel in
// place.
MeshPtr wheel(const char* name) {
  MeshBuilder b(name);
  b.cylinder(Vec3(0), 0.34f, 0.16f, 12, 0, kTyre, rgb(0.2f, 0.2f, 0.22f));
  // At 0.18 wide, the hub stands 0.01 out of the tyre on either side, and the spokes, at 0.19, a
  // little further.
  b.cylinder(Vec3(0), 0.2f, 0.18f, 8, 0, kChrome, kChrome);
  // Spokes so the spin reads.
  for (int i = 0; i < 3; ++i) {
    // Three bars through the centre, at 0, 60 and 120 degrees, make six spokes.
    b.setTransform(rotX(60.0f * static_cast<float>(i)));
    b.box(Vec3(0), {0.19f, 0.04f, 0.5f}, rgb(0.25f, 0.25f, 0.28f));
  }
  return b.build();
}
}  // namespace

// The wheels are meshes of their own, modelled about their axles, so they can turn while the body
// does not. The paint goes on the tank, tail, fairing and mudguard; the other parts have fixed
// colours.
BikeParts motorbike(const Vec4& paint) {
  BikeParts p;
  MeshBuilder b("BikeBody");
  const Vec4 frame = rgb(0.2f, 0.2f, 0.23f);
  const Vec4 seat = rgb(0.08f, 0.08f, 0.09f);
  // Frame rails from the rear hub to the steering head.
  b.box({0, 0.55f, -0.05f}, {0.2f, 0.1f, 1.2f}, frame);
  b.box({0, 0.42f, -0.35f}, {0.3f, 0.32f, 0.5f}, rgb(0.35f, 0.36f, 0.4f));  // engine
  b.box({0, 0.33f, -0.2f}, {0.36f, 0.16f, 0.36f}, rgb(0.5f, 0.5f, 0.54f));   // crankcase
  // Tank, seat and tail.
  b.setTransform(translate({0, 0.86f, 0.18f}) * rotX(-8.0f));
  // Angled parts are modelled at the origin: the matrix tilts them there first and then moves
  // them. The other order would swing them around the bike's origin.
  b.box(Vec3(0), {0.42f, 0.26f, 0.6f}, paint, shade(paint, 1.12f));
  b.setTransform(translate({0, 0.86f, -0.38f}));
  b.box(Vec3(0), {0.32f, 0.1f, 0.55f}, seat);
  b.setTransform(translate({0, 0.9f, -0.8f}) * rotX(12.0f));
  b.box(Vec3(0), {0.3f, 0.14f, 0.42f}, paint);
  // Back to plain coordinates, or the tail light would be placed inside the tail's tilted frame.
  b.resetTransform();
  b.box({0, 0.9f, -1.02f}, {0.18f, 0.06f, 0.04f}, kTaillight);
  // Fairing and windscreen.
  b.setTransform(translate({0, 0.92f, 0.55f}) * rotX(-25.0f));
  b.box(Vec3(0), {0.46f, 0.36f, 0.3f}, paint, shade(paint, 1.1f));
  b.setTransform(translate({0, 1.12f, 0.62f}) * rotX(-35.0f));
  b.box(Vec3(0), {0.38f, 0.2f, 0.03f}, kGlass);
  b.resetTransform();
  b.box({0, 0.9f, 0.72f}, {0.16f, 0.1f, 0.04f}, kHeadlight);
  // Forks and bars.
  for (float s : {-1.0f, 1.0f}) {
    b.setTransform(translate({s * 0.1f, 0.62f, 0.7f}) * rotX(-20.0f));
    // The tilt leans the top back and the foot forward: the lower end comes to about y 0.34, equal
    // to the wheel's radius, and z 0.8.
    b.box(Vec3(0), {0.05f, 0.6f, 0.05f}, kChrome);
  }
  b.resetTransform();
  b.box({0, 1.02f, 0.46f}, {0.66f, 0.04f, 0.04f}, kBlack);
  // Footpegs and exhaust.
  b.box({0, 0.38f, -0.05f}, {0.6f, 0.04f, 0.06f}, kChrome);
  b.setTransform(translate({0.2f, 0.42f, -0.7f}) * rotX(-10.0f));
  b.cylinder(Vec3(0), 0.07f, 0.55f, 7, 2, kChrome, kBlack);
  b.resetTransform();
  // Mudguards.
  b.box({0, 0.72f, 0.8f}, {0.18f, 0.04f, 0.4f}, paint);
  p.body = b.build();
  p.frontWheel = wheel("BikeFrontWheel");
  p.rearWheel = wheel("BikeRearWheel");
  return p;
}

// The parts are modelled about their own joints at the origin, the hips, neck, shoulders and thigh
// tops, so a pose is made by rotating the part's object. Moving a part's origin here would make it
// turn about the wrong point.
RiderParts rider(const RiderLook& look) {
  RiderParts p;
  {
    MeshBuilder b("RiderBody");
    // Hips at the origin, torso leaning forward toward the bars.
    b.box({0, 0.05f, 0}, {0.36f, 0.2f, 0.28f}, look.trousers);
    b.setTransform(rotX(38.0f));
    // This and the next two boxes share the 38 degree lean, which pivots at the hips because the
    // origin is there.
    b.box({0, 0.32f, 0}, {0.42f, 0.52f, 0.26f}, look.jacket);
    b.box({0, 0.32f, -0.14f}, {0.12f, 0.4f, 0.02f}, shade(look.jacket, 0.6f));  // back stripe
    b.box({0, 0.6f, 0}, {0.46f, 0.12f, 0.28f}, shade(look.jacket, 0.9f));       // shoulders
    p.body = b.build();
  }
  {
    MeshBuilder b("RiderHead");
    b.cylinder({0, 0.04f, 0}, 0.07f, 0.08f, 6, 1, look.skin, look.skin);  // neck
    b.sphere({0, 0.2f, 0.02f}, Vec3(0.17f, 0.17f, 0.19f), 4, 8, look.helmet);
    b.setTransform(translate({0, 0.2f, 0.17f}) * rotX(-10.0f));
    b.box(Vec3(0), {0.24f, 0.09f, 0.06f}, kBlack);  // visor
    b.resetTransform();
    // The shell's top is at 0.2 + 0.17 = 0.37 and the stripe's at 0.375, so just a thin ridge
    // shows.
    b.box({0, 0.355f, 0.0f}, {0.05f, 0.04f, 0.2f}, kWhite);  // helmet stripe, sunk into the shell
    p.head = b.build();
  }
  for (int side = 0; side < 2; ++side) {
    // Mirrors the left and right parts: the sign turns the inward angle round.
    const float s = side == 0 ? -1.0f : 1.0f;
    MeshBuilder b(side == 0 ? "RiderArmLeft" : "RiderArmRight");
    // Upper arm forward and down, forearm forward to the grip, glove at the end.
    b.setTransform(rotX(35.0f) * rotY(s * -8.0f));
    b.box({0, 0, 0.18f}, {0.12f, 0.12f, 0.36f}, look.jacket);
    // The upper arm, 0.36 long and tilted 35 degrees, drops by about 0.21, so the forearm starts
    // at -0.2 to meet it at the elbow.
    b.setTransform(translate({0, -0.2f, 0.33f}) * rotX(15.0f) * rotY(s * -8.0f));
    b.box({0, 0, 0.15f}, {0.1f, 0.1f, 0.32f}, look.jacket);
    b.box({0, 0, 0.34f}, {0.12f, 0.1f, 0.1f}, kBlack);
    (side == 0 ? p.armLeft : p.armRight) = b.build();
  }
  for (int side = 0; side < 2; ++side) {
    MeshBuilder b(side == 0 ? "RiderLegLeft" : "RiderLegRight");
    const float s = side == 0 ? -1.0f : 1.0f;
    // Thigh forward along the tank, shin down to the peg, boot.
    b.setTransform(rotY(s * 6.0f) * rotX(15.0f));
    b.box({0, 0, 0.22f}, {0.15f, 0.15f, 0.46f}, look.trousers);
    b.setTransform(translate({s * 0.04f, -0.12f, 0.44f}) * rotX(-30.0f));
    // Hangs from the knee: the box runs from 0.01 above the knee to 0.41 below it, and the boot
    // takes over there.
    b.box({0, -0.2f, 0}, {0.13f, 0.42f, 0.13f}, look.trousers);
    b.box({0, -0.44f, 0.06f}, {0.14f, 0.1f, 0.26f}, kBlack);
    (side == 0 ? p.legLeft : p.legRight) = b.build();
  }
  return p;
}

// --- traffic -----------------------------------------------------------------------------------

const char* vehicleName(VehicleType t) {
  // Indexed by the enum's value, so the names must stay in the enum's order and a new type needs a
  // new entry here.
  static const char* names[] = {"Sedan", "Hatchback", "Taxi", "PoliceCar", "Van", "Pickup", "Bus", "Truck", "Tanker", "SportsCar"};
  const int i = static_cast<int>(t);
  return i >= 0 && i < kVehicleTypeCount ? names[i] : "Vehicle";
}

Vec4 vehicleDefaultPaint(VehicleType t) {
  switch (t) {
    case VehicleType::Sedan: return rgb(0.2f, 0.35f, 0.7f);
    case VehicleType::Hatchback: return rgb(0.3f, 0.65f, 0.35f);
    // This colour and the police one are set again in vehicle(), so a change is needed in both
    // places.
    case VehicleType::Taxi: return rgb(0.98f, 0.78f, 0.1f);
    case VehicleType::Police: return rgb(0.95f, 0.96f, 0.97f);
    case VehicleType::Van: return rgb(0.88f, 0.88f, 0.85f);
    case VehicleType::Pickup: return rgb(0.65f, 0.18f, 0.14f);
    case VehicleType::Bus: return rgb(0.92f, 0.5f, 0.1f);
    case VehicleType::Truck: return rgb(0.2f, 0.45f, 0.6f);
    case VehicleType::Tanker: return rgb(0.85f, 0.86f, 0.88f);
    case VehicleType::SportsCar: return rgb(0.9f, 0.1f, 0.12f);
    default: return kWhite;
  }
}

// Holds length, width and height in x, y and z, not the extent along those axes: in the mesh the
// length runs along z and the width along x.
Vec3 vehicleSize(VehicleType t) {
  switch (t) {
    case VehicleType::Sedan: return {4.6f, 1.8f, 1.45f};
    case VehicleType::Hatchback: return {3.9f, 1.75f, 1.5f};
    case VehicleType::Taxi: return {4.6f, 1.8f, 1.75f};
    case VehicleType::Police: return {4.7f, 1.85f, 1.8f};
    case VehicleType::Van: return {5.2f, 2.0f, 2.4f};
    case VehicleType::Pickup: return {5.3f, 1.95f, 1.85f};
    case VehicleType::Bus: return {11.5f, 2.5f, 3.2f};
    case VehicleType::Truck: return {8.5f, 2.5f, 3.5f};
    case VehicleType::Tanker: return {10.0f, 2.5f, 3.3f};
    case VehicleType::SportsCar: return {4.4f, 1.95f, 1.15f};
    default: return {4.5f, 1.8f, 1.5f};
  }
}

namespace {

// The centre is at height r, so the tyres rest on y = 0. The outer face lies at halfW - 0.12 +
// 0.13, just 0.01 outside the body.
void addWheels(MeshBuilder& b, float halfW, float r, const std::initializer_list<float>& zs) {
  for (float z : zs)
    for (float s : {-1.0f, 1.0f}) {
      b.cylinder({s * (halfW - 0.12f), r, z}, r, 0.26f, 10, 0, kTyre, rgb(0.55f, 0.56f, 0.6f));
    }
}

// `front` and `back` are z positions of the lamps' centres, which callers set slightly beyond the
// body so the lamps stand out of it.
void addLights(MeshBuilder& b, float halfW, float y, float front, float back) {
  for (float s : {-1.0f, 1.0f}) {
    b.box({s * (halfW - 0.3f), y, front}, {0.38f, 0.14f, 0.04f}, kHeadlight);
    b.box({s * (halfW - 0.3f), y, back}, {0.34f, 0.14f, 0.04f}, kTaillight);
  }
}

// A car: a lower body and a glass house with a roof, sloped front and back.
void addCar(MeshBuilder& b, const Vec3& size, const Vec4& paint, float houseStart, float houseEnd,
            float bodyH, float houseH, float wheelR) {
  // Length and width come from `size`; the heights are stacked up from the wheel. For the sedan
  // the body starts at 0.34 * 0.55 = 0.187 and ends at 0.787, and the roof lies at 1.287.
  const float L = size.x, W = size.y, hw = W * 0.5f;
  const float zf = L * 0.5f, zb = -L * 0.5f;
  const float y0 = wheelR * 0.55f, y1 = y0 + bodyH;
  // Body with bevelled nose and tail.
  b.box({0, (y0 + y1) * 0.5f, (zf + zb) * 0.5f}, {W, bodyH, L - 0.3f}, paint, shade(paint, 1.08f));
  // The main body is 0.3 shorter than the car. These end pieces fill the rest, overlap it by 0.05
  // and are 0.1 smaller across, which gives the stepped bevel.
  b.box({0, (y0 + y1) * 0.5f - 0.05f, zf - 0.1f}, {W - 0.1f, bodyH - 0.1f, 0.2f}, shade(paint, 0.95f));
  b.box({0, (y0 + y1) * 0.5f - 0.05f, zb + 0.1f}, {W - 0.1f, bodyH - 0.1f, 0.2f}, shade(paint, 0.95f));
  // Bumpers.
  b.box({0, y0 + 0.08f, zf + 0.02f}, {W - 0.05f, 0.16f, 0.12f}, rgb(0.18f, 0.18f, 0.2f));
  b.box({0, y0 + 0.08f, zb - 0.02f}, {W - 0.05f, 0.16f, 0.12f}, rgb(0.18f, 0.18f, 0.2f));
  // Glass house: a trapezoid prism (front and rear screens slope).
  const float y2 = y1 + houseH;
  const float inset = 0.12f;
  // Moves the roof's front edge back from the foot of the windscreen, and the rear edge forward by
  // 0.7 of that. For the sedan the foot runs from 0.9 to -1.3 and the roof from 0.55 to -1.055.
  const float slope = houseH * 0.7f;
  // The middle of the glass house, which the five quads below use to face outward.
  const Vec3 in = {0, (y1 + y2) * 0.5f, (houseStart + houseEnd) * 0.5f};
  const float hx = hw - inset, tx = hw - inset - 0.1f;
  const Vec3 a{-hx, y1, houseStart}, bb{hx, y1, houseStart}, c{hx, y1, houseEnd}, d{-hx, y1, houseEnd};
  const Vec3 e{-tx, y2, houseStart - slope}, f{tx, y2, houseStart - slope}, g{tx, y2, houseEnd + slope * 0.7f},
      h{-tx, y2, houseEnd + slope * 0.7f};
  b.quad(a, bb, f, e, kGlass, in);     // windscreen
  b.quad(d, c, g, h, kGlass, in);      // rear screen
  b.quad(bb, c, g, f, kGlass, in);     // right windows
  b.quad(a, d, h, e, kGlass, in);      // left windows
  b.quad(e, f, g, h, paint, in);       // roof
  // Pillars between windows (paint strips on the sides).
  const float mid = (houseStart - slope + houseEnd + slope * 0.7f) * 0.5f;
  for (float s : {-1.0f, 1.0f}) b.box({s * (hx + 0.005f), (y1 + y2) * 0.5f, mid}, {0.03f, houseH, 0.14f}, paint);
  // The axles stand a fifth of the length in from the ends: at 1.38 and -1.38 for a car 4.6 long.
  addWheels(b, hw, wheelR, {zf - L * 0.2f, zb + L * 0.2f});
  addLights(b, hw, y1 - 0.15f, zf + 0.01f, zb - 0.01f);
}

// A box-bodied vehicle with a cab: vans, trucks, tankers, buses.
void addCab(MeshBuilder& b, float W, float zFront, float len, float h, float wheelR, const Vec4& paint) {
  // `zFront` is the front face and the cab extends back from it by `len`. Headlights are included
  // here, so users of a cab add tail lights alone.
  const float y0 = wheelR * 0.6f;
  const float zc = zFront - len * 0.5f;
  b.box({0, y0 + h * 0.5f, zc}, {W, h, len}, paint, shade(paint, 1.05f));
  b.box({0, y0 + h * 0.72f, zFront + 0.01f}, {W - 0.2f, h * 0.36f, 0.03f}, kGlass);  // windscreen
  for (float s : {-1.0f, 1.0f}) b.box({s * (W * 0.5f + 0.01f), y0 + h * 0.72f, zFront - len * 0.3f}, {0.03f, h * 0.3f, len * 0.4f}, kGlass);
  b.box({0, y0 + 0.12f, zFront + 0.05f}, {W, 0.24f, 0.12f}, rgb(0.2f, 0.2f, 0.22f));
  for (float s : {-1.0f, 1.0f}) b.box({s * (W * 0.5f - 0.3f), y0 + 0.4f, zFront + 0.03f}, {0.36f, 0.16f, 0.03f}, kHeadlight);
}

}  // namespace

MeshPtr vehicle(VehicleType t, const Vec4& paintIn) {
  MeshBuilder b(vehicleName(t));
  const Vec3 sz = vehicleSize(t);
  const float L = sz.x, W = sz.y, hw = W * 0.5f;
  // A copy, since the taxi and the police car replace the caller's colour with their own.
  Vec4 paint = paintIn;
  switch (t) {
    case VehicleType::Sedan:
      addCar(b, sz, paint, 0.9f, -1.3f, 0.6f, 0.5f, 0.34f);
      break;
    case VehicleType::Hatchback:
      // Short, tall, the glass house running to the tail.
      addCar(b, sz, paint, 0.6f, -1.55f, 0.62f, 0.56f, 0.32f);
      break;
    case VehicleType::Taxi:
      paint = rgb(0.98f, 0.78f, 0.1f);
      addCar(b, {L, W, 1.45f}, paint, 0.9f, -1.3f, 0.6f, 0.5f, 0.34f);
      // Roof sign and a chequered belt.
      b.box({0, 1.6f, -0.2f}, {0.7f, 0.22f, 0.3f}, kWhite);
      b.box({0, 1.6f, -0.2f}, {0.72f, 0.12f, 0.1f}, rgb(0.1f, 0.1f, 0.1f));
      // Ten checks on each side, 0.4 apart from z -1.8 to 1.8, each 0.2 long and alternating in
      // colour.
      for (int i = 0; i < 10; ++i)
        for (float s : {-1.0f, 1.0f})
          b.box({s * (hw + 0.01f), 0.6f, -1.8f + 0.4f * static_cast<float>(i)}, {0.02f, 0.1f, 0.2f},
                i % 2 ? kBlack : kWhite);
      break;
    case VehicleType::Police:
      paint = rgb(0.95f, 0.96f, 0.97f);
      addCar(b, {L, W, 1.45f}, paint, 0.95f, -1.3f, 0.6f, 0.5f, 0.35f);
      // Dark blue doors and bonnet, and the light bar.
      for (float s : {-1.0f, 1.0f}) b.box({s * (hw + 0.01f), 0.55f, -0.2f}, {0.02f, 0.4f, 2.2f}, rgb(0.08f, 0.14f, 0.4f));
      b.box({0, 0.86f, 1.7f}, {W - 0.02f, 0.02f, 1.0f}, rgb(0.08f, 0.14f, 0.4f));
      b.box({-0.35f, 1.6f, -0.15f}, {0.6f, 0.16f, 0.3f}, rgb(0.1f, 0.3f, 1.0f));
      b.box({0.35f, 1.6f, -0.15f}, {0.6f, 0.16f, 0.3f}, rgb(1.0f, 0.1f, 0.1f));
      break;
    case VehicleType::Van: {
      const float wr = 0.36f;
      b.box({0, wr * 0.6f + 1.0f, -0.45f}, {W, 2.0f, L - 1.1f}, paint, shade(paint, 1.05f));
      // Sloped nose with the windscreen.
      const float y0 = wr * 0.6f;
      // A point inside the nose that turns the sloped windscreen and its two side triangles
      // outward.
      const Vec3 in{0, y0 + 0.8f, L * 0.5f - 0.6f};
      const float zf = L * 0.5f;
      b.box({0, y0 + 0.45f, zf - 0.45f}, {W, 0.9f, 0.9f}, paint);
      b.quad({-hw, y0 + 0.9f, zf}, {hw, y0 + 0.9f, zf}, {hw - 0.05f, y0 + 2.0f, zf - 0.9f}, {-hw + 0.05f, y0 + 2.0f, zf - 0.9f}, kGlass, in);
      // The windscreen leans back over a square nose, which leaves a triangular opening at each
      // side; this closes the right one and the next line the left.
      b.tri({hw, y0 + 0.9f, zf}, {hw, y0 + 0.9f, zf - 0.9f}, {hw - 0.05f, y0 + 2.0f, zf - 0.9f}, kGlass, in);
      b.tri({-hw, y0 + 0.9f, zf}, {-hw, y0 + 0.9f, zf - 0.9f}, {-hw + 0.05f, y0 + 2.0f, zf - 0.9f}, kGlass, in);
      b.box({0, y0 + 1.0f, -0.6f}, {W + 0.02f, 0.25f, 2.6f}, rgb(0.15f, 0.45f, 0.75f));  // company stripe
      addWheels(b, hw, wr, {zf - 1.0f, -zf + 0.9f});
      addLights(b, hw, y0 + 0.5f, zf + 0.01f, -zf - 0.01f);
      break;
    }
    case VehicleType::Pickup: {
      const float wr = 0.4f, y0 = wr * 0.6f;
      const float zf = L * 0.5f;
      b.box({0, y0 + 0.45f, 0}, {W, 0.7f, L - 0.2f}, paint, shade(paint, 1.08f));
      // Cab on the front half.
      b.box({0, y0 + 1.15f, 0.55f}, {W - 0.1f, 0.75f, 1.6f}, paint);
      b.box({0, y0 + 1.2f, 1.36f}, {W - 0.3f, 0.55f, 0.03f}, kGlass);
      for (float s : {-1.0f, 1.0f}) b.box({s * (hw - 0.04f), y0 + 1.2f, 0.55f}, {0.03f, 0.5f, 1.3f}, kGlass);
      // Open bed: dark floor with side walls.
      b.box({0, y0 + 0.82f, -1.45f}, {W - 0.3f, 0.04f, 2.1f}, rgb(0.12f, 0.12f, 0.13f));
      for (float s : {-1.0f, 1.0f}) b.box({s * (hw - 0.06f), y0 + 1.0f, -1.45f}, {0.12f, 0.36f, 2.2f}, paint);
      b.box({0, y0 + 1.0f, -zf + 0.15f}, {W - 0.1f, 0.36f, 0.12f}, paint);
      b.box({0, y0 + 1.56f, 0.55f}, {W - 0.4f, 0.06f, 0.3f}, kBlack);  // roof rack
      addWheels(b, hw, wr, {zf - 1.0f, -zf + 1.0f});
      addLights(b, hw, y0 + 0.62f, zf + 0.01f, -zf - 0.01f);
      break;
    }
    case VehicleType::Bus: {
      // The axles are set unevenly, the front one 2 units from the nose and the rear one 2.6 from
      // the tail. The eight windows start at z -4.75 and end at 4, 1.25 apart, with 0.2 of paint
      // between them.
      const float wr = 0.5f, y0 = wr * 0.6f, zf = L * 0.5f;
      b.box({0, y0 + 1.5f, 0}, {W, 2.9f, L}, paint, kWhite);
      // A band of windows down each side and a big windscreen.
      for (float s : {-1.0f, 1.0f})
        for (int i = 0; i < 8; ++i)
          b.box({s * (hw + 0.01f), y0 + 2.0f, -zf + 1.0f + 1.25f * static_cast<float>(i)}, {0.03f, 0.9f, 1.05f}, kGlass);
      b.box({0, y0 + 1.9f, zf + 0.01f}, {W - 0.25f, 1.3f, 0.03f}, kGlass);
      b.box({0, y0 + 2.8f, zf + 0.02f}, {1.4f, 0.3f, 0.03f}, rgb(0.1f, 0.1f, 0.1f));  // route sign
      b.box({0, y0 + 2.8f, zf + 0.03f}, {1.2f, 0.14f, 0.02f}, rgb(1.0f, 0.6f, 0.1f));
      for (float s : {-1.0f, 1.0f}) b.box({s * (hw + 0.01f), y0 + 0.7f, 0}, {0.03f, 0.2f, L - 0.4f}, kWhite);
      addWheels(b, hw, wr, {zf - 2.0f, -zf + 2.6f});
      addLights(b, hw, y0 + 0.5f, zf + 0.01f, -zf - 0.01f);
      break;
    }
    case VehicleType::Truck: {
      // At a length of 8.5 the cab covers z 4.25 to 2.05 and the trailer 1.75 to -4.25, which
      // leaves a gap of 0.3 between them.
      const float wr = 0.5f, y0 = wr * 0.6f, zf = L * 0.5f;
      addCab(b, W, zf, 2.2f, 2.4f, wr, paint);
      // Box trailer, taller than the cab, in white with a coloured band.
      const float bl = L - 2.5f;
      b.box({0, y0 + 1.75f, -zf + bl * 0.5f}, {W, 3.1f, bl}, kWhite, rgb(0.85f, 0.85f, 0.85f));
      for (float s : {-1.0f, 1.0f}) b.box({s * (hw + 0.01f), y0 + 1.8f, -zf + bl * 0.5f}, {0.02f, 0.6f, bl - 0.6f}, paint);
      b.box({0, y0 + 0.3f, -zf + bl * 0.5f}, {W - 0.6f, 0.3f, bl}, rgb(0.2f, 0.2f, 0.22f));
      addWheels(b, hw, wr, {zf - 1.2f, -zf + 2.2f, -zf + 0.9f});
      // Placed by hand because addCab has made the headlights already; addLights would add a
      // second pair.
      for (float s : {-1.0f, 1.0f}) b.box({s * (hw - 0.3f), y0 + 0.5f, -zf - 0.01f}, {0.34f, 0.14f, 0.04f}, kTaillight);
      break;
    }
    case VehicleType::Tanker: {
      const float wr = 0.5f, y0 = wr * 0.6f, zf = L * 0.5f;
      // The cab has a fixed red, whatever paint the caller passes.
      addCab(b, W, zf, 2.2f, 2.4f, wr, rgb(0.85f, 0.2f, 0.15f));
      const float tl = L - 2.7f;
      b.box({0, y0 + 0.45f, -zf + tl * 0.5f}, {W - 0.6f, 0.3f, tl}, rgb(0.2f, 0.2f, 0.22f));  // chassis
      b.cylinder({0, y0 + 1.65f, -zf + tl * 0.5f}, 1.1f, tl, 12, 2, kChrome, rgb(0.7f, 0.72f, 0.75f));
      // The bands sit at 0.2, 0.5 and 0.8 of the tank's length, and their radius of 1.13 lifts
      // them 0.03 off the tank.
      for (int i = 0; i < 3; ++i)
        b.cylinder({0, y0 + 1.65f, -zf + tl * (0.2f + 0.3f * static_cast<float>(i))}, 1.13f, 0.12f, 12, 2,
                   rgb(0.5f, 0.52f, 0.56f), rgb(0.5f, 0.52f, 0.56f));
      // Hazard diamond on the back.
      b.setTransform(translate({0, y0 + 1.65f, -zf - 0.02f}) * rotZ(45.0f));
      b.box(Vec3(0), {0.5f, 0.5f, 0.02f}, rgb(1.0f, 0.55f, 0.05f));
      b.resetTransform();
      addWheels(b, hw, wr, {zf - 1.2f, -zf + 2.0f, -zf + 0.8f});
      for (float s : {-1.0f, 1.0f}) b.box({s * (hw - 0.3f), y0 + 0.5f, -zf - 0.01f}, {0.34f, 0.14f, 0.04f}, kTaillight);
      break;
    }
    case VehicleType::SportsCar: {
      // The white stripe that follows is fitted to this body by numbers: its centre at 0.607 lies
      // just over the top at 0.33 * 0.55 + 0.42 = 0.6015. A change of body height or wheel size
      // here must be carried over to it.
      addCar(b, sz, paint, 0.4f, -1.0f, 0.42f, 0.38f, 0.33f);
      // Racing stripes, a rear wing and side intakes.
      b.box({0, 0.42f * 0.5f + 0.185f + 0.21f + 0.002f, 0.9f}, {0.3f, 0.01f, 2.6f}, kWhite);
      b.box({0, 0.95f, -L * 0.5f + 0.2f}, {W - 0.1f, 0.05f, 0.35f}, kBlack);
      for (float s : {-0.6f, 0.6f}) b.box({s, 0.78f, -L * 0.5f + 0.25f}, {0.06f, 0.3f, 0.1f}, kBlack);
      for (float s : {-1.0f, 1.0f}) b.box({s * (hw + 0.01f), 0.45f, -0.6f}, {0.02f, 0.18f, 0.6f}, kBlack);
      break;
    }
    default:
      addCar(b, sz, paint, 0.9f, -1.3f, 0.6f, 0.5f, 0.34f);
      break;
  }
  return b.build();
}

// --- pickups, finish, effects ------------------------------------------------------------------

MeshPtr coin() {
  MeshBuilder b("Coin");
  const Vec4 gold = rgb(1.0f, 0.8f, 0.15f);
  // The axis is z, so the coin stands upright and shows its faces when it spins about y. The inner
  // disc and the bar are thicker than the rim, so they stand out on both faces.
  b.cylinder(Vec3(0), 0.5f, 0.1f, 14, 2, shade(gold, 0.85f), gold);
  b.cylinder(Vec3(0), 0.32f, 0.13f, 14, 2, gold, rgb(1.0f, 0.9f, 0.4f));
  // A raised star-ish bar on each face.
  b.box(Vec3(0), {0.1f, 0.4f, 0.16f}, rgb(1.0f, 0.92f, 0.5f));
  return b.build();
}

MeshPtr magnet() {
  MeshBuilder b("Magnet");
  const Vec4 red = rgb(0.9f, 0.12f, 0.1f);
  // A horseshoe in the xy plane: a half ring of boxes and two legs.
  const int segs = 7;
  // Counts to segs inclusive, so eight boxes cover the half circle with one at each end, where the
  // legs join.
  for (int i = 0; i <= segs; ++i) {
    const float a = kPi * static_cast<float>(i) / static_cast<float>(segs);
    // The angle serves both to place the box on the ring and to turn it to the radius; rotZ takes
    // degrees, hence the conversion.
    b.setTransform(translate({std::cos(a) * 0.35f, std::sin(a) * 0.35f + 0.1f, 0}) * rotZ(a * kRad2Deg));
    b.box(Vec3(0), {0.2f, 0.16f, 0.22f}, red);
  }
  b.resetTransform();
  for (float s : {-1.0f, 1.0f}) {
    b.box({s * 0.35f, -0.12f, 0}, {0.2f, 0.36f, 0.22f}, red);
    // The steel tips start at y -0.3, exactly where the red legs end.
    b.box({s * 0.35f, -0.38f, 0}, {0.2f, 0.16f, 0.22f}, kChrome);
  }
  return b.build();
}

MeshPtr nitrousBottle() {
  MeshBuilder b("NitrousBottle");
  const Vec4 blue = rgb(0.1f, 0.35f, 0.95f);
  b.cylinder({0, 0, 0}, 0.2f, 0.8f, 10, 1, blue, shade(blue, 1.2f));
  // Centred on the top cap of the body, so its upper half forms the rounded shoulder and the lower
  // half is hidden inside.
  b.sphere({0, 0.4f, 0}, Vec3(0.2f, 0.12f, 0.2f), 3, 10, blue);
  b.cylinder({0, 0.56f, 0}, 0.06f, 0.14f, 6, 1, kChrome, kChrome);
  b.box({0, 0.64f, 0}, {0.26f, 0.05f, 0.05f}, kChrome);
  b.box({0, 0.05f, 0.2f}, {0.3f, 0.22f, 0.02f}, kWhite);  // label
  b.box({0, 0.05f, 0.205f}, {0.2f, 0.08f, 0.02f}, rgb(0.9f, 0.15f, 0.1f));
  return b.build();
}

// `span` is the distance between the pillars' centres and must be at least 0.8, or there would be
// no columns to divide by. On the road only the white squares are laid, at 0.03 to clear the lane
// paint at 0.02; the asphalt serves as the dark ones.
MeshPtr finishArch(float span) {
  MeshBuilder b("FinishArch");
  const float h = 7.0f, half = span * 0.5f;
  const Vec4 pillar = rgb(0.85f, 0.1f, 0.12f);
  for (float s : {-1.0f, 1.0f}) {
    b.box({s * half, h * 0.5f, 0}, {0.8f, h, 0.8f}, pillar, kWhite);
    b.box({s * half, 0.3f, 0}, {1.2f, 0.6f, 1.2f}, rgb(0.3f, 0.3f, 0.32f));
  }
  // Chequered banner, two rows of squares on both faces.
  const int cols = static_cast<int>(span / 0.8f);
  // Stretches the squares to fill the span exactly: 15 units give 18 columns of about 0.833
  // instead of 0.8.
  const float cw = span / static_cast<float>(cols);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < cols; ++c) {
      const bool dark = (r + c) % 2 == 0;
      b.box({-half + cw * (static_cast<float>(c) + 0.5f), h - 0.4f - 0.8f * static_cast<float>(r), 0},
            {cw, 0.8f, 0.3f}, dark ? kBlack : kWhite);
    }
  b.box({0, h + 0.15f, 0}, {span + 0.8f, 0.3f, 0.5f}, pillar);
  // Chequered line on the road.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < cols; ++c)
      if ((r + c) % 2 == 0)
        b.floorQuad(-half + cw * static_cast<float>(c), -half + cw * static_cast<float>(c + 1), 0.5f * static_cast<float>(r) - 0.5f,
                    0.5f * static_cast<float>(r), 0.03f, kWhite);
  return b.build();
}

MeshPtr nitrousFlame() {
  MeshBuilder b("NitrousFlame");
  // Nested cones pointing -z: white-blue core, blue body, purple tip. Drawn additive.
  b.setTransform(rotX(-90.0f));
  // The transform turns the cone's +y to -z, so heights here become distances behind the origin:
  // this one ends at z -1.4, and the third starts at -0.2.
  b.cone(Vec3(0), 0.12f, 1.4f, 8, Vec4(0.2f, 0.35f, 1.0f, 0.7f));
  b.cone(Vec3(0), 0.07f, 0.8f, 8, Vec4(0.8f, 0.9f, 1.0f, 0.9f));
  b.cone(Vec3(0, 0.2f, 0), 0.16f, 0.9f, 8, Vec4(0.5f, 0.2f, 0.9f, 0.4f));
  return b.build();
}

// Scatters 40 streaks in a tube about the line x 0, y 1.5. The radius is at least 2.5, and x is
// stretched by 1.6, so the middle of the view stays clear.
MeshPtr speedLines(uint32_t seed) {
  MeshBuilder b("SpeedLines");
  Rng r(seed + 5u);
  for (int i = 0; i < 40; ++i) {
    const float a = r.range(0.0f, 2.0f * kPi);
    const float rad = r.range(2.5f, 6.0f);
    const float x = std::cos(a) * rad * 1.6f, y = std::sin(a) * rad + 1.5f;
    const float z = r.range(2.0f, 30.0f), len = r.range(4.0f, 10.0f);
    const Vec4 c{1.0f, 1.0f, 1.0f, r.range(0.25f, 0.6f)};
    const Vec3 in{0.0f, 1.5f, z};
    // Two thin strips cross at right angles along the same line, so a streak does not vanish when
    // one of them is seen edge on.
    b.quad({x - 0.02f, y, z}, {x + 0.02f, y, z}, {x + 0.02f, y, z + len}, {x - 0.02f, y, z + len}, c, in - Vec3(0, 5, 0));
    b.quad({x, y - 0.02f, z}, {x, y + 0.02f, z}, {x, y + 0.02f, z + len}, {x, y - 0.02f, z + len}, c, in - Vec3(5, 0, 0));
  }
  return b.build();
}

MeshPtr bloodSplash(uint32_t seed) {
  MeshBuilder b("BloodSplash");
  Rng r(seed + 9u);
  const Vec4 red{0.6f, 0.02f, 0.03f, 0.9f};
  // A central blob as a jagged fan, and scattered drops.
  const int spikes = 14;
  const Vec3 below{0, -1, 0};
  for (int i = 0; i < spikes; ++i) {
    const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(spikes);
    const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(spikes);
    // Both radii are drawn anew for each wedge, so neighbours do not meet at the rim and the
    // outline comes out jagged.
    const float r0 = r.range(0.35f, 0.8f), r1 = r.range(0.35f, 0.8f);
    b.tri({0, 0.03f, 0}, {std::cos(a0) * r0, 0.03f, std::sin(a0) * r0}, {std::cos(a1) * r1, 0.03f, std::sin(a1) * r1}, red, below);
  }
  for (int i = 0; i < 10; ++i) {
    const float a = r.range(0.0f, 2.0f * kPi), d = r.range(0.9f, 1.8f), s = r.range(0.06f, 0.16f);
    // The drops lie 0.001 above the blob, since one at distance 0.9 with a half size of 0.16 can
    // reach over its edge.
    const Vec3 c{std::cos(a) * d, 0.031f, std::sin(a) * d};
    b.quad(c + Vec3(-s, 0, -s), c + Vec3(s, 0, -s), c + Vec3(s, 0, s), c + Vec3(-s, 0, s), shade(red, 0.9f), c + below);
  }
  return b.build();
}

// A flat star in the xy plane. The inside point lies behind it at z -1, so the triangles face +z.
MeshPtr coinFlash() {
  MeshBuilder b("CoinFlash");
  const Vec4 core{1.0f, 0.95f, 0.6f, 0.9f}, ray{1.0f, 0.8f, 0.2f, 0.0f};
  const int n = 10;
  const Vec3 behind{0, 0, -1};
  for (int i = 0; i < n; ++i) {
    const float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(n);
    // Long and short rays alternate, which works out evenly round the circle because n is even.
    const float rr = i % 2 ? 0.7f : 1.3f;
    const Vec3 tip{std::cos(a) * rr, std::sin(a) * rr, 0};
    const Vec3 l{std::cos(a - 0.22f) * 0.25f, std::sin(a - 0.22f) * 0.25f, 0};
    const Vec3 rgt{std::cos(a + 0.22f) * 0.25f, std::sin(a + 0.22f) * 0.25f, 0};
    // A triangle has a single colour, so the ray cannot fade along its length; a mix of 0.3 toward
    // the clear colour gives it an alpha of 0.63 against the core's 0.9.
    b.tri(l, rgt, tip, mix(core, ray, 0.3f), behind);
    b.tri(Vec3(0), l, rgt, core, behind);
  }
  return b.build();
}

}  // namespace nb::content
