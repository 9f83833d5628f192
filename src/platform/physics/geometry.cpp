#include "geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/object.h"

namespace nb::phys {

void worldPose(const Object& o, Vec3& position, Quat& rotation, Vec3& scale) {
  const Object* parent = o.parent();
  if (!parent) {
    position = o.localPosition();
    rotation = o.localRotation();
    scale = o.localScale();
    return;
  }
  worldPose(*parent, position, rotation, scale);
  position = position + rotation * (scale * o.localPosition());
  rotation = rotation * o.localRotation();
  scale = scale * o.localScale();
}

Obb makeObb(const Vec3& position, const Quat& rotation, const Vec3& scale, const Vec3& localCenter,
            const Vec3& localSize) {
  Obb b;
  const glm::mat3 m = glm::mat3_cast(rotation);
  b.axis[0] = m[0];
  b.axis[1] = m[1];
  b.axis[2] = m[2];
  b.center = position + centerOffset(rotation, scale, localCenter);
  b.half = glm::abs(scale * localSize) * 0.5f;
  return b;
}

Vec3 centerOffset(const Quat& rotation, const Vec3& scale, const Vec3& localCenter) {
  return rotation * (scale * localCenter);
}

Vec3 aabbHalf(const Obb& b) {
  return glm::abs(b.axis[0]) * b.half.x + glm::abs(b.axis[1]) * b.half.y + glm::abs(b.axis[2]) * b.half.z;
}

namespace {

inline float radius(const Obb& b, const Vec3& l) {
  return b.half.x * std::fabs(glm::dot(b.axis[0], l)) + b.half.y * std::fabs(glm::dot(b.axis[1], l)) +
         b.half.z * std::fabs(glm::dot(b.axis[2], l));
}

inline bool worldAligned(const Obb& b) {
  return b.axis[0] == Vec3(1, 0, 0) && b.axis[1] == Vec3(0, 1, 0) && b.axis[2] == Vec3(0, 0, 1);
}

inline float mobility(const Vec3& free, const Vec3& l) { return free.x * l.x * l.x + free.y * l.y * l.y + free.z * l.z * l.z; }

}  // namespace

Separation boxSeparation(const Obb& a, const Obb& b, const Vec3& freeA, const Vec3& freeB, float stopAbove) {
  Separation out;
  out.separation = -std::numeric_limits<float>::infinity();
  float bestCost = std::numeric_limits<float>::infinity();
  const Vec3 d = b.center - a.center;
  // Neither side can move (a trigger pair, two frozen bodies): no push to look for.
  const bool movable = freeA != Vec3(0.0f) || freeB != Vec3(0.0f);

  // One axis, given its distance between the centres and both boxes' radii along it. Returns
  // false once a gap above stopAbove is found.
  auto consider = [&](Vec3 l, float dist, float ra, float rb) {
    const float gap = std::fabs(dist) - (ra + rb);
    if (dist < 0.0f) l = -l;
    if (gap > out.separation) {
      out.separation = gap;
      out.normal = l;
    }
    if (gap > stopAbove) return false;
    if (movable && gap <= 0.0f) {
      const float k = mobility(freeA, l) + mobility(freeB, l);
      if (k > 1e-4f) {
        const float cost = -gap / k;
        if (cost < bestCost) {
          bestCost = cost;
          out.canPush = true;
          out.pushNormal = l;
          out.pushDepth = -gap;
        }
      }
    }
    return true;
  };

  auto run = [&] {
    // Along the face axes every radius is a sum over products of two boxes' axes, and each such
    // product serves twice (a's axis i against b's axis j is b's j against a's i), so they are
    // worked out once, as the dot products radius() takes would give them.
    float aa[3][3], bb[3][3], ab[3][3];
    auto selfDots = [](const Obb& o, float (&m)[3][3]) {
      for (int i = 0; i < 3; ++i)
        for (int k = i; k < 3; ++k) m[i][k] = m[k][i] = glm::dot(o.axis[i], o.axis[k]);
    };
    selfDots(a, aa);
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) ab[i][j] = glm::dot(a.axis[i], b.axis[j]);
      const float ra = a.half.x * std::fabs(aa[0][i]) + a.half.y * std::fabs(aa[1][i]) + a.half.z * std::fabs(aa[2][i]);
      const float rb = b.half.x * std::fabs(ab[i][0]) + b.half.y * std::fabs(ab[i][1]) + b.half.z * std::fabs(ab[i][2]);
      if (!consider(a.axis[i], glm::dot(d, a.axis[i]), ra, rb)) return;
    }
    // Two boxes square to the world (most traffic and scenery on a straight road): every other
    // axis is one of these three again, and gives the same gaps, so the answer stands.
    if (worldAligned(a) && worldAligned(b)) return;
    selfDots(b, bb);
    for (int j = 0; j < 3; ++j) {
      const float ra = a.half.x * std::fabs(ab[0][j]) + a.half.y * std::fabs(ab[1][j]) + a.half.z * std::fabs(ab[2][j]);
      const float rb = b.half.x * std::fabs(bb[0][j]) + b.half.y * std::fabs(bb[1][j]) + b.half.z * std::fabs(bb[2][j]);
      if (!consider(b.axis[j], glm::dot(d, b.axis[j]), ra, rb)) return;
    }
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 3; ++j) {
        Vec3 l = glm::cross(a.axis[i], b.axis[j]);
        const float len = glm::length(l);
        if (len < 1e-3f) continue;  // parallel edges: a face axis already covers it
        l /= len;
        if (!consider(l, glm::dot(d, l), radius(a, l), radius(b, l))) return;
      }
    }
  };
  run();
  if (out.separation > 0.0f) out.canPush = false;  // apart along some axis: nothing to push
  return out;
}

