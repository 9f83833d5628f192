#pragma once
// Seeded random numbers. One seed repeats a whole run; the game draws all of its randomness here.
// The generator is process-wide (xoshiro256** seeded through splitmix64), the same on every
// platform; before any seed() it runs as if seeded with 1.
#include <cstdint>

namespace nb {

class Random {
 public:
  // Reseeds the process-wide generator.
  static void seed(uint64_t s);
  static uint64_t currentSeed();
  // Uniform integer with the lower bound included and the upper bound excluded; equal or
  // inverted bounds return `lo` and draw nothing.
  static int range(int lo, int hiExclusive);
  // Uniform float in [lo, hi], both ends included (one draw even when lo == hi).
  static float range(float lo, float hi);
  // Uniform float in [0, 1).
  static float value();
  static uint64_t next();
};

}  // namespace nb
