#pragma once
// The engine's small math layer over glm. Coordinates: the road runs along +z, x is across the road,
// y is up. Rotations are quaternions; Euler angles are in degrees and are applied z, then x, then y
// (roll, pitch, yaw), so a yaw of +90 turns +z into +x.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <climits>
#include <cmath>
#include <cstdint>

namespace nb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline const Quat kIdentityQuat{1.0f, 0.0f, 0.0f, 0.0f};

// Nearest integer with halves going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
inline double roundHalfEven(double v) {
  double r = std::nearbyint(v);  // the default rounding mode is to-nearest-even
  if (std::fabs(v - std::trunc(v)) == 0.5) {
    double f = std::floor(v);
    r = (std::fmod(f, 2.0) == 0.0) ? f : f + 1.0;
  }
  return r;
}
// roundHalfEven as an int; NaN gives 0 and values beyond the int range give its nearest end.
inline int roundToInt(double v) {
  if (std::isnan(v)) return 0;
  const double r = roundHalfEven(v);
  if (r <= -2147483648.0) return INT32_MIN;
  if (r >= 2147483647.0) return INT32_MAX;
  return static_cast<int>(r);
}

// Counters and balances the game keeps from saved or script-set values never wrap: a sum or a
// product past the int range stays at its nearest end.
inline constexpr int clampToInt(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int>(v));
}
inline constexpr int addClamped(int a, int b) { return clampToInt(int64_t{a} + int64_t{b}); }
inline constexpr int subClamped(int a, int b) { return clampToInt(int64_t{a} - int64_t{b}); }
inline constexpr int mulClamped(int a, int b) { return clampToInt(int64_t{a} * int64_t{b}); }

inline float clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }
inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Linear interpolation with the factor clamped to 0..1.
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * clamp01(t); }
inline Vec4 lerp(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * clamp01(t); }
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

// Moves `current` towards `target` by at most `maxDelta`.
inline float moveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
inline Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  Vec3 d = target - current;
  float len = glm::length(d);
  if (len <= maxDelta || len == 0.0f) return target;
  return current + d / len * maxDelta;
}

// Quaternion normalised lerp (factor clamped), taking the short way round.
inline Quat nlerp(const Quat& a, Quat b, float t) {
  t = clamp01(t);
  if (glm::dot(a, b) < 0.0f) b = -b;
  Quat q{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
  return glm::normalize(q);
}
// Spherical lerp (factor clamped), taking the short way round.
inline Quat slerp(const Quat& a, const Quat& b, float t) { return glm::normalize(glm::slerp(a, b, clamp01(t))); }

// Euler angles in degrees (x pitch, y yaw, z roll) to a rotation: z first, then x, then y.
inline Quat euler(float xDeg, float yDeg, float zDeg) {
  Quat qx = glm::angleAxis(xDeg * kDeg2Rad, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(yDeg * kDeg2Rad, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(zDeg * kDeg2Rad, Vec3(0, 0, 1));
  return qy * qx * qz;
}
inline Quat euler(const Vec3& deg) { return euler(deg.x, deg.y, deg.z); }

// Wraps an angle in degrees into 0..360.
inline float wrapDegrees360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0.0f) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a;
}
// Wraps an angle in degrees into -180..180.
inline float wrapDegrees180(float a) {
  a = wrapDegrees360(a);
  return a > 180.0f ? a - 360.0f : a;
}

// The inverse of euler(): angles in 0..360, as an editor would show them, with the pitch x in
// -90..90 (shown as 270..360 and 0..90), so euler(toEuler(q)) is q as a rotation. At a pitch of
// +-90 (gimbal lock) yaw and roll turn about the same axis: all of it is put in the yaw, roll 0.
namespace detail {
// Rotation matrix of q = Ry * Rx * Rz (m[col][row]) and |cos x|, as toEuler works them out.
inline glm::dmat3 eulerMatrix(const Quat& qIn, double& cx) {
  const glm::dquat q = glm::normalize(glm::dquat(qIn.w, qIn.x, qIn.y, qIn.z));
  const glm::dmat3 m = glm::mat3_cast(q);
  cx = std::sqrt(m[2][0] * m[2][0] + m[2][2] * m[2][2]);
  return m;
}
constexpr double kEulerDegrees = 180.0 / 3.14159265358979323846;
constexpr double kEulerLocked = 1e-6;  // |cos x| within about 0.0001 degrees of +-90 counts as locked
}  // namespace detail

inline Vec3 toEuler(const Quat& qIn) {
  double cx;
  const glm::dmat3 m = detail::eulerMatrix(qIn, cx);
  const double sx = -m[2][1];  // (row 1, col 2) = -sin x
  const double x = std::atan2(sx, cx);
  double y, z;
  if (cx > detail::kEulerLocked) {
    y = std::atan2(m[2][0], m[2][2]);  // sin y cos x, cos y cos x
    z = std::atan2(m[0][1], m[1][1]);  // cos x sin z, cos x cos z
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0;
  }
  constexpr double k = detail::kEulerDegrees;
  return {wrapDegrees360(static_cast<float>(x * k)), wrapDegrees360(static_cast<float>(y * k)),
          wrapDegrees360(static_cast<float>(z * k))};
}

// toEuler(q).z alone, to the same bits, without the other two angles (a UI object's turn).
inline float toEulerZ(const Quat& qIn) {
  double cx;
  const glm::dmat3 m = detail::eulerMatrix(qIn, cx);
  const double z = cx > detail::kEulerLocked ? std::atan2(m[0][1], m[1][1]) : 0.0;
  return wrapDegrees360(static_cast<float>(z * detail::kEulerDegrees));
}

inline Vec3 rotate(const Quat& q, const Vec3& v) { return q * v; }

// Rotation that turns +z towards `forward` with +y as near to `up` as possible.
inline Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0)) {
  Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace nb
