#pragma once
// The fixture most engine and game tests start from: a fresh World, every class-wide field back at
// its initial value, a fixed seed, and the log kept in memory only.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/state.h"
#include "platform/core/world.h"

namespace nb::test {

struct WorldTest : ::testing::Test {
  WorldTest() {
    StateRegistry::resetAll();
    Random::seed(12345);
    Log::setEcho(false);
    Log::clearMemory();
  }
  ~WorldTest() override { StateRegistry::resetAll(); }

  // Runs whole frames of `dt` until `seconds` of unscaled time have passed.
  void run(double seconds, float dt = 1.0f / 60.0f) {
    const int n = static_cast<int>(seconds / dt + 0.5);
    for (int i = 0; i < n; ++i) world.frame(dt);
  }
  void frames(int n, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) world.frame(dt);
  }

  // A page root as a scene builds one: an object with the page component, hidden.
  template <class P>
  P& page(const std::string& name) {
    Object& o = world.create(name);
    P& p = o.add<P>();
    o.setActive(false);
    return p;
  }

  World world;
};

}  // namespace nb::test
