// The input step and the driver's cost per frame: what a scripted headless run adds on top of the
// game's own frame. Prints its figures; nothing here is a test.
#include <benchmark/benchmark.h>

#include <sstream>

#include "platform/core/log.h"
#include "platform/driver/driver.h"
#include "platform/headless/headless.h"

namespace {

// One frame's input step with a typical desktop frame's events fed: a tilt, a pointer move and a
// key press and release.
void BM_InputStep(benchmark::State& state) {
  nb::Input::reset();
  bool down = false;
  for (auto _ : state) {
    nb::Input::feedAcceleration(nb::Vec3(0.3f, 0.0f, -0.95f));
    nb::Input::feedPointerMove(nb::Vec2(640.0f, 360.0f));
    nb::Input::feedKey(nb::Key::Up, down = !down);
    nb::Input::beginFrame();
    benchmark::DoNotOptimize(nb::Input::keyHeld(nb::Key::Up));
  }
}
BENCHMARK(BM_InputStep);

// A queue backed up behind a waiting release: 64 pointer events fed before one frame.
void BM_InputStepBacklog(benchmark::State& state) {
  nb::Input::reset();
  for (auto _ : state) {
    for (int i = 0; i < 32; ++i) {
      nb::Input::feedPointerDown(nb::Vec2(10.0f, 10.0f));
      nb::Input::feedPointerUp(nb::Vec2(10.0f, 10.0f));
    }
    nb::Input::beginFrame();
    state.PauseTiming();
    nb::Input::reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InputStepBacklog);

// Frames of an empty world: run by the headless loop directly, and by a script's `frames`.
void BM_HeadlessFrame(benchmark::State& state) {
  nb::Log::setEcho(false);
  nb::World world;
  nb::HeadlessLoop loop(world, 1.0f / 60.0f);
  for (auto _ : state) loop.frame();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeadlessFrame);

void BM_DriverFrames(benchmark::State& state) {
  nb::Log::setEcho(false);
  nb::World world;
  nb::HeadlessLoop loop(world, 1.0f / 60.0f);
  nb::HeadlessHost host(loop, "");
  std::ostringstream out, err;
  nb::Script script;
  (void)nb::parseScript("frames 1000", script);
  for (auto _ : state) {
    nb::Driver driver(host, out, err);
    benchmark::DoNotOptimize(driver.run(script));
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DriverFrames);

}  // namespace
