#pragma once
// The world bend as the renderer's vertex stage applies it, in view space: a point d units ahead
// of the camera moves sideways by _QOffset.x * (d / 100)^2 and up by _QOffset.y * (d / 100)^2;
// points at or behind the camera do not move. Visibility uses the same formula, so what is told
// it left the view is what the player no longer sees.
#include "platform/core/math.h"

namespace nb {

inline constexpr float kBendDistanceUnit = 100.0f;  // the distance at which the offset is 1x _QOffset

inline Vec2 worldBendOffset(float depth, const Vec4& qOffset) {
  const float z = depth > 0.0f ? depth / kBendDistanceUnit : 0.0f;
  return Vec2(qOffset.x, qOffset.y) * (z * z);
}

inline Vec3 applyWorldBend(const Vec3& viewPoint, const Vec4& qOffset) {
  const Vec2 d = worldBendOffset(viewPoint.z, qOffset);
  return {viewPoint.x + d.x, viewPoint.y + d.y, viewPoint.z};
}

}  // namespace nb
