/*
 * Checks the easing curves as plain functions from progress to eased value, with no world or clock
 * involved. One table holds the curves, and loops over it test what they share: exact ends,
 * clamped progress and a name that reads back to the same curve. The other tests take chosen
 * curves and compare worked samples, the symmetry of in-out shapes, and how far swinging curves
 * leave the range 0..1.
 */
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nb;

namespace {

constexpr Ease kAll[] = {
    Ease::Linear,        Ease::Spring,         Ease::EaseInQuad,     Ease::EaseOutQuad,     Ease::EaseInOutQuad,
    Ease::EaseInCubic,   Ease::EaseOutCubic,   Ease::EaseInOutCubic, Ease::EaseInQuart,     Ease::EaseOutQuart,
    Ease::EaseInOutQuart, Ease::EaseInQuint,   Ease::EaseOutQuint,   Ease::EaseInOutQuint,  Ease::EaseInSine,
    Ease::EaseOutSine,   Ease::EaseInOutSine,  Ease::EaseInExpo,     Ease::EaseOutExpo,     Ease::EaseInOutExpo,
    Ease::EaseInCirc,    Ease::EaseOutCirc,    Ease::EaseInOutCirc,  Ease::EaseInBack,      Ease::EaseOutBack,
    Ease::EaseInOutBack, Ease::EaseInBounce,   Ease::EaseOutBounce,  Ease::EaseInOutBounce, Ease::EaseInElastic,
    Ease::EaseOutElastic, Ease::EaseInOutElastic};
// Only the lengths are compared: adding a curve to the enum stops the build until the table above
// grows too.
static_assert(std::size(kAll) == static_cast<size_t>(Ease::Count));

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsProgress) {
  for (Ease e : kAll) {
    SCOPED_TRACE(std::string(easeName(e)));
    // Exact comparison, not a near one: a curve whose formula only comes close to 0 or 1 at its
    // ends fails here.
    EXPECT_EQ(evaluateEase(e, 0.0f), 0.0f);
    EXPECT_EQ(evaluateEase(e, 1.0f), 1.0f);
    EXPECT_EQ(evaluateEase(e, -0.5f), 0.0f);
    EXPECT_EQ(evaluateEase(e, 1.5f), 1.0f);
  }
}

TEST(Ease, SamplePointsOfTheStandardCurves) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // Expected values follow from the formulas: easeOutQuad at 0.25 is 1 - 0.75^2 = 0.4375, and
  // easeInOutCubic at 0.75 is 1 - (2 * 0.25)^3 / 2 = 0.9375.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::EaseInQuad, 0.5f, 0.25f},
      {Ease::EaseOutQuad, 0.5f, 0.75f},
      {Ease::EaseOutQuad, 0.25f, 0.4375f},
      {Ease::EaseInOutQuad, 0.25f, 0.125f},
      {Ease::EaseInCubic, 0.5f, 0.125f},
      {Ease::EaseOutCubic, 0.5f, 0.875f},
      {Ease::EaseInOutCubic, 0.25f, 0.0625f},
      {Ease::EaseInOutCubic, 0.75f, 0.9375f},
      {Ease::EaseInQuart, 0.5f, 0.0625f},
      {Ease::EaseInOutQuint, 0.25f, 0.015625f},
      {Ease::EaseInSine, 0.5f, 1.0f - std::sqrt(0.5f)},
      {Ease::EaseOutSine, 1.0f / 3.0f, 0.5f},
      {Ease::EaseOutExpo, 0.5f, 0.96875f},
      {Ease::EaseInExpo, 0.5f, 0.03125f},
      {Ease::EaseOutCirc, 0.5f, std::sqrt(0.75f)},
      {Ease::EaseInBack, 0.5f, -0.0876975f},
      {Ease::EaseInOutBack, 0.5f, 0.5f},
      {Ease::EaseOutBounce, 0.5f, 0.765625f},
      {Ease::EaseInBounce, 0.5f, 0.234375f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(easeName(c.ease)) + " at " + std::to_string(c.t));
    EXPECT_NEAR(evaluateEase(c.ease, c.t), c.expected, 1e-5f);
  }
}

TEST(Ease, InOutCurvesAreSymmetricAboutTheMiddle) {
  const Ease inOut[] = {Ease::EaseInOutQuad, Ease::EaseInOutCubic, Ease::EaseInOutQuart, Ease::EaseInOutQuint,
                        Ease::EaseInOutSine, Ease::EaseInOutExpo,  Ease::EaseInOutCirc,  Ease::EaseInOutBack,
                        Ease::EaseInOutBounce};
  for (Ease e : inOut)
    for (float t : {0.1f, 0.2f, 0.35f, 0.45f}) {
      SCOPED_TRACE(std::string(easeName(e)) + " at " + std::to_string(t));
      // Point symmetry about (0.5, 0.5): easeInOutCubic gives 0.0625 at 0.25 and 0.9375 at 0.75,
      // which add up to 1.
      EXPECT_NEAR(evaluateEase(e, t) + evaluateEase(e, 1.0f - t), 1.0f, 1e-4f);
    }
}

TEST(Ease, SwingingCurvesPassTheirEnds) {
  auto extremes = [](Ease e) {
    // Seeded with the resting range, so lo can only fall below 0 and hi only rise above 1; a curve
    // that stays inside returns exactly {0, 1}.
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i <= 200; ++i) {
      const float v = evaluateEase(e, static_cast<float>(i) / 200.0f);
      lo = std::fmin(lo, v);
      hi = std::fmax(hi, v);
    }
    return std::pair{lo, hi};
  };
  // easeInOutBack pulls back before it starts and runs past the end before it settles.
  auto [backLo, backHi] = extremes(Ease::EaseInOutBack);
  EXPECT_LT(backLo, -0.05f);
  EXPECT_GT(backHi, 1.05f);
  // The spring overshoots and comes back; it never goes backwards past the start.
  auto [springLo, springHi] = extremes(Ease::Spring);
  EXPECT_GT(springHi, 1.1f);
  EXPECT_GE(springLo, 0.0f);
  EXPECT_GT(extremes(Ease::EaseOutElastic).second, 1.05f);
  // The plain power curves stay inside 0..1 and only climb.
  for (Ease e : {Ease::EaseInQuad, Ease::EaseOutQuad, Ease::EaseInOutCubic, Ease::Linear}) {
    float prev = 0.0f;
    for (int i = 1; i <= 100; ++i) {
      const float v = evaluateEase(e, static_cast<float>(i) / 100.0f);
      EXPECT_GE(v, prev) << easeName(e);
      prev = v;
    }
  }
}

TEST(Ease, NamesRoundTripAndUnknownNamesAreRefused) {
  for (Ease e : kAll) {
    // Count is no curve, so a lookup that reports success without writing its result is caught.
    Ease back = Ease::Count;
    ASSERT_TRUE(easeFromName(easeName(e), back)) << easeName(e);
    EXPECT_EQ(back, e);
  }
  // A refused name must leave the caller's value alone, which lets callers preset a default.
  Ease untouched = Ease::Spring;
  EXPECT_FALSE(easeFromName("easeInOutWobble", untouched));
  EXPECT_FALSE(easeFromName("", untouched));
  EXPECT_EQ(untouched, Ease::Spring);
  Ease e;
  // ASSERT leaves the test on failure, so the uninitialised e is never read.
  ASSERT_TRUE(easeFromName("easeInOutBack", e));
  EXPECT_EQ(e, Ease::EaseInOutBack);
}

}  // namespace
