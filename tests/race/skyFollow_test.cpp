/*
 * Moves a target about and checks that skyFollow adds its offset to the target's x and z but takes
 * the offset's y as the height itself. It stands still once isGameEnded is set or the target is
 * gone.
 */
#include "race/skyFollow.h"

#include <gtest/gtest.h>

#include "race/RaceRecord.h"
#include "support/test_world.h"

using namespace nb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

using SkyFollowTest = test::WorldTest;

TEST_F(SkyFollowTest, FollowsAlongAndAcrossAtAFixedHeightUntilTheRideEnds) {
  Object& bike = world.create("Player");
  bike.setPosition(Vec3(2.0f, 3.05f, 100.0f));
  Object& sky = world.create("Sky");
  auto& f = sky.add<skyFollow>();
  f.targetTrans = bike;
  f.offset = Vec3(1.0f, 40.0f, -5.0f);
  world.frame(kDt);
  // 2 + 1 = 3 and 100 - 5 = 95; a relative height would give 43.05.
  EXPECT_EQ(sky.position(), Vec3(3.0f, 40.0f, 95.0f));
  bike.setPosition(Vec3(-4.0f, 10.0f, 250.0f));
  world.frame(kDt);
  EXPECT_EQ(sky.position(), Vec3(-3.0f, 40.0f, 245.0f)) << "height is absolute";
  RaceRecord::isGameEnded = true;
  bike.setPosition(Vec3(0.0f, 3.05f, 400.0f));
  world.frame(kDt);
  EXPECT_EQ(sky.position(), Vec3(-3.0f, 40.0f, 245.0f));
  // A target that goes away is skipped.
  RaceRecord::isGameEnded = false;
  world.destroy(bike);
  world.frame(kDt);  // the bike goes at this frame's end
  // The bike still exists during this frame, so the sky moves once more, to 0 + 1 and 400 - 5.
  EXPECT_EQ(sky.position(), Vec3(1.0f, 40.0f, 395.0f));
  world.frame(kDt);
  EXPECT_EQ(sky.position(), Vec3(1.0f, 40.0f, 395.0f));
}

}  // namespace
