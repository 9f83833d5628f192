#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/random.h"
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

// The matrices are built four floats at a time, and must be glm's to the last bit (zero signs
// included): a race replays the same only if every pose reads back exactly as before.
TEST_F(TransformTest, MatricesAreGlmsToTheLastBit) {
  auto glmLocal = [](const Vec3& p, const Quat& q, const Vec3& s) {
    return glm::scale(glm::translate(Mat4(1.0f), p) * glm::mat4_cast(q), s);
  };
  auto same = [](const Mat4& a, const Mat4& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  struct Pose {
    Vec3 p;
    Quat q;
    Vec3 s;
  };
  std::vector<Pose> poses = {
      {Vec3(0.0f), kIdentityQuat, Vec3(1.0f)},
      {Vec3(-0.0f, 0.0f, -0.0f), Quat(-1, 0, 0, 0), Vec3(-0.0f, 1, -1)},  // zero signs
      {Vec3(1e30f, -1e-30f, 3), euler(0, 90, 0), Vec3(1e-20f, 1e20f, 2)},
      {Vec3(5, 6, 7), Quat(0.9f, 0.3f, -0.2f, 0.4f), Vec3(1, 2, 3)},  // not unit length
  };
  for (int i = 0; i < 200; ++i)
    poses.push_back({Vec3(Random::range(-1e4f, 1e4f), Random::range(-10.0f, 10.0f), Random::range(-1e4f, 1e4f)),
                     euler(Random::range(-180.0f, 180.0f), Random::range(-180.0f, 180.0f), Random::range(-180.0f, 180.0f)),
                     Vec3(Random::range(0.1f, 3.0f), Random::range(-3.0f, 3.0f), Random::range(0.1f, 3.0f))});
  Object& parent = world.create("parent");
  Object& child = parent.addChild("child");
  for (size_t i = 0; i < poses.size(); ++i) {
    SCOPED_TRACE(i);
    const Pose& a = poses[i];
    const Pose& b = poses[(i * 7 + 3) % poses.size()];
    parent.setLocalPosition(a.p);
    parent.setLocalRotation(a.q);
    parent.setLocalScale(a.s);
    child.setLocalPosition(b.p);
    child.setLocalRotation(b.q);
    child.setLocalScale(b.s);
    EXPECT_TRUE(same(parent.localMatrix(), glmLocal(a.p, a.q, a.s)));
    EXPECT_TRUE(same(parent.worldMatrix(), glmLocal(a.p, a.q, a.s)));
    EXPECT_TRUE(same(child.worldMatrix(), glmLocal(a.p, a.q, a.s) * glmLocal(b.p, b.q, b.s)));
    // Points through them, and the inverse the world matrix is kept with.
    const auto sameVec = [](const Vec3& u, const Vec3& v) { return std::memcmp(&u, &v, sizeof u) == 0; };
    EXPECT_TRUE(sameVec(child.position(), Vec3(parent.worldMatrix() * Vec4(b.p, 1.0f))));
    EXPECT_TRUE(sameVec(child.transformPoint(a.p), Vec3(child.worldMatrix() * Vec4(a.p, 1.0f))));
    EXPECT_TRUE(sameVec(child.inverseTransformPoint(a.p), Vec3(glm::inverse(child.worldMatrix()) * Vec4(a.p, 1.0f))));
    EXPECT_TRUE(same(child.inverseWorldRef(), glm::inverse(child.worldMatrix())));
    EXPECT_TRUE(same(inverse4(glmLocal(b.p, b.q, b.s)), glm::inverse(glmLocal(b.p, b.q, b.s))));
    // And rotations: the world one, and a product of any two.
    const auto sameQuat = [](const Quat& u, const Quat& v) { return std::memcmp(&u, &v, sizeof u) == 0; };
    EXPECT_TRUE(sameQuat(child.rotation(), a.q * b.q));
    EXPECT_TRUE(sameQuat(quatProduct(b.q, a.q), b.q * a.q));
  }
  // Any matrix, not only a pose's: random entries, and one of no inverse (flat, then all zeros).
  for (int i = 0; i < 100; ++i) {
    Mat4 m;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r) m[c][r] = Random::range(-100.0f, 100.0f);
    if (i == 1) m[2] = m[1] * 2.0f;
    if (i == 2) m = Mat4(0.0f);
    SCOPED_TRACE(i);
    EXPECT_TRUE(same(inverse4(m), glm::inverse(m)));
  }
}

// World matrices are cached per object and marked stale down the subtree of whatever moves. Through
// a long mix of moves, reparenting and reads between checks (reads clean parts of the tree, so later
// moves meet subtrees partly stale), every cached matrix equals the one composed afresh from the
// local poses (and every kept inverse the inverse of it), and exactly the moved subtrees get new
// stamps.
TEST_F(TransformTest, CachedPosesAndStampsFollowAnyMixOfMovesAndReads) {
  std::vector<Object*> all;
  for (int i = 0; i < 10; ++i) all.push_back(&world.create("o" + std::to_string(i), i > 0 ? all[(i - 1) / 2] : nullptr));
  auto composed = [](const Object& o) {  // root first, as the cache composes it
    std::vector<const Object*> chain;
    for (const Object* p = &o; p; p = p->parent()) chain.insert(chain.begin(), p);
    Mat4 m = chain[0]->localMatrix();
    for (size_t k = 1; k < chain.size(); ++k) m = m * chain[k]->localMatrix();
    return m;
  };
  auto pick = [&] { return all[static_cast<size_t>(Random::range(0, static_cast<int>(all.size())))]; };
  std::vector<uint64_t> before(all.size());
  std::vector<const Object*> moved;
  for (int batch = 0; batch < 400; ++batch) {
    SCOPED_TRACE(batch);
    for (size_t i = 0; i < all.size(); ++i) before[i] = all[i]->worldStamp();
    moved.clear();
    for (int n = Random::range(1, 8); n > 0; --n) {
      Object& o = *pick();
      const Vec3 v(Random::range(-5.0f, 5.0f), Random::range(-5.0f, 5.0f), Random::range(-5.0f, 5.0f));
      bool moves = true;
      switch (Random::range(0, 7)) {
        case 0: o.setLocalPosition(v); break;
        case 1: o.setLocalEulerAngles(v * 30.0f); break;
        case 2: o.setLocalScale(Vec3(1.0f) + glm::abs(v) * 0.1f); break;
        case 3: o.setPosition(v); break;
        case 4: {
          Object* p = Random::range(0, 4) == 0 ? nullptr : pick();
          moves = p != o.parent() && p != &o && !(p && p->isDescendantOf(&o));  // else refused
          o.setParent(p, Random::range(0, 2) == 0);
          break;
        }
        default:  // reads, which bring some of the tree up to date
          moves = false;
          (void)pick()->worldMatrix();
          (void)pick()->position();
          (void)pick()->inverseTransformPoint(v);
          break;
      }
      if (moves)
        for (const Object* x : all)
          if (x == &o || x->isDescendantOf(&o)) moved.push_back(x);
    }
    for (size_t i = 0; i < all.size(); ++i) {
      const Object& x = *all[i];
      EXPECT_EQ(x.worldMatrix(), composed(x)) << x.name;
      EXPECT_EQ(x.inverseWorldRef(), glm::inverse(composed(x))) << x.name;  // the kept inverse, too
      const bool wasMoved = std::find(moved.begin(), moved.end(), &x) != moved.end();
      EXPECT_EQ(x.worldStamp() != before[i], wasMoved) << x.name;
    }
    if (HasFailure()) return;
  }
}

}  // namespace
