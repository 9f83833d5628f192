#pragma once
// The sky's geometry and its cloud texture, made once when the renderer starts. The sky is a
// sphere of directions around the camera, with rings close together near the horizon where its
// colour changes fastest; its colours (the horizon-to-zenith gradient, the sun's glow, the fog at
// the horizon) are worked out per vertex, so a sky pixel costs one cloud lookup. The sun's disc,
// too small and sharp for the sphere's vertices, is a fan of its own around the sun's direction.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace nb {

// The height (a direction's y) at and below which the sky is the fog's colour alone: the haze
// has hidden the gradient, the glow and the clouds.
inline constexpr float kHazeFloor = -0.02f;

struct DirectionMesh {
  std::vector<Vec3> directions;  // unit length
  std::vector<uint16_t> indices;
  // The sky sphere's triangles come in two blocks, each segment by segment around it (segment s
  // starting at azimuth 2 pi s / segments): first the bands that reach above the haze floor,
  // `indicesPerSegment` indices a segment; then, from `lowerFirst`, the bands wholly at or below
  // it, `lowerIndicesPerSegment` a segment, which show only the fog's colour.
  int segments = 0;
  int indicesPerSegment = 0;
  int lowerFirst = 0;
  int lowerIndicesPerSegment = 0;
};

// The sky sphere: `segments` around (azimuth measured from +x toward +z), rings at the elevations
// that keep the gradient smooth (one of them on the haze floor).
DirectionMesh skySphere(int segments = 40);

// The segments of a sky sphere of `segments` that a view can see, as a first segment and a count
// (running on past the last one round to the first): those whose azimuths lie between the
// azimuths of the view's corner rays (`corners`, world directions), one more each side. All of
// them when the view sees straight up or down (`seesPole`).
void visibleSegments(const Vec3 corners[4], bool seesPole, int segments, int& first, int& count);
// A fan of directions around `toSun` (unit) out to `radius` radians, in `rings` rings.
DirectionMesh sunFan(const Vec3& toSun, float radius = 0.16f, int rings = 10, int segments = 24);

// Cloud cover over one period of the cloud plane: the two octaves of value noise the sky has
// always had (the second 2.7 times finer), through the same soft threshold, as `size` x `size`
// bytes (0 clear, 255 full cover). It repeats every kCloudPeriod units of the plane.
inline constexpr float kCloudPeriod = 10.0f;
std::vector<uint8_t> cloudCover(int size = 256);

}  // namespace nb
