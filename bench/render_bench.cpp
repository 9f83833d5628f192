// The per-frame cost of the rendering and UI models: the visibility pass over a road full of
// renderers seen by one or two cameras with the world bend on, and the UI layout plus pointer
// test over pages of buttons. Each prints its time per item and the heap allocations per pass,
// which should be 0 once the scratch lists have grown.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "platform/core/log.h"
#include "platform/core/state.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so free is the matching release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace nb;

MeshPtr boxMesh() {
  auto m = std::make_shared<Mesh>();
  for (float x : {-1.0f, 1.0f})
    for (float y : {0.0f, 1.5f})
      for (float z : {-2.0f, 2.0f}) m->vertices.push_back(Vertex{Vec3(x, y, z), Vec3(0, 1, 0)});
  return m;
}

// Renderers spread along 4000 units of road behind and ahead of the camera, in five lanes, some
// under a parent (a vehicle with its wheels): about a third in view.
void BM_Visibility(benchmark::State& state) {
  StateRegistry::resetAll();
  Log::setEcho(false);
  World world;
  RenderSystem render;
  const int n = static_cast<int>(state.range(0));
  const int cameras = static_cast<int>(state.range(1));
  for (int c = 0; c < cameras; ++c) {
    Object& cam = world.create("Cam");
    cam.setPosition(Vec3(0, 3, 0));
    cam.setEulerAngles(Vec3(8, c == 0 ? 0.0f : 180.0f, 0));  // a rear-view camera as the second
    cam.add<Camera>().farClip = 1500.0f;
  }
  auto mat = std::make_shared<Material>("Traffic");
  mat->setVector(kBendParam, Vec4(8, -2, 0, 0));
  MeshPtr mesh = boxMesh();
  for (int i = 0; i < n; ++i) {
    Object& parent = world.create("Car");
    parent.setPosition(Vec3(static_cast<float>(i % 5 - 2) * 4.0f, 0, static_cast<float>(i) * 4000.0f / n - 1000.0f));
    Object& o = (i % 4 == 0) ? world.create("Wheel", &parent) : parent;
    auto& r = o.add<MeshRenderer>();
    r.mesh = mesh;
    r.setMaterial(mat);
  }
  render.updateVisibility(world);  // grows the scratch lists
  long allocs = 0;
  for (auto _ : state) {
    const long before = g_allocations.load(std::memory_order_relaxed);
    render.updateVisibility(world);
    allocs += g_allocations.load(std::memory_order_relaxed) - before;
    benchmark::DoNotOptimize(render.stats().visible);
  }
  // Seconds per renderer (printed with an SI prefix: "40n" is 40 ns).
  state.counters["per_renderer"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["visible"] = static_cast<double>(render.stats().visible);
  state.counters["allocs_per_pass"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Visibility)->Args({1000, 1})->Args({5000, 1})->Args({5000, 2})->Args({20000, 1})->Unit(benchmark::kMicrosecond);

// Pages of buttons with an image and a label each, in a grid; the pointer held over one of them.
void BM_UILayoutAndPointer(benchmark::State& state) {
  StateRegistry::resetAll();
  Log::setEcho(false);
  Input::reset();
  World world;
  InputSystem input;
  UISystem ui;
  world.addSystem(&input);
  world.addSystem(&ui);
  const int n = static_cast<int>(state.range(0));
  Object& canvas = world.create("Canvas");
  canvas.add<Canvas>();
  Object& page = world.create("Page", &canvas);
  page.add<RectTransform>().stretch();
  page.add<Image>().setRaycastTarget(true);
  for (int i = 0; i < n; ++i) {
    Object& b = world.create("Button", &page);
    b.add<RectTransform>().place(Vec2(0, 1), Vec2(20.0f + static_cast<float>(i % 20) * 60.0f, -20.0f - static_cast<float>(i / 20) * 30.0f),
                                 Vec2(50, 25), Vec2(0, 1));
    b.add<Image>();
    b.add<Button>().onClick([] {});
    Object& label = world.create("Label", &b);
    label.add<RectTransform>().stretch();
    label.add<Text>().setText("Level   1");
  }
  Input::feedPointerMove(Vec2(50, 30));
  Input::feedPointerDown(Vec2(50, 30));
  ui.pollInput(world);
  ui.layout(world);
  long allocs = 0;
  for (auto _ : state) {
    const long before = g_allocations.load(std::memory_order_relaxed);
    ui.pollInput(world);  // layout, hover and press
    ui.layout(world);     // the layout for drawing
    allocs += g_allocations.load(std::memory_order_relaxed) - before;
    benchmark::DoNotOptimize(ui.drawList().size());
  }
  state.counters["per_button"] =
      benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  world.removeSystem(&ui);
  world.removeSystem(&input);
}
BENCHMARK(BM_UILayoutAndPointer)->Arg(50)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
