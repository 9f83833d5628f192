// The engine core's frame costs: a frame of many objects with empty hooks, and the scheduler with
// many pending calls and running routines. Figures are per frame of 1/60 s.
#include <benchmark/benchmark.h>

#include "platform/core/log.h"
#include "platform/core/world.h"

using namespace nb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Empty : Component {
  void onPhysicsStep() override {}
  void onFrame() override {}
  void onAfterFrame() override {}
};
struct EmptyB : Empty {};
struct EmptyC : Empty {};

// One frame of 1,000 objects with 3 components each, every hook empty (goal: under 50 us).
void BM_Frame_1000Objects3Components(benchmark::State& state) {
  Log::setEcho(false);
  World world;
  for (int i = 0; i < 1000; ++i) {
    Object& o = world.create("o");
    o.add<Empty>();
    o.add<EmptyB>();
    o.add<EmptyC>();
  }
  world.frame(kDt);  // starts
  for (auto _ : state) world.frame(kDt);
  state.counters["components"] = 3000;
  state.counters["physicsSteps/frame"] = static_cast<double>(world.clock.fixedTime() / 0.02) /
                                         static_cast<double>(world.clock.frameCount());
}
BENCHMARK(BM_Frame_1000Objects3Components)->Unit(benchmark::kMicrosecond);

// The same objects under inactive parents: the cost of skipping them.
void BM_Frame_1000InactiveObjects(benchmark::State& state) {
  Log::setEcho(false);
  World world;
  Object& parent = world.create("parent");
  parent.setActive(false);
  for (int i = 0; i < 1000; ++i) {
    Object& o = parent.addChild("o");
    o.add<Empty>();
    o.add<EmptyB>();
    o.add<EmptyC>();
  }
  for (auto _ : state) world.frame(kDt);
}
BENCHMARK(BM_Frame_1000InactiveObjects)->Unit(benchmark::kMicrosecond);

struct Busy : Component {
  int calls = 0;
  void work() { ++calls; }
  Routine everyFrame() {
    for (;;) co_await NextFrame{};
  }
  Routine everySecond(double phase) {
    co_await WaitSeconds{phase};
    for (;;) co_await WaitSeconds{1.0};
  }
};

// 10,000 pending delayed calls and 1,000 running routines on 1,000 components.
//   idle: every call and routine is waiting (calls due in an hour, routines waiting 1 s, staggered)
//   busy: the calls repeat every second, staggered so about 167 fire per frame, and every routine
//         resumes every frame
void BM_Scheduler_10000Calls1000Routines(benchmark::State& state) {
  Log::setEcho(false);
  const bool busy = state.range(0) != 0;
  World world;
  std::vector<Busy*> owners;
  for (int i = 0; i < 1000; ++i) owners.push_back(&world.create("o").add<Busy>());
  for (int i = 0; i < 10000; ++i) {
    Busy& b = *owners[static_cast<size_t>(i) % owners.size()];
    const double phase = (i % 997) / 997.0;
    if (busy)
      b.invokeRepeating<&Busy::work>(phase, 1.0);
    else
      b.invoke<&Busy::work>(3600.0 + phase);
  }
  for (int i = 0; i < 1000; ++i) {
    Busy& b = *owners[static_cast<size_t>(i)];
    if (busy)
      b.startRoutine(b.everyFrame());
    else
      b.startRoutine(b.everySecond((i % 60) / 60.0));
  }
  world.frame(kDt);
  for (auto _ : state) world.frame(kDt);
  state.counters["calls"] = static_cast<double>(world.scheduler.callCount());
  state.counters["routines"] = static_cast<double>(world.scheduler.routineCount());
  long fired = 0;
  for (Busy* b : owners) fired += b->calls;
  state.counters["callsFired/frame"] = static_cast<double>(fired) / static_cast<double>(world.clock.frameCount());
}
BENCHMARK(BM_Scheduler_10000Calls1000Routines)->Arg(0)->Arg(1)->ArgNames({"busy"})->Unit(benchmark::kMicrosecond);

// The same objects with no calls or routines: subtract to get the scheduler's share.
void BM_Scheduler_Baseline1000Components(benchmark::State& state) {
  Log::setEcho(false);
  World world;
  for (int i = 0; i < 1000; ++i) world.create("o").add<Busy>();
  world.frame(kDt);
  for (auto _ : state) world.frame(kDt);
}
BENCHMARK(BM_Scheduler_Baseline1000Components)->Unit(benchmark::kMicrosecond);

}  // namespace
