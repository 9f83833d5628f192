#include "sparse_quad.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nb {

namespace {

bool overlaps(const TexelBox& a, const TexelBox& b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

bool near(float a, float b, float scale) { return std::fabs(a - b) <= 1e-4f * std::max(1.0f, scale); }

template <int N>
bool nearVec(const glm::vec<N, float>& a, const glm::vec<N, float>& b) {
  float scale = 0.0f;
  for (int i = 0; i < N; ++i) scale = std::max({scale, std::fabs(a[i]), std::fabs(b[i])});
  for (int i = 0; i < N; ++i)
    if (!near(a[i], b[i], scale)) return false;
  return true;
}

Vertex minus(const Vertex& a, const Vertex& b) {
  return {a.position - b.position, a.normal - b.normal, a.color - b.color, a.uv - b.uv};
}

// a + c == b + d for every attribute: the four corners of a parallelogram, a and c opposite.
bool parallelogram(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
  return nearVec<3>(a.position + c.position, b.position + d.position) && nearVec<3>(a.normal + c.normal, b.normal + d.normal) &&
         nearVec<4>(a.color + c.color, b.color + d.color) && nearVec<2>(a.uv + c.uv, b.uv + d.uv);
}

}  // namespace

std::vector<TexelBox> inkBoxes(const Texture& t) {
  const int w = t.width, h = t.height;
  if (!t.repeat || w < 8 || h < 8 || t.pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return {};
  const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
  // Every texel a bilinear sample next to an inked texel reads: the ink grown by one, across the wrap.
  std::vector<uint8_t> grown(n, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (t.pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3] == 0) continue;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          grown[static_cast<size_t>((y + dy + h) % h) * static_cast<size_t>(w) + static_cast<size_t>((x + dx + w) % w)] = 1;
    }
  size_t inked = 0;
  for (uint8_t g : grown) inked += g;
  if (inked * 2 > n) return {};
  // One box around each connected patch, then boxes that overlap merged.
  std::vector<TexelBox> boxes;
  std::vector<uint8_t> seen(n, 0);
  std::vector<int> stack;
  for (int y0 = 0; y0 < h; ++y0)
    for (int x0 = 0; x0 < w; ++x0) {
      const size_t i0 = static_cast<size_t>(y0) * static_cast<size_t>(w) + static_cast<size_t>(x0);
      if (!grown[i0] || seen[i0]) continue;
      TexelBox b{x0, y0, x0 + 1, y0 + 1};
      seen[i0] = 1;
      stack.assign(1, static_cast<int>(i0));
      while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int x = i % w, y = i / w;
        b.x0 = std::min(b.x0, x);
        b.x1 = std::max(b.x1, x + 1);
        b.y0 = std::min(b.y0, y);
        b.y1 = std::max(b.y1, y + 1);
        const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
        for (int k = 0; k < 4; ++k) {
          if (nx[k] < 0 || nx[k] >= w || ny[k] < 0 || ny[k] >= h) continue;
          const size_t j = static_cast<size_t>(ny[k]) * static_cast<size_t>(w) + static_cast<size_t>(nx[k]);
          if (grown[j] && !seen[j]) {
            seen[j] = 1;
            stack.push_back(static_cast<int>(j));
          }
        }
      }
      boxes.push_back(b);
    }
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < boxes.size() && !merged; ++i)
      for (size_t j = i + 1; j < boxes.size(); ++j)
        if (overlaps(boxes[i], boxes[j])) {
          TexelBox& a = boxes[i];
          const TexelBox& b = boxes[j];
          a = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
          boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
  }
  size_t area = 0;
  for (const TexelBox& b : boxes) area += static_cast<size_t>(b.x1 - b.x0) * static_cast<size_t>(b.y1 - b.y0);
  if (area * 10 > n * 6 || boxes.size() > 1024) return {};
  // A bilinear sample at texel coordinate u reads columns floor(u - 0.5) and the one after, so
  // the points of a box's outer half column read that column and the one beyond it (and the
  // rows from one above the box to one below it). Where all of those are clear, nothing in the
  // strip shows. The growth above makes this so on every side but where a patch meets the
  // texture's edge or another patch's box.
  auto inkAt = [&](int x, int y) {
    x = ((x % w) + w) % w;
    y = ((y % h) + h) % h;
    return t.pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3] != 0;
  };
  auto clearColumns = [&](int x, const TexelBox& b) {
    for (int y = b.y0 - 1; y <= b.y1; ++y)
      if (inkAt(x, y) || inkAt(x + 1, y)) return false;
    return true;
  };
  auto clearRows = [&](int y, const TexelBox& b) {
    for (int x = b.x0 - 1; x <= b.x1; ++x)
      if (inkAt(x, y) || inkAt(x, y + 1)) return false;
    return true;
  };
  for (TexelBox& b : boxes) {
    b.trim = 0;
    if (clearColumns(b.x0 - 1, b)) b.trim |= kTrimX0;
    if (clearColumns(b.x1 - 1, b)) b.trim |= kTrimX1;
    if (clearRows(b.y0 - 1, b)) b.trim |= kTrimY0;
    if (clearRows(b.y1 - 1, b)) b.trim |= kTrimY1;
  }
  return boxes;
}

