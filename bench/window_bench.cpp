// Frame time in the window at 1280x720: the development gallery (all ten traffic types, two
// bikes, pickups, effects), the city race with its traffic, the level race (its help screens
// waited out and its target page closed, then ridden with its traffic) and the menu's backdrop
// race ("MenuAttract", which runs behind the main menu), split into simulation, issuing the
// drawing, and the buffer swap (where a software renderer finishes the picture).
// Median and 99th percentile in milliseconds, and what the renderer drew in the last frame. It
// needs a display; on a machine without one:
//   xvfb-run -a -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1 build/<dir>/bench/window_bench
// Also: level 12 ridden by the autopilot for a whole race, with start-up to the first drawn frame,
// and how long the procedural art and the sounds take to make at start-up.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/Autopilot.h"
#include "content/THEME_CITY.h"
#include "content/mesh_gallery.h"
#include "content/meshes.h"
#include "content/scenes.h"
#include "content/sounds.h"
#include "missions/InGameUIManager.h"
#include "missions/LevelCompletePage.h"
#include "missions/LevelFailPage.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/state.h"
#include "platform/desktop/desktop_loop.h"
#include "platform/desktop/gl_renderer.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"
#include "race/LoopManager.h"
#include "race/MenuChoices.h"

namespace {

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i] * 1000.0;
}

// The window at a fixed 1/60 s frame time, no vsync and no sound; false (the benchmark skipped)
// when it cannot open.
bool openWindow(nb::DesktopLoop& loop, benchmark::State& state) {
  nb::WindowOptions o;
  o.vsync = false;
  o.fixedFrameTime = 1.0f / 60.0f;
  o.audio = false;
  std::string err;
  if (loop.open(o, err)) return true;
  state.SkipWithError(err.c_str());
  return false;
}

void runScene(benchmark::State& state, const char* scene, bool levelRace = false) {
  nb::StateRegistry::resetAll();
  nb::Log::setEcho(false);
  for (auto _ : state) {
    nb::World world;
    nb::registerScenes(world);
    nb::content::registerMeshGallery(world);
    if (world.sceneIndex(scene) < 0) {
      state.SkipWithError("the scene is not registered");
      return;
    }
    nb::DesktopLoop loop(world);
    if (!openWindow(loop, state)) return;
    world.loadScene(scene);
    for (int i = 0; i < 10; ++i) loop.frame();
    if (nb::Button* start = nb::UISystem::findButton(world, "OnGameStart")) start->click();
    // A level race opens with its help screens and the target page: wait them out and close the
    // target page as a player would, so what is measured is the race itself.
    for (int i = 0; levelRace && i < 1200; ++i) {
      loop.frame();
      if (nb::Button* close = nb::UISystem::findButton(world, "CloseTargetpage")) {
        close->click();
        break;
      }
    }
    nb::Input::feedAcceleration({0.3f, 0.0f, -1.0f});
    for (int i = 0; i < 240; ++i) loop.frame();  // traffic builds up
    std::vector<double> sim, draw, swap, total;
    for (int i = 0; i < 600; ++i) {
      if (i % 120 == 60) nb::Input::feedAcceleration({(i / 120) % 2 ? 0.4f : -0.4f, 0.0f, -1.0f});
      const uint64_t t0 = SDL_GetPerformanceCounter();
      if (!loop.frame()) break;
      total.push_back(static_cast<double>(SDL_GetPerformanceCounter() - t0) / static_cast<double>(SDL_GetPerformanceFrequency()));
      sim.push_back(loop.lastSimulationSeconds());
      draw.push_back(loop.lastDrawSeconds());
      swap.push_back(loop.lastSwapSeconds());
    }
    state.counters["sim_med_ms"] = percentile(sim, 0.5);
    state.counters["sim_p99_ms"] = percentile(sim, 0.99);
    state.counters["draw_med_ms"] = percentile(draw, 0.5);
    state.counters["draw_p99_ms"] = percentile(draw, 0.99);
    state.counters["swap_med_ms"] = percentile(swap, 0.5);
    state.counters["swap_p99_ms"] = percentile(swap, 0.99);
    state.counters["frame_med_ms"] = percentile(total, 0.5);
    state.counters["frame_p99_ms"] = percentile(total, 0.99);
    if (const nb::GlRenderer* r = loop.renderer()) {
      const nb::GlRenderer::Stats& st = r->stats();
      state.counters["renderers"] = st.drawCalls;
      state.counters["gl_draws"] = st.glDraws;
      state.counters["triangles"] = st.triangles;
      state.counters["culled"] = st.culled;
      state.counters["slices"] = st.slicesDrawn;
      state.counters["slices_stood_in"] = st.slicesStoodIn;
      state.counters["sparse_quads"] = st.sparseQuads;
    }
    world.clear();
  }
}

