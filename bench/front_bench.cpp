// The 3D front end's level choosers and its environment races: building the scene "MainMenu"
// (the main menu with the hidden choosers and loading screen) and each environment race scene
// (loads, not on the frame path); a frame of the stage chooser on screen (its rays and unlock
// pass); a frame of the meadow highway race after its first seconds of spawning. Each frame figure
// also prints the heap allocations per frame. Figures only mean something from an optimised build
// without sanitizers.
#include <benchmark/benchmark.h>

#include "content/CityGameplay.h"
#include "content/LevelChooserScreens.h"
#include "content/MainMenuScene.h"
#include "content/scenes.h"
#include "missions/GamePlayController.h"
#include "platform/core/log.h"
#include "platform/core/state.h"
#include "platform/headless/headless.h"
#include "platform/prefs/prefs.h"

#include "alloc_counter.h"

using namespace nb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

void fresh() {
  StateRegistry::resetAll();
  Prefs::deleteAll();
  Log::setEcho(false);
}

void timeFrames(benchmark::State& state, HeadlessLoop& loop) {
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

void buildScene(benchmark::State& state, const char* name) {
  fresh();
  World world;
  registerScenes(world);
  HeadlessLoop loop(world, kDt);
  for (auto _ : state) {
    world.loadScene(name);
    benchmark::DoNotOptimize(world.objectCount());
  }
  state.counters["objects"] = static_cast<double>(world.objectCount());
}

void BM_BuildMainMenuScene(benchmark::State& state) { buildScene(state, content::kMainMenuScene); }
BENCHMARK(BM_BuildMainMenuScene)->Unit(benchmark::kMillisecond);

void BM_BuildEnvironmentRace(benchmark::State& state) {
  const content::EnvironmentRace& race = content::kEnvironmentRaces[static_cast<size_t>(state.range(0))];
  state.SetLabel(race.scene);
  buildScene(state, race.scene);
}
BENCHMARK(BM_BuildEnvironmentRace)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void BM_StageChooserFrame(benchmark::State& state) {
  fresh();
  Prefs::setInt("Level3_3", 1);
  World world;
  registerScenes(world);
  HeadlessLoop loop(world, kDt);
  loop.buildStartScene(content::kMainMenuScene);
  loop.frame();
  world.find("MainMenu")->setActive(false);
  world.find(content::kLevelSelectionRoot, true)->setActive(true);
  loop.frame();
  world.find(content::kLevelSelectionRoot)->setActive(false);
  world.find(content::kSubLevelSelectionRoot, true)->setActive(true);
  for (int i = 0; i < 10; ++i) loop.frame();
  timeFrames(state, loop);
}
BENCHMARK(BM_StageChooserFrame)->Unit(benchmark::kMicrosecond);

void BM_MeadowRaceFrame(benchmark::State& state) {
  fresh();
  World world;
  registerScenes(world);
  HeadlessLoop loop(world, kDt);
  loop.buildStartScene(content::kHighMaidowWayGameplayScene);
  loop.frame();
  if (GamePlayController* gpc = GamePlayController::instance.get()) gpc->OnGameStart();
  for (int i = 0; i < 60 * 5; ++i) loop.frame();  // the first spawns and the schedule running
  timeFrames(state, loop);
}
BENCHMARK(BM_MeadowRaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
