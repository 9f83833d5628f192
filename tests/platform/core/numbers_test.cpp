// The numeric conventions: random bounds and seeding, halves to even, clamped lerp, quaternion
// interpolation, Euler angles in degrees.
#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/random.h"

using namespace nb;

namespace {

float angleBetween(const Quat& a, const Quat& b) {
  const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return 2.0f * std::acos(std::min(1.0f, d)) * kRad2Deg;
}
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(RandomTest, IntegersIncludeTheLowerBoundAndExcludeTheUpper) {
  struct Case {
    int lo, hi;
  };
  Random::seed(7);
  for (const Case& c : {Case{0, 1}, Case{0, 2}, Case{-3, 3}, Case{10, 13}, Case{INT_MIN, INT_MIN + 3}}) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = Random::range(c.lo, c.hi);
      ASSERT_GE(v, c.lo);
      ASSERT_LT(v, c.hi);
      seen.insert(v);
    }
    EXPECT_EQ(static_cast<long>(seen.size()), static_cast<long>(c.hi) - c.lo) << "every value turns up";
  }
  // The whole int range still stays inside it.
  for (int i = 0; i < 1000; ++i) ASSERT_LT(Random::range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(RandomTest, EqualOrInvertedBoundsReturnTheFirstBoundWithoutDrawing) {
  Random::seed(3);
  const uint64_t next = Random::next();
  Random::seed(3);
  EXPECT_EQ(Random::range(5, 5), 5);
  EXPECT_EQ(Random::range(-2, -2), -2);
  EXPECT_EQ(Random::range(4, 1), 4);
  EXPECT_EQ(Random::next(), next) << "no number was used up";
}

TEST(RandomTest, OneSeedRepeatsTheWholeSequence) {
  auto draw = [](uint64_t seed) {
    Random::seed(seed);
    std::vector<double> v;
    for (int i = 0; i < 50; ++i) {
      v.push_back(Random::range(0, 1000));
      v.push_back(Random::range(-1.0f, 1.0f));
      v.push_back(Random::value());
    }
    return v;
  };
  const auto a = draw(42);
  EXPECT_EQ(Random::currentSeed(), 42u);
  EXPECT_EQ(draw(42), a);
  EXPECT_NE(draw(43), a);
}

TEST(RandomTest, FloatsStayInTheirRanges) {
  Random::seed(11);
  float lo = 1, hi = 0;
  for (int i = 0; i < 5000; ++i) {
    const float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    const float r = Random::range(2.0f, 3.0f);
    ASSERT_GE(r, 2.0f);
    ASSERT_LE(r, 3.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 0.01f);
  EXPECT_GT(hi, 0.99f);
}

TEST(RoundingTest, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double in;
    int out;
  };
  const Case cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2},   {3.5, 4},       {-0.5, 0},     {-1.5, -2},
                        {-2.5, -2}, {2.49, 2},  {2.51, 3},  {-2.51, -3},    {7.0, 7},      {1e9 + 0.5, 1000000000},
                        {1e12, INT_MAX}, {-1e12, INT_MIN}, {NAN, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(roundToInt(c.in), c.out) << c.in;
    if (!std::isnan(c.in) && std::fabs(c.in) < 1e10) {
      EXPECT_EQ(roundHalfEven(c.in), static_cast<double>(c.out)) << c.in;
    }
  }
}

TEST(LerpTest, TheFactorIsClampedToZeroOne) {
  struct Case {
    float t, expected;
  };
  for (const Case& c : {Case{-1.0f, 10.0f}, Case{0.0f, 10.0f}, Case{0.25f, 15.0f}, Case{1.0f, 30.0f}, Case{3.0f, 30.0f}}) {
    EXPECT_FLOAT_EQ(lerp(10.0f, 30.0f, c.t), c.expected) << c.t;
    expectNear(lerp(Vec3(10, 0, -10), Vec3(30, 0, 10), c.t), Vec3(c.expected, 0, c.expected - 20.0f));
  }
  EXPECT_FLOAT_EQ(lerpUnclamped(10.0f, 30.0f, 2.0f), 50.0f);
}