Vertex FlatQuad::at(float s, float t) const {
  return {origin.position + alongS.position * s + alongT.position * t, origin.normal + alongS.normal * s + alongT.normal * t,
          origin.color + alongS.color * s + alongT.color * t, origin.uv + alongS.uv * s + alongT.uv * t};
}

bool flatQuad(const Mesh& m, FlatQuad& out) {
  if (m.vertices.size() != 4 || m.indices.size() != 6) return false;
  for (uint32_t i : m.indices)
    if (i >= 4) return false;
  // The two triangles share the diagonal; the other two corners are one triangle's each.
  const uint32_t* a = &m.indices[0];
  const uint32_t* b = &m.indices[3];
  uint32_t shared[2], sn = 0, only[2], on = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::find(b, b + 3, a[i]) != b + 3) {
      if (sn < 2) shared[sn] = a[i];
      ++sn;
    } else if (on < 2) {
      only[on++] = a[i];
    }
  }
  for (int i = 0; i < 3; ++i)
    if (std::find(a, a + 3, b[i]) == a + 3 && on < 2) only[on++] = b[i];
  if (sn != 2 || on != 2 || only[0] == only[1]) return false;
  const Vertex& va = m.vertices[shared[0]];
  const Vertex& vc = m.vertices[shared[1]];
  const Vertex& vb = m.vertices[only[0]];
  const Vertex& vd = m.vertices[only[1]];
  if (!parallelogram(va, vb, vc, vd)) return false;
  FlatQuad q{va, minus(vb, va), minus(vd, va)};
  if (glm::length(glm::cross(q.alongS.position, q.alongT.position)) < 1e-8f) return false;
  // u along s and v along t (swap the two edges when it is the other way round).
  const float eps = 1e-6f;
  if (std::fabs(q.alongS.uv.y) <= eps && std::fabs(q.alongT.uv.x) <= eps) {
  } else if (std::fabs(q.alongS.uv.x) <= eps && std::fabs(q.alongT.uv.y) <= eps) {
    std::swap(q.alongS, q.alongT);
  } else {
    return false;
  }
  if (std::fabs(q.alongS.uv.x) <= eps || std::fabs(q.alongT.uv.y) <= eps) return false;
  out = q;
  return true;
}

bool visibleRange(const FlatQuad& q, const Mat4& toView, const ViewVolume& v, QuadRange& out) {
  const Vec3 o = Vec3(toView * Vec4(q.origin.position, 1.0f));
  const Vec3 s = Vec3(toView * Vec4(q.alongS.position, 0.0f));
  const Vec3 t = Vec3(toView * Vec4(q.alongT.position, 0.0f));
  out = QuadRange{};
  float s0 = 1e30f, s1 = -1e30f, t0 = 1e30f, t1 = -1e30f;
  for (int k = 0; k < 4; ++k) {
    const float cx = (k & 1) ? 1.0f : -1.0f, cy = (k & 2) ? 1.0f : -1.0f;
    // The corner ray: from the camera (or the view plane) through a corner of the view.
    const Vec3 from = v.orthographic ? Vec3(cx * v.halfW, cy * v.halfH, 0.0f) : Vec3(0.0f);
    const Vec3 dir = v.orthographic ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(cx * v.tanX, cy * v.tanY, 1.0f);
    // from + l * dir = o + a * s + b * t
    const glm::mat3 m(dir, -s, -t);
    const float det = glm::determinant(m);
    if (std::fabs(det) < 1e-9f) return true;
    const Vec3 x = glm::inverse(m) * (o - from);
    if (x.x <= 1e-4f) return true;  // the ray misses the plane ahead: keep the whole quad
    s0 = std::min(s0, x.y);
    s1 = std::max(s1, x.y);
    t0 = std::min(t0, x.z);
    t1 = std::max(t1, x.z);
  }
  out = {std::max(s0, 0.0f), std::min(s1, 1.0f), std::max(t0, 0.0f), std::min(t1, 1.0f)};
  return out.s0 < out.s1 && out.t0 < out.t1;
}

