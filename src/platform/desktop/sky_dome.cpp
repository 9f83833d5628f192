/*
 * Builds the sky's index and direction lists and its cloud bytes with functions that keep no state
 * between calls. skySphere() stores its triangles segment by segment, and visibleSegments() turns
 * a view's corner rays into a run of those segments, so a run is a contiguous range of each index
 * block, or two ranges when it passes the last segment. Both must be given the same segment count.
 * cloudCover() samples noise() on wrapped lattices, so opposite edges of the texture meet.
 */
#include "sky_dome.h"

#include <algorithm>
#include <cmath>

namespace nb {

namespace {

// The elevations (as the direction's y) of the sphere's rings: close together around the
// horizon, where the haze blends into the fog and the gradient is steepest.
constexpr float kRingHeights[] = {-1.0f,  -0.3f, -0.1f,  -0.04f, -0.02f, -0.01f, 0.0f,  0.006f, 0.013f,
                                  0.022f, 0.034f, 0.05f, 0.07f,  0.095f, 0.125f, 0.16f, 0.2f,   0.25f,
                                  0.32f,  0.4f,   0.5f,  0.62f,  0.75f,  0.87f,  0.95f, 1.0f};

float smooth01(float x) { return x * x * (3.0f - 2.0f * x); }

// The sky's lattice hash and value noise, the lattice wrapped every `period` cells.
float hash(int x, int y) {
  // Worked in double: near 43758 a float has only about 8 bits left for the fraction, which is the
  // part kept.
  const double d = static_cast<double>(x) * 127.1 + static_cast<double>(y) * 311.7;
  const double v = std::sin(d) * 43758.5453;
  return static_cast<float>(v - std::floor(v));
}
float noise(float px, float py, int period) {
  const float fx = std::floor(px), fy = std::floor(py);
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float ux = smooth01(px - fx), uy = smooth01(py - fy);
  // The second modulo brings negative cells into 0..period-1. With period 10, the cell after 9 is
  // 0, so the last cell blends into the first.
  auto h = [&](int dx, int dy) { return hash(((ix + dx) % period + period) % period, ((iy + dy) % period + period) % period); };
  const float a = h(0, 0) + (h(1, 0) - h(0, 0)) * ux;
  const float b = h(0, 1) + (h(1, 1) - h(0, 1)) * ux;
  return a + (b - a) * uy;
}

}  // namespace

DirectionMesh skySphere(int segments) {
  segments = std::max(segments, 8);
  DirectionMesh m;
  const int rings = static_cast<int>(std::size(kRingHeights));
  for (int r = 0; r < rings; ++r) {
    const float y = kRingHeights[r];
    const float ring = std::sqrt(std::max(0.0f, 1.0f - y * y));
    // The last column repeats azimuth 0, so band() can take s + 1 without wrapping.
    for (int s = 0; s <= segments; ++s) {
      const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      m.directions.emplace_back(ring * std::cos(a), y, ring * std::sin(a));
    }
  }
  const int row = segments + 1;
  // Bands below `lowBands` lie wholly at or below the haze floor.
  int lowBands = 0;
  while (lowBands + 1 < rings && kRingHeights[lowBands + 1] <= kHazeFloor) ++lowBands;
  auto band = [&](int s, int r) {
    // 16-bit indices hold 65536 vertices; with 26 rings that allows at most 2519 segments.
    const auto a = static_cast<uint16_t>(r * row + s), b = static_cast<uint16_t>(a + 1);
    const auto c = static_cast<uint16_t>(a + row), d = static_cast<uint16_t>(c + 1);
    m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
  };
  for (int s = 0; s < segments; ++s)
    for (int r = lowBands; r + 1 < rings; ++r) band(s, r);
  // Set between the two blocks: everything added from here on lies at or below the haze floor.
  m.lowerFirst = static_cast<int>(m.indices.size());
  for (int s = 0; s < segments; ++s)
    for (int r = 0; r < lowBands; ++r) band(s, r);
  m.segments = segments;
  // Four of the 25 bands are low, giving 126 indices a segment here and 24 below; with 40 segments
  // lowerFirst is 5040.
  m.indicesPerSegment = 6 * (rings - 1 - lowBands);
  m.lowerIndicesPerSegment = 6 * lowBands;
  return m;
}

void visibleSegments(const Vec3 corners[4], bool seesPole, int segments, int& first, int& count) {
  first = 0;
  count = segments;
  // Round a pole the view takes in every azimuth, so its corners bound nothing.
  if (seesPole || segments <= 0) return;
  // Azimuths along a side of the view change one way between its corners (no pole inside), so
  // the corners bound them. Measured from the first corner, within half a turn either way.
  const float a0 = std::atan2(corners[0].z, corners[0].x);
  float lo = 0.0f, hi = 0.0f;
  for (int k = 1; k < 4; ++k) {
    float d = std::atan2(corners[k].z, corners[k].x) - a0;
    while (d > kPi) d -= 2.0f * kPi;
    while (d < -kPi) d += 2.0f * kPi;
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  const float step = 2.0f * kPi / static_cast<float>(segments);
  float start = a0 + lo;
  while (start < 0.0f) start += 2.0f * kPi;
  // With 40 segments (9 degrees each) and corners from -10 to 10 degrees, start is 350, s0 is 37
  // and n is 6: segments 37 to 39, then 0 to 2.
  const int s0 = static_cast<int>(std::floor(start / step)) - 1;
  const int n = static_cast<int>(std::ceil((hi - lo) / step)) + 3;
  if (n >= segments) return;
  // s0 is -1 when the view starts in segment 0, hence the wrap.
  first = ((s0 % segments) + segments) % segments;
  count = n;
}

DirectionMesh sunFan(const Vec3& toSun, float radius, int rings, int segments) {
  DirectionMesh m;
  const Vec3 n = glm::normalize(toSun);
  // The helper axis must not be parallel to n, or the cross product vanishes and normalizing it
  // gives NaN.
  const Vec3 side = std::fabs(n.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  const Vec3 e1 = glm::normalize(glm::cross(n, side)), e2 = glm::cross(n, e1);
  m.directions.push_back(n);
  for (int r = 1; r <= rings; ++r) {
    const float th = radius * static_cast<float>(r) / static_cast<float>(rings);
    for (int s = 0; s < segments; ++s) {
      const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
      // th is the angle from the sun's direction, so the rings are evenly spaced in angle.
      m.directions.push_back(glm::normalize(n * std::cos(th) + (e1 * std::cos(a) + e2 * std::sin(a)) * std::sin(th)));
    }
  }
  // Vertex 0 is the centre. Unlike the sphere, a ring has no repeated vertex, so s wraps here.
  auto at = [&](int r, int s) { return static_cast<uint16_t>(r == 0 ? 0 : 1 + (r - 1) * segments + (s % segments)); };
  for (int s = 0; s < segments; ++s) m.indices.insert(m.indices.end(), {at(0, 0), at(1, s), at(1, s + 1)});
  for (int r = 1; r < rings; ++r)
    for (int s = 0; s < segments; ++s)
      m.indices.insert(m.indices.end(), {at(r, s), at(r + 1, s), at(r, s + 1), at(r, s + 1), at(r + 1, s), at(r + 1, s + 1)});
  return m;
}

std::vector<uint8_t> cloudCover(int size) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * static_cast<size_t>(size));
  constexpr int kFine = 27;  // 2.7 lattice cells per unit of the plane over the 10-unit period
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float qx = (static_cast<float>(x) + 0.5f) * kCloudPeriod / static_cast<float>(size);
      const float qy = (static_cast<float>(y) + 0.5f) * kCloudPeriod / static_cast<float>(size);
      // The weights add up to 1, keeping n within 0..1. The 3.1 shift moves the finer octave's
      // lattice off the first one's without changing its period.
      const float n = noise(qx, qy, static_cast<int>(kCloudPeriod)) * 0.65f +
                      noise(qx * 2.7f + 3.1f, qy * 2.7f + 3.1f, kFine) * 0.35f;
      // Noise up to 0.55 is clear sky and from 0.85 full cover; 0.7 gives about half.
      const float c = smooth01(std::clamp((n - 0.55f) / 0.3f, 0.0f, 1.0f));
      px[static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(std::lround(c * 255.0f));
    }
  return px;
}

}  // namespace nb