TEST(QuatTest, NlerpAndSlerpClampTakeTheShortWayAndKeepUnitLength) {
  const Quat a = euler(0, 10, 0);
  const Quat b = euler(0, 350, 0);
  for (auto f : {+[](const Quat& x, const Quat& y, float t) { return nlerp(x, y, t); },
                 +[](const Quat& x, const Quat& y, float t) { return slerp(x, y, t); }}) {
    EXPECT_LT(angleBetween(f(a, b, 0.0f), a), 0.01f);
    EXPECT_LT(angleBetween(f(a, b, 1.0f), b), 0.01f);
    EXPECT_LT(angleBetween(f(a, b, -2.0f), a), 0.01f);
    EXPECT_LT(angleBetween(f(a, b, 5.0f), b), 0.01f);
    // Halfway between yaw 10 and yaw 350 the short way is yaw 0, not 180.
    const Quat mid = f(a, b, 0.5f);
    EXPECT_LT(angleBetween(mid, kIdentityQuat), 0.01f);
    EXPECT_NEAR(glm::length(mid), 1.0f, 1e-5f);
    // The same rotation written with the opposite sign changes nothing.
    EXPECT_LT(angleBetween(f(a, -b, 0.5f), kIdentityQuat), 0.01f);
  }
  // Slerp moves at an even angular rate; nlerp only approximately.
  const Quat from = kIdentityQuat, to = euler(0, 120, 0);
  EXPECT_NEAR(angleBetween(slerp(from, to, 0.25f), from), 30.0f, 0.01f);
  EXPECT_NEAR(angleBetween(nlerp(from, to, 0.25f), from), 30.0f, 5.0f);
}

TEST(EulerTest, AnglesAreDegreesAppliedRollThenPitchThenYaw) {
  struct Case {
    Vec3 angles, in, out;
  };
  const Case cases[] = {
      {{0, 90, 0}, {0, 0, 1}, {1, 0, 0}},    // yaw +90 turns the road's +z into +x
      {{90, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // pitch +90 tips forward down
      {{0, 0, 90}, {1, 0, 0}, {0, 1, 0}},    // roll +90 lifts +x to +y
      {{0, 90, 90}, {1, 0, 0}, {0, 1, 0}},   // roll first: +x goes up, and yaw leaves +y alone
      {{90, 90, 0}, {0, 0, 1}, {0, -1, 0}},  // pitch before yaw
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angles.x << " " << c.angles.y << " " << c.angles.z);
    expectNear(euler(c.angles) * c.in, c.out);
  }
}

TEST(EulerTest, ToEulerRoundTripsAnglesAndRotations) {
  // Pitch in -90..90 comes back as written (in 0..360); other angles come back as the same
  // rotation; at a pitch of +-90 the roll folds into the yaw.
  struct Case {
    Vec3 angles;
    bool sameAngles;
  };
  const Case cases[] = {
      {{0, 0, 0}, true},        {{10, 20, 30}, true},     {{350, 200, 10}, true},   {{80, 359, 1}, true},
      {{289.5f, 45, 300}, true}, {{89.9f, 30, 20}, true},  {{120, 30, 40}, false},   {{90, 30, 0}, true},
      {{270, 200, 0}, true},    {{90, 30, 20}, false},    {{-90, 10, 50}, false},   {{0, -45, 720}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.angles.x << " " << c.angles.y << " " << c.angles.z);
    const Quat q = euler(c.angles);
    const Vec3 back = toEuler(q);
    // The roll alone comes out to the same bits, of this rotation and of a longer quaternion.
    EXPECT_EQ(std::bit_cast<uint32_t>(toEulerZ(q)), std::bit_cast<uint32_t>(back.z));
    EXPECT_EQ(std::bit_cast<uint32_t>(toEulerZ(q * 2.5f)), std::bit_cast<uint32_t>(toEuler(q * 2.5f).z));
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.0f);
      EXPECT_LT(back[i], 360.0f);
    }
    EXPECT_LT(angleBetween(euler(back), q), 0.05f);
    if (c.sameAngles) {
      for (int i = 0; i < 3; ++i) {
        const float d = wrapDegrees180(back[i] - c.angles[i]);
        EXPECT_NEAR(d, 0.0f, 0.05f) << "axis " << i;
      }
    }
  }
}

TEST(EulerTest, WrapsAndLooksAlongADirection) {
  EXPECT_FLOAT_EQ(wrapDegrees360(-90.0f), 270.0f);
  EXPECT_FLOAT_EQ(wrapDegrees360(720.0f), 0.0f);
  EXPECT_FLOAT_EQ(wrapDegrees360(-1e-8f), 0.0f);
  EXPECT_FLOAT_EQ(wrapDegrees180(270.0f), -90.0f);
  expectNear(lookRotation(Vec3(1, 0, 0)) * Vec3(0, 0, 1), Vec3(1, 0, 0));
  expectNear(lookRotation(Vec3(0, 0, 5)) * Vec3(0, 1, 0), Vec3(0, 1, 0));
  expectNear(lookRotation(Vec3(0, 1, 0)) * Vec3(0, 0, 1), Vec3(0, 1, 0));  // straight up still looks up
}

}  // namespace
