// The 3D garage and consumables screen on the frame path: an idle frame of the 3D garage (the turntable turning,
// the balance refreshed, the screen's pointer test) and of the consumables screen, and a tap on
// the garage's "next" from the press to the model shown. Each figure also prints the heap
// allocations. Figures only mean something from an optimised build without sanitizers.
#include <benchmark/benchmark.h>

#include "content/MainMenuScene.h"
#include "content/scenes.h"
#include "platform/core/log.h"
#include "platform/core/state.h"
#include "platform/headless/headless.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "race/PrefKeys.h"

#include "alloc_counter.h"

using namespace nb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Front {
  World world;
  HeadlessLoop loop{world, kDt};
  explicit Front(const char* screenButton) {
    StateRegistry::resetAll();
    Prefs::deleteAll();
    Log::setEcho(false);
    PrefKeys::set(PrefKeys::TotalCoins, 5000);
    buildArtForHeadless(true);
    registerScenes(world);
    loop.buildStartScene(content::kMainMenuScene);
    for (int i = 0; i < 5; ++i) loop.frame();
    tap(screenButton);
  }
  void tap(const char* name) {
    Vec2 at;
    if (!Physics::tapTarget(world, name, at)) return;
    Input::feedPointerDown(at);
    Input::feedPointerUp(at);
    for (int i = 0; i < 3; ++i) loop.frame();
  }
};

void idleFrames(benchmark::State& state, const char* screenButton) {
  Front f(screenButton);
  for (int i = 0; i < 60; ++i) f.loop.frame();  // past the first-frame work
  long allocs = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const long before = g_allocs.load(std::memory_order_relaxed);
    f.loop.frame();
    allocs += g_allocs.load(std::memory_order_relaxed) - before;
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}

void BM_GarageIdleFrame(benchmark::State& state) { idleFrames(state, "Play"); }
BENCHMARK(BM_GarageIdleFrame)->Unit(benchmark::kMicrosecond);

void BM_ConsumablesIdleFrame(benchmark::State& state) { idleFrames(state, "Store"); }
BENCHMARK(BM_ConsumablesIdleFrame)->Unit(benchmark::kMicrosecond);

// Three frames: the press, the release (the ray, the next model and its lines), one more.
void BM_GarageNextTap(benchmark::State& state) {
  Front f("Play");
  Vec2 at;
  Physics::tapTarget(f.world, "next", at);
  long allocs = 0;
  int64_t taps = 0;
  for (auto _ : state) {
    const long before = g_allocs.load(std::memory_order_relaxed);
    Input::feedPointerDown(at);
    Input::feedPointerUp(at);
    for (int i = 0; i < 3; ++i) f.loop.frame();
    allocs += g_allocs.load(std::memory_order_relaxed) - before;
    ++taps;
  }
  state.counters["allocs/tap"] = static_cast<double>(allocs) / static_cast<double>(taps);
}
BENCHMARK(BM_GarageNextTap)->Unit(benchmark::kMicrosecond);

}  // namespace

