// Frame time in the window at 1280x720: the development gallery (all ten traffic types, two
// bikes, pickups, effects), the city race with its traffic, the level race (its help screens
// waited out and its target page closed, then ridden with its traffic) and the menu's backdrop
// race ("MenuAttract", which runs behind the main menu), split into simulation, issuing the
// drawing, and the buffer swap (where a software renderer finishes the picture).
// Median and 99th percentile in milliseconds, and what the renderer drew in the last frame. It
// needs a display; on a machine without one:
//   xvfb-run -a -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1 build/<dir>/bench/window_bench
// Also: how long the procedural art and the sounds take to make at start-up.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

#include "content/mesh_gallery.h"
#include "content/meshes.h"
#include "content/scenes.h"
#include "content/sounds.h"
#include "platform/core/log.h"
#include "platform/core/state.h"
#include "platform/desktop/desktop_loop.h"
#include "platform/desktop/gl_renderer.h"
#include "platform/input/input.h"
#include "platform/ui/ui_system.h"

namespace {

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i] * 1000.0;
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
    nb::WindowOptions o;
    o.vsync = false;
    o.fixedFrameTime = 1.0f / 60.0f;
    o.audio = false;
    std::string err;
    if (!loop.open(o, err)) {
      state.SkipWithError(err.c_str());
      return;
    }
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
