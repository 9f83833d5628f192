/*
 * Turns a tween's linear progress into eased progress with closed formulas, and translates curves
 * to and from their text names. evaluateEase clamps its input, answers both ends itself and then
 * picks one formula per curve; the power and bounce families share small helpers. Each in-out
 * curve passes through 0.5 at t = 0.5, where its two halves must meet. Both name lookups scan one
 * constant table, and no call changes any state.
 */
#include "ease.h"

#include <array>
#include <cmath>

#include "platform/core/math.h"

namespace nb {

namespace {

// With this value the swing is about 10 percent of the travel: EaseOutBack peaks near 1.1 at about
// t = 0.58.
constexpr float kBack = 1.70158f;          // how far the back curves swing past their ends
// Each half of the in-out curve is scaled by 0.5, which would halve the swing too; the larger
// factor, about 2.595, brings it back to about 10 percent.
constexpr float kBackInOut = kBack * 1.525f;

// Four parabolas joined at height 1. n is d squared, so the first arc reaches exactly 1 at t =
// 1/d; the second is centred on 1.5/d and reaches 0.25 + 0.75 = 1 at both edges. Changing one
// constant alone opens a jump between arcs.
float outBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float powi(float b, int n) {
  float r = 1.0f;
  for (int i = 0; i < n; ++i) r *= b;
  return r;
}
float inPow(float t, int n) { return powi(t, n); }
float outPow(float t, int n) { return 1.0f - powi(1.0f - t, n); }
// The factor 2^(n-1) makes the first half end at 0.5. With n = 3, t = 0.25 gives 4 * 0.015625 =
// 0.0625 and t = 0.75 gives the mirror value 1 - 0.125 * 0.5 = 0.9375.
float inOutPow(float t, int n) {
  return t < 0.5f ? powi(2.0f, n - 1) * powi(t, n) : 1.0f - powi(-2.0f * t + 2.0f, n) * 0.5f;
}

struct Named {
  Ease ease;
  std::string_view name;
};
// A new curve needs a row here: with one missing the array still compiles, its last row is
// value-initialised, and easeName answers "linear" for that curve.
constexpr std::array<Named, static_cast<size_t>(Ease::Count)> kNames{{
    {Ease::Linear, "linear"},
    {Ease::Spring, "spring"},
    {Ease::EaseInQuad, "easeInQuad"},
    {Ease::EaseOutQuad, "easeOutQuad"},
    {Ease::EaseInOutQuad, "easeInOutQuad"},
    {Ease::EaseInCubic, "easeInCubic"},
    {Ease::EaseOutCubic, "easeOutCubic"},
    {Ease::EaseInOutCubic, "easeInOutCubic"},
    {Ease::EaseInQuart, "easeInQuart"},
    {Ease::EaseOutQuart, "easeOutQuart"},
    {Ease::EaseInOutQuart, "easeInOutQuart"},
    {Ease::EaseInQuint, "easeInQuint"},
    {Ease::EaseOutQuint, "easeOutQuint"},
    {Ease::EaseInOutQuint, "easeInOutQuint"},
    {Ease::EaseInSine, "easeInSine"},
    {Ease::EaseOutSine, "easeOutSine"},
    {Ease::EaseInOutSine, "easeInOutSine"},
    {Ease::EaseInExpo, "easeInExpo"},
    {Ease::EaseOutExpo, "easeOutExpo"},
    {Ease::EaseInOutExpo, "easeInOutExpo"},
    {Ease::EaseInCirc, "easeInCirc"},
    {Ease::EaseOutCirc, "easeOutCirc"},
    {Ease::EaseInOutCirc, "easeInOutCirc"},
    {Ease::EaseInBack, "easeInBack"},
    {Ease::EaseOutBack, "easeOutBack"},
    {Ease::EaseInOutBack, "easeInOutBack"},
    {Ease::EaseInBounce, "easeInBounce"},
    {Ease::EaseOutBounce, "easeOutBounce"},
    {Ease::EaseInOutBounce, "easeInOutBounce"},
    {Ease::EaseInElastic, "easeInElastic"},
    {Ease::EaseOutElastic, "easeOutElastic"},
    {Ease::EaseInOutElastic, "easeInOutElastic"},
}};

}  // namespace

float evaluateEase(Ease e, float t) {
  // The formulas rely on 0..1; past 1, EaseInCirc would take the root of a negative number.
  t = clamp01(t);
  // The ends are exact for every curve, so a finished tween lands on its target.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (e) {
    case Ease::Linear:
    case Ease::Count:
      return t;
    case Ease::Spring:
      // A damped swing: overshoots by about a third, dips back once, settles with no jolt.
      return 1.0f - powi(1.0f - t, 3) * std::cos(3.0f * kPi * t);
    case Ease::EaseInQuad: return inPow(t, 2);
    case Ease::EaseOutQuad: return outPow(t, 2);
    case Ease::EaseInOutQuad: return inOutPow(t, 2);
    case Ease::EaseInCubic: return inPow(t, 3);
    case Ease::EaseOutCubic: return outPow(t, 3);
    case Ease::EaseInOutCubic: return inOutPow(t, 3);
    case Ease::EaseInQuart: return inPow(t, 4);
    case Ease::EaseOutQuart: return outPow(t, 4);
    case Ease::EaseInOutQuart: return inOutPow(t, 4);
    case Ease::EaseInQuint: return inPow(t, 5);
    case Ease::EaseOutQuint: return outPow(t, 5);
    case Ease::EaseInOutQuint: return inOutPow(t, 5);
    case Ease::EaseInSine: return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::EaseOutSine: return std::sin(t * kPi * 0.5f);
    case Ease::EaseInOutSine: return -(std::cos(kPi * t) - 1.0f) * 0.5f;
    // Close to t = 0 this is still 2^-10, about 0.001, so the exact 0 comes from the early return
    // above and not from the formula.
    case Ease::EaseInExpo: return std::exp2(10.0f * t - 10.0f);
    case Ease::EaseOutExpo: return 1.0f - std::exp2(-10.0f * t);
    case Ease::EaseInOutExpo:
      return t < 0.5f ? std::exp2(20.0f * t - 10.0f) * 0.5f : (2.0f - std::exp2(-20.0f * t + 10.0f)) * 0.5f;
    case Ease::EaseInCirc: return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::EaseOutCirc: return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::EaseInOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) * 0.5f
                      : (std::sqrt(1.0f - powi(-2.0f * t + 2.0f, 2)) + 1.0f) * 0.5f;
    case Ease::EaseInBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::EaseOutBack: {
      const float u = t - 1.0f;
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::EaseInOutBack: {
      const float c = kBackInOut;
      if (t < 0.5f) {
        const float u = 2.0f * t;
        return u * u * ((c + 1.0f) * u - c) * 0.5f;
      }
      const float u = 2.0f * t - 2.0f;
      return (u * u * ((c + 1.0f) * u + c) + 2.0f) * 0.5f;
    }
    case Ease::EaseInBounce: return 1.0f - outBounce(1.0f - t);
    case Ease::EaseOutBounce: return outBounce(t);
    case Ease::EaseInOutBounce:
      return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) * 0.5f : (1.0f + outBounce(2.0f * t - 1.0f)) * 0.5f;
    case Ease::EaseInElastic: {
      // One swing lasts 0.3 of the progress. The 10.75 puts the sine at -1 when t = 1, so the
      // curve arrives at 1.
      constexpr float c = 2.0f * kPi / 3.0f;
      return -std::exp2(10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * c);
    }
    case Ease::EaseOutElastic: {
      constexpr float c = 2.0f * kPi / 3.0f;
      return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * c) + 1.0f;
    }
    case Ease::EaseInOutElastic: {
      constexpr float c = 2.0f * kPi / 4.5f;
      return t < 0.5f ? -(std::exp2(20.0f * t - 10.0f) * std::sin((20.0f * t - 11.125f) * c)) * 0.5f
                      : std::exp2(-20.0f * t + 10.0f) * std::sin((20.0f * t - 11.125f) * c) * 0.5f + 1.0f;
    }
  }
  // Reached only by a value that matches no enumerator, which then acts as linear.
  return t;
}

std::string_view easeName(Ease e) {
  for (const auto& n : kNames)
    if (n.ease == e) return n.name;
  return "linear";
}

// The match is exact, including upper and lower case.
bool easeFromName(std::string_view name, Ease& out) {
  for (const auto& n : kNames)
    if (n.name == name) {
      out = n.ease;
      return true;
    }
  return false;
}

}  // namespace nb
