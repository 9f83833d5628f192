#pragma once
// Frames at about real pace, for tests whose world waits on something outside it (a loopback web
// server, a worker thread): 1/60 s frames, each after a millisecond of real time, until `done`
// holds or `realSeconds` have passed. The time is a guard against a hang, not a measurement.
#include <chrono>
#include <thread>

#include "platform/core/world.h"

namespace nb::test {

template <class F>
bool frameUntil(World& world, F&& done, double realSeconds = 30.0) {
  const auto guard = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  while (std::chrono::steady_clock::now() < guard) {
    if (done()) return true;
    world.frame(1.0f / 60.0f);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

}  // namespace nb::test
