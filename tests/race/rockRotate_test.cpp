/*
 * Gives sixty rocks a rockRotate and checks that one frame turns each by a whole number of steps
 * about its own y axis. The component then removes itself, so the next frame must leave the
 * rotation alone.
 */
#include "race/rockRotate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "support/test_world.h"

using namespace nb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

using RockRotateTest = test::WorldTest;

TEST_F(RockRotateTest, TurnsInTenDegreeStepsAboutYThenRemovesItself) {
  std::set<int> steps;
  std::vector<Object*> rocks;
  const Quat start = euler(0.0f, 15.0f, 0.0f);
  for (int i = 0; i < 60; ++i) {
    Object& o = world.create("Rock");
    o.setLocalRotation(start);
    o.add<rockRotate>();
    rocks.push_back(&o);
  }
  world.frame(kDt);
  for (Object* o : rocks) {
    EXPECT_EQ(o->get<rockRotate>(), nullptr);
    // Taking the start off leaves only the added turn; with the 15 degrees still in, k would be
    // off by 1.5.
    const Vec3 e = toEuler(glm::inverse(start) * o->localRotation());
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    const float k = e.y / rockRotate::kStepDegrees;
    EXPECT_NEAR(k, std::round(k), 1e-3f);
    // The remainder folds a full turn onto step 0, so both count as one outcome.
    steps.insert(static_cast<int>(std::round(k)) % rockRotate::kSteps);
  }
  EXPECT_GT(steps.size(), 10u) << "the turn is drawn per rock";
  const Quat held = rocks[0]->localRotation();
  world.frame(kDt);
  EXPECT_EQ(rocks[0]->localRotation(), held);
}

}  // namespace
