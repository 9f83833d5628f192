#include <gtest/gtest.h>

#include "support/test_world.h"

using namespace nb;

namespace {

struct TransformTest : test::WorldTest {};

void expectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// World poses are cached between transform changes: every way of moving an ancestor must reach the
// descendants read after it, however often they were read before.
TEST_F(TransformTest, DescendantsFollowEveryChangeOfAnAncestor) {
  Object& root = world.create("root");
  Object& mid = root.addChild("mid");
  Object& leaf = mid.addChild("leaf");
  mid.setLocalPosition({0, 0, 10});
  leaf.setLocalPosition({1, 0, 0});
  expectNear(leaf.position(), {1, 0, 10});

  root.setLocalPosition({0, 5, 0});
  expectNear(leaf.position(), {1, 5, 10});

  root.setLocalRotation(euler(0, 90, 0));  // +z turns into +x
  expectNear(leaf.position(), {10, 5, -1});

  root.setLocalEulerAngles({0, 0, 0});
  root.setLocalScale({2, 2, 2});
  expectNear(leaf.position(), {2, 5, 20});

  mid.setPosition({0, 0, 0});  // world placement of a child under a scaled parent
  expectNear(mid.position(), {0, 0, 0});
  expectNear(leaf.position(), {2, 0, 0});

  Object& other = world.create("other");
  other.setLocalPosition({100, 0, 0});
  leaf.setParent(&other, false);  // keeps the local pose under the new parent
  expectNear(leaf.position(), {101, 0, 0});
  leaf.setParent(&mid, true);  // keeps the world pose
  expectNear(leaf.position(), {101, 0, 0});
  other.setLocalPosition({-100, 0, 0});
  expectNear(leaf.position(), {101, 0, 0});
}

}  // namespace
