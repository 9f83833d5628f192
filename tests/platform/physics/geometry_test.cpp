// The box tests underneath: separation along faces and along edge pairs, and ray entry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "platform/physics/geometry.h"

namespace nb::phys {
namespace {

Obb unitBox(Vec3 at, Quat rot = kIdentityQuat) { return makeObb(at, rot, Vec3(1), Vec3(0), Vec3(1)); }

struct SepCase {
  const char* name;
  Obb a, b;
  float separation;
  Vec3 normal;
};

TEST(BoxSeparation, FacesAndEdges) {
  // Two cubes turned 45 degrees, one about z and one about x: world y is a face axis of neither,
  // only the cross product of their edges finds it. They part along y once 1.414 apart.
  const Quat aboutZ = euler(0, 0, 45), aboutX = euler(45, 0, 0);
  const float root2 = std::sqrt(2.0f);
  const SepCase cases[] = {
      {"apart along x", unitBox(Vec3(0)), unitBox(Vec3(1.5f, 0, 0)), 0.5f, Vec3(1, 0, 0)},
      {"b on the -x side", unitBox(Vec3(0)), unitBox(Vec3(-1.5f, 0.2f, 0)), 0.5f, Vec3(-1, 0, 0)},
      {"overlapping, shallowest x", unitBox(Vec3(0)), unitBox(Vec3(0.8f, 0, 0.4f)), -0.2f, Vec3(1, 0, 0)},
      {"edges apart", unitBox(Vec3(0), aboutZ), unitBox(Vec3(0, 1.6f, 0), aboutX), 1.6f - root2, Vec3(0, 1, 0)},
      {"edges crossing", unitBox(Vec3(0), aboutZ), unitBox(Vec3(0, 1.3f, 0), aboutX), 1.3f - root2, Vec3(0, 1, 0)},
  };
  for (const SepCase& c : cases) {
    const Separation s = boxSeparation(c.a, c.b, Vec3(1), Vec3(1), 10.0f);
    EXPECT_NEAR(s.separation, c.separation, 1e-4f) << c.name;
    EXPECT_NEAR(glm::distance(s.normal, c.normal), 0.0f, 1e-4f) << c.name;
    EXPECT_EQ(s.canPush, c.separation < 0.0f) << c.name;
  }
}

// The separating-axis test as plainly as it can be written: every axis on its own, each radius
// from its own dot products. The step's results (contacts, pushes, races) depend on every bit of
// the answer, so the test that shares work between axes must give exactly this.
Separation plainSeparation(const Obb& a, const Obb& b, const Vec3& freeA, const Vec3& freeB, float stopAbove) {
  auto radius = [](const Obb& o, const Vec3& l) {
    return o.half.x * std::fabs(glm::dot(o.axis[0], l)) + o.half.y * std::fabs(glm::dot(o.axis[1], l)) +
           o.half.z * std::fabs(glm::dot(o.axis[2], l));
  };
  auto mobility = [](const Vec3& f, const Vec3& l) { return f.x * l.x * l.x + f.y * l.y * l.y + f.z * l.z * l.z; };
  Separation out;
  out.separation = -std::numeric_limits<float>::infinity();
  float bestCost = std::numeric_limits<float>::infinity();
  const Vec3 d = b.center - a.center;
  auto test = [&](Vec3 l, float len) {
    l /= len;
    const float dist = glm::dot(d, l);
    const float gap = std::fabs(dist) - (radius(a, l) + radius(b, l));
    if (dist < 0.0f) l = -l;
    if (gap > out.separation) {
      out.separation = gap;
      out.normal = l;
    }
    if (gap > stopAbove) return false;
    if (gap <= 0.0f) {
      const float k = mobility(freeA, l) + mobility(freeB, l);
      if (k > 1e-4f && -gap / k < bestCost) {
        bestCost = -gap / k;
        out.canPush = true;
        out.pushNormal = l;
        out.pushDepth = -gap;
      }
    }
    return true;
  };
  auto aligned = [](const Obb& o) { return o.axis[0] == Vec3(1, 0, 0) && o.axis[1] == Vec3(0, 1, 0) && o.axis[2] == Vec3(0, 0, 1); };
  [&] {
    for (int i = 0; i < 3; ++i)
      if (!test(a.axis[i], 1.0f)) return;
    if (aligned(a) && aligned(b)) return;
    for (int i = 0; i < 3; ++i)
      if (!test(b.axis[i], 1.0f)) return;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const Vec3 l = glm::cross(a.axis[i], b.axis[j]);
        const float len = glm::length(l);
        if (len >= 1e-3f && !test(l, len)) return;
      }
  }();
  if (out.separation > 0.0f) out.canPush = false;
  return out;
}

template <class T>
bool sameBits(const T& x, const T& y) {
  return std::memcmp(&x, &y, sizeof(T)) == 0;
}

TEST(BoxSeparation, SameToTheBitAsEveryAxisOnItsOwn) {
  std::mt19937 rng(5);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto turn = [&](int kind) {
    switch (kind) {
      case 0: return kIdentityQuat;                   // square to the world
      case 1: return euler(0, 0, uni(-8, 8));         // a leaning bike
      case 2: return euler(0, 90, 0);                 // a quarter turn: parallel edges
      default: return euler(uni(-180, 180), uni(-180, 180), uni(-180, 180));
    }
  };
  const Vec3 frees[] = {Vec3(0), Vec3(1), Vec3(1, 0, 1), Vec3(0, 1, 0)};
  const float stops[] = {0.0f, 0.01f, 10.0f};
  int overlapping = 0, apart = 0;
  for (int n = 0; n < 4000; ++n) {
    const Obb a = makeObb(Vec3(uni(-1, 1), uni(-1, 1), uni(-1, 1)), turn(n % 4), Vec3(uni(0.5f, 2), 1, uni(0.5f, 2)),
                          Vec3(uni(-0.3f, 0.3f)), Vec3(uni(0.2f, 3), uni(0.2f, 3), uni(0.2f, 3)));
    const Obb b = makeObb(Vec3(uni(-2, 2), uni(-2, 2), uni(-2, 2)), turn((n / 4) % 4), Vec3(1), Vec3(0),
                          Vec3(uni(0.2f, 3), uni(0.2f, 3), uni(0.2f, 3)));
    const Vec3& freeA = frees[n % 4];
    const Vec3& freeB = frees[(n / 3) % 4];
    const float stop = stops[n % 3];
    const Separation got = boxSeparation(a, b, freeA, freeB, stop);
    const Separation want = plainSeparation(a, b, freeA, freeB, stop);
    ASSERT_TRUE(sameBits(got.separation, want.separation)) << n << ": " << got.separation << " " << want.separation;
    ASSERT_TRUE(sameBits(got.normal, want.normal)) << n;
    ASSERT_EQ(got.canPush, want.canPush) << n;
    if (want.canPush) {
      ASSERT_TRUE(sameBits(got.pushNormal, want.pushNormal)) << n;
      ASSERT_TRUE(sameBits(got.pushDepth, want.pushDepth)) << n;
    }
    (want.separation < 0.0f ? overlapping : apart)++;
  }
  EXPECT_GT(overlapping, 500);  // both outcomes well represented
  EXPECT_GT(apart, 500);
}

TEST(BoxesOverlap, AnswersAsTheFullTestDoes) {
  // Pairs of every kind: one centre deep inside the other (the quick answer), anywhere, and right
  // at the distance where the full test turns from apart to overlapping, to the last bit either
  // side of it. Some boxes are points or flat; some come from quaternions that are not of unit
  // length (their axes are not square), where a centre inside proves nothing.
  std::mt19937 rng(11);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto turn = [&](int kind) {
    switch (kind) {
      case 0: return kIdentityQuat;
      case 1: return euler(0, 0, uni(-8, 8));
      case 2: return euler(uni(-180, 180), uni(-180, 180), uni(-180, 180));
      default: return euler(uni(-180, 180), uni(-180, 180), uni(-180, 180)) * uni(0.6f, 1.4f);
    }
  };
  auto overlapByFullTest = [](const Obb& a, const Obb& b) {
    return plainSeparation(a, b, Vec3(0), Vec3(0), 0.0f).separation < 0.0f;
  };
  int overlapping = 0, apart = 0;
  for (int n = 0; n < 3000; ++n) {
    // Near the origin, where a step of the last bit is finest, or far out, as on a long road.
    const Vec3 at = n % 2 ? Vec3(uni(-1, 1), uni(-1, 1), uni(-1, 1)) : Vec3(uni(-500, 500), uni(-5, 5), uni(-2000, 2000));
    const Obb a = makeObb(at, turn(n % 4), Vec3(1), Vec3(0), Vec3(uni(0.05f, 4), uni(0.05f, 4), uni(0.05f, 40)));
    const Quat rb = turn((n / 4) % 4);
    Vec3 sizeB(uni(0.05f, 4), uni(0.05f, 4), uni(0.05f, 4));
    if (n % 7 == 0) sizeB = Vec3(0.0f);  // a point: overlapping just while inside
    if (n % 7 == 1) sizeB.y = 0.0f;      // flat
    const Vec3 dir = glm::normalize(Vec3(uni(-1, 1), uni(-1, 1), uni(-1, 1)));
    auto boxAt = [&](float t) { return makeObb(at + dir * t, rb, Vec3(1), Vec3(0), sizeB); };
    std::vector<float> distances;
    if (n % 3 == 0) {
      distances.push_back(uni(0.0f, 0.05f));  // centres nearly together
    } else if (n % 3 == 1) {
      distances.push_back(uni(0.0f, 30.0f));
    } else {
      // The last distance the full test calls overlapping, and its neighbours.
      float in = 0.0f, out = 100.0f;
      if (!overlapByFullTest(a, boxAt(in)) || overlapByFullTest(a, boxAt(out))) continue;
      for (;;) {
        const float mid = in + (out - in) * 0.5f;
        if (!(mid > in && mid < out)) break;
        (overlapByFullTest(a, boxAt(mid)) ? in : out) = mid;
      }
      distances = {std::nextafter(in, 0.0f), in, out, std::nextafter(out, 100.0f)};
    }
    for (const float t : distances) {
      const Obb b = boxAt(t);
      const bool want = overlapByFullTest(a, b);
      ASSERT_EQ(boxesOverlap(a, b), want) << n << " at " << t;
      ASSERT_EQ(boxesOverlap(b, a), overlapByFullTest(b, a)) << n << " at " << t << ", swapped";
      (want ? overlapping : apart)++;
    }
  }
  EXPECT_GT(overlapping, 1000);
  EXPECT_GT(apart, 1000);
}

TEST(BoxesOverlap, BoxesSquareToTheWorldGetTheFullTestsAnswerForEveryValue) {
  // Square boxes take a short way; it must answer as the full test does, also where a size or a
  // position is not finite, where the gap between them is exactly zero, or where an axis holds a
  // negative zero.
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    Vec3 centerB, halfA, halfB;
  };
  const Case cases[] = {
      {"apart along x", Vec3(3, 0, 0), Vec3(1), Vec3(1)},
      {"touching exactly", Vec3(2, 0, 0), Vec3(1), Vec3(1)},
      {"overlapping along every axis", Vec3(1.5f, 1.9f, -1.2f), Vec3(1), Vec3(1)},
      {"apart along z only", Vec3(0.5f, 0.5f, 2.5f), Vec3(1), Vec3(1)},
      {"an endless box", Vec3(50, 0, 0), Vec3(inf, 1, 1), Vec3(1)},
      {"an endless box, apart along y", Vec3(50, 5, 0), Vec3(inf, 1, 1), Vec3(1)},
      {"a box at no place", Vec3(nan, 0, 0), Vec3(1), Vec3(1)},
      {"a box of no size", Vec3(0.5f, 0, 0), Vec3(1), Vec3(nan, 1, 1)},
      {"far beyond the float range apart", Vec3(3e38f, 0, 0), Vec3(1), Vec3(1)},
      {"a point on the face", Vec3(1, 0, 0), Vec3(1), Vec3(0)},
  };
  for (const Case& c : cases) {
    for (const int variant : {0, 1, 2}) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(variant);
      const bool farOut = variant == 1;
      Obb a, b;
      a.center = farOut ? Vec3(-3e38f, 0, 0) : Vec3(0);
      a.half = c.halfA;
      b.center = a.center + c.centerB;
      b.half = c.halfB;
      if (variant == 2) b.axis[0] = Vec3(1, -0.0f, 0);  // square to the world all the same
      EXPECT_EQ(boxesOverlap(a, b), plainSeparation(a, b, Vec3(0), Vec3(0), 0.0f).separation < 0.0f);
      EXPECT_EQ(boxesOverlap(b, a), plainSeparation(b, a, Vec3(0), Vec3(0), 0.0f).separation < 0.0f);
    }
  }
}

