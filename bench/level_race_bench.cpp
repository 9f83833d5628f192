// A whole level race as the load: the autopilot rides level 12 headless (8 enemies at the start,
// the full spawning of traffic, enemies, coins and power-ups) at 1/60 s a frame, and every frame
// from the target page's close to the result page is timed on the wall clock. Prints how many
// seconds of race one wall second simulates, the frame cost (median, 99th percentile, worst), the
// process's peak memory, and how the race went. Then, beside it, the menu's backdrop race
// ("MenuAttract", which runs behind every visit to the main menu): its frame cost (median, 99th
// percentile, worst) and heap allocations per frame once it has run for a minute. Build it
// optimised (CMAKE_BUILD_TYPE=Release, NB_SANITIZE off) for figures worth comparing.
//
//   level_race_bench [--level N] [--seed S] [--runs R] [--attract-seconds S] [--data FILE]
//
// --data writes the figures of all runs as "name value" lines (scripts/bench.sh reads them).
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string_view>
#include <vector>

#include "app/AutoRace.h"
#include "content/MenuAttractRace.h"
#include "content/scenes.h"
#include "percentile.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/state.h"
#include "platform/core/world.h"
#include "platform/headless/headless.h"
#include "platform/prefs/prefs.h"

namespace {
std::atomic<long> g_allocs{0};
}  // namespace

// Counting replacements of the global allocator; GCC cannot see that they pair up malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {


// Timers around the frame's phases: one system before every other, one after, so each of the
// frame's steps (world.h) falls between two of their hooks.
struct Phases {
  using Clock = std::chrono::steady_clock;
  enum Mark { Start, Input, Physics, Hooks, Animate, AfterFrame, Visibility, Flush, End, kMarks };
  Clock::time_point at[kMarks];
  long allocsAt[kMarks] = {};
  double sum[kMarks] = {};
  long allocs[kMarks] = {};
  uint64_t frames = 0;
  void mark(Mark m) {
    at[m] = Clock::now();
    allocsAt[m] = g_allocs.load(std::memory_order_relaxed);
  }
  void close() {
    for (int i = Input; i < kMarks; ++i) {
      sum[i] += std::chrono::duration<double>(at[i] - at[i - 1]).count();
      allocs[i] += allocsAt[i] - allocsAt[i - 1];
    }
    ++frames;
  }
};

struct Head final : nb::System {
  Phases* p;
  explicit Head(Phases* ph) : p(ph) {}
  void pollInput(nb::World&) override { p->mark(Phases::Start); }
  void animate(nb::World&) override { p->mark(Phases::Hooks); }
  void visibility(nb::World&) override { p->mark(Phases::AfterFrame); }
  void endFrame(nb::World&) override { p->mark(Phases::Flush); }
};

struct Tail final : nb::System {
  Phases* p;
  explicit Tail(Phases* ph) : p(ph) {}
  void pollInput(nb::World&) override {
    p->mark(Phases::Input);
    p->at[Phases::Physics] = p->at[Phases::Input];  // a frame with no physics step
    p->allocsAt[Phases::Physics] = p->allocsAt[Phases::Input];
  }
  void physicsStep(nb::World&, float) override { p->mark(Phases::Physics); }
  void animate(nb::World&) override { p->mark(Phases::Animate); }
  void visibility(nb::World&) override { p->mark(Phases::Visibility); }
  void endFrame(nb::World&) override {
    p->mark(Phases::End);
    p->close();
  }
};

// The menu's backdrop race from a fresh process state: a minute to settle (the first enemies,
// coin sets and power-ups are out, and what is passed starts going), then `seconds` of frames timed.
void attractRace(double seconds, unsigned long long seed) {
  nb::Prefs::close();
  nb::StateRegistry::resetAll();
  nb::Random::seed(seed);
  nb::Log::setEcho(false);
  constexpr float kDt = 1.0f / 60.0f;
  nb::World world;
  nb::registerScenes(world);
  nb::HeadlessLoop loop(world, kDt);
  if (!loop.buildStartScene(nb::content::kMenuAttractScene)) return;
  loop.run(60 * 60);
  const uint64_t frames = static_cast<uint64_t>(seconds / static_cast<double>(kDt) + 0.5);
  std::vector<double> times;
  times.reserve(frames);
  long allocs = 0;
  uint64_t allocatingFrames = 0;
  size_t objects = 0;
  for (uint64_t f = 0; f < frames; ++f) {
    const long a0 = g_allocs.load(std::memory_order_relaxed);
    const auto t0 = std::chrono::steady_clock::now();
    loop.frame();
    const auto t1 = std::chrono::steady_clock::now();
    const long a = g_allocs.load(std::memory_order_relaxed) - a0;
    allocs += a;
    allocatingFrames += a > 0 ? 1 : 0;
    times.push_back(std::chrono::duration<double>(t1 - t0).count());
    objects = std::max(objects, world.objectCount());
  }
  std::printf("menu backdrop race (MenuAttract), 1/60 s frames, %.0f s after its first minute\n", seconds);
  std::printf("  frame median %.2f us, p99 %.2f us, worst %.2f us; %.2f allocations per frame (%llu of %llu frames "
              "allocate: the spawns); at most %zu objects\n",
              percentile(times, 0.5) * 1e6, percentile(times, 0.99) * 1e6, percentile(times, 1.0) * 1e6,
              static_cast<double>(allocs) / static_cast<double>(frames), static_cast<unsigned long long>(allocatingFrames),
              static_cast<unsigned long long>(frames), objects);
  world.clear();
}

double peakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // Linux reports kilobytes
}

}  // namespace

int main(int argc, char** argv) {
  int level = 12, runs = 3;
  double attractSeconds = 300.0;
  unsigned long long seed = 1;
  const char* data = nullptr;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view a = argv[i];
    if (a == "--level") level = std::atoi(argv[i + 1]);
    else if (a == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--data") data = argv[i + 1];
    else if (a == "--attract-seconds") attractSeconds = std::max(1.0, std::atof(argv[i + 1]));
  }
  std::printf("level %d race, autopilot, 1/60 s frames, from the target page to the result page\n", level);
  std::printf("run  seed  end         frames  race s  wall s  sim s/wall s  median us  p99 us  worst us  takedowns  position\n");
  std::vector<double> all;
  double frames = 0.0, wall = 0.0, build = 0.0;
  for (int k = 0; k < runs; ++k) {
    nb::AutoRaceSetup setup;
    setup.level = level;
    setup.seed = seed + static_cast<unsigned long long>(k);
    setup.timeFrames = true;
    const nb::AutoRaceResult r = nb::runAutoRace(setup);
    const double simulated = static_cast<double>(r.frames) * static_cast<double>(setup.dt);
    std::printf("%3d  %4llu  %-10s %7llu  %6.1f  %6.3f  %12.0f  %9.2f  %6.2f  %8.2f  %9d  %8d\n", k + 1,
                static_cast<unsigned long long>(setup.seed), nb::endName(r.end), static_cast<unsigned long long>(r.frames),
                simulated, r.wallSeconds, r.wallSeconds > 0.0 ? simulated / r.wallSeconds : 0.0,
                percentile(r.frameSeconds, 0.5) * 1e6, percentile(r.frameSeconds, 0.99) * 1e6,
                percentile(r.frameSeconds, 1.0) * 1e6, r.takedowns, r.position);
    std::printf("     at most %zu objects and %zu renderers tested in a frame; the scene built in %.1f ms\n", r.peakObjects,
                r.peakRenderers, r.buildSeconds * 1e3);
    all.insert(all.end(), r.frameSeconds.begin(), r.frameSeconds.end());
    frames += static_cast<double>(r.frames);
    wall += r.wallSeconds;
    if (k == 0) build = r.buildSeconds;  // the first build makes the meshes; later ones reuse them
  }
  const double median = percentile(all, 0.5), p99 = percentile(all, 0.99);
  std::printf("all runs: %.0f simulated seconds per wall second (goal 2000), frame median %.2f us, p99 %.2f us "
              "(%.1fx the median, goal at most 3x), peak memory %.1f MB (goal 32)\n",
              wall > 0.0 ? frames / 60.0 / wall : 0.0, median * 1e6, p99 * 1e6, median > 0.0 ? p99 / median : 0.0,
              peakMegabytes());
  if (std::FILE* out = data ? std::fopen(data, "w") : nullptr) {
    std::fprintf(out, "sim_per_wall %.0f\nmedian_us %.2f\np99_us %.2f\np99_over_median %.2f\npeak_mb %.1f\nbuild_ms %.1f\n",
                 wall > 0.0 ? frames / 60.0 / wall : 0.0, median * 1e6, p99 * 1e6, median > 0.0 ? p99 / median : 0.0,
                 peakMegabytes(), build * 1e3);
    std::fclose(out);
  }

  // What costs most: the same race once more, with the phases timed.
  Phases phases;
  Head head(&phases);
  Tail tail(&phases);
  nb::AutoRaceSetup setup;
  setup.level = level;
  setup.seed = seed;
  setup.first = &head;
  setup.last = &tail;
  nb::runAutoRace(setup);
  const char* names[Phases::kMarks] = {"",
                                       "input and the UI's pointer test (layout)",
                                       "physics steps (with their hooks and the start hooks)",
                                       "start and per-frame hooks, the scheduler",
                                       "tweens and clip animation",
                                       "after-frame hooks",
                                       "visibility: UI layout, renderers leaving the view",
                                       "draw, deferred destroys and scene loads",
                                       "end of frame: the autopilot, the store"};
  double total = 0.0;
  for (int i = Phases::Input; i < Phases::kMarks; ++i) total += phases.sum[i];
  const double n = static_cast<double>(phases.frames);
  std::printf("where a frame goes (%llu frames of the whole run, timers included: %.2f us a frame)\n",
              static_cast<unsigned long long>(phases.frames), total / n * 1e6);
  std::printf("  us/frame  share  allocations/frame\n");
  for (int i = Phases::Input; i < Phases::kMarks; ++i)
    std::printf("  %8.2f  %4.1f%%  %8.2f  %s\n", phases.sum[i] / n * 1e6, 100.0 * phases.sum[i] / total,
                static_cast<double>(phases.allocs[i]) / n, names[i]);
  attractRace(attractSeconds, seed);
  return 0;
}