float texelsPerPixel(const FlatQuad& q, const Mat4& toView, const QuadRange& r, int texW, int texH, const Vec2& uvScale,
                     float pixelsPerUnit) {
  const Vec3 o = Vec3(toView * Vec4(q.origin.position, 1.0f));
  const Vec3 s = Vec3(toView * Vec4(q.alongS.position, 0.0f));
  const Vec3 t = Vec3(toView * Vec4(q.alongT.position, 0.0f));
  const float texelsPerS = std::fabs(q.alongS.uv.x * uvScale.x) * static_cast<float>(texW);
  const float texelsPerT = std::fabs(q.alongT.uv.y * uvScale.y) * static_cast<float>(texH);
  const float ss[3] = {r.s0, r.s1, (r.s0 + r.s1) * 0.5f}, ts[3] = {r.t0, r.t1, (r.t0 + r.t1) * 0.5f};
  float worst = 0.0f;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if ((i == 2) != (j == 2)) continue;  // the four corners and the middle
      const Vec3 p = o + s * ss[i] + t * ts[j];
      if (p.z <= 1e-3f) return std::numeric_limits<float>::infinity();
      // Pixels moved on screen per unit of s and of t at p.
      const float iz2 = 1.0f / (p.z * p.z);
      const Vec2 ds = Vec2(s.x * p.z - p.x * s.z, s.y * p.z - p.y * s.z) * (pixelsPerUnit * iz2);
      const Vec2 dt = Vec2(t.x * p.z - p.x * t.z, t.y * p.z - p.y * t.z) * (pixelsPerUnit * iz2);
      const float ls = glm::length(ds), lt = glm::length(dt);
      if (ls <= 1e-9f || lt <= 1e-9f) return std::numeric_limits<float>::infinity();
      worst = std::max({worst, texelsPerS / ls, texelsPerT / lt});
    }
  return worst;
}

int appendInkPieces(const FlatQuad& q, const std::vector<TexelBox>& boxes, int texW, int texH, const Vec2& uvOffset,
                    const Vec2& uvScale, const QuadRange& r, int maxPieces, std::vector<Vertex>& out) {
  if (boxes.empty() || texW <= 0 || texH <= 0) return -1;
  const float W = static_cast<float>(texW), H = static_cast<float>(texH);
  // Texel coordinates along the two edges: u = a + b s, v = c + d t.
  const float a = (q.origin.uv.x * uvScale.x + uvOffset.x) * W, b = q.alongS.uv.x * uvScale.x * W;
  const float c = (q.origin.uv.y * uvScale.y + uvOffset.y) * H, d = q.alongT.uv.y * uvScale.y * H;
  if (b == 0.0f || d == 0.0f) return -1;
  const float uLo = std::min(a + b * r.s0, a + b * r.s1), uHi = std::max(a + b * r.s0, a + b * r.s1);
  const float vLo = std::min(c + d * r.t0, c + d * r.t1), vHi = std::max(c + d * r.t0, c + d * r.t1);
  const double kx0 = std::floor(uLo / W), kx1 = std::floor(uHi / W), ky0 = std::floor(vLo / H), ky1 = std::floor(vHi / H);
  if ((kx1 - kx0 + 1.0) * (ky1 - ky0 + 1.0) * static_cast<double>(boxes.size()) > 64.0 * maxPieces) return -1;
  const size_t start = out.size();
  int pieces = 0;
  for (double ky = ky0; ky <= ky1; ++ky)
    for (double kx = kx0; kx <= kx1; ++kx) {
      const float baseU = static_cast<float>(kx) * W, baseV = static_cast<float>(ky) * H;
      for (const TexelBox& box : boxes) {
        auto inset = [&box](uint8_t edge) { return (box.trim & edge) ? 0.5f : 0.0f; };
        const float u0 = std::max(baseU + static_cast<float>(box.x0) + inset(kTrimX0), uLo);
        const float u1 = std::min(baseU + static_cast<float>(box.x1) - inset(kTrimX1), uHi);
        const float v0 = std::max(baseV + static_cast<float>(box.y0) + inset(kTrimY0), vLo);
        const float v1 = std::min(baseV + static_cast<float>(box.y1) - inset(kTrimY1), vHi);
        if (u0 >= u1 || v0 >= v1) continue;
        if (++pieces > maxPieces) {
          out.resize(start);
          return -1;
        }
        float sa = (u0 - a) / b, sb = (u1 - a) / b, ta = (v0 - c) / d, tb = (v1 - c) / d;
        if (sa > sb) std::swap(sa, sb);
        if (ta > tb) std::swap(ta, tb);
        sa = std::clamp(sa, r.s0, r.s1);
        sb = std::clamp(sb, r.s0, r.s1);
        ta = std::clamp(ta, r.t0, r.t1);
        tb = std::clamp(tb, r.t0, r.t1);
        out.push_back(q.at(sa, ta));
        out.push_back(q.at(sb, ta));
        out.push_back(q.at(sb, tb));
        out.push_back(q.at(sa, tb));
      }
    }
  return pieces;
}

}  // namespace nb
