// The race controller's share of a frame and the cost of one spawning step with the real
// templates (a spawn happens on the frame path, so it must stay small).
#include <benchmark/benchmark.h>

#include "content/RaceTemplates.h"
#include "platform/core/log.h"
#include "platform/core/state.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"
#include "missions/GamePlayController.h"
#include "missions/Spawning.h"
#include "riding/playerBIKEControl.h"

namespace {

using namespace nb;

// One frame of a world holding the controller and its three texts, while the meter runs.
void BM_ControllerFrame(benchmark::State& state) {
  StateRegistry::resetAll();
  World world;
  world.instantiate(
      [](Object& root) {
        auto& gpc = root.add<GamePlayController>();
        gpc.coinsText = root.addChild("coinsText").add<Text>();
        gpc.distanceText = root.addChild("distanceText").add<Text>();
        gpc.gameOverTxt = root.addChild("gameOverTxt").add<Text>();
      },
      Vec3(0.0f));
  world.frame(1.0f / 60.0f);
  for (auto _ : state) {
    playerBIKEControl::thisPosition.z += 1.0f;
    GamePlayController::collectedCoinsCounts += 50;
    world.frame(1.0f / 60.0f);
  }
  StateRegistry::resetAll();
}
BENCHMARK(BM_ControllerFrame);

// One spawning step (draws, instantiate, placement) with the scene's templates; each spawned
// object is destroyed at the end of the iteration's frame so the world stays the same size.
template <int Kind>
void BM_Spawn(benchmark::State& state) {
  StateRegistry::resetAll();
  Log::setEcho(false);  // the power-up step logs every time
  World world;
  const auto traffic = content::trafficTemplates();
  const auto enemies = content::enemyBikerTemplates();
  const auto coins = content::coinSetTemplates();
  const auto powerups = content::powerupTemplates();
  const auto lanes = content::trafficLanePositions();
  int last = 0;
  for (auto _ : state) {
    Object* o = nullptr;
    if constexpr (Kind == 0) o = Spawning::spawnTrafficCar(world, traffic, lanes, last, 0.0f);
    if constexpr (Kind == 1) o = Spawning::spawnEnemyBiker(world, enemies, 2, lanes, last, 0.0f);
    if constexpr (Kind == 2) o = Spawning::spawnCoinSet(world, coins, 0.0f);
    if constexpr (Kind == 3) o = Spawning::spawnPowerup(world, powerups, 0.0f);
    if (o) world.destroy(*o);
    world.flushEndOfFrame();
  }
  StateRegistry::resetAll();
}
BENCHMARK(BM_Spawn<0>)->Name("BM_SpawnTrafficCar");
BENCHMARK(BM_Spawn<1>)->Name("BM_SpawnEnemyBiker");
BENCHMARK(BM_Spawn<2>)->Name("BM_SpawnCoinSet");
BENCHMARK(BM_Spawn<3>)->Name("BM_SpawnPowerup");

}  // namespace
