#pragma once
// A camera's view volume as six planes, for culling and visibility. A plane keeps the points p
// with dot(n, p) + d >= 0 (the inside); the planes need not be unit length.
#include <array>

#include "platform/core/math.h"

namespace nb {

struct Frustum {
  std::array<Vec4, 6> planes{};  // left, right, bottom, top, near, far: (n.x, n.y, n.z, d)

  // The volume of a projection (or view-projection) matrix with OpenGL's clip range -1..1: in
  // the space the matrix maps from.
  static Frustum fromMatrix(const Mat4& m);

  // Whether the box of centre c and half-size e reaches inside (touching counts as inside).
  bool intersectsBox(const Vec3& c, const Vec3& e) const {
    for (const Vec4& p : planes) {
      const float r = std::fabs(p.x) * e.x + std::fabs(p.y) * e.y + std::fabs(p.z) * e.z;
      if (p.x * c.x + p.y * c.y + p.z * c.z + p.w < -r) return false;
    }
    return true;
  }
};

inline Frustum Frustum::fromMatrix(const Mat4& m) {
  // Row i of the matrix (glm is column-major: m[column][row]).
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  const Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
  Frustum f;
  f.planes = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
  return f;
}

}  // namespace nb
