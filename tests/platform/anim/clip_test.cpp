#include "platform/anim/clip.h"

#include <gtest/gtest.h>

#include <cstring>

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

// A search started from the key found last time (and a rotation blended from the arcs worked out
// when the keys were added) gives the same value to the bit as a search and blend from scratch, wherever the time goes next: forward a little, on past several
// keys, back to the start of a loop, outside the keys and back in.
TEST(AnimationClip, AKeyCursorSamplesExactlyAsAFreshSearch) {
  AnimationClip clip("Ride", 2.0f);
  // Turns growing to past a half turn between keys (blended the short way round), and two keys
  // so close that they are blended linearly.
  const float times[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.25f, 1.5f, 2.0f};
  const float yaw[] = {0.0f, 25.0f, 100.0f, 225.0f, 30.0f, 30.001f, -170.0f};
  for (size_t i = 0; i < std::size(times); ++i) {
    const float f = static_cast<float>(i);
    clip.position("hips", times[i], {f, f * f, -f});
    clip.rotation("hips", times[i], Vec3(10.0f * f, yaw[i], 0.0f));
  }
  const PartTrack& tr = *clip.findTrack("hips");
  const float path[] = {0.1f,  0.2f, 0.3f, 0.3f, 0.6f, 1.9f,  0.05f, 0.0f, -1.0f, 0.8f,  0.76f,
                        2.5f,  1.3f, 0.5f, 0.5f, 0.25f, 0.74f, 1.0f, 0.2f, 1.99f, 1.4f, 1.3f};
  uint32_t positionCursor = 0, rotationCursor = 0, spanCursor = 0;
  for (float t : path) {
    SCOPED_TRACE(t);
    const Vec3 p = sampleKeys(tr.position, t, positionCursor);
    const Vec3 pWant = sampleKeys(tr.position, t);
    EXPECT_EQ(std::memcmp(&p, &pWant, sizeof p), 0);
    const Quat q = sampleKeys(tr.rotation, t, rotationCursor);
    const Quat qWant = sampleKeys(tr.rotation, t);
    EXPECT_EQ(std::memcmp(&q, &qWant, sizeof q), 0);
    const Quat r = sampleRotation(tr, t, spanCursor);
    EXPECT_EQ(std::memcmp(&r, &qWant, sizeof r), 0);
  }
  // A cursor left past the keys of a shorter track (or stale after keys were added) still works.
  uint32_t wild = 99;
  const Vec3 p = sampleKeys(tr.position, 0.6f, wild);
  EXPECT_EQ(p, sampleKeys(tr.position, 0.6f));
}

}  // namespace