void BM_GalleryFrame(benchmark::State& state) { runScene(state, nb::content::kMeshGalleryScene); }
BENCHMARK(BM_GalleryFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CityRaceFrame(benchmark::State& state) { runScene(state, "CityGameplay"); }
BENCHMARK(BM_CityRaceFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LevelRaceFrame(benchmark::State& state) { runScene(state, "THEME_CITY", true); }
BENCHMARK(BM_LevelRaceFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MenuAttractFrame(benchmark::State& state) { runScene(state, "MenuAttract"); }
BENCHMARK(BM_MenuAttractFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// Level 12 as the autopilot rides it, from launch to the result page: start-up (the window, the
// scene with its meshes and sounds, the first frame drawn), then every frame of the race proper
// (from the target page's close): median, 99th percentile and worst, the shares of issuing the
// drawing and of the swap, and the driver's draw calls per frame.
void BM_Level12Autopilot(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    nb::StateRegistry::resetAll();
    nb::Log::setEcho(false);
    nb::Random::seed(1);
    nb::Autopilot autopilot;
    const Clock::time_point launch = Clock::now();
    nb::World world;
    nb::registerScenes(world);
    world.addSystem(&autopilot);
    nb::Autopilot::enabled = true;
    nb::MenuChoices::CurrentLevel = 12;
    nb::LoopManager::ThemeIndex = 12 % 3;
    nb::DesktopLoop loop(world);
    if (!openWindow(loop, state)) return;
    world.loadScene(nb::content::kThemeCityScene);
    loop.frame();
    const double startup = std::chrono::duration<double>(Clock::now() - launch).count();
    std::vector<double> draw, swap, total, calls;
    bool racing = false;
    for (int i = 0; i < 60 * 200; ++i) {
      const nb::InGameUIManager* m = nb::InGameUIManager::Obj.get();
      const nb::Object* target = m ? m->TargetPage.get() : nullptr;
      if (!racing && m && target && !target->activeInHierarchy() && i > 60) racing = true;
      const uint64_t t0 = SDL_GetPerformanceCounter();
      if (!loop.frame()) break;
      if (!racing) continue;
      total.push_back(static_cast<double>(SDL_GetPerformanceCounter() - t0) / static_cast<double>(SDL_GetPerformanceFrequency()));
      draw.push_back(loop.lastDrawSeconds());
      swap.push_back(loop.lastSwapSeconds());
      if (const nb::GlRenderer* r = loop.renderer()) calls.push_back(r->stats().glDraws);
      const nb::Component* done = m ? m->_levelcompletepage.get() : nullptr;
      const nb::Component* fail = m ? m->_levelfailpage.get() : nullptr;
      if ((done && done->object().activeInHierarchy()) || (fail && fail->object().activeInHierarchy())) break;
    }
    double drawSum = 0.0, swapSum = 0.0, totalSum = 0.0;
    for (size_t i = 0; i < total.size(); ++i) {
      drawSum += draw[i];
      swapSum += swap[i];
      totalSum += total[i];
    }
    state.counters["startup_ms"] = startup * 1000.0;
    state.counters["frames"] = static_cast<double>(total.size());
    state.counters["frame_med_ms"] = percentile(total, 0.5);
    state.counters["frame_p99_ms"] = percentile(total, 0.99);
    state.counters["frame_worst_ms"] = percentile(total, 1.0);
    state.counters["draw_share"] = totalSum > 0.0 ? drawSum / totalSum : 0.0;
    state.counters["swap_share"] = totalSum > 0.0 ? swapSum / totalSum : 0.0;
    state.counters["gl_draws_med"] = percentile(calls, 0.5) / 1000.0;  // percentile() gives thousandths
    world.clear();
    nb::Autopilot::enabled = false;
  }
}
BENCHMARK(BM_Level12Autopilot)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BuildRoadAndScenery(benchmark::State& state) {
  const auto theme = static_cast<nb::content::Theme>(state.range(0));
  for (auto _ : state) {
    auto road = nb::content::roadPiece(theme);
    auto scenery = nb::content::sceneryStrip(theme, nb::content::kRoadPieceLength, 1);
    benchmark::DoNotOptimize(road);
    benchmark::DoNotOptimize(scenery);
    state.counters["vertices"] = static_cast<double>(road->vertices.size() + scenery->vertices.size());
  }
}
BENCHMARK(BM_BuildRoadAndScenery)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_BuildTraffic(benchmark::State& state) {
  for (auto _ : state)
    for (int i = 0; i < nb::content::kVehicleTypeCount; ++i) {
      const auto t = static_cast<nb::content::VehicleType>(i);
      benchmark::DoNotOptimize(nb::content::vehicle(t, nb::content::vehicleDefaultPaint(t)));
    }
}
BENCHMARK(BM_BuildTraffic)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseSounds(benchmark::State& state) {
  for (auto _ : state)
    for (std::string_view n : nb::content::gameSoundNames()) benchmark::DoNotOptimize(nb::content::synthesizeSound(n));
}
BENCHMARK(BM_SynthesiseSounds)->Unit(benchmark::kMillisecond);

}  // namespace
