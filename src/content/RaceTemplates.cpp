#include "content/RaceTemplates.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "content/HudTemplates.h"
#include "content/RiderTemplates.h"
#include "content/mesh_parts.h"
#include "opponents/JustOneHeavyVechileOnScene.h"
#include "opponents/trafficCar.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "race/Destroyer.h"
#include "riding/coinControl.h"

namespace nb::content {

namespace {

// Traffic stands on the road: its root is placed 1.15 above the bikes' origin.
constexpr float kTrafficModelY = kRoadSurfaceY - 4.2f;
// Coin sets are placed at 3: coins float at the height of the rider's hips.
constexpr float kCoinHeightOverSet = 1.0f;
// Power-ups are placed at 5: their model hangs 1.2 lower, a little above a coin.
constexpr float kPowerupModelY = -1.2f;
constexpr float kPowerupModelScale = 2.0f;  // a 0.7-unit magnet is hard to see at riding speed
// Pick-up boxes: a little larger than the model, so a bike brushing it collects it.
constexpr Vec3 kCoinTriggerSize{1.6f, 2.0f, 1.6f};
constexpr Vec3 kPowerupTriggerSize{2.4f, 3.0f, 2.4f};
// The enemy's body box: a bike and rider, about 0.9 wide, 1.9 tall, 2.2 long.
constexpr Vec3 kBikerBoxSize{0.9f, 1.9f, 2.2f};
constexpr float kCoinSpacing = 5.0f;  // along the road, between coins of a set
// Traffic hub caps stand this far out of the body's side, over the tyre the model bakes in.
constexpr float kHubOut = 0.03f;
enum { kTrafficMaterial = 0, kEnemyMaterial = 1, kCoinMaterial = 2, kPowerupMaterial = 3 };

// A copy of a mesh with every vertex moved by `by`.
MeshPtr shiftedMesh(const MeshPtr& m, const Vec3& by) {
  auto out = std::make_shared<Mesh>(*m);
  out->translate(by);
  return out;
}

// A traffic wheel's hub cap, facing x: a steel disc with three spokes, so its turning shows.
MeshPtr wheelHub(float tyreRadius) {
  MeshBuilder b("WheelHub");
  const float r = tyreRadius * 0.62f;
  b.cylinder(Vec3(0.0f), r, 0.04f, 10, 0, Vec4(0.62f, 0.63f, 0.67f, 1.0f), Vec4(0.72f, 0.73f, 0.77f, 1.0f));
  for (int i = 0; i < 3; ++i) {
    b.setTransform(glm::rotate(Mat4(1.0f), 60.0f * static_cast<float>(i) * kDeg2Rad, Vec3(1, 0, 0)));
    b.box(Vec3(0.0f), Vec3(0.06f, 0.05f, r * 2.0f), Vec4(0.2f, 0.2f, 0.22f, 1.0f));
  }
  return b.build();
}

// What a race leaves behind goes once it is out of view: a renderer on the root of a group (a coin
// set, a power-up) whose mesh is only the box around the group's visible parts, so the group is
// told it left the view when the last of it has, and a Destroyer that removes it then. The
// renderer draws nothing; it has the parts' material, so it bends as they do.
void addLeftBehindVolume(Object& root, const Bounds& parts, const MaterialPtr& mat) {
  auto volume = std::make_shared<Mesh>();
  volume->name = root.name + "Volume";
  volume->setBoundsOnly(parts);
  addRenderer(root, volume, mat);
  root.add<Destroyer>();
}

// `local` moved by `at` and scaled by `scale`.
Bounds placedBounds(const Bounds& local, const Vec3& at, float scale = 1.0f) {
  return Bounds{at + local.min * scale, at + local.max * scale};
}

BoxCollider& addBox(Object& o, const Vec3& center, const Vec3& size, bool trigger) {
  auto& box = o.add<BoxCollider>();
  box.center = center;
  box.size = size;
  box.isTrigger = trigger;
  return box;
}

// The riders of the road: a dark rival on a green bike and a red one on a black bike (their skins
// are in RiderTemplates).
const char* const kEnemyNames[2] = {"EnemyBiker1", "EnemyBiker2"};

// A coin set: offsets of its coins from the set's origin, x across and z along the road.
struct CoinPattern {
  const char* name;
  std::vector<Vec2> coins;
};

std::vector<CoinPattern> coinPatterns() {
  std::vector<CoinPattern> p;
  {  // a straight line of six
    CoinPattern c{"CoinLine", {}};
    for (int i = 0; i < 6; ++i) c.coins.push_back({0.0f, kCoinSpacing * static_cast<float>(i)});
    p.push_back(std::move(c));
  }
  {  // a diagonal of six, crossing a lane and a half
    CoinPattern c{"CoinDiagonal", {}};
    for (int i = 0; i < 6; ++i) c.coins.push_back({-2.5f + 1.0f * static_cast<float>(i), kCoinSpacing * static_cast<float>(i)});
    p.push_back(std::move(c));
  }
  {  // a wave of ten, swinging across two lanes
    CoinPattern c{"CoinWave", {}};
    for (int i = 0; i < 10; ++i)
      c.coins.push_back({2.5f * std::sin(static_cast<float>(i) * 0.7f), kCoinSpacing * static_cast<float>(i)});
    p.push_back(std::move(c));
  }
  {  // two parallel rows of four
    CoinPattern c{"CoinDoubleLine", {}};
    for (int i = 0; i < 4; ++i)
      for (float x : {-1.6f, 1.6f}) c.coins.push_back({x, kCoinSpacing * static_cast<float>(i)});
    p.push_back(std::move(c));
  }
  return p;
}

}  // namespace

const TrafficSpec kTrafficSpecs[11] = {
    // index 0 is never spawned
    {VehicleType::Sedan, 22.0f, 400.0f, false},
    {VehicleType::Sedan, 22.0f, 400.0f, false},
    {VehicleType::Hatchback, 20.0f, 420.0f, false},
    {VehicleType::Taxi, 21.0f, 400.0f, false},
    {VehicleType::Police, 26.0f, 460.0f, false},
    {VehicleType::Van, 18.0f, 360.0f, false},
    {VehicleType::Pickup, 19.0f, 360.0f, false},
    {VehicleType::Bus, 14.0f, 280.0f, true},
    {VehicleType::Truck, 15.0f, 280.0f, true},
    {VehicleType::Tanker, 14.0f, 280.0f, true},
    {VehicleType::SportsCar, 28.0f, 520.0f, false},
};

TrafficWheels trafficWheels(VehicleType t) {
  const Vec3 sz = vehicleSize(t);  // length, width, height
  const float zf = sz.x * 0.5f, hw = sz.y * 0.5f;
  // The cars' wheels sit a fifth of the length in from each end; the others where their models
  // put them.
  auto car = [&](float r) { return TrafficWheels{r, hw, {zf - sz.x * 0.2f, -zf + sz.x * 0.2f}}; };
  switch (t) {
    case VehicleType::Sedan: return car(0.34f);
    case VehicleType::Hatchback: return car(0.32f);
    case VehicleType::Taxi: return car(0.34f);
    case VehicleType::Police: return car(0.35f);
    case VehicleType::SportsCar: return car(0.33f);
    case VehicleType::Van: return {0.36f, hw, {zf - 1.0f, -zf + 0.9f}};
    case VehicleType::Pickup: return {0.4f, hw, {zf - 1.0f, -zf + 1.0f}};
    case VehicleType::Bus: return {0.5f, hw, {zf - 2.0f, -zf + 2.6f}};
    case VehicleType::Truck: return {0.5f, hw, {zf - 1.2f, -zf + 2.2f, -zf + 0.9f}};
    case VehicleType::Tanker: return {0.5f, hw, {zf - 1.2f, -zf + 2.0f, -zf + 0.8f}};
    default: return car(0.34f);
  }
}

const std::vector<MaterialPtr>& spawnMaterials() {
  static const std::vector<MaterialPtr> mats = [] {
    std::vector<MaterialPtr> m{vertexColorMaterial("Traffic"), vertexColorMaterial("EnemyBiker"),
                               vertexColorMaterial("Coin"), vertexColorMaterial("PowerUp")};
    // The enemy riders' skins and nitrous glow, after the four above.
    for (const MaterialPtr& e : enemyRiderMaterials()) m.push_back(e);
    return m;
  }();
  return mats;
}

std::vector<Template> trafficTemplates() {
  const MaterialPtr& mat = spawnMaterials()[kTrafficMaterial];
  auto hub = std::make_shared<std::array<MeshPtr, 2>>();  // by wheel size: cars, heavy vehicles
  (*hub)[0] = wheelHub(0.34f);
  (*hub)[1] = wheelHub(0.5f);
  std::vector<Template> out;
  for (const TrafficSpec& traffic : kTrafficSpecs) {
    // The renderer sits on the root, so the root's behaviour hears when the vehicle leaves the
    // view: the model is moved down to the road in the mesh itself.
    MeshPtr mesh = shiftedMesh(vehicle(traffic.type, vehicleDefaultPaint(traffic.type)), Vec3(0.0f, kTrafficModelY, 0.0f));
    const Vec3 sz = vehicleSize(traffic.type);  // length, width, height
    const TrafficWheels wheels = trafficWheels(traffic.type);
    MeshPtr hubMesh = (*hub)[wheels.radius >= 0.45f ? 1 : 0];
    out.push_back([mesh, hubMesh, mat, traffic, sz, wheels](Object& root) {
      root.name = vehicleName(traffic.type);
      root.tag = kTrafficTag;
      addRenderer(root, mesh, mat);
      addBox(root, Vec3(0.0f, kTrafficModelY + sz.z * 0.5f, 0.0f), Vec3(sz.y, sz.z, sz.x), false);
      auto& car = root.add<trafficCar>();
      car.speed = traffic.speed;
      car.wheelTurnSpeed = traffic.wheelTurnSpeed;
      // Hub caps just outside the tyres the model bakes in: they turn, so the wheels read as rolling.
      int n = 0;
      for (float z : wheels.z)
        for (float side : {-1.0f, 1.0f}) {
          Object& w = addMesh(root, "Wheel", hubMesh, mat,
                               Vec3(side * (wheels.halfWidth + kHubOut), kTrafficModelY + wheels.radius, z)).object();
          w.name = "Wheel" + std::to_string(++n);
          car.wheelObjs.push_back(w);
        }
      if (traffic.heavy) root.add<JustOneHeavyVechileOnScene>();
      addCloseCallZones(root);  // riding a long way beside it pays a close call
    });
  }
  return out;
}

std::vector<Template> enemyBikerTemplates() {
  const MaterialPtr& mat = spawnMaterials()[kEnemyMaterial];
  std::vector<Template> out;
  for (int kind = 0; kind < 2; ++kind) {
    std::shared_ptr<const EnemyBikerArt> art = enemyBikerArt(kind, mat);
    const char* name = kEnemyNames[kind];
    out.push_back([art, name](Object& root) {
      root.name = name;
      root.tag = kEnemyTag;
      auto& body = root.add<Rigidbody>();
      body.constraints = Freeze::PositionY | Freeze::Rotation;  // BIKE_AI holds the height and turns it
      addBox(root, Vec3(0.0f, kBikerBoxSize.y * 0.5f, 0.0f), kBikerBoxSize, false);
      buildEnemyRider(root, *art);  // the rider model, attack volume, riding, health, animation
    });
  }
  return out;
}

std::vector<Template> coinSetTemplates() {
  MeshPtr mesh = coin();
  const MaterialPtr& mat = spawnMaterials()[kCoinMaterial];
  std::vector<Template> out;
  for (CoinPattern& pattern : coinPatterns()) {
    auto coins = std::make_shared<std::vector<Vec2>>(std::move(pattern.coins));
    const char* name = pattern.name;
    Bounds all;
    for (size_t i = 0; i < coins->size(); ++i) {
      const Vec2 at = (*coins)[i];
      const Bounds b = placedBounds(mesh->bounds(), Vec3(at.x, kCoinHeightOverSet, at.y));
      if (i == 0) all = b;
      all.include(b.min);
      all.include(b.max);
    }
    out.push_back([mesh, mat, coins, name, all](Object& root) {
      root.name = name;
      addLeftBehindVolume(root, all, mat);
      for (const Vec2& at : *coins) {
        Object& c = root.addChild("Coin");
        c.tag = kCoinTag;
        c.setLocalPosition(Vec3(at.x, kCoinHeightOverSet, at.y));
        addRenderer(c, mesh, mat);
        addBox(c, Vec3(0.0f), kCoinTriggerSize, true);
        c.add<coinControl>();
      }
    });
  }
  out.push_back(out.front());  // never drawn: the draw stops one short of the end
  return out;
}

std::vector<Template> powerupTemplates() {
  const MaterialPtr& mat = spawnMaterials()[kPowerupMaterial];
  auto makePowerup = [mat](const char* name, MeshPtr mesh) -> Template {
    const Bounds model = placedBounds(mesh->bounds(), Vec3(0.0f, kPowerupModelY, 0.0f), kPowerupModelScale);
    return [mat, name, mesh, model](Object& root) {
      root.name = name;
      addLeftBehindVolume(root, model, mat);
      Object& model = addMesh(root, "Model", mesh, mat, Vec3(0.0f, kPowerupModelY, 0.0f)).object();
      model.setLocalScale(Vec3(kPowerupModelScale));
      addBox(root, Vec3(0.0f, kPowerupModelY, 0.0f), kPowerupTriggerSize, true);
    };
  };
  std::vector<Template> out;
  out.push_back(makePowerup("Magnet", magnet()));
  out.push_back(makePowerup("InstantNitrous", nitrousBottle()));
  out.push_back(out.front());  // never drawn: the draw stops one short of the end
  return out;
}

std::vector<float> trafficLanePositions() {
  std::vector<float> x;
  for (int i = 0; i < kLaneCount; ++i) x.push_back(laneCenter(i));
  x.push_back(laneCenter(kLaneCount - 1));  // never drawn
  return x;
}

std::vector<float> enemyLanePositions() {
  // Between the lanes' centres and the road's edges, so an enemy rarely starts inside a car.
  return {-4.0f, -1.2f, 1.2f, 4.0f, 4.0f /* never drawn */};
}

}  // namespace nb::content
