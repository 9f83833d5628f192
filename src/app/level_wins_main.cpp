// level_wins: the autopilot rides every level on several seeds, headless, and prints the table of
// what it won: per level the seeds on which the level-complete page opened, the average takedowns
// and the average finishing position (with the races' own lines under --races). Exits with 0 when
// every level asked for was won on at least one seed, 1 when one was not, 2 for a bad command line.
//
//   level_wins                        levels 1 to 15, seeds 1 to 5
//   level_wins --levels 12 --seeds 10 --races
//   level_wins --levels 4-9 --first-seed 100
//   level_wins --levels 7 --seeds 1 --first-seed 2 --trace 30  one race's log, with what the autopilot saw
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "app/AutoRace.h"
#include "missions/LevelTable.h"

namespace {

// parse writes into these fields as it reads, so after a failure they may be half updated; main
// uses them only once parse has returned true.
struct Options {
  int firstLevel = 1, lastLevel = nb::LevelTable::kLevels;
  int seeds = 5;
  uint64_t firstSeed = 1;
  bool races = false;
  int trace = 0;
};

// Accepts a whole number from 0 to 1000000 and leaves out untouched otherwise. The end pointer
// must reach the terminator, so "12x" is refused at the x, and a number too big for long comes
// back as the largest long and fails the upper bound.
bool readInt(std::string_view s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtol needs a terminated string, and s may be a slice: the "4" of "4-9" is followed in memory
  // by "-9", which would make the end check fail.
  const std::string text(s);
  const long v = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || v < 0 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

bool parse(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // Takes the next argument and moves i onto it, so the loop's own step then passes over it. The
    // argument is taken whatever it looks like: in "--seeds --races" the second word reaches
    // readInt, which refuses it.
    auto value = [&](std::string_view& v) {
      if (i + 1 >= argc) {
        error = std::string(a) + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    std::string_view v;
    if (a == "--races") {
      o.races = true;
    } else if (a == "--trace") {
      if (!value(v) || !readInt(v, o.trace) || o.trace < 1) {
        error = "--trace takes a count of frames of at least 1";
        return false;
      }
      // A trace implies the per-race lines, so each log is followed by its race's result.
      o.races = true;
    } else if (a == "--levels") {
      if (!value(v)) return false;
      // Without a dash the same number is read into both ends, so "7" means 7 to 7. With one, the
      // split is at the first dash: "4-9" gives 4 and 9, while "-3" and "4-" leave an empty half
      // that readInt refuses.
      const size_t dash = v.find('-');
      const bool ok = dash == std::string_view::npos
                          ? readInt(v, o.firstLevel) && readInt(v, o.lastLevel)
                          : readInt(v.substr(0, dash), o.firstLevel) && readInt(v.substr(dash + 1), o.lastLevel);
      if (!ok || o.firstLevel < 1 || o.lastLevel > nb::LevelTable::kLevels || o.firstLevel > o.lastLevel) {
        error = "--levels takes N or FROM-TO within 1-15";
        return false;
      }
    } else if (a == "--seeds") {
      if (!value(v) || !readInt(v, o.seeds) || o.seeds < 1) {
        error = "--seeds takes a count of at least 1";
        return false;
      }
    } else if (a == "--first-seed") {
      // Read as an int, then widened to the seed's type; unlike the counts above, 0 is accepted.
      int s = 0;
      if (!value(v) || !readInt(v, s)) {
        error = "--first-seed takes a whole number";
        return false;
      }
      o.firstSeed = static_cast<uint64_t>(s);
    } else if (a == "--help") {
      std::cout << "usage: level_wins [--levels N|FROM-TO] [--seeds N] [--first-seed S] [--races] [--trace FRAMES]\n"
                   "  --races  a line per race; --trace N  also every race's log, with the autopilot's view every N frames\n";
      std::exit(0);
    } else {
      error = "unknown option '" + std::string(a) + "'";
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!parse(argc, argv, o, error)) {
    std::cerr << "level_wins: " << error << "\n";
    return 2;
  }
  std::printf("level  seeds won  avg takedowns  avg position  (needs: takedowns, position)\n");
  int levelsWon = 0;
  for (int level = o.firstLevel; level <= o.lastLevel; ++level) {
    int won = 0, takedowns = 0, position = 0, ended = 0;
    for (int k = 0; k < o.seeds; ++k) {
      nb::AutoRaceSetup setup;
      setup.level = level;
      // Seeds run on from the first and repeat for each level: --first-seed 100 with 5 seeds rides
      // 100 to 104.
      setup.seed = o.firstSeed + static_cast<uint64_t>(k);
      setup.trace = o.trace;
      const nb::AutoRaceResult r = nb::runAutoRace(setup);
      for (const std::string& line : r.log) std::printf("      %s\n", line.c_str());
      if (r.end == nb::AutoRaceResult::End::Complete) ++won;
      takedowns += r.takedowns;
      // Only a position above 0 enters the average, while takedowns are averaged over all seeds.
      // With positions 1, 3, 0, 0, 0 the average position is 4 / 2 = 2.00, but the takedowns are
      // still divided by 5.
      if (r.position > 0) {
        position += r.position;
        ++ended;
      }
      if (o.races)
        std::printf("    level %2d seed %-4llu %-10s takedowns %d position %d coins %d blows %d%s race %.1f s\n",
                    level, static_cast<unsigned long long>(setup.seed), nb::endName(r.end), r.takedowns, r.position,
                    r.coins, r.strikes, r.crashed ? " crashed" : "", r.endTime - r.startTime);
    }
    if (won > 0) ++levelsWon;
    // With no finisher ended is 0, and the column shows 0.00 instead of dividing by zero.
    const double avgPosition = ended ? static_cast<double>(position) / ended : 0.0;
    std::printf("%5d  %5d / %-3d %13.1f  %12.2f  (%d, %d)%s\n", level, won, o.seeds,
                static_cast<double>(takedowns) / o.seeds, avgPosition,
                nb::LevelTable::row(nb::LevelTable::kDamageAi, level),
                nb::LevelTable::row(nb::LevelTable::kLevelRank, level), ended < o.seeds ? "  some never crossed the line" : "");
    // Output sent to a file or pipe is usually buffered in blocks; flushing here lets a long run
    // be followed level by level.
    std::fflush(stdout);
  }
  const int levels = o.lastLevel - o.firstLevel + 1;
  std::printf("levels won on at least one seed: %d of %d\n", levelsWon, levels);
  // parse guarantees firstLevel <= lastLevel, so levels is at least 1 and an empty range cannot
  // count as a success.
  return levelsWon == levels ? 0 : 1;
}
