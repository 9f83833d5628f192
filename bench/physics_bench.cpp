// The physics step on a road: 100, 1,000 and 10,000 moving boxes on a strip 30 units wide and 4
// units of road per box, in six lanes at their own speeds, weaving sideways so that neighbours in
// adjacent lanes sometimes touch; every third box rolled a little, as a leaning bike is. The same
// scene, moved the same way, runs through Bullet's collision world (btCollisionWorld with a
// btDbvtBroadphase: broadphase and box-box narrowphase, no solver) side by side. At the end a table
// gives the cost per body of each and the ratio ours / Bullet.
//
// Ours does more per step than Bullet's collision world: it also moves the bodies, pushes
// overlapping boxes apart and sends the contact callbacks. Figures only mean something from an
// optimised build without sanitizers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/physics.h"

#ifdef NB_HAVE_BULLET
#include <btBulletCollisionCommon.h>
#endif

namespace {

using namespace nb;

constexpr float kStep = 0.02f;
constexpr float kRoadWidth = 30.0f;
constexpr float kRoadPerBox = 4.0f;
constexpr int kLanes = 6;

struct BoxSpec {
  Vec3 position;
  Vec3 size;
  float roll;   // degrees
  float laneX;
  float speed;  // along z
  int phase;    // steps into the weave
};

// The scene: the same for both engines.
struct Road {
  std::vector<BoxSpec> boxes;
  float length;

  explicit Road(int n) : length(static_cast<float>(n) * kRoadPerBox) {
    std::mt19937 rng(1234);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const int perLane = (n + kLanes - 1) / kLanes;
    const float spacing = length / static_cast<float>(perLane);
    for (int i = 0; i < n; ++i) {
      const int lane = i % kLanes;
      const int slot = i / kLanes;
      BoxSpec b;
      b.laneX = -kRoadWidth / 2 + kRoadWidth / kLanes * (static_cast<float>(lane) + 0.5f);
      b.size = Vec3(uni(1.0f, 2.5f), uni(1.0f, 3.0f), uni(2.0f, 8.0f));
      b.position = Vec3(b.laneX, b.size.y / 2, spacing * static_cast<float>(slot) + uni(0.0f, spacing - b.size.z));
      b.roll = (i % 3 == 0) ? uni(-6.0f, 6.0f) : 0.0f;
      b.speed = 10.0f + 2.0f * static_cast<float>(lane);
      b.phase = static_cast<int>(rng() % 100);
      boxes.push_back(b);
    }
  }

  // The velocity a box is given at a step: its lane's speed, weaving 2.5 units/s left and right
  // (one second each way), drawn back towards its lane when pushed off it.
  Vec3 velocity(const BoxSpec& b, const Vec3& at, int step) const {
    const float weave = ((step + b.phase) / 50) % 2 ? 2.5f : -2.5f;
    return {weave + (b.laneX - at.x) * 0.5f, 0.0f, b.speed};
  }
};

std::map<std::string, double> g_nsPerBody;  // by "ours/N" and "bullet/N"

void record(benchmark::State& state, const char* engine, int n) {
  state.counters["per_body"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(engine);
}

void BM_OurStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Road road(n);
  World world;
  Physics physics(world);
  std::vector<Object*> objects;
  std::vector<Rigidbody*> bodies;
  for (const BoxSpec& b : road.boxes) {
    Object& o = world.create("trafficCar");
    o.setPosition(b.position);
    o.setRotation(euler(0, 0, b.roll));
    o.add<BoxCollider>().size = b.size;
    bodies.push_back(&o.add<Rigidbody>());
    objects.push_back(&o);
  }
  int step = 0;
  auto one = [&] {
    for (size_t i = 0; i < objects.size(); ++i) {
      Vec3 p = objects[i]->localPosition();
      if (p.z > road.length) {
        p.z -= road.length;
        objects[i]->setLocalPosition(p);
      }
      bodies[i]->setVelocity(road.velocity(road.boxes[i], p, step));
    }
    physics.physicsStep(world, kStep);
    ++step;
  };
  for (int i = 0; i < 50; ++i) one();
  double pairs = 0;
  for (auto _ : state) {
    one();
    pairs += static_cast<double>(physics.pairCount());
  }
  record(state, "ours", n);
  state.counters["pairs"] = benchmark::Counter(pairs, benchmark::Counter::kAvgIterations);
}

#ifdef NB_HAVE_BULLET
void BM_BulletStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Road road(n);
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btCollisionWorld world(&dispatcher, &broadphase, &config);
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<Vec3> positions;
  for (const BoxSpec& b : road.boxes) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x / 2, b.size.y / 2, b.size.z / 2)));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(b.position.x, b.position.y, b.position.z));
    t.setRotation(btQuaternion(btVector3(0, 0, 1), b.roll * kDeg2Rad));
    o->setWorldTransform(t);
    world.addCollisionObject(o.get());
    objects.push_back(std::move(o));
    positions.push_back(b.position);
  }
  int step = 0;
  auto one = [&] {
    for (size_t i = 0; i < objects.size(); ++i) {
      Vec3& p = positions[i];
      if (p.z > road.length) p.z -= road.length;
      p += road.velocity(road.boxes[i], p, step) * kStep;
      objects[i]->getWorldTransform().setOrigin(btVector3(p.x, p.y, p.z));
    }
    world.performDiscreteCollisionDetection();
    ++step;
  };
  for (int i = 0; i < 50; ++i) one();
  double pairs = 0;
  for (auto _ : state) {
    one();
    int touching = 0;
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
      touching += dispatcher.getManifoldByIndexInternal(m)->getNumContacts() > 0 ? 1 : 0;
    pairs += touching;
  }
  record(state, "bullet", n);
  state.counters["pairs"] = benchmark::Counter(pairs, benchmark::Counter::kAvgIterations);
  for (auto& o : objects) world.removeCollisionObject(o.get());
}
#endif

BENCHMARK(BM_OurStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
#ifdef NB_HAVE_BULLET
BENCHMARK(BM_BulletStep)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
#endif

// Keeps each run's time per body so the table at the end can set them side by side.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      const std::string name = r.benchmark_name();  // "BM_OurStep/100"
      const auto slash = name.find('/');
      const std::string engine = name.rfind("BM_OurStep", 0) == 0 ? "ours" : "bullet";
      const int n = std::stoi(name.substr(slash + 1));
      const double ns = r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations) / n;
      g_nsPerBody[engine + "/" + std::to_string(n)] = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\n%8s %16s %16s %12s\n", "boxes", "ours ns/body", "bullet ns/body", "ours/bullet");
  for (int n : {100, 1000, 10000}) {
    const auto o = g_nsPerBody.find("ours/" + std::to_string(n));
    const auto b = g_nsPerBody.find("bullet/" + std::to_string(n));
    if (o == g_nsPerBody.end()) continue;
    if (b == g_nsPerBody.end()) {
      std::printf("%8d %16.1f %16s %12s\n", n, o->second, "-", "-");
      continue;
    }
    std::printf("%8d %16.1f %16.1f %12.2f\n", n, o->second, b->second, o->second / b->second);
  }
  return 0;
}
