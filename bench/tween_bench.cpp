// Tweens and clip animation per frame: the cost of advancing many tweens and blending many riders,
// and how many heap allocations a steady-state frame makes (expected 0).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/anim/animation_system.h"
#include "platform/anim/clip_player.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

#include "alloc_counter.h"

using namespace nb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Moves an object back and forth for ever: each move starts the next one when it completes.
struct Bounce {
  TweenSystem* tweens;
  Object* object;
  void operator()() const {
    const bool out = object->position().x < 0.5f;
    tweens->moveTo(*object, Vec3(out ? 1.0f : 0.0f, 1.0f, 2.0f),
                   {.time = 0.25f, .ease = Ease::EaseInOutCubic, .onComplete = *this});
  }
};

// N objects, each with a move that restarts itself and a long value tween with a per-step callback.
void BM_TweenFrame(benchmark::State& state) {
  Log::setEcho(false);
  World world;
  TweenSystem tweens(world);
  const int n = static_cast<int>(state.range(0));
  float sink = 0.0f;
  for (int i = 0; i < n; ++i) {
    Object& o = world.create("o");
    Bounce{&tweens, &o}();
    tweens.valueTo(o, 0.0f, 1.0f, {.time = 1e6f, .ease = Ease::Spring, .onUpdate = [&sink](float v) { sink += v; }});
  }
  for (int i = 0; i < 60; ++i) world.frame(kDt);  // every pool slot has been reused by now
  long allocs = 0;
  for (auto _ : state) {
    const long before = g_allocs.load();
    world.frame(kDt);
    allocs += g_allocs.load() - before;
  }
  benchmark::DoNotOptimize(sink);
  state.counters["ns_per_tween"] = benchmark::Counter(static_cast<double>(state.iterations()) * 2 * n,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TweenFrame)->Arg(10)->Arg(100)->Arg(1000);

// Starting a tween on an object that already runs one of the same kind: the pop-up's entrance.
void BM_TweenReplace(benchmark::State& state) {
  World world;
  TweenSystem tweens(world);
  Object& popUp = world.create("PopUp");
  tweens.moveFrom(popUp, {0, 1000, 0}, {.time = 0.4f, .ease = Ease::Spring, .space = TweenSpace::Local, .axes = axis::Y});
  const long before = g_allocs.load();
  for (auto _ : state)
    tweens.moveFrom(popUp, {0, 1000, 0}, {.time = 0.4f, .ease = Ease::Spring, .space = TweenSpace::Local, .axes = axis::Y});
  state.counters["allocs_per_start"] =
      static_cast<double>(g_allocs.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TweenReplace);

// N riders of five parts with three clips each, always in the middle of a cross-fade.
void BM_RiderBlend(benchmark::State& state) {
  Log::setEcho(false);
  World world;
  AnimationSystem anim(world);
  auto ride = std::make_shared<AnimationClip>("Ride", 1.0f);
  auto kick = std::make_shared<AnimationClip>("Kick", 0.8f);
  auto nos = std::make_shared<AnimationClip>("Nos", 1.2f);
  const char* parts[] = {"body", "head", "armL", "armR", "legR"};
  for (const char* p : parts)
    for (int k = 0; k <= 4; ++k) {
      const float t = 0.2f * static_cast<float>(k);
      ride->position(p, t, Vec3(0, t, 0)).rotation(p, t, Vec3(0, 10.0f * t, 0));
      kick->rotation(p, t * 0.8f, Vec3(30.0f * t, 0, 0));
      nos->position(p, t * 1.2f, Vec3(0, 0, -t)).scale(p, t * 1.2f, Vec3(1.0f + t * 0.1f));
    }
  const int n = static_cast<int>(state.range(0));
  std::vector<ClipPlayer*> players;
  for (int i = 0; i < n; ++i) {
    Object& rider = world.create("Tallguy-on-honda-cbr_animated-FBX");
    Object& body = world.create("body", &rider);
    for (int j = 1; j < 5; ++j) world.create(parts[j], &body);
    auto& p = rider.add<ClipPlayer>();
    p.addClip(ride);
    p.addClip(kick);
    p.addClip(nos);
    players.push_back(&p);
  }
  world.frame(kDt);
  const char* cycle[] = {"Kick", "Nos", "Ride"};
  long allocs = 0;
  int frame = 0;
  for (auto _ : state) {
    if (frame % 30 == 0)
      for (auto* p : players) p->crossFade(cycle[(frame / 30) % 3], 1.0f);
    const long before = g_allocs.load();
    world.frame(kDt);
    allocs += g_allocs.load() - before;
    ++frame;
  }
  state.counters["ns_per_rider"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frame);
}
BENCHMARK(BM_RiderBlend)->Arg(1)->Arg(10)->Arg(100);

}  // namespace
