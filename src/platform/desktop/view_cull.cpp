#include "view_cull.h"

#include <algorithm>
#include <cmath>

#include "platform/render/bend.h"

namespace nb {

CullResult cullBox(const ViewVolume& v, const Mat4& toView, const Bounds& b, const Vec2& bend) {
  Vec3 c[8];
  float zMin = 1e30f, zMax = -1e30f;
  for (int i = 0; i < 8; ++i) {
    const Vec3 p((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y, (i & 4) ? b.max.z : b.min.z);
    c[i] = Vec3(toView * Vec4(p, 1.0f));
    zMin = std::min(zMin, c[i].z);
    zMax = std::max(zMax, c[i].z);
  }
  CullResult r;
  r.nearDepth = std::max(zMin, 0.0f);
  r.farDepth = zMax;
  r.sphereNear = Vec3(toView * Vec4(b.center(), 1.0f)).z - glm::length(c[7] - c[0]) * 0.5f;
  if (zMax < v.nearClip || zMin > v.farLimit) return r;
  // The bend at each corner, and how far it can carry a point between corners beyond them.
  const float span = (zMax - zMin) / kBendDistanceUnit;
  const float slackX = std::fabs(bend.x) * span * span * 0.25f, slackY = std::fabs(bend.y) * span * span * 0.25f;
  if (bend.x != 0.0f || bend.y != 0.0f)
    for (Vec3& p : c) p = applyWorldBend(p, Vec4(bend, 0.0f, 0.0f));
  // Outside when every corner lies beyond one of the four side planes.
  bool right = true, left = true, top = true, bottom = true;
  for (const Vec3& p : c) {
    const float ex = v.orthographic ? v.halfW : p.z * v.tanX;
    const float ey = v.orthographic ? v.halfH : p.z * v.tanY;
    right = right && p.x - ex > slackX;
    left = left && -p.x - ex > slackX;
    top = top && p.y - ey > slackY;
    bottom = bottom && -p.y - ey > slackY;
  }
  r.visible = !(right || left || top || bottom);
  return r;
}

}  // namespace nb
