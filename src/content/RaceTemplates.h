#pragma once
// The race's spawnable templates: traffic vehicles, enemy bikers, coin sets and power-ups, and the
// lateral positions they are placed at. Both race drivers (the race controller and the in-race
// manager) take their arrays from here.
//
// Heights: the bikes ride with their origin at y = 3.05 (the road surface, kRoadSurfaceY); the
// spawning rules place traffic at 4.2, coin sets at 3, power-ups at 5 and enemies at 0 (their own
// riding step lifts them to 3.05), so each template sets its model below or above its root to
// stand on, or float over, the road.
//
// Each array is built once, when a scene is built: the meshes and materials are made then and
// shared by every spawn, so a spawn during the race only makes objects.
#include <vector>

#include "content/meshes.h"
#include "platform/core/world.h"

namespace nb::content {

// The road surface, where the bikes' origin rides.
inline constexpr float kRoadSurfaceY = 3.05f;

// Traffic: 11 templates, tagged "trafficCar", one vehicle type each at indices 1..10; index 0 is a
// sedan that is never spawned (the spawning draws 1..10). Each root carries the model's renderer,
// the solid box and trafficCar with the type's speed and spinning hub caps (children "Wheel1"...);
// the heavy ones (bus, truck, tanker) also carry JustOneHeavyVechileOnScene.
inline constexpr const char* kTrafficTag = "trafficCar";
struct TrafficSpec {
  VehicleType type;
  // Forward speed in world units a second: well below the slowest bike's 50, so the player closes
  // on traffic spawned 420 units ahead in about 15 s, and the fast ones stay a while in view.
  float speed;
  // trafficCar's wheelTurnSpeed: the hubs turn twice this many degrees a second, 9 to 17 degrees a
  // frame at 60 fps, well under the 60 at which three spokes would seem to stand or run back.
  float wheelTurnSpeed;
  bool heavy;  // at most one heavy vehicle on the road at a time
};
extern const TrafficSpec kTrafficSpecs[11];
std::vector<Template> trafficTemplates();

// Where a traffic vehicle's wheels are: tyre radius, the body's half width, and the axles' z.
struct TrafficWheels {
  float radius;
  float halfWidth;
  std::vector<float> z;
};
TrafficWheels trafficWheels(VehicleType t);

// The materials the spawnable templates draw with (traffic, enemy bikers, coins, power-ups, then
// the enemy riders' skins and glow): one set for the whole run, shared by every template made, so
// the road loop's bend reaches everything spawned (the race scenes list them in
// LoopManager.otherMaterials).
const std::vector<MaterialPtr>& spawnMaterials();

// Enemy bikers: 2 templates, tagged "EnemyBiker", each a physics body, a solid box and the rider
// that RiderTemplates builds: the animated rider model "Tallguy-on-honda-cbr_animated-FBX" with the
// bike, the attack volume (EnemyHitToPlayer), and BIKE_AI, EnemyHealth and MotorAnimation_AI, with a
// random skin pair of three.
inline constexpr const char* kEnemyTag = "EnemyBiker";
std::vector<Template> enemyBikerTemplates();

// Coin sets: rows and patterns of coins tagged "coin", each coin with a pick-up trigger box.
// The spawning draws 0..(count - 2), so the array ends with one extra set that never appears.
inline constexpr const char* kCoinTag = "coin";
std::vector<Template> coinSetTemplates();

// Power-ups: "Magnet" and "InstantNitrous", trigger boxes hovering over the road; the array ends
// with an extra entry that never appears (the draw is 0..(count - 2)).
std::vector<Template> powerupTemplates();

// Lateral (x) positions: the last entry of each is never drawn, so it repeats a usable one.
std::vector<float> trafficLanePositions();  // traffic: the four lane centres
std::vector<float> enemyLanePositions();    // enemy bikers

}  // namespace nb::content
