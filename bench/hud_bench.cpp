// The race controls and the pickups per frame: the race canvas (nitrous button, keyboard tests,
// speedometer, nitrous burn, health bar) with the chase camera, among a road's worth of coins that
// listen to the magnet; coins flying to the bike; a magnet switched on and off over every coin.
// Each prints the heap allocations per frame or per raise (expected 0 once running). Figures only
// mean something from an optimised build without sanitizers.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "content/HudTemplates.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_system.h"
#include "riding/BIKECamera.h"
#include "riding/NitrousIndicator.h"
#include "riding/PlayerHealth.h"
#include "riding/coinControl.h"
#include "riding/playerBIKEControl.h"

#include "alloc_counter.h"

using namespace nb;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A race scene's controls without the road: the canvas, the chase camera following a stand-in
// bike, the sound controller and `coins` coins spread along the road ahead.
struct Controls {
  World world;
  Physics physics{world};
  TweenSystem tweens{world};
  InputSystem input;
  UISystem ui;
  Object* bike = nullptr;
  std::vector<coinControl*> coins;

  explicit Controls(int coinCount) {
    Log::setEcho(false);
    StateRegistry::resetAll();
    Input::reset();
    Prefs::deleteAll();
    world.addSystem(&input);
    world.addSystem(&ui);
    bike = &world.create("Player");
    bike->tag = "Player";
    bike->add<PlayerHealth>();
    bike->setPosition(Vec3(0.0f, 3.05f, 0.0f));
    Object& cam = content::buildChaseCamera(world, bike->position());
    content::buildSoundController(world);
    content::RaceHud hud = content::buildRaceHud(world, &cam, nullptr);
    (void)hud;
    if (auto* chase = cam.get<BIKECamera>()) chase->targetTrans = *bike;
    for (int i = 0; i < coinCount; ++i) {
      Object& c = world.create("Coin");
      c.tag = "coin";
      c.setPosition(Vec3(static_cast<float>(i % 5) - 2.0f, 4.0f, 40.0f + 5.0f * static_cast<float>(i)));
      auto& box = c.add<BoxCollider>();
      box.isTrigger = true;
      box.size = Vec3(1.6f, 2.0f, 1.6f);
      coins.push_back(&c.add<coinControl>());
    }
    NitrousIndicator::NitrousCount = 10.0f;
    for (int i = 0; i < 120; ++i) step();  // past the starts and the first scheduler entries
  }
  ~Controls() {
    world.clear();
    world.removeSystem(&ui);
    world.removeSystem(&input);
    Prefs::deleteAll();
  }
  void step() {
    bike->translate(Vec3(0.0f, 0.0f, 0.5f));
    playerBIKEControl::thisPosition = bike->position();
    world.frame(kDt);
  }
};

// A riding frame: the controls, a nitrous burn renewed every 5 s, the needle, the camera, and 300
// coins that wait on the road.
void BM_RaceControlsFrame(benchmark::State& state) {
  Controls c(300);
  long allocs = 0;
  for (auto _ : state) {
    if (!NitrousIndicator::isOnce && NitrousIndicator::Static) NitrousIndicator::Static->isNitrousOn = true;
    const long before = g_allocs.load();
    c.step();
    allocs += g_allocs.load() - before;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaceControlsFrame);

// Frames with `range(0)` coins flying to a bike they never reach (it is far behind them).
void BM_CoinsFlying(benchmark::State& state) {
  Controls c(static_cast<int>(state.range(0)));
  for (coinControl* k : c.coins) k->moveToPlayer = true;
  c.bike->setPosition(Vec3(0.0f, 3.05f, -1.0e7f));
  long allocs = 0;
  for (auto _ : state) {
    const long before = g_allocs.load();
    c.step();
    allocs += g_allocs.load() - before;
  }
  state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
  state.counters["coins"] = static_cast<double>(c.coins.size());
}
BENCHMARK(BM_CoinsFlying)->Arg(100)->Arg(1000);

// The magnet's two events over `range(0)` coins: every pick-up box grows to (9, 9, 9) and back.
void BM_MagnetOnOff(benchmark::State& state) {
  Controls c(static_cast<int>(state.range(0)));
  long allocs = 0;
  for (auto _ : state) {
    const long before = g_allocs.load();
    playerBIKEControl::switchOnMagnetPower.raise();
    playerBIKEControl::switchOFFMagnetPower.raise();
    allocs += g_allocs.load() - before;
  }
  state.counters["allocs_per_pair"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MagnetOnOff)->Arg(100)->Arg(1000);

}  // namespace
