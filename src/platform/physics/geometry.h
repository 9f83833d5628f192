#pragma once
// Oriented boxes and the tests the physics step and ray casts run on them. Everything here is plain
// math on world-space values; physics.cpp feeds it from colliders and transforms.
#include "platform/core/math.h"

namespace nb {
class Object;
}

namespace nb::phys {

// A box in world space: centre, three unit axes and the half size along each.
struct Obb {
  Vec3 center{0.0f};
  Vec3 axis[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
  Vec3 half{0.5f};
};

// An object's world pose composed from the local poses up its parent chain (the same values as
// Object::position(), rotation() and lossyScale(), without building matrices).
void worldPose(const Object& o, Vec3& position, Quat& rotation, Vec3& scale);

// The world box of a local box (centre and full size in the object's space) on an object at a pose.
Obb makeObb(const Vec3& position, const Quat& rotation, const Vec3& scale, const Vec3& localCenter,
            const Vec3& localSize);

// Where makeObb puts the box centre relative to the object's position: the same value, to the bit.
Vec3 centerOffset(const Quat& rotation, const Vec3& scale, const Vec3& localCenter);

// Half size of the axis-aligned box that holds `b`.
Vec3 aabbHalf(const Obb& b);

struct Separation {
  // The largest gap found along the tested axes: > 0 the boxes are apart (a lower bound of their
  // distance), <= 0 they overlap and -separation is the depth along the shallowest axis.
  float separation = 0.0f;
  Vec3 normal{0.0f, 1.0f, 0.0f};  // unit, from a towards b, on the axis of `separation`
  // When they overlap: the axis along which pushing them apart moves them least, given which world
  // axes each may move along (`freeA`/`freeB`, 1 free, 0 frozen). `canPush` is false when neither
  // can move along any overlapping axis.
  bool canPush = false;
  Vec3 pushNormal{0.0f, 1.0f, 0.0f};  // unit, from a towards b
  float pushDepth = 0.0f;
};

// Separating-axis test of two boxes: the face axes of both, then the nine edge cross products. Stops
// early, with the gap found so far, once a gap larger than `stopAbove` shows.
Separation boxSeparation(const Obb& a, const Obb& b, const Vec3& freeA = Vec3(1.0f), const Vec3& freeB = Vec3(1.0f),
                         float stopAbove = 0.0f);

// Whether two boxes overlap, as boxSeparation(a, b, 0, 0, 0).separation < 0 answers it, to the bit.
// Two boxes square to the world (most traffic and its zones on a straight road) are told from
// their three gaps; a box whose centre lies well inside the other (a rider in a close-call zone,
// a coin in a bike's reach) is told so without the fifteen axes.
bool boxesOverlap(const Obb& a, const Obb& b);

// The point of `b` nearest to `p` (p itself when inside).
Vec3 closestPoint(const Obb& b, const Vec3& p);

// Where a ray first enters a box: the distance along `dir` (unit) and the face normal there. A ray
// that starts inside the box does not hit it.
bool rayBox(const Obb& b, const Vec3& origin, const Vec3& dir, float& distance, Vec3& normal);

}  // namespace nb::phys
