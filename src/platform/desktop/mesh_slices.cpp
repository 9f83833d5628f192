#include "mesh_slices.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace nb {

namespace {

// Twice the signed area of the 2D triangle a, b, c.
float cross2(const Vec2& a, const Vec2& b, const Vec2& c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

}  // namespace

namespace {

// Which points of a grid x grid lattice over `box` (across the two axes other than `thinAxis`,
// row-major with the first of them along rows) the triangles cover; empty when the box is flat.
std::vector<uint8_t> coverage(const Mesh& m, const uint32_t* idx, size_t count, const Bounds& box, int thinAxis, int grid) {
  const int ua = thinAxis == 0 ? 1 : 0, va = thinAxis == 2 ? 1 : 2;
  const float u0 = box.min[ua], u1 = box.max[ua], v0 = box.min[va], v1 = box.max[va];
  if (u1 <= u0 || v1 <= v0 || grid < 1) return {};
  std::vector<uint8_t> hit(static_cast<size_t>(grid) * static_cast<size_t>(grid), 0);
  const float du = (u1 - u0) / static_cast<float>(grid), dv = (v1 - v0) / static_cast<float>(grid);
  for (size_t t = 0; t + 2 < count; t += 3) {
    Vec2 p[3];
    for (int k = 0; k < 3; ++k) {
      const Vec3& q = m.vertices[idx[t + static_cast<size_t>(k)]].position;
      p[k] = Vec2(q[ua], q[va]);
    }
    const float area = cross2(p[0], p[1], p[2]);
    if (std::fabs(area) < 1e-12f) continue;
    const float lo_u = std::min({p[0].x, p[1].x, p[2].x}), hi_u = std::max({p[0].x, p[1].x, p[2].x});
    const float lo_v = std::min({p[0].y, p[1].y, p[2].y}), hi_v = std::max({p[0].y, p[1].y, p[2].y});
    const int i0 = std::max(0, static_cast<int>(std::floor((lo_u - u0) / du - 0.5f)));
    const int i1 = std::min(grid - 1, static_cast<int>(std::ceil((hi_u - u0) / du - 0.5f)));
    const int j0 = std::max(0, static_cast<int>(std::floor((lo_v - v0) / dv - 0.5f)));
    const int j1 = std::min(grid - 1, static_cast<int>(std::ceil((hi_v - v0) / dv - 0.5f)));
    const float eps = 1e-5f * std::fabs(area);
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i) {
        const Vec2 c(u0 + (static_cast<float>(i) + 0.5f) * du, v0 + (static_cast<float>(j) + 0.5f) * dv);
        const float w0 = cross2(p[1], p[2], c), w1 = cross2(p[2], p[0], c), w2 = cross2(p[0], p[1], c);
        const bool inside = area > 0.0f ? (w0 >= -eps && w1 >= -eps && w2 >= -eps) : (w0 <= eps && w1 <= eps && w2 <= eps);
        if (inside) hit[static_cast<size_t>(j) * static_cast<size_t>(grid) + static_cast<size_t>(i)] = 1;
      }
  }
  return hit;
}

constexpr int kGrid = 16;

// The longest run of lattice lines across `alongAxis` that the triangles cover from side to side,
// as `out` (the box cut to that run). False when no line is covered.
bool coveredRun(const Mesh& m, const uint32_t* idx, size_t count, const Bounds& box, int thinAxis, int alongAxis,
                Bounds& out) {
  const std::vector<uint8_t> hit = coverage(m, idx, count, box, thinAxis, kGrid);
  if (hit.empty()) return false;
  const int ua = thinAxis == 0 ? 1 : 0;
  const bool alongU = alongAxis == ua;
  auto full = [&](int k) {
    for (int o = 0; o < kGrid; ++o) {
      const int i = alongU ? k : o, j = alongU ? o : k;
      if (!hit[static_cast<size_t>(j) * kGrid + static_cast<size_t>(i)]) return false;
    }
    return true;
  };
  int best0 = -1, best1 = -1;
  for (int k = 0; k < kGrid;) {
    if (!full(k)) {
      ++k;
      continue;
    }
    int e = k;
    while (e + 1 < kGrid && full(e + 1)) ++e;
    if (e - k > best1 - best0) {
      best0 = k;
      best1 = e;
    }
    k = e + 1;
  }
  if (best0 < 0) return false;
  // The lattice lines sit in the middle of their cells: the covered run reaches to the cells' edges
  // only where the run reaches the box's, and otherwise to the lines themselves.
  const float lo = box.min[alongAxis], step = (box.max[alongAxis] - lo) / static_cast<float>(kGrid);
  out = box;
  out.min[alongAxis] = best0 == 0 ? lo : lo + (static_cast<float>(best0) + 0.5f) * step;
  out.max[alongAxis] = best1 == kGrid - 1 ? box.max[alongAxis] : lo + (static_cast<float>(best1) + 0.5f) * step;
  return out.max[alongAxis] > out.min[alongAxis];
}

}  // namespace

