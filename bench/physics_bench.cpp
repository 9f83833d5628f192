// The physics step in two scenes, side by side with Bullet's collision world (btCollisionWorld
// with a btDbvtBroadphase: broadphase and box-box narrowphase, no solver):
//   strip    100, 1,000 and 10,000 moving boxes on a road 30 units wide and 4 units of road per
//            box, in six lanes at their own speeds, weaving sideways so that neighbours in adjacent
//            lanes sometimes touch; every third box rolled a little, as a leaning bike is;
//   cluster  the same numbers of boxes packed in a cube, about one box per 6 cubic units, each
//            drifting around its home in a direction that changes every second, so that most
//            boxes touch a neighbour or two at any time: the broadphase's worst case.
// The same scene, moved the same way, goes through both engines for the same number of steps
// (after 50 steps of warming up), so both see the same stretch of the scene. At the end a table
// gives the cost per body of each, the ratio ours / Bullet, the touching pairs per step and our
// cost per touching pair: in the cluster a body deep inside has more neighbours than one near the
// surface, so pairs per body grow with the cluster, and the cost per pair shows what the engine
// adds beyond that growth.
//
// Ours does more per step than Bullet's collision world: it also moves the bodies, pushes
// overlapping boxes apart and sends the contact callbacks. Figures only mean something from an
// optimised build without sanitizers.
//
//   physics_bench [benchmark flags] [--data FILE]   --data writes the table for plotting
#include <benchmark/benchmark.h>

#include <cmath>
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

// A scene: its boxes where they start, the velocity each is given at a step, and the length after
// which a box that has gone past the end starts again at the beginning (0: never).
struct Scene {
  std::vector<BoxSpec> boxes;
  float length = 0.0f;
  virtual ~Scene() = default;
  virtual Vec3 velocity(const BoxSpec& b, const Vec3& at, int step) const = 0;
};

// The road: the same for both engines.
struct Road final : Scene {
  explicit Road(int n) {
    length = static_cast<float>(n) * kRoadPerBox;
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

  // Its lane's speed, weaving 2.5 units/s left and right (one second each way), drawn back
  // towards its lane when pushed off it.
  Vec3 velocity(const BoxSpec& b, const Vec3& at, int step) const override {
    const float weave = ((step + b.phase) / 50) % 2 ? 2.5f : -2.5f;
    return {weave + (b.laneX - at.x) * 0.5f, 0.0f, b.speed};
  }
};

// The cluster: boxes 1 to 2 units a side, their homes at random in a cube of n x 6 cubic units.
struct Cluster final : Scene {
  std::vector<Vec3> homes, drift;  // drift: 8 directions a box picks among
  explicit Cluster(int n) {
    std::mt19937 rng(4321);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    const float side = std::cbrt(static_cast<float>(n) * 6.0f);
    for (int i = 0; i < n; ++i) {
      BoxSpec b;
      b.size = Vec3(uni(1.0f, 2.0f), uni(1.0f, 2.0f), uni(1.0f, 2.0f));
      b.position = Vec3(uni(0.0f, side), uni(0.0f, side), uni(0.0f, side));
      b.roll = (i % 3 == 0) ? uni(-30.0f, 30.0f) : 0.0f;
      b.laneX = 0.0f;
      b.speed = 0.0f;
      b.phase = static_cast<int>(rng() % 400);
      boxes.push_back(b);
      homes.push_back(b.position);
    }
    for (int k = 0; k < 8; ++k)
      drift.push_back(Vec3((k & 1) ? 1.5f : -1.5f, (k & 2) ? 1.5f : -1.5f, (k & 4) ? 1.5f : -1.5f));
  }

