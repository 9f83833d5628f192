/*
 * Turns boxes, prisms, cones, spheres and strips into flat-shaded triangles, or in a boxes-only
 * build into just the box around them. Solid shapes are broken down into tri() and quad(), which
 * move the corners by the current transform, pick the outward facing and then store vertices and
 * indices; floorQuad() and zStrip() store theirs directly because they already know their normal.
 * A process-wide flag picks the kind of build and is copied into each builder when it is made.
 * build() hands over the result and leaves the builder ready for another mesh.
 */
#include "content/meshes.h"

#include <algorithm>
#include <cmath>

#include "content/meshes_kit.h"

namespace nb::content {

using namespace kit;

// --- MeshBuilder -------------------------------------------------------------------------------

MeshBuilder::MeshBuilder(std::string name) : mesh_(std::make_shared<Mesh>()), boxesOnly_(boxesOnly()) {
  mesh_->name = std::move(name);
}

// Normals use the inverse transpose so that they stay perpendicular under uneven scaling, which
// means m must be invertible. Only floorQuad() and zStrip() read nxf_; tri() and quad() work out
// normals from corners already transformed.
void MeshBuilder::setTransform(const Mat4& m) {
  xf_ = m;
  nxf_ = glm::transpose(glm::inverse(glm::mat3(m)));
}

// Stays 0 in a boxes-only build, where put() stores nothing.
size_t MeshBuilder::vertexCount() const { return mesh_->vertices.size(); }

namespace {
bool g_boxesOnly = false;
}  // namespace

void MeshBuilder::setBoxesOnly(bool on) { g_boxesOnly = on; }
bool MeshBuilder::boxesOnly() { return g_boxesOnly; }

// In a boxes-only run the returned mesh holds `make` until its bounds are wanted, so whatever
// `make` captures must still be valid then.
MeshPtr MeshBuilder::whenAsked(std::function<MeshPtr()> make) {
  if (!boxesOnly()) return make();
  auto m = std::make_shared<Mesh>();
  m->setBoundsLater([make = std::move(make)]() -> std::optional<Bounds> {
    // Built as it would have been now, whatever the setting is by the time it is asked for.
    const bool before = g_boxesOnly;
    g_boxesOnly = true;
    const MeshPtr made = make();
    g_boxesOnly = before;
    // No box comes back when `make` gives no mesh or one in which no shape was placed.
    if (!made || !made->hasBounds()) return std::nullopt;
    return made->bounds();
  });
  return m;
}

// Entry n is filled too, so a shape can read corner i + 1 of its last side without wrapping. With
// n = 6 and at = 0, the cosines fill entries 0 to 6 and the sines 7 to 13.
void MeshBuilder::angles(float full, int n, size_t at) {
  const size_t count = static_cast<size_t>(n) + 1;
  if (trig_.size() < at + 2 * count) trig_.resize(at + 2 * count);
  float* cosines = trig_.data() + at;
  float* sines = cosines + count;
  for (int k = 0; k <= n; ++k) {
    const float a = full * static_cast<float>(k) / static_cast<float>(n);
    cosines[k] = std::cos(a);
    sines[k] = std::sin(a);
  }
}

// The 0 returned in a boxes-only build is no real index; it does no harm because link() ignores it
// there.
uint32_t MeshBuilder::put(const Vertex& v) {
  if (boxesOnly_) {
    grow(v.position);
    return 0;
  }
  mesh_->vertices.push_back(v);
  return static_cast<uint32_t>(mesh_->vertices.size() - 1);
}

void MeshBuilder::link(uint32_t base, std::initializer_list<uint32_t> corners) {
  if (boxesOnly_) return;
  for (uint32_t i : corners) mesh_->indices.push_back(base + i);
}

void MeshBuilder::emit(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& n, const Vec4& col,
                       const Vec2& ua, const Vec2& ub, const Vec2& uc) {
  const uint32_t base = put({a, n, col, ua});
  put({b, n, col, ub});
  put({c, n, col, uc});
  link(base, {0u, 1u, 2u});
}

void MeshBuilder::tri(const Vec3& a0, const Vec3& b0, const Vec3& c0, const Vec4& color, const Vec3& inside0) {
  const Vec3 a = P(a0), b = P(b0), c = P(c0), inside = P(inside0);
  Vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  // The length is twice the triangle's area. The test comes before the boxes-only branch, so both
  // kinds of build drop the same triangles.
  if (len < 1e-12f) return;  // degenerate
  n /= len;
  // Wound counter-clockwise about its normal, so a renderer can leave out the faces turned away.
  const bool flip = glm::dot(n, (a + b + c) / 3.0f - inside) < 0.0f;
  if (boxesOnly_) {
    // The corners in the order the vertices would be kept.
    grow(a);
    grow(flip ? c : b);
    grow(flip ? b : c);
  } else if (flip) {
    // Swapping b and c reverses the winding, which must go together with negating the normal.
    emit(a, c, b, -n, color, Vec2(0), Vec2(0), Vec2(0));
  } else {
    emit(a, b, c, n, color, Vec2(0), Vec2(0), Vec2(0));
  }
}

void MeshBuilder::quad(const Vec3& a0, const Vec3& b0, const Vec3& c0, const Vec3& d0, const Vec4& color,
                       const Vec3& inside0) {
  // Four shared corners and two triangles: a third fewer vertices for the renderer to shade.
  const Vec3 a = P(a0), b = P(b0), c = P(c0), d = P(d0);
  Vec3 n = glm::cross(b - a, c - a);
  // If a, b and c lie on one line, the other triangle may still give a normal, as when a and b
  // coincide. The limit is the square of the 1e-12 used for the length below.
  if (glm::dot(n, n) < 1e-24f) n = glm::cross(c - a, d - a);
  const float len = glm::length(n);
  if (len < 1e-12f) return;  // degenerate
  if (boxesOnly_) {
    // The corners are kept in this order whichever way the quad faces.
    grow(a);
    grow(b);
    grow(c);
    grow(d);
    return;
  }
  const Vec3 inside = P(inside0);
  n /= len;
  const bool flip = glm::dot(n, (a + b + c + d) * 0.25f - inside) < 0.0f;
  if (flip) n = -n;
  const uint32_t base = put({a, n, color, Vec2(0)});
  put({b, n, color, Vec2(0)});
  put({c, n, color, Vec2(0)});
  put({d, n, color, Vec2(0)});
  // Wound counter-clockwise about the normal (a, d, c, b when it was turned round).
  if (flip)
    link(base, {0u, 3u, 2u, 0u, 2u, 1u});
  else
    link(base, {0u, 1u, 2u, 0u, 2u, 3u});
}

void MeshBuilder::floorQuad(float x0, float x1, float z0, float z1, float y, const Vec4& color, float uvScale) {
  const Vec3 n = glm::normalize(nxf_ * Vec3(0, 1, 0));
  auto uv = [&](float x, float z) { return Vec2(x / uvScale, z / uvScale); };
  const Vec3 p0 = P({x0, y, z0}), p1 = P({x1, y, z0}), p2 = P({x1, y, z1});
  const uint32_t base = put({p0, n, color, uv(x0, z0)});
  put({p1, n, color, uv(x1, z0)});
  put({p2, n, color, uv(x1, z1)});
  put({P({x0, y, z1}), n, color, uv(x0, z1)});
  // Wound counter-clockwise about the normal.
  const bool ccw = glm::dot(glm::cross(p1 - p0, p2 - p0), n) >= 0.0f;
  // With no transform, x0 < x1 and z0 < z1, the cross product points down and the second order is
  // used. Swapped limits or a mirroring transform call for the first.
  if (ccw)
    link(base, {0u, 1u, 2u, 0u, 2u, 3u});
  else
    link(base, {0u, 2u, 1u, 0u, 3u, 2u});
}

void MeshBuilder::zStrip(float xa, float ya, float xb, float yb, float z0, float z1, int segments, const Vec3& normal,
                         const Vec4& color, float uvScale) {
  segments = std::max(segments, 1);
  const Vec3 n = glm::normalize(nxf_ * normal);
  // Texture u follows the length of the cross-section, not its x extent, so a sloping strip isn't
  // stretched: from (0, 0) to (3, 4) it covers 5 units.
  const float across = std::sqrt((xb - xa) * (xb - xa) + (yb - ya) * (yb - ya));
  uint32_t base = 0;
  for (int i = 0; i <= segments; ++i) {
    const float z = z0 + (z1 - z0) * static_cast<float>(i) / static_cast<float>(segments);
    const uint32_t first = put({P({xa, ya, z}), n, color, Vec2(xa / uvScale, z / uvScale)});
    put({P({xb, yb, z}), n, color, Vec2((xa + across) / uvScale, z / uvScale)});
    if (i == 0) base = first;
  }
  // Wind each slice so its face agrees with the normal.
  const Vec3 e0 = P({xb, yb, z0}) - P({xa, ya, z0}), e1 = P({xa, ya, z1}) - P({xa, ya, z0});
  // The strip is flat, so the first slice's winding decides for all of them.
  const bool flip = glm::dot(glm::cross(e0, e1), n) < 0.0f;
  for (int i = 0; i < segments; ++i) {
    // Slice i uses vertices 2i to 2i + 3, sharing its far edge with the next: slice 1 has a = 2, b
    // = 3, c = 5, d = 4.
    const uint32_t a = static_cast<uint32_t>(i) * 2, b = a + 1, c = a + 3, d = a + 2;
    if (flip)
      link(base, {a, c, b, a, d, c});
    else
      link(base, {a, b, c, a, c, d});
  }
}

void MeshBuilder::box(const Vec3& c, const Vec3& s, const Vec4& color) { box(c, s, color, color); }

void MeshBuilder::box(const Vec3& c, const Vec3& s, const Vec4& color, const Vec4& top) {
  const Vec3 h = s * 0.5f;
  auto v = [&](float x, float y, float z) { return c + Vec3(x * h.x, y * h.y, z * h.z); };
  quad(v(-1, 1, -1), v(1, 1, -1), v(1, 1, 1), v(-1, 1, 1), top, c);        // top
  // "Bottom" is judged before the transform, so a grounded box that is then tipped over shows the
  // gap. The side faces still reach the lower corners, so the bounds don't change.
  if (!grounded_) quad(v(-1, -1, -1), v(1, -1, -1), v(1, -1, 1), v(-1, -1, 1), color, c);  // bottom
  quad(v(-1, -1, 1), v(1, -1, 1), v(1, 1, 1), v(-1, 1, 1), color, c);      // front (+z)
  quad(v(-1, -1, -1), v(1, -1, -1), v(1, 1, -1), v(-1, 1, -1), color, c);  // back
  quad(v(1, -1, -1), v(1, -1, 1), v(1, 1, 1), v(1, 1, -1), color, c);      // right (+x)
  quad(v(-1, -1, -1), v(-1, -1, 1), v(-1, 1, 1), v(-1, 1, -1), color, c);  // left
}

void MeshBuilder::cylinder(const Vec3& c, float r, float len, int sides, int axis, const Vec4& color,
                           const Vec4& capColor) {
  sides = std::max(sides, 3);
  angles(2.0f * kPi, sides, 0);
  const float* cosines = trig_.data();
  const float* sines = cosines + sides + 1;
  // Corner k of the ring at `along`.
  auto at = [&](int k, float along) {
    const float u = cosines[k] * r, w = sines[k] * r;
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
    quad(at(i, -h), at(i + 1, -h), at(i + 1, h), at(i, h), color, c);
    // The inside point is the opposite cap's centre, which turns this cap outward. Only an upright
    // prism loses its lower cap when grounded.
    if (!(grounded_ && axis == 1)) tri(capA, at(i, -h), at(i + 1, -h), capColor, c + (c - capA));
    tri(capB, at(i, h), at(i + 1, h), capColor, c + (c - capB));
  }
}

void MeshBuilder::cone(const Vec3& c, float r, float h, int sides, const Vec4& color, float r2) {
  sides = std::max(sides, 3);
  const Vec3 apex = c + Vec3(0, h, 0);
  const Vec3 inside = c + Vec3(0, h * 0.3f, 0);
  angles(2.0f * kPi, sides, 0);
  const float* cosines = trig_.data();
  const float* sines = cosines + sides + 1;
  for (int i = 0; i < sides; ++i) {
    const Vec3 p0 = c + Vec3(cosines[i] * r, 0, sines[i] * r);
    const Vec3 p1 = c + Vec3(cosines[i + 1] * r, 0, sines[i + 1] * r);
    // A frustum needs a quad per side and a top cap; a pointed cone closes at the apex with one
    // triangle per side.
    if (r2 > 0.0f) {
      const Vec3 q0 = apex + Vec3(cosines[i] * r2, 0, sines[i] * r2);
      const Vec3 q1 = apex + Vec3(cosines[i + 1] * r2, 0, sines[i + 1] * r2);
      quad(p0, p1, q1, q0, color, inside);
      tri(apex, q0, q1, color, inside);
    } else {
      tri(p0, p1, apex, color, inside);
    }
    // The inside point is raised to 1.3 h above the base, so the base faces down.
    if (!grounded_) tri(c, p0, p1, shade(color, 0.8f), inside + Vec3(0, h, 0));
  }
}

void MeshBuilder::sphere(const Vec3& c, const Vec3& radii, int bands, int sides, const Vec4& color) {
  bands = std::max(bands, 2);
  sides = std::max(sides, 3);
  // Latitude b at angle pi * b / bands from the top, longitude s at 2 pi * s / sides.
  const size_t longitudes = 2 * (static_cast<size_t>(bands) + 1);
  angles(kPi, bands, 0);
  // Longitudes go after the latitude table: with 4 bands that takes 10 entries, so they start at
  // 10. This call may move the storage, so the pointers are taken only afterwards.
  angles(2.0f * kPi, sides, longitudes);
  const float* cosTh = trig_.data();
  const float* sinTh = cosTh + bands + 1;
  const float* cosPh = cosTh + longitudes;
  const float* sinPh = cosPh + sides + 1;
  auto at = [&](int b, int s) {
    return c + Vec3(sinTh[b] * cosPh[s] * radii.x, cosTh[b] * radii.y, sinTh[b] * sinPh[s] * radii.z);
  };
  // Sunk into the ground: the bands wholly below y = 0 (before the transform) are never seen.
  const int lastBand = [&] {
    if (!grounded_) return bands;
    // Returns the first latitude below ground; the band crossing y = 0 is kept. With c.y = 0.5,
    // radii.y = 1 and 4 bands, latitude 3 lies at about -0.21, so bands 0 to 2 are drawn.
    for (int b = 0; b < bands; ++b)
      if (c.y + cosTh[b] * radii.y < 0.0f) return b;
    return bands;
  }();
  for (int b = 0; b < lastBand; ++b)
    for (int s = 0; s < sides; ++s) {
      // At each pole one edge of the band shrinks to a point, so triangles replace quads.
      if (b == 0)
        tri(at(0, s), at(1, s), at(1, s + 1), color, c);
      else if (b == bands - 1)
        tri(at(b, s), at(b, s + 1), at(bands, s), color, c);
      else
        quad(at(b, s), at(b, s + 1), at(b + 1, s + 1), at(b + 1, s), color, c);
    }
}

// The next mesh keeps the name, transform and grounded setting; only the geometry and box start
// afresh. A boxes-only build that placed nothing sets no bounds.
MeshPtr MeshBuilder::build() {
  MeshPtr out = mesh_;
  if (boxesOnly_ && !boxEmpty_) out->setBoundsOnly(box_);
  mesh_ = std::make_shared<Mesh>();
  mesh_->name = out->name;
  box_ = Bounds{};
  boxEmpty_ = true;
  return out;
}

MaterialPtr vertexColorMaterial(std::string name, BlendMode blend, bool unlit) {
  auto m = std::make_shared<Material>(std::move(name));
  m->blend = blend;
  m->unlit = unlit;
  return m;
}

}  // namespace nb::content
