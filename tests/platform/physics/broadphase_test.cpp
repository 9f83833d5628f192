// Both broadphases (the sweep along z and the grid) find exactly the pairs a test of every pair
// finds, while boxes overtake each other, turn, and come and go, on a road and in a crowd, with
// boxes too large to file among them; the choice between them follows the crowd; and a steady
// step allocates nothing, on either.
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

// A scene of boxes, which broadphase it should take, and how crowded it should be.
struct Scene {
  const char* name;
  bool grid;  // forced to the grid (every step) or left to the sweep
  bool cluster;  // boxes packed in a cube rather than strung along a road
  bool large;    // a ground, a wall and long trigger lanes among them (compared with all)
};

class BroadphaseScenes : public PhysicsTest, public ::testing::WithParamInterface<Scene> {};

TEST_P(BroadphaseScenes, FindTheSamePairsAsTestingEveryPair) {
  const Scene& sc = GetParam();
  forceBroadphase(sc.grid);
  std::mt19937 rng(7);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  std::vector<Box> boxes;
  for (int i = 0; i < 300; ++i) {
    const bool scenery = i % 10 == 0;
    const Vec3 at = sc.cluster ? Vec3(uni(-6, 6), uni(-6, 6), uni(-6, 6)) : Vec3(uni(-15, 15), uni(0, 2), uni(0, 300));
    const Vec3 size = sc.cluster ? Vec3(uni(0.5f, 2), uni(0.5f, 2), uni(0.5f, 2)) : Vec3(uni(0.5f, 3), uni(0.5f, 3), uni(0.5f, 8));
    Box b = box("b" + std::to_string(i), at, size, scenery, /*trigger=*/true);
    if (i % 3 == 0) b.object->setRotation(euler(uni(-20, 20), uni(-90, 90), uni(-20, 20)));
    if (b.body) b.body->setVelocity(sc.cluster ? Vec3(uni(-3, 3), uni(-3, 3), uni(-3, 3)) : Vec3(uni(-2, 2), 0, uni(-40, 40)));
    if (b.body && i % 4 == 0) b.body->setAngularVelocity(Vec3(0, uni(-2, 2), 0));
    boxes.push_back(b);
  }
  if (sc.large) {
    boxes.push_back(box("ground", Vec3(0, -1, 150), Vec3(400, 2.2f, 400), /*scenery=*/true, /*trigger=*/true));
    boxes.push_back(box("wall", Vec3(4, 0, 150), Vec3(0.5f, 8, 300), /*scenery=*/true, /*trigger=*/true));
    for (int k = 0; k < 3; ++k) {
      Box lane = box("lane" + std::to_string(k), Vec3(-6.0f + 6.0f * static_cast<float>(k), 0, 0), Vec3(2, 3, 60), false, true);
      lane.body->setVelocity(Vec3(0, 0, 30));
      boxes.push_back(lane);
    }
  }
  size_t checkedPairs = 0;
  for (int s = 0; s < 40; ++s) {
    if (s % 5 == 4)  // some go, some come back: the lists are patched between steps
      for (int k = 0; k < 20; ++k) {
        Box& b = boxes[rng() % boxes.size()];
        b.collider->setEnabled(!b.collider->enabled());
      }
    physics.physicsStep(world, 0.02f);
    ASSERT_EQ(physics.gridUsed(), sc.grid);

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

INSTANTIATE_TEST_SUITE_P(Cases, BroadphaseScenes,
                         ::testing::Values(Scene{"road_sweep", false, false, false}, Scene{"road_grid", true, false, false},
                                           Scene{"cluster_sweep", false, true, false},
                                           Scene{"cluster_grid", true, true, false},
                                           Scene{"cluster_grid_with_large_boxes", true, true, true},
                                           Scene{"road_sweep_with_large_boxes", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Left to itself, the broadphase sweeps a road and takes the grid for a crowd.
struct CrowdCase {
  const char* name;
  int boxes;
  float spacing;  // along z
  bool grid;
};

class BroadphaseChoice : public PhysicsTest, public ::testing::WithParamInterface<CrowdCase> {};

TEST_P(BroadphaseChoice, TakesTheGridOnlyForACrowd) {
  const CrowdCase& c = GetParam();
  for (int i = 0; i < c.boxes; ++i)
    box("b" + std::to_string(i), Vec3(static_cast<float>(i % 20) * 1.5f, 0, static_cast<float>(i) * c.spacing));
  physics.physicsStep(world, 0.02f);
  EXPECT_EQ(physics.gridUsed(), c.grid);
}

INSTANTIATE_TEST_SUITE_P(Cases, BroadphaseChoice,
                         ::testing::Values(CrowdCase{"few_boxes_packed", 60, 0.01f, false},
                                           CrowdCase{"many_boxes_along_a_road", 400, 4.0f, false},
                                           CrowdCase{"many_boxes_packed", 400, 0.01f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Counter : Component {
  int* count;
  void onContactBegin(const Contact&) override { ++*count; }
  void onTriggerStay(Collider&) override { ++*count; }
};

class SteadyStep : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SteadyStep, AllocatesNothing) {
  if (GetParam()) forceBroadphase(true);
  int heard = 0;
  // A convoy moving together, bikes resting against walls, and bikes sitting in trigger zones:
  // enough groups that the step sorts hundreds of pairs at once.
  constexpr int kGroups = 140;
  for (int i = 0; i < kGroups; ++i) {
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
  EXPECT_EQ(heard - heardBefore, 100 * kGroups);  // the riders' stays kept coming all along
  EXPECT_GE(physics.pairCount(), 256u);
  EXPECT_EQ(physics.gridUsed(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Broadphase, SteadyStep, ::testing::Bool(),
                         [](const auto& info) { return info.param ? std::string("grid") : std::string("sweep"); });

}  // namespace
}  // namespace nb::test