bool coversBox(const Mesh& m, const uint32_t* idx, size_t count, const Bounds& box, int thinAxis, int grid) {
  const std::vector<uint8_t> hit = coverage(m, idx, count, box, thinAxis, grid);
  return !hit.empty() && std::all_of(hit.begin(), hit.end(), [](uint8_t h) { return h != 0; });
}

void sliceMesh(const Mesh& m, float sliceLength, int minTriangles, std::vector<uint32_t>& order,
               std::vector<MeshSlice>& slices) {
  const size_t triangles = m.indices.size() / 3;
  order.assign(m.indices.begin(), m.indices.begin() + static_cast<std::ptrdiff_t>(triangles * 3));
  slices.clear();
  const Bounds b = m.bounds();
  const Vec3 size = b.size();
  const float len = std::max(sliceLength, 1e-3f);
  // Across z when the mesh is long along it (the way cameras look, so what is behind one goes),
  // else across its longest side.
  const int axis = size.z >= 2.0f * len ? 2 : (size.x >= size.y && size.x >= size.z ? 0 : (size.y >= size.z ? 1 : 2));
  const int count = std::clamp(static_cast<int>(std::ceil(size[axis] / len)), 1, 256);
  if (static_cast<int>(triangles) < minTriangles || count < 2) return;
  // Each triangle goes to the slice its lowest corner lies in (so the two halves of a quad stay
  // together); a stable counting sort keeps their order.
  std::vector<int> sliceOf(triangles);
  std::vector<uint32_t> counts(static_cast<size_t>(count), 0);
  for (size_t t = 0; t < triangles; ++t) {
    float lo = 1e30f;
    for (int k = 0; k < 3; ++k) lo = std::min(lo, m.vertices[m.indices[t * 3 + static_cast<size_t>(k)]].position[axis]);
    const float f = (lo - b.min[axis]) / std::max(size[axis], 1e-6f);
    sliceOf[t] = std::clamp(static_cast<int>(f * static_cast<float>(count)), 0, count - 1);
    counts[static_cast<size_t>(sliceOf[t])]++;
  }
  std::vector<uint32_t> start(static_cast<size_t>(count), 0);
  std::exclusive_scan(counts.begin(), counts.end(), start.begin(), 0u);
  std::vector<uint32_t> fill = start;
  std::vector<Bounds> boxes(static_cast<size_t>(count));
  std::vector<bool> any(static_cast<size_t>(count), false);
  for (size_t t = 0; t < triangles; ++t) {
    const auto s = static_cast<size_t>(sliceOf[t]);
    const uint32_t at = fill[s]++;
    for (int k = 0; k < 3; ++k) {
      const uint32_t vi = m.indices[t * 3 + static_cast<size_t>(k)];
      order[at * 3 + static_cast<uint32_t>(k)] = vi;
      const Vec3& p = m.vertices[vi].position;
      if (!any[s]) {
        boxes[s] = {p, p};
        any[s] = true;
      } else {
        boxes[s].min = glm::min(boxes[s].min, p);
        boxes[s].max = glm::max(boxes[s].max, p);
      }
    }
  }
  for (size_t s = 0; s < static_cast<size_t>(count); ++s) {
    if (!counts[s]) continue;
    MeshSlice sl;
    sl.first = start[s] * 3;
    sl.count = counts[s] * 3;
    sl.bounds = boxes[s];
    const Vec3 e = sl.bounds.size();
    sl.thinAxis = e.x <= e.y && e.x <= e.z ? 0 : (e.y <= e.z ? 1 : 2);
    const float thin = e[sl.thinAxis], other = std::min(e[(sl.thinAxis + 1) % 3], e[(sl.thinAxis + 2) % 3]);
    if (sl.thinAxis != axis && thin <= other * 0.05f) {
      // The part along the slicing axis that the slice's own triangles cover all the way across:
      // what sticks out of it lies on a neighbour's floor (its stand-in covers that).
      sl.floorBox = sl.bounds;
      sl.floor = coveredRun(m, order.data() + sl.first, sl.count, sl.bounds, sl.thinAxis, axis, sl.floorBox);
    }
    slices.push_back(sl);
  }
  // Where one floor's covered run ends a little short of the next one's (the lattice finds a run's
  // ends only to within a cell), the strip between them is ground that neither covers alone; the
  // later stand-in reaches back over it, or the sky would show through a crack between the two
  // quads. A wider gap, or one the two slices' triangles do not reach over, is open ground.
  for (size_t s = 1; s < slices.size(); ++s) {
    const MeshSlice& a = slices[s - 1];
    MeshSlice& b = slices[s];
    if (!a.floor || !b.floor || b.thinAxis != a.thinAxis) continue;
    const float end = a.floorBox.max[axis], gap = b.floorBox.min[axis] - end;
    const float cell = (b.bounds.max[axis] - b.bounds.min[axis]) / static_cast<float>(kGrid);
    const bool reached = b.bounds.min[axis] <= end + 1e-4f || a.bounds.max[axis] >= b.floorBox.min[axis] - 1e-4f;
    if (gap > 0.0f && gap <= cell && reached)
      b.floorBox.min[axis] = end;
  }
}

