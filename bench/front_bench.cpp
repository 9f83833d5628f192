// The 3D front end: building the scene "MainMenu" (the main menu with the hidden garage, choosers
// and loading screen) and each environment race scene (loads, not on the frame path); a frame of
// the stage chooser on screen (its rays and unlock pass); a frame of the meadow highway race after
// its first seconds of spawning; an idle frame of the 3D garage (the turntable turning, the balance
// refreshed, the screen's pointer test) and of the consumables screen, and a tap on the garage's
// "next" from the press to the model shown. Each frame figure also prints the heap allocations.
// Figures only mean something from an optimised build without sanitizers.
#include <benchmark/benchmark.h>

#include "content/CityGameplay.h"
#include "content/LevelChooserScreens.h"
#include "content/MainMenuScene.h"
#include "content/scenes.h"
#include "missions/GamePlayController.h"
#include "platform/core/log.h"
#include "platform/core/state.h"
#include "platform/headless/headless.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "race/PrefKeys.h"

#include "loop_timing.h"

using namespace nb;
using nb::bench::buildScene;
using nb::bench::timeFrames;

namespace {

constexpr float kDt = 1.0f / 60.0f;

void fresh() {
  StateRegistry::resetAll();
  Prefs::deleteAll();
  Log::setEcho(false);
}

void BM_BuildMainMenuScene(benchmark::State& state) {
  fresh();
  buildScene(state, content::kMainMenuScene);
}
BENCHMARK(BM_BuildMainMenuScene)->Unit(benchmark::kMillisecond);

void BM_BuildEnvironmentRace(benchmark::State& state) {
  const content::EnvironmentRace& race = content::kEnvironmentRaces[static_cast<size_t>(state.range(0))];
  state.SetLabel(race.scene);
  fresh();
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

// The 3D main menu with 5000 "TotalCoins", its screen `screenButton` opened by a tap.
struct Front {
  World world;
  HeadlessLoop loop{world, kDt};
  explicit Front(const char* screenButton) {
    fresh();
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
  timeFrames(state, f.loop);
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
