#pragma once
// What the benchmarks that drive a headless loop share: timing whole frames with their heap
// allocations, and timing scene builds. Include it in the one source file of a benchmark program,
// as alloc_counter.h (which it brings in).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "content/scenes.h"
#include "platform/core/world.h"
#include "platform/headless/headless.h"

#include "alloc_counter.h"

namespace nb::bench {

inline constexpr float kFrameDt = 1.0f / 60.0f;

// One frame per iteration, counting the heap allocations; with the world's size at the end.
inline void timeFrames(benchmark::State& state, HeadlessLoop& loop) {
  long allocs = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const long before = g_allocs.load(std::memory_order_relaxed);
    loop.frame();
    allocs += g_allocs.load(std::memory_order_relaxed) - before;
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.counters["objects"] = static_cast<double>(loop.world().objectCount());
}

// Building the scene `name` (a load) once per iteration, in a world with every scene registered.
inline void buildScene(benchmark::State& state, const char* name) {
  World world;
  registerScenes(world);
  HeadlessLoop loop(world, kFrameDt);
  for (auto _ : state) {
    world.loadScene(name);
    benchmark::DoNotOptimize(world.objectCount());
  }
  state.counters["objects"] = static_cast<double>(world.objectCount());
}

}  // namespace nb::bench
