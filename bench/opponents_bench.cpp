// Enemy bikers per frame, with the player's bike and the rider animation of every rider (clip
// players posing their models): enemies pacing the player from behind (speed cycles and nitrous
// bursts), and one enemy alongside punching (a blow a second). Prints the time per frame and the
// heap allocations per frame: the riding step itself allocates nothing; what remains are the
// timed routines' frames (a burst every 0.8 s, a speed cycle every 10 s, a held attack a second)
// and the blow's log line. Figures only mean something from an optimised build without sanitizers.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "content/PlayerBikeTemplates.h"
#include "content/RaceTemplates.h"
#include "opponents/BIKE_AI.h"
#include "platform/anim/animation_system.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "riding/BIKECamera.h"
#include "riding/NitrousIndicator.h"
#include "riding/PlayerHealth.h"
#include "riding/playerBIKEControl.h"

#include "alloc_counter.h"

using namespace nb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct Race {
  World world;
  Physics physics{world};
  TweenSystem tweens{world};
  AnimationSystem animation{world};
  Object* bike = nullptr;
  std::vector<Object*> enemies;

  Race() {
    Log::setEcho(false);
    StateRegistry::resetAll();
    Object& cam = world.create("Main Camera");
    cam.tag = "MainCamera";
    cam.add<Camera>();
    cam.add<BIKECamera>();
    NitrousIndicator::Static = &world.create("NitrousIndicator").add<NitrousIndicator>();
    bike = &world.instantiate(content::playerBikeTemplate(), Vec3(0.0f, 3.05f, 0.0f));
  }
  ~Race() { world.clear(); }

  // An enemy at `at`, riding at the player's speed or its own.
  void enemy(const Vec3& at, bool playerSpeed) {
    static const std::vector<Template> templates = content::enemyBikerTemplates();
    Object& e = world.instantiate(templates[enemies.size() % templates.size()], at);
    if (playerSpeed) {
      auto* ai = e.get<BIKE_AI>();
      ai->carSpeed = ai->originalSpeed = bike->get<playerBIKEControl>()->carSpeed;
    }
    enemies.push_back(&e);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kDt);
  }
};

void report(benchmark::State& state, long allocs, long frames) {
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
  state.SetItemsProcessed(frames);
}

// Enemies spread behind the player, catching up with bursts and falling back (never alongside, so
// no blows): the pacing, the effects, the wheels and the rider poses of every bike.
void BM_EnemiesPacingFrame(benchmark::State& state) {
  Race race;
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) race.enemy(Vec3(i % 2 ? 5.5f : -5.5f, 0.0f, -40.0f - 15.0f * static_cast<float>(i)), false);
  race.frames(120);  // settled: every routine kind has started once
  long allocs = 0, frames = 0;
  for (auto _ : state) {
    const long before = g_allocs.load();
    race.world.frame(kDt);
    allocs += g_allocs.load() - before;
    ++frames;
  }
  report(state, allocs, frames);
}
BENCHMARK(BM_EnemiesPacingFrame)->Arg(1)->Arg(2)->Arg(8)->Arg(32);

// One enemy alongside, punching the rider once a second (2 health a blow; the rider's health is
// topped up so the ride never ends).
void BM_EnemyAlongsideFrame(benchmark::State& state) {
  Race race;
  race.enemy(Vec3(4.5f, 0.0f, 0.0f), true);
  race.frames(120);
  auto* health = race.bike->get<PlayerHealth>();
  long allocs = 0, frames = 0;
  for (auto _ : state) {
    health->health = 100.0f;
    const long before = g_allocs.load();
    race.world.frame(kDt);
    allocs += g_allocs.load() - before;
    ++frames;
  }
  report(state, allocs, frames);
}
BENCHMARK(BM_EnemyAlongsideFrame);

}  // namespace
