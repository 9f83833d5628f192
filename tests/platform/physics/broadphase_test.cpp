// The sweep along z finds exactly the pairs a test of every pair finds, while boxes overtake each
// other, turn, and come and go; and a steady step allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "physics_fixture.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace nb::test {
namespace {

using BroadphaseTest = PhysicsTest;

TEST_F(BroadphaseTest, FindsTheSamePairsAsTestingEveryPair) {
  std::mt19937 rng(7);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  std::vector<Box> boxes;
  for (int i = 0; i < 300; ++i) {
    const bool scenery = i % 10 == 0;
    Box b = box("b" + std::to_string(i), Vec3(uni(-15, 15), uni(0, 2), uni(0, 300)),
                Vec3(uni(0.5f, 3), uni(0.5f, 3), uni(0.5f, 8)), scenery, /*trigger=*/true);
    if (i % 3 == 0) b.object->setRotation(euler(uni(-20, 20), uni(-90, 90), uni(-20, 20)));
    if (b.body) b.body->setVelocity(Vec3(uni(-2, 2), 0, uni(-40, 40)));
    if (b.body && i % 4 == 0) b.body->setAngularVelocity(Vec3(0, uni(-2, 2), 0));
    boxes.push_back(b);
  }
  size_t checkedPairs = 0;
  for (int s = 0; s < 40; ++s) {
    if (s % 5 == 4)  // some go, some come back: the sweep list is patched between steps
      for (int k = 0; k < 20; ++k) {
        Box& b = boxes[rng() % boxes.size()];
        b.collider->setEnabled(!b.collider->enabled());
      }
    physics.physicsStep(world, 0.02f);

    std::vector<phys::Obb> obbs;
    for (const Box& b : boxes) obbs.push_back(Physics::worldBox(*b.collider));
    size_t expected = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const Box &a = boxes[i], &b = boxes[j];
        if (!a.collider->enabled() || !b.collider->enabled() || (!a.body && !b.body)) continue;
        if (phys::boxSeparation(obbs[i], obbs[j]).separation < 0.0f) ++expected;
      }
    }
    ASSERT_EQ(physics.pairCount(), expected) << "step " << s;
    checkedPairs += expected;
  }
  EXPECT_GT(checkedPairs, 200u);  // the scene really was crowded enough to matter
}

struct Counter : Component {
  int* count;
  void onContactBegin(const Contact&) override { ++*count; }
  void onTriggerStay(Collider&) override { ++*count; }
};

TEST_F(BroadphaseTest, SteadyStepAllocatesNothing) {
  int heard = 0;
  // A convoy moving together, bikes resting against walls, and bikes sitting in trigger zones.
  for (int i = 0; i < 40; ++i) {
    const float z = static_cast<float>(i) * 3.0f;
    box("car" + std::to_string(i), Vec3(-5, 0, z)).body->setVelocity(Vec3(0, 0, 8));
    Box bike = box("bike" + std::to_string(i), Vec3(0, 0, z));
    bike.body->setVelocity(Vec3(0, 0, 0.5f));
    bike.object->add<Counter>().count = &heard;
    box("wall" + std::to_string(i), Vec3(0, 0, z + 1.0f), Vec3(1), true);
    box("zone" + std::to_string(i), Vec3(5, 0, z), Vec3(2), true, true);
    box("rider" + std::to_string(i), Vec3(5, 0, z)).object->add<Counter>().count = &heard;
  }
  for (int i = 0; i < 10; ++i) physics.physicsStep(world, 0.02f);
  const long before = g_allocations.load();
  const int heardBefore = heard;
  for (int i = 0; i < 100; ++i) physics.physicsStep(world, 0.02f);
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_EQ(heard - heardBefore, 100 * 40);  // the riders' stays kept coming all along
}

}  // namespace
}  // namespace nb::test
