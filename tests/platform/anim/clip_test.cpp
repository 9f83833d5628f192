#include "platform/anim/clip.h"

#include <gtest/gtest.h>

using namespace nb;

namespace {

TEST(AnimationClip, PositionKeysAreSampledLinearlyAndHeldOutsideTheirSpan) {
  AnimationClip clip("leftKick", 3.0f);
  // Added out of order, and one key written twice: the later write wins.
  clip.position("legR", 3.0f, {10, 20, 0}).position("legR", 0.0f, {0, 0, 0}).position("legR", 1.0f, {7, 7, 7});
  clip.position("legR", 1.0f, {10, 0, 0});
  const auto& keys = clip.findTrack("legR")->position;
  ASSERT_EQ(keys.size(), 3u);
  struct Case {
    float t;
    Vec3 want;
  };
  const Case cases[] = {{-1.0f, {0, 0, 0}}, {0.0f, {0, 0, 0}},   {0.5f, {5, 0, 0}},
                        {2.0f, {10, 10, 0}}, {3.0f, {10, 20, 0}}, {5.0f, {10, 20, 0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    const Vec3 got = sampleKeys(keys, c.t);
    EXPECT_NEAR(got.x, c.want.x, 1e-5f);
    EXPECT_NEAR(got.y, c.want.y, 1e-5f);
    EXPECT_NEAR(got.z, c.want.z, 1e-5f);
  }
  EXPECT_EQ(clip.findTrack("head"), nullptr);
}

TEST(AnimationClip, RotationKeysBlendAlongTheArc) {
  AnimationClip clip("right", 1.0f);
  clip.rotation("body", 0.0f, Vec3(0, 0, 0)).rotation("body", 1.0f, Vec3(0, 90, 0));
  const Quat mid = sampleKeys(clip.findTrack("body")->rotation, 0.5f);
  EXPECT_NEAR(toEuler(mid).y, 45.0f, 1e-3f);
  EXPECT_NEAR(glm::length(mid), 1.0f, 1e-5f);
}

}  // namespace
