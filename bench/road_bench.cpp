// The endless road and traffic: what building the road loop costs when a race scene loads (the
// meshes once, then the objects each load), and what a race frame costs with the bend easing and
// N traffic vehicles driving, spinning their wheels and touching nothing, with physics and the
// visibility pass, and how many heap allocations such a frame makes (expected 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "content/RaceTemplates.h"
#include "content/RoadTemplates.h"
#include "content/meshes.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "opponents/trafficCar.h"
#include "race/LoopManager.h"

#include "alloc_counter.h"

using namespace nb;
using namespace nb::content;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// The meshes of one theme: its road piece and its three scenery strips (built once per run).
void BM_ThemeMeshes(benchmark::State& state) {
  const auto theme = static_cast<Theme>(state.range(0));
  size_t vertices = 0;
  for (auto _ : state) {
    vertices = roadPiece(theme)->vertices.size();
    for (uint32_t i = 0; i < 3; ++i) vertices += sceneryStrip(theme, kRoadPieceLength, 101u + i * 7u)->vertices.size();
    benchmark::DoNotOptimize(vertices);
  }
  state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_ThemeMeshes)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Loading the road loop into a scene once its meshes exist: three themes of three pieces with
// their props, triggers, level-end objects and sky followers.
void BM_RoadLoopLoad(benchmark::State& state) {
  Log::setEcho(false);
  World world;
  world.registerScene("Road", [](World& w) {
    Object& cam = w.create("Main Camera");
    cam.add<Camera>();
    buildRoadLoop(w, &cam);
  });
  world.loadScene("Road");  // the meshes are made here, once
  for (auto _ : state) world.loadScene("Road");
  state.counters["objects"] = static_cast<double>(world.objectCount());
}
BENCHMARK(BM_RoadLoopLoad)->Unit(benchmark::kMillisecond);

// A race frame on the road: the bend keeps easing (a new target as soon as one arrives) and N
// vehicles drive ahead of the camera in four lanes, all at one speed so none catches another.
void BM_RoadFrame(benchmark::State& state) {
  Log::setEcho(false);
  World world;
  Physics physics(world);
  RenderSystem render;
  world.addSystem(&render);
  Object* cam = nullptr;
  world.registerScene("Road", [&cam](World& w) {
    cam = &w.create("Main Camera");
    cam->setPosition(Vec3(0.0f, 7.5f, -1115.0f));
    cam->add<Camera>();
    buildRoadLoop(w, cam);
  });
  world.loadScene("Road");
  LoopManager* loop = LoopManager::instance.get();
  const auto traffic = trafficTemplates();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    // Light vehicles only (a heavy one after the first would go at once), spread along the road.
    const auto t = static_cast<size_t>(1 + i % 6);
    Object& v = world.instantiate(traffic[t], Vec3(laneCenter(i % kLaneCount), 4.2f, -1000.0f + 3.0f * static_cast<float>(i)));
    v.get<trafficCar>()->speed = 20.0f;
  }
  int entry = 0;
  auto step = [&] {
    if (!loop->changeCurve) {
      loop->chooseCurve(entry = (entry + 5) % LoopManager::kCurveCount);
      loop->changeCurve = true;
    }
    world.frame(kDt);
  };
  for (int i = 0; i < 120; ++i) step();  // scratch lists have grown by now
  long frames = 0;
  const long before = g_allocs.load();
  for (auto _ : state) {
    step();
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(g_allocs.load() - before) / static_cast<double>(frames);
  state.counters["vehicles"] = static_cast<double>(n);
  world.clear();
  world.removeSystem(&render);
}
BENCHMARK(BM_RoadFrame)->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
