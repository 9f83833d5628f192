// The player's bike per frame: a riding frame (nitrous effects, steering, movement, leans and the
// physics step) and a ride-end frame (the gameEnded repeat with its camera shake and crash sound),
// with the heap allocations a frame makes once the bike is riding (expected 0 for a riding frame).
// Figures only mean something from an optimised build without sanitizers.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>

#include "content/PlayerBikeTemplates.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "riding/BIKECamera.h"
#include "riding/PlayerHealth.h"
#include "riding/SoundController.h"
#include "riding/playerBIKEControl.h"

#include "alloc_counter.h"

using namespace nb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A race world with the player's bike, a main camera with the chase camera and a sound controller.
struct Race {
  World world;
  Physics physics{world};
  TweenSystem tweens{world};
  InputSystem input;
  playerBIKEControl* bike = nullptr;

  Race() {
    Log::setEcho(false);
    StateRegistry::resetAll();
    Input::reset();
    world.addSystem(&input);
    Object& cam = world.create("Main Camera");
    cam.tag = "MainCamera";
    cam.add<Camera>();
    cam.add<BIKECamera>();
    Object& s = world.create("SoundController");
    auto& sound = s.add<SoundController>();
    sound.BIKECrashSound = AudioClip::silent("crash", 0.5);
    sound.audioSources[0] = &s.addChild("one").add<AudioSource>();
    sound.audioSources[1] = &s.addChild("two").add<AudioSource>();
    SoundController::Static = &sound;
    Object& b = world.instantiate(content::playerBikeTemplate(), Vec3(0.0f, 3.05f, 0.0f));
    bike = b.get<playerBIKEControl>();
  }
  ~Race() {
    world.clear();
    world.removeSystem(&input);
  }
};

// Riding with the tilt swinging from side to side and nitrous switched on and off.
void BM_PlayerBikeRidingFrame(benchmark::State& state) {
  Race race;
  int frame = 0;
  auto step = [&] {
    Input::feedAcceleration(Vec3(0.8f * std::sin(static_cast<float>(frame) * 0.05f), 0.0f, -1.0f));
    playerBIKEControl::isDoubleSpeed = (frame / 120) % 2 ? 1.8f : 1.0f;
    race.world.frame(kDt);
    ++frame;
  };
  for (int i = 0; i < 600; ++i) step();  // every pool and list has grown to its size by now
  long allocs = 0;
  for (auto _ : state) {
    const long before = g_allocs.load(std::memory_order_relaxed);
    step();
    allocs += g_allocs.load(std::memory_order_relaxed) - before;
  }
  benchmark::DoNotOptimize(playerBIKEControl::thisPosition);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlayerBikeRidingFrame);

// The ride-end repeat: gameEnded with one listener, the shake restarted and the crash sound played
// every frame.
void BM_PlayerBikeRideEndFrame(benchmark::State& state) {
  Race race;
  int heard = 0;
  playerBIKEControl::gameEnded.add([&heard](Object*, const NoArgs&) { ++heard; });
  for (int i = 0; i < 60; ++i) race.world.frame(kDt);
  race.bike->health()->ApplyDamage(100.0f);
  for (int i = 0; i < 60; ++i) race.world.frame(kDt);
  long allocs = 0;
  for (auto _ : state) {
    const long before = g_allocs.load(std::memory_order_relaxed);
    race.world.frame(kDt);
    allocs += g_allocs.load(std::memory_order_relaxed) - before;
  }
  benchmark::DoNotOptimize(heard);
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PlayerBikeRideEndFrame);

}  // namespace