namespace {

// Whether the point `d` (from the box's centre) lies inside `box` by more than `margin` along each
// of its axes, and the axes are square to each other and of unit length (to a part in 100,000, as
// a rotation's are; the reasoning in boxesOverlap needs that). False for NaN.
// Whether the box's axes are the world's, to the bit (a -0 among them counts as not: such a box
// is taken the long way, which gives the same answer).
inline bool worldAxes(const Obb& b) {
  static constexpr float kWorld[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  static_assert(sizeof(b.axis) == sizeof(kWorld));
  return std::memcmp(b.axis, kWorld, sizeof(kWorld)) == 0;
}

// Whether every coordinate of the three is finite (x - x is 0 only then).
inline bool allFinite(const Vec3& p, const Vec3& q, const Vec3& r) {
  const Vec3 z = (p - p) + (q - q) + (r - r);
  return z.x == 0.0f && z.y == 0.0f && z.z == 0.0f;
}

inline bool deepInside(const Obb& box, const Vec3& d, float margin) {
  for (int i = 0; i < 3; ++i)
    if (!(std::fabs(glm::dot(d, box.axis[i])) + margin < box.half[i])) return false;
  constexpr float kSquare = 1e-5f;
  const Vec3 *x = box.axis;
  return std::fabs(glm::dot(x[0], x[0]) - 1.0f) < kSquare && std::fabs(glm::dot(x[1], x[1]) - 1.0f) < kSquare &&
         std::fabs(glm::dot(x[2], x[2]) - 1.0f) < kSquare && std::fabs(glm::dot(x[0], x[1])) < kSquare &&
         std::fabs(glm::dot(x[0], x[2])) < kSquare && std::fabs(glm::dot(x[1], x[2])) < kSquare;
}

}  // namespace

bool boxesOverlap(const Obb& a, const Obb& b) {
  // When b's centre lies inside a, along any axis l the centres are |d.l| <= sum |d.a_i| |a_i.l|
  // < sum h_i |a_i.l| = a's radius apart, so every gap |d.l| - (ra + rb) the full test works out
  // is negative by at least the margin: nothing can part them. The margin is far above what
  // rounding moves the full test's gaps by (a few parts in ten million of the sizes involved),
  // so whenever this says yes the full test says yes too.
  const Vec3 d = b.center - a.center;
  // Both square to the world, with finite values: the full test's dot products are exactly the
  // coordinates and half sizes, its first three axes decide, and they part the boxes exactly when
  // one of these gaps is not below zero.
  if (worldAxes(a) && worldAxes(b) && allFinite(d, a.half, b.half)) {
    for (int i = 0; i < 3; ++i)
      if (!(std::fabs(d[i]) - (a.half[i] + b.half[i]) < 0.0f)) return false;
    return true;
  }
  const float margin = 1e-4f * (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) + a.half.x + a.half.y + a.half.z +
                                b.half.x + b.half.y + b.half.z);
  if (deepInside(a, d, margin) || deepInside(b, -d, margin)) return true;
  return boxSeparation(a, b, Vec3(0.0f), Vec3(0.0f), 0.0f).separation < 0.0f;
}

Vec3 closestPoint(const Obb& b, const Vec3& p) {
  const Vec3 d = p - b.center;
  Vec3 q = b.center;
  for (int i = 0; i < 3; ++i) {
    const float t = clampf(glm::dot(d, b.axis[i]), -b.half[i], b.half[i]);
    q += b.axis[i] * t;
  }
  return q;
}

bool rayBox(const Obb& b, const Vec3& origin, const Vec3& dir, float& distance, Vec3& normal) {
  const Vec3 p = origin - b.center;
  float tEnter = -std::numeric_limits<float>::infinity();
  float tExit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 1.0f;
  for (int i = 0; i < 3; ++i) {
    const float e = glm::dot(b.axis[i], p);
    const float f = glm::dot(b.axis[i], dir);
    const float h = b.half[i];
    if (std::fabs(f) < 1e-9f) {
      if (std::fabs(e) > h) return false;  // parallel to this slab and outside it
      continue;
    }
    float t1 = (-h - e) / f;
    float t2 = (h - e) / f;
    float sign = -1.0f;  // entering through the -axis face
    if (t1 > t2) {
      std::swap(t1, t2);
      sign = 1.0f;
    }
    if (t1 > tEnter) {
      tEnter = t1;
      enterAxis = i;
      enterSign = sign;
    }
    tExit = std::min(tExit, t2);
    if (tEnter > tExit) return false;
  }
  if (enterAxis < 0 || tEnter < 0.0f) return false;  // behind the origin, or the origin is inside
  distance = tEnter;
  normal = b.axis[enterAxis] * enterSign;
  return true;
}

}  // namespace nb::phys
