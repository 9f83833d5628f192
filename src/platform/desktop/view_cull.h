#pragma once
// Whether a box can show in a camera's view once the vertex stage has bent it. The world bend
// moves a point d units ahead sideways and up by _QOffset * (d / 100)^2 (platform/render/bend.h),
// so a box is tested on its bent corners, widened by the most the bend can push a point inside
// the box past the straight line between two corners: for a box spanning depths z0..z1 that is
// |_QOffset| * ((z1 - z0) / 100)^2 / 4. The test is conservative: a box it rejects shows no pixel.
#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace nb {

// The part of view space a camera sees (view space: +z ahead, +x right, +y up).
struct ViewVolume {
  float tanX = 1.0f, tanY = 1.0f;     // half extents per unit of depth (perspective)
  float halfW = 1.0f, halfH = 1.0f;   // half extents (orthographic)
  float nearClip = 0.3f;
  float farLimit = 1000.0f;           // nothing past this depth shows (the far plane or the fog's end)
  bool orthographic = false;
};

struct CullResult {
  bool visible = false;
  float nearDepth = 0.0f;  // the smallest depth of the box's corners (0 when it reaches behind the camera)
  float farDepth = 0.0f;   // the largest
  float sphereNear = 0.0f; // the depth of the box's centre less the radius of the sphere around it
};

// `toView` maps the box's space to view space; `bend` is the material's _QOffset x and y (zero for
// a material that takes no part in the bend).
CullResult cullBox(const ViewVolume& v, const Mat4& toView, const Bounds& box, const Vec2& bend);

}  // namespace nb
