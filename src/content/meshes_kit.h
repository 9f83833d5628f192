#pragma once
// The shared pieces of the procedural meshes (meshes_*.cpp): a local random generator, colour
// helpers, the common colours and the transforms shapes are placed by. Only the mesh sources
// include it.
#include <algorithm>
#include <cstdint>

#include "platform/core/math.h"

namespace nb::content::kit {

// A small local generator so building meshes never draws from the game's random numbers.
struct Rng {
  uint64_t s;
  explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<uint32_t>(s >> 16);
  }
  float unit() { return static_cast<float>(next() % 100000u) / 100000.0f; }
  float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
  int range(int lo, int hiExclusive) {
    return hiExclusive <= lo ? lo : lo + static_cast<int>(next() % static_cast<uint32_t>(hiExclusive - lo));
  }
};

inline Vec4 rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }
inline Vec4 shade(const Vec4& c, float k) { return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a}; }
inline Vec4 mix(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * t; }

inline const Vec4 kWhite = rgb(0.95f, 0.95f, 0.93f);
inline const Vec4 kBlack = rgb(0.07f, 0.07f, 0.08f);
inline const Vec4 kTyre = rgb(0.1f, 0.1f, 0.11f);
inline const Vec4 kChrome = rgb(0.78f, 0.8f, 0.84f);
inline const Vec4 kGlass = rgb(0.22f, 0.32f, 0.42f);
inline const Vec4 kHeadlight = rgb(1.0f, 0.97f, 0.8f);
inline const Vec4 kTaillight = rgb(0.85f, 0.08f, 0.06f);

inline Mat4 translate(const Vec3& t) { return glm::translate(Mat4(1.0f), t); }
inline Mat4 rotY(float deg) { return glm::rotate(Mat4(1.0f), deg * kDeg2Rad, Vec3(0, 1, 0)); }
inline Mat4 rotX(float deg) { return glm::rotate(Mat4(1.0f), deg * kDeg2Rad, Vec3(1, 0, 0)); }
inline Mat4 rotZ(float deg) { return glm::rotate(Mat4(1.0f), deg * kDeg2Rad, Vec3(0, 0, 1)); }

}  // namespace nb::content::kit
