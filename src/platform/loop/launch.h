#pragma once
// The command line of the game, shared by every way it runs (headless, in the window, under a
// script). The option table in launch.cpp is the one place an option is added; --help is made
// from it.
#include <cstdint>
#include <optional>
#include <string>

namespace nb {

// The levels of the level table.
inline constexpr int kMaxLevel = 15;

// The longest single run a command line (--frames, --seconds) or a script line (run, frames) may
// ask for, in frames: past this a typo (an extra zero or three, a tiny --dt) would hang the run
// rather than fail it. 10 million frames is about 46 hours at 60 frames a second.
inline constexpr uint64_t kMaxRunFrames = 10'000'000;

struct LaunchOptions {
  bool help = false;
  bool headless = false;       // --headless: no window, fixed frame time
  float dt = 1.0f / 60.0f;     // --dt S: the fixed frame time of a headless run
  bool dtGiven = false;
  std::optional<uint64_t> seed;         // --seed N
  std::string dataDir;                  // --data-dir DIR (empty: the user's data folder)
  bool freshData = false;               // --fresh-data
  std::string scene;                    // --scene NAME (empty: build position 0)
  std::string script;                   // --script FILE, or "-" for standard input
  std::optional<uint64_t> frames;       // --frames N
  std::optional<double> seconds;        // --seconds S
  bool autoplay = false;                // --autoplay: the race plays itself
  bool offline = false;                 // --offline: the device counts as having no connection
  std::string feedHost;                 // --feed-host URL: the configuration feed's host
  bool developer = false;               // --developer: the developer keys answer
  bool verbose = false;                 // --verbose: debug lines on the terminal too
  std::optional<int> level;             // --level N: the level to race, 1..kMaxLevel
  double clockOffsetHours = 0.0;        // --clock-offset-hours H: the device's date runs H hours ahead
};

// Reads argv[1..argc). False with a one-line reason in `error` for an unknown option, a missing
// or malformed value, or options that contradict each other. Both "--opt value" and
// "--opt=value" are accepted.
bool parseLaunchOptions(int argc, const char* const* argv, LaunchOptions& out, std::string& error);

// The --help text: usage and every option, one a line.
std::string launchHelp();

}  // namespace nb