int faceWinding(const Mesh& m) {
  int agree = 0, disagree = 0;
  for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const Vertex& a = m.vertices[m.indices[t]];
    const Vec3 n = glm::cross(m.vertices[m.indices[t + 1]].position - a.position, m.vertices[m.indices[t + 2]].position - a.position);
    const float len = glm::length(n), nl = glm::length(a.normal);
    if (len < 1e-9f) continue;  // no area: never drawn
    if (nl < 1e-6f) return 0;
    const float c = glm::dot(n, a.normal) / (len * nl);
    if (c > 0.1f) ++agree;
    else if (c < -0.1f) ++disagree;
    else return 0;  // a normal along the face: which side shows is not said
    if (agree && disagree) return 0;
  }
  return agree ? 1 : (disagree ? -1 : 0);
}

void floorQuad(const MeshSlice& s, Vec3 corners[4]) {
  const int t = s.thinAxis, ua = t == 0 ? 1 : 0, va = t == 2 ? 1 : 2;
  const Bounds& b = s.floorBox;
  const float mid = (b.min[t] + b.max[t]) * 0.5f;
  const float us[4] = {b.min[ua], b.max[ua], b.max[ua], b.min[ua]};
  const float vs[4] = {b.min[va], b.min[va], b.max[va], b.max[va]};
  for (int k = 0; k < 4; ++k) {
    corners[k][t] = mid;
    corners[k][ua] = us[k];
    corners[k][va] = vs[k];
  }
}

}  // namespace nb