  Vec3 velocity(const BoxSpec& b, const Vec3& at, int step) const override {
    const size_t i = static_cast<size_t>(&b - boxes.data());
    const int turn = (step + b.phase) / 50;
    return drift[static_cast<size_t>(turn + b.phase) % drift.size()] + (homes[i] - at) * 0.5f;
  }
};

std::unique_ptr<Scene> makeScene(const std::string& name, int n) {
  if (name == "cluster") return std::make_unique<Cluster>(n);
  return std::make_unique<Road>(n);
}

std::map<std::string, double> g_nsPerBody;  // by "scene/engine/N"
std::map<std::string, double> g_pairs;       // touching pairs per step, by the same key

void record(benchmark::State& state, const char* engine, int n) {
  state.counters["per_body"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.SetLabel(engine);
}

void ourStep(benchmark::State& state, const std::string& scene) {
  const int n = static_cast<int>(state.range(0));
  const std::unique_ptr<Scene> sc = makeScene(scene, n);
  const Scene& road = *sc;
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
      if (road.length > 0.0f && p.z > road.length) {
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
void bulletStep(benchmark::State& state, const std::string& scene) {
  const int n = static_cast<int>(state.range(0));
  const std::unique_ptr<Scene> sc = makeScene(scene, n);
  const Scene& road = *sc;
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
      if (road.length > 0.0f && p.z > road.length) p.z -= road.length;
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

// The steps each size is timed for, the same for both engines.
int stepsFor(int n) { return n <= 100 ? 4000 : n <= 1000 ? 800 : 100; }

// Keeps each run's time per body so the table at the end can set them side by side.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration || r.iterations == 0) continue;
      const std::string name = r.benchmark_name();  // "strip/ours/100/iterations:4000"
      const auto a = name.find('/'), b = name.find('/', a + 1), c = name.find('/', b + 1);
      const int n = std::stoi(name.substr(b + 1, c - b - 1));
      const std::string key = name.substr(0, b) + "/" + std::to_string(n);
      g_nsPerBody[key] = r.real_accumulated_time * 1e9 / static_cast<double>(r.iterations) / n;
      const auto pairs = r.counters.find("pairs");
      if (pairs != r.counters.end()) g_pairs[key] = pairs->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  const char* data = nullptr;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--data") {
      data = argv[i + 1];
      for (int j = i; j + 2 < argc; ++j) argv[j] = argv[j + 2];
      argc -= 2;
      break;
    }
  const char* scenes[] = {"strip", "cluster"};
  const int sizes[] = {100, 1000, 10000};
  for (const char* scene : scenes)
    for (int n : sizes) {
      const std::string sc = scene;
      benchmark::RegisterBenchmark((sc + "/ours").c_str(), [sc](benchmark::State& st) { ourStep(st, sc); })
          ->Arg(n)->Iterations(stepsFor(n))->Unit(benchmark::kMicrosecond);
#ifdef NB_HAVE_BULLET
      benchmark::RegisterBenchmark((sc + "/bullet").c_str(), [sc](benchmark::State& st) { bulletStep(st, sc); })
          ->Arg(n)->Iterations(stepsFor(n))->Unit(benchmark::kMicrosecond);
#endif
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::FILE* out = data ? std::fopen(data, "w") : nullptr;
  if (out) std::fprintf(out, "# scene boxes ours_ns_per_body bullet_ns_per_body\n");
  for (const char* scene : scenes) {
    std::printf("\n%s: %d, %d and %d steps\n%8s %16s %16s %12s %12s %14s\n", scene, stepsFor(100), stepsFor(1000),
                stepsFor(10000), "boxes", "ours ns/body", "bullet ns/body", "ours/bullet", "pairs/step", "ours ns/pair");
    double first = 0.0, last = 0.0, firstPair = 0.0, lastPair = 0.0, firstPairs = 0.0, lastPairs = 0.0;
    for (int n : sizes) {
      const std::string k = std::string(scene) + "/ours/" + std::to_string(n);
      const std::string kb = std::string(scene) + "/bullet/" + std::to_string(n);
      const auto o = g_nsPerBody.find(k);
      if (o == g_nsPerBody.end()) continue;
      if (n == sizes[0]) first = o->second;
      last = o->second;
      const auto b = g_nsPerBody.find(kb);
      const double pairs = g_pairs.count(k) ? g_pairs[k] : 0.0;
      // Per touching pair only where there are a few per step to share the cost.
      const double perPair = pairs >= 1.0 && pairs >= 0.1 * n ? o->second * n / pairs : 0.0;
      if (n == sizes[0]) firstPair = perPair, firstPairs = pairs / n;
      lastPair = perPair, lastPairs = pairs / n;
      char perPairText[32] = "-";
      if (perPair > 0.0) std::snprintf(perPairText, sizeof perPairText, "%.1f", perPair);
      if (b == g_nsPerBody.end())
        std::printf("%8d %16.1f %16s %12s %12.0f %14s\n", n, o->second, "-", "-", pairs, perPairText);
      else
        std::printf("%8d %16.1f %16.1f %12.2f %12.0f %14s\n", n, o->second, b->second, o->second / b->second, pairs,
                    perPairText);
      if (out)
        std::fprintf(out, "%s %d %.2f %.2f\n", scene, n, o->second, b == g_nsPerBody.end() ? 0.0 : b->second);
    }
    if (first > 0.0)
      std::printf("ours per body, %d boxes against %d: %.2fx (goal at most 1.5x)\n", sizes[2], sizes[0], last / first);
    if (firstPair > 0.0 && lastPair > 0.0)
      std::printf("ours per touching pair, %d boxes against %d: %.2fx (pairs per body %.2f -> %.2f)\n", sizes[2], sizes[0],
                  lastPair / firstPair, firstPairs, lastPairs);
  }
  if (out) std::fclose(out);
  return 0;
}