TEST(RayBox, EntersTheNearFaceOnly) {
  const Obb b = unitBox(Vec3(0, 0, 5));
  struct Case {
    const char* name;
    Vec3 origin, dir;
    bool hit;
    float distance;
    Vec3 normal;
  };
  const Case cases[] = {
      {"front face", Vec3(0), Vec3(0, 0, 1), true, 4.5f, Vec3(0, 0, -1)},
      {"from behind", Vec3(0, 0, 10), Vec3(0, 0, -1), true, 4.5f, Vec3(0, 0, 1)},
      {"slanted into the side", Vec3(-1, 0, 5), glm::normalize(Vec3(1, 0.2f, 0)), true, 0.5f * std::sqrt(1.04f),
       Vec3(-1, 0, 0)},
      {"parallel, beside it", Vec3(0.6f, 0, 0), Vec3(0, 0, 1), false, 0, Vec3(0)},
      {"pointing away", Vec3(0), Vec3(0, 0, -1), false, 0, Vec3(0)},
      {"starting inside", Vec3(0, 0, 5), Vec3(0, 0, 1), false, 0, Vec3(0)},
  };
  for (const Case& c : cases) {
    float d = -1;
    Vec3 n(0);
    ASSERT_EQ(rayBox(b, c.origin, c.dir, d, n), c.hit) << c.name;
    if (!c.hit) continue;
    EXPECT_NEAR(d, c.distance, 1e-5f) << c.name;
    EXPECT_NEAR(glm::distance(n, c.normal), 0.0f, 1e-5f) << c.name;
  }
}

}  // namespace
}  // namespace nb::phys
