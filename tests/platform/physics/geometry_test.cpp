// The box tests underneath: separation along faces and along edge pairs, and ray entry.
#include <gtest/gtest.h>

#include <cmath>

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
