#pragma once
// One level race played by the autopilot, headless, inside this process: what the level table
// tool, the race benchmark and the tests run. It starts the way a launch does (an empty store kept
// in memory, every class-wide field at its start, the seed), chooses the level as the level
// selection page would (LevelselectionPage.CurrentLevel, LoopManager.ThemeIndex = level mod 3),
// builds "THEME_CITY" (its art as a headless launch makes it: meshes as boxes, sounds as lengths)
// and runs it at a fixed frame time until the level-complete or level-fail page opens, or until
// the time limit.
//
// The race is timed from the frame the target page closes (the race proper starts) to the frame a
// result page opens; with `timeFrames` every frame of that stretch is timed on the wall clock.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nb {

class System;

struct AutoRaceSetup {
  int level = 1;
  uint64_t seed = 1;
  float dt = 1.0f / 60.0f;
  // Game seconds after which a race that has not ended counts as unfinished: the finish shows at
  // 120 s (plus 10 s per "SelectLevel" step), and a race with a crash ends 8.34 s after the resume
  // page opens.
  double maxSeconds = 400.0;
  bool timeFrames = false;
  // Autopilot.trace (a line every this many frames, 0 for none), and the log's lines of the race
  // (the autopilot's and the game's own) kept in the result.
  int trace = 0;
  // Runs once the store is empty and before the scene is built (to seed preferences).
  std::function<void()> prepare;
  // Engine systems to put into the race's world around the others: `first` before the autopilot
  // and the engine's own systems, `last` after them (a benchmark's timers of the frame's phases).
  System* first = nullptr;
  System* last = nullptr;
};

struct AutoRaceResult {
  enum class End { Complete, Fail, Unfinished };
  End end = End::Unfinished;
  bool started = false;    // the target page was closed
  int takedowns = 0;       // GamePlayController.EnemyKilled when the race ended
  int position = 0;        // InGameUIManager.PlayerRank
  int coins = 0;           // GamePlayController.collectedCoinsCounts
  int storeCoinsBefore = 0;  // "STORECOINS" before the scene was built, and when the race ended
  int storeCoinsAfter = 0;
  int levelsUnlocked = 0;  // "LEVELSUNLOCK" when the race ended
  int strikes = 0;         // blows the autopilot threw
  bool crashed = false;    // a ride ended on the road (the resume page opened)
  double startTime = 0.0;  // game time when the race proper started and when it ended
  double endTime = 0.0;
  uint64_t frames = 0;     // frames from the start to the end (both included)
  size_t peakObjects = 0;    // the most objects, and renderers the visibility pass tested, in a frame
  size_t peakRenderers = 0;
  double wallSeconds = 0.0;  // wall time of those frames
  double buildSeconds = 0.0;  // wall time of building the race scene (meshes, sounds, templates)
  std::vector<double> frameSeconds;  // with timeFrames: the wall time of each of them
  std::vector<std::string> log;      // with trace
};

AutoRaceResult runAutoRace(const AutoRaceSetup& setup);

// "complete", "fail" or "unfinished".
const char* endName(AutoRaceResult::End e);

}  // namespace nb
