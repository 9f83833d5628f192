// The level race's own cost, apart from riding, with the menu's backdrop race ("MenuAttract")
// beside it: building the scenes "THEME_CITY" and "MenuAttract" (loads, not on the frame path), a
// frame of the race with the in-race manager, the race timer, the pages and the HUD (the target
// page closed, twelfth level: eight starting enemies and the spawning), a frame of the backdrop race
// after its first minute, and a frame of the resume page's countdown (one or two 0.01 s steps a
// frame). Each frame figure also prints the heap allocations per frame. Figures only mean something
// from an optimised build without sanitizers.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "content/MenuAttractRace.h"
#include "content/THEME_CITY.h"
#include "content/scenes.h"
#include "race/MenuChoices.h"
#include "missions/InGameUIManager.h"
#include "missions/ResumePage.h"
#include "platform/core/log.h"
#include "platform/core/state.h"
#include "platform/headless/headless.h"
#include "platform/prefs/prefs.h"
#include "race/LoopManager.h"
#include "riding/playerBIKEControl.h"

#include "loop_timing.h"

using namespace nb;
using nb::bench::buildScene;
using nb::bench::timeFrames;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A fresh process state and level `level` chosen, as the level selection leaves it.
void choose(int level) {
  StateRegistry::resetAll();
  Prefs::deleteAll();
  Log::setEcho(false);
  MenuChoices::CurrentLevel = level;
  LoopManager::ThemeIndex = level % 3;
}

void BM_BuildLevelRaceScene(benchmark::State& state) {
  choose(12);
  buildScene(state, content::kThemeCityScene);
}
BENCHMARK(BM_BuildLevelRaceScene)->Unit(benchmark::kMillisecond);

// What the menu's backdrop race adds to every load of the menu.
void BM_BuildMenuAttractScene(benchmark::State& state) {
  choose(1);
  buildScene(state, content::kMenuAttractScene);
}
BENCHMARK(BM_BuildMenuAttractScene)->Unit(benchmark::kMillisecond);

void BM_LevelRaceFrame(benchmark::State& state) {
  choose(12);
  World world;
  registerScenes(world);
  HeadlessLoop loop(world, kDt);
  loop.buildStartScene(content::kThemeCityScene);
  loop.frame();
  InGameUIManager::Obj->CloseTargetpage();
  for (int i = 0; i < 60; ++i) loop.frame();  // the first spawns and the schedule running
  timeFrames(state, loop);
}
BENCHMARK(BM_LevelRaceFrame)->Unit(benchmark::kMicrosecond);

void BM_MenuAttractFrame(benchmark::State& state) {
  choose(1);
  World world;
  registerScenes(world);
  HeadlessLoop loop(world, kDt);
  loop.buildStartScene(content::kMenuAttractScene);
  for (int i = 0; i < 60 * 60; ++i) loop.frame();  // its first minute: enemies out, what is passed going
  timeFrames(state, loop);
}
BENCHMARK(BM_MenuAttractFrame)->Unit(benchmark::kMicrosecond);

void BM_ResumeCountdownFrame(benchmark::State& state) {
  choose(1);
  World world;
  registerScenes(world);
  HeadlessLoop loop(world, kDt);
  loop.buildStartScene(content::kThemeCityScene);
  loop.frame();
  ResumePage* page = InGameUIManager::Obj->_resumepage.get();
  playerBIKEControl::IsBikerDead = true;  // the ride has ended: nothing is spawned
  long allocs = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    if (!page->object().activeSelf()) {
      state.PauseTiming();
      page->Open();  // a fresh countdown once the last one ran out
      loop.frame();
      state.ResumeTiming();
    }
    const long before = g_allocs.load(std::memory_order_relaxed);
    loop.frame();
    allocs += g_allocs.load(std::memory_order_relaxed) - before;
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_ResumeCountdownFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
