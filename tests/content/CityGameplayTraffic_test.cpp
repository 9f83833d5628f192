// Traffic on the city scene's road: vehicles spawned ahead drive and spin their wheels, are
// removed once left behind, never two heavy vehicles at once, and all stand still on the frame the
// rider is marked dead.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "content/CityGameplay.h"
#include "opponents/JustOneHeavyVechileOnScene.h"
#include "opponents/trafficCar.h"
#include "platform/ui/button.h"
#include "missions/GamePlayController.h"
#include "race_scene_fixture.h"
#include "riding/playerBIKEControl.h"

namespace nb::content {
namespace {

// A vehicle's identity across frames (its handle's slot and generation: an address may be reused).
uint64_t id(const trafficCar& c) { return (static_cast<uint64_t>(c.handleSlot()) << 32) | c.handleGeneration(); }

struct CityTrafficTest : test::RaceSceneTest {
  GamePlayController* gpc = nullptr;

  // The city race, started by its button, with stand-in enemies that only stand on the road: the
  // bike rides straight between the lanes, so nothing but traffic is on the move.
  void start() {
    ASSERT_TRUE(world.loadScene(kCityGameplayScene));
    frames(1);
    gpc = GamePlayController::instance.get();
    ASSERT_NE(gpc, nullptr);
    Template standIn = [](Object& o) {
      o.name = "EnemyStandIn";
      o.tag = "EnemyBiker";
    };
    gpc->trafficBikerEnemy = {standIn, standIn};
    Object* button = world.find("OnGameStart");
    ASSERT_NE(button, nullptr);
    button->get<Button>()->click();
  }
};

TEST_F(CityTrafficTest, TrafficDrivesIsLeftBehindAndNeverShowsTwoHeavyVehicles) {
  start();
  std::map<uint64_t, float> lastZ;  // vehicles alive after the last frame
  std::map<uint64_t, Handle<trafficCar>> alive;
  size_t seen = 0, removed = 0, spinning = 0;
  const float dt = 1.0f / 60.0f;
  for (int f = 0; f < 60 * 60 && !GamePlayController::isGameEnded; ++f) {
    std::map<uint64_t, Quat> wheel;
    for (auto& [key, car] : alive)
      if (car && !car->wheelObjs.empty() && car->wheelObjs[0]) wheel[key] = car->wheelObjs[0]->localRotation();
    world.frame(dt);
    std::vector<trafficCar*> cars;
    size_t heavy = 0;
    for (Object* r : world.roots())  // spawned vehicles are roots
      if (trafficCar* c = r->get<trafficCar>()) {
        cars.push_back(c);
        if (r->get<JustOneHeavyVechileOnScene>()) ++heavy;
      }
    ASSERT_LE(heavy, 1u) << "two heavy vehicles at frame " << f;
    const float playerZ = playerBIKEControl::thisPosition.z;
    std::map<uint64_t, float> now;
    alive.clear();
    for (trafficCar* c : cars) {
      const float cz = c->object().position().z;
      const uint64_t key = id(*c);
      now[key] = cz;
      alive[key] = c;
      auto it = lastZ.find(key);
      if (it == lastZ.end()) {
        ++seen;
        EXPECT_GT(cz, playerZ + 400.0f) << "spawned ahead";
        continue;
      }
      EXPECT_NEAR(cz - it->second, c->speed * dt, 1e-3f) << "drives at its own speed";
      if (wheel.count(key) && wheel[key] != c->wheelObjs[0]->localRotation()) ++spinning;
      // Left behind, a vehicle goes 1 s after leaving the camera's view: never far behind.
      EXPECT_GT(cz, playerZ - 250.0f) << c->object().name << " was not removed";
    }
    for (auto& [key, z] : lastZ)
      if (!now.count(key)) ++removed;
    lastZ.swap(now);
  }
  EXPECT_FALSE(GamePlayController::isGameEnded) << "the bike between the lanes rode on";
  EXPECT_GE(seen, 8u);
  EXPECT_GE(removed, 5u);
  EXPECT_GT(spinning, 100u);

  // The rider is marked dead: all traffic stands still from that frame on.
  ASSERT_FALSE(lastZ.empty());
  playerBIKEControl::IsBikerDead = true;
  std::vector<trafficCar*> cars;
  world.findComponents(cars);
  std::vector<std::pair<Handle<trafficCar>, Vec3>> at;
  for (trafficCar* c : cars) at.emplace_back(c, c->object().position());
  for (int f = 0; f < 30; ++f) {
    frames(1);
    for (auto& [c, p] : at) {
      if (!c) continue;  // removed by a delay that was already running
      EXPECT_EQ(c->object().position(), p) << c->object().name << " moved " << f + 1 << " frames on";
    }
  }
}

}  // namespace
}  // namespace nb::content
