// A long race: the autopilot rides level 12 headless at 1/60 s a frame, with the race timer
// (TimerForMissionComplete) given enough more seconds that the finish shows only after ten
// minutes, by default; the rest of the race is level 12's. Every frame from the target page's
// close is timed on the wall clock, and the objects alive are counted. Prints, per race minute,
// the frame cost (median, 99th percentile), the objects and renderers at the minute's end and the
// most enemy bikers in it, then minute N against minutes 1 and 2. A race whose
// cost per frame stays flat has the last minute within a few per cent of the first; a race that
// leaves what it passed lying on the road grows minute by minute.
//
//   race_minutes_bench [--minutes M] [--level N] [--seed S] [--data FILE]
//
// --data writes the table (minute, median us, p99 us, objects, renderers) for plotting. At the
// end the root objects in the scene at the last minute's end are listed by name, the most numerous first.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/AutoRace.h"
#include "percentile.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"
#include "missions/TimerForMissionComplete.h"
#include "opponents/BIKE_AI.h"

namespace {


// Stretches the race timer once it exists, and counts what is alive at the end of every frame.
struct Census final : nb::System {
  float extraSeconds = 0.0f;
  bool stretched = false;
  std::vector<size_t> objects, renderers;
  std::map<std::string, int> roots;  // root objects by name, taken once a race minute
  std::vector<size_t> enemies;       // enemy bikers still in the scene, taken every 600 frames
  std::vector<nb::BIKE_AI*> found;
  void endFrame(nb::World& w) override {
    if (objects.size() % 3600 == 0) {
      roots.clear();
      for (const nb::Object* o : w.roots()) ++roots[o->name];
    }
    if (objects.size() % 600 == 0) {
      found.clear();
      w.findComponents(found);
      enemies.push_back(found.size());
    }
    if (!stretched)
      if (nb::TimerForMissionComplete* t = w.findComponent<nb::TimerForMissionComplete>()) {
        t->timeRemaining += extraSeconds;
        stretched = true;
      }
    objects.push_back(w.objectCount());
    const nb::RenderSystem* r = w.system<nb::RenderSystem>();
    renderers.push_back(r ? r->stats().renderers : 0);
  }
};

}  // namespace

int main(int argc, char** argv) {
  int minutes = 10, level = 12;
  unsigned long long seed = 1;
  const char* data = nullptr;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view a = argv[i];
    if (a == "--minutes") minutes = std::max(1, std::atoi(argv[i + 1]));
    else if (a == "--level") level = std::atoi(argv[i + 1]);
    else if (a == "--seed") seed = std::strtoull(argv[i + 1], nullptr, 10);
    else if (a == "--data") data = argv[i + 1];
  }
  Census census;
  nb::AutoRaceSetup setup;
  setup.level = level;
  setup.seed = seed;
  setup.timeFrames = true;
  setup.last = &census;
  census.extraSeconds = static_cast<float>(minutes * 60) - nb::TimerForMissionComplete::kRaceTime;
  setup.maxSeconds = minutes * 60.0 + 120.0;
  const nb::AutoRaceResult r = nb::runAutoRace(setup);
  const double raceSeconds = r.endTime - r.startTime;
  std::printf("level %d, seed %llu, finish after %d min: %s after %.1f s of race, %llu frames, %.0f simulated s per wall s\n",
              level, seed, minutes, nb::endName(r.end), raceSeconds, static_cast<unsigned long long>(r.frames),
              r.wallSeconds > 0.0 ? raceSeconds / r.wallSeconds : 0.0);
  // The census counts every frame from the scene's build; the race's frames are its last ones.
  const size_t n = r.frameSeconds.size();
  const size_t offset = census.objects.size() >= n ? census.objects.size() - n : 0;
  const size_t perMinute = static_cast<size_t>(60.0 / static_cast<double>(setup.dt) + 0.5);
  std::FILE* out = data ? std::fopen(data, "w") : nullptr;
  if (out) std::fprintf(out, "# minute median_us p99_us objects renderers\n");
  std::printf("minute  median us  p99 us  objects  renderers tested  (at the minute's end)  enemy bikers (most in the minute)\n");
  double first = 0.0, second = 0.0, last = 0.0;
  int full = 0;
  for (size_t m = 0; m * perMinute < n; ++m) {
    const size_t from = m * perMinute, to = std::min(n, from + perMinute);
    if (to - from < perMinute) break;  // a minute cut short by the finish says little
    const std::vector<double> slice(r.frameSeconds.begin() + static_cast<long>(from),
                                    r.frameSeconds.begin() + static_cast<long>(to));
    const double med = percentile(slice, 0.5) * 1e6, p99 = percentile(slice, 0.99) * 1e6;
    const size_t at = std::min(offset + to - 1, census.objects.size() - 1);
    // The enemy census is taken every 600 frames (10 s) from the scene's build: the most seen in
    // the samples that fall inside this minute.
    size_t most = 0;
    for (size_t k = (offset + from + 599) / 600; k * 600 < offset + to && k < census.enemies.size(); ++k)
      most = std::max(most, census.enemies[k]);
    std::printf("%6zu  %9.2f  %6.2f  %7zu  %16zu  %39zu\n", m + 1, med, p99, census.objects[at], census.renderers[at], most);
    if (out) std::fprintf(out, "%zu %.3f %.3f %zu %zu\n", m + 1, med, p99, census.objects[at], census.renderers[at]);
    if (m == 0) first = med;
    if (m == 1) second = med;
    last = med;
    ++full;
  }
  if (out) std::fclose(out);
  if (full > 1 && first > 0.0)
    std::printf("minute %d against minute 1: %+.1f%% (goal within 10%%)\n", full, (last / first - 1.0) * 100.0);
  // The start rides with the whole pack of enemy bikers, most of whom are gone within the first
  // minute, so the steady cost is seen from minute 2 on.
  if (full > 2 && second > 0.0)
    std::printf("minute %d against minute 2: %+.1f%%\n", full, (last / second - 1.0) * 100.0);
  std::vector<std::pair<int, std::string>> byCount;
  for (const auto& [name, count] : census.roots) byCount.emplace_back(count, name);
  std::sort(byCount.rbegin(), byCount.rend());
  std::printf("root objects at the end:");
  for (size_t i = 0; i < byCount.size() && i < 12; ++i) std::printf(" %s %d", byCount[i].second.c_str(), byCount[i].first);
  std::printf("\n");
  return 0;
}
