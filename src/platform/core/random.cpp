/*
 * Draws integers and floats from one function-local static generator, built and seeded with 1 on
 * first use. All callers advance the same sequence, so the order of draws decides their values.
 */
#include "random.h"

namespace nb {
namespace {
// splitmix64 seeds a xoshiro256** generator: fast, small state and identical on every platform.
struct Gen {
  uint64_t s[4]{};
  uint64_t seedValue = 0;
  static uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  void seed(uint64_t v) {
    seedValue = v;
    uint64_t x = v;
    for (auto& w : s) w = splitmix(x);
  }
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t next() {
    uint64_t result = rotl(s[1] * 5, 7) * 9;
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
  }
  Gen() { seed(1); }
};
Gen& gen() {
  static Gen g;
  return g;
}
}  // namespace

void Random::seed(uint64_t s) { gen().seed(s); }
uint64_t Random::currentSeed() { return gen().seedValue; }
uint64_t Random::next() { return gen().next(); }

int Random::range(int lo, int hiExclusive) {
  if (hiExclusive <= lo) return lo;
  // Widened to 64 bits because the distance between two ints can exceed int. With span 10, limit
  // drops the top six 64-bit values, leaving a whole number of tens.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hiExclusive) - lo);
  // Rejection sampling keeps the draw exactly uniform.
  uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
  uint64_t r;
  do {
    r = gen().next();
  } while (r >= limit);
  return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

// 24 bits fit a float exactly, so the largest result, (2^24 - 1) / 2^24, cannot round up to 1.
float Random::value() { return static_cast<float>(gen().next() >> 40) / static_cast<float>(1ull << 24); }

float Random::range(float lo, float hi) {
  // Dividing by 2^24 - 1 lets the largest draw give t = 1.
  float t = static_cast<float>(gen().next() >> 40) / static_cast<float>((1ull << 24) - 1);
  return lo + (hi - lo) * t;
}

}  // namespace nb
