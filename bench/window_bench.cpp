// Frame time in the window at 1280x720: the development gallery (all ten traffic types, two
// bikes, pickups, effects), the city race with its traffic, the level race (its help screens
// waited out and its target page closed, then ridden with its traffic) and the menu's backdrop
// race ("MenuAttract", which runs behind the main menu), split into simulation, issuing the
// drawing, and the buffer swap (where a software renderer finishes the picture).
// Median and 99th percentile in milliseconds, and what the renderer drew in the last frame. It
// needs a display; on a machine without one:
//   xvfb-run -a -s "-screen 0 1280x720x24" env LIBGL_ALWAYS_SOFTWARE=1 build/<dir>/bench/window_bench
// Also: level 12 ridden by the autopilot for a whole race, with start-up to the first drawn frame;
// start-up alone, with the art made and with it read back from a cache folder; and how long the
// procedural art and the sounds take to make.
#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "app/Autopilot.h"
#include "content/THEME_CITY.h"
#include "content/art_cache.h"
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

// CPU time of the calling thread, in milliseconds.
double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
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
    std::vector<double> draw, swap, total, calls, cpu, triangles, streamed;
    bool racing = false;
    timespec process0{};
    for (int i = 0; i < 60 * 200; ++i) {
      const nb::InGameUIManager* m = nb::InGameUIManager::Obj.get();
      const nb::Object* target = m ? m->TargetPage.get() : nullptr;
      if (!racing && m && target && !target->activeInHierarchy() && i > 60) racing = true;
      if (racing && total.empty()) clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process0);
      const uint64_t t0 = SDL_GetPerformanceCounter();
      const double cpu0 = threadCpuMs();
      if (!loop.frame()) break;
      if (!racing) continue;
      cpu.push_back((threadCpuMs() - cpu0) / 1000.0);
      total.push_back(static_cast<double>(SDL_GetPerformanceCounter() - t0) / static_cast<double>(SDL_GetPerformanceFrequency()));
      draw.push_back(loop.lastDrawSeconds());
      swap.push_back(loop.lastSwapSeconds());
      if (const nb::GlRenderer* r = loop.renderer()) {
        calls.push_back(r->stats().glDraws);
        triangles.push_back(r->stats().triangles);
        streamed.push_back(static_cast<double>(r->stats().streamedBytes));
      }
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
    state.counters["triangles_med"] = percentile(triangles, 0.5) / 1000.0;
    state.counters["streamed_kb_med"] = percentile(streamed, 0.5) / 1000.0 / 1024.0;
    // CPU time: the main thread's (the game, the drawing issued, the driver's own work on that
    // thread) and the whole process's (with the software renderer's threads) per frame.
    state.counters["main_cpu_med_ms"] = percentile(cpu, 0.5);
    state.counters["main_cpu_p99_ms"] = percentile(cpu, 0.99);
    timespec process1{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &process1);
    const double processMs = static_cast<double>(process1.tv_sec - process0.tv_sec) * 1e3 +
                             static_cast<double>(process1.tv_nsec - process0.tv_nsec) / 1e6;
    state.counters["process_cpu_ms_per_frame"] = total.empty() ? 0.0 : processMs / static_cast<double>(total.size());
    world.clear();
    nb::Autopilot::enabled = false;
  }
}
BENCHMARK(BM_Level12Autopilot)->Iterations(1)->Unit(benchmark::kMillisecond);

// Launch to the first drawn frame of level 12 alone (the same start as above, without the race):
// the window, the scene with its meshes and sounds, and the first frame; with the main thread's
// CPU time, which the machine's load moves far less than the wall clock. Cold: the art is made
// (and written to a new cache folder); warm: the art made in this process is dropped and read
// back from that folder, as a second launch of the game reads it from its data folder.
void BM_WindowStartUp(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const bool warm = state.range(0) != 0;
  // One folder for the process, removed at its end.
  struct Folder {
    std::filesystem::path path;
    Folder() {
      std::string pattern = (std::filesystem::temp_directory_path() / "window-bench-art-XXXXXX").string();
      if (mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
      std::error_code ec;
      if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
  };
  static const Folder folder;
  if (folder.path.empty()) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  const std::filesystem::path& cache = folder.path;
  for (auto _ : state) {
    state.PauseTiming();
    if (!warm) std::filesystem::remove_all(cache / "art");
    nb::content::setArtCacheFolder((cache / "art").string());
    nb::content::forgetArt();
    state.ResumeTiming();
    nb::StateRegistry::resetAll();
    nb::Log::setEcho(false);
    nb::Random::seed(1);
    const Clock::time_point launch = Clock::now();
    const double cpu0 = threadCpuMs();
    nb::World world;
    nb::registerScenes(world);
    nb::MenuChoices::CurrentLevel = 12;
    nb::LoopManager::ThemeIndex = 12 % 3;
    nb::DesktopLoop loop(world);
    if (!openWindow(loop, state)) return;
    const Clock::time_point opened = Clock::now();
    world.loadScene(nb::content::kThemeCityScene);
    const Clock::time_point built = Clock::now();
    loop.frame();
    const Clock::time_point drawn = Clock::now();
    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    state.counters["startup_ms"] = ms(drawn - launch);
    state.counters["startup_cpu_ms"] = threadCpuMs() - cpu0;
    state.counters["window_ms"] = ms(opened - launch);
    state.counters["scene_ms"] = ms(built - opened);
    state.counters["first_frame_ms"] = ms(drawn - built);
    world.clear();
    nb::content::setArtCacheFolder("");
  }
}
BENCHMARK(BM_WindowStartUp)->ArgName("warm")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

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
