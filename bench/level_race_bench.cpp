// A whole level race as the load: the autopilot rides level 12 headless (8 enemies at the start,
// the full spawning of traffic, enemies, coins and power-ups) at 1/60 s a frame, and every frame
// from the target page's close to the result page is timed on the wall clock. Prints how many
// seconds of race one wall second simulates, the frame cost (median, 99th percentile, worst), the
// process's peak memory, and how the race went. Build it optimised (CMAKE_BUILD_TYPE=Release,
// NB_SANITIZE off) for figures worth comparing.
//
//   level_race_bench [--level N] [--seed S] [--runs R]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/AutoRace.h"

namespace {

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

double peakMegabytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // Linux reports kilobytes
}

}  // namespace

int main(int argc, char** argv) {
  int level = 12, runs = 3;
  unsigned long long seed = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view a = argv[i];
    if (a == "--level") level = std::atoi(argv[i + 1]);
    else if (a == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (a == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
  }
  std::printf("level %d race, autopilot, 1/60 s frames, from the target page to the result page\n", level);
  std::printf("run  seed  end         frames  race s  wall s  sim s/wall s  median us  p99 us  worst us  takedowns  position\n");
  std::vector<double> all;
  double frames = 0.0, wall = 0.0;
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
    std::printf("     at most %zu objects and %zu renderers in a frame\n", r.peakObjects, r.peakRenderers);
    all.insert(all.end(), r.frameSeconds.begin(), r.frameSeconds.end());
    frames += static_cast<double>(r.frames);
    wall += r.wallSeconds;
  }
  std::printf("all runs: %.0f simulated seconds per wall second (goal 2000), frame median %.2f us, p99 %.2f us, "
              "peak memory %.1f MB (goal under 64)\n",
              wall > 0.0 ? frames / 60.0 / wall : 0.0, percentile(all, 0.5) * 1e6, percentile(all, 0.99) * 1e6,
              peakMegabytes());
  return 0;
}
