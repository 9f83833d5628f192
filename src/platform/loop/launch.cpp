/*
 * Turns the command line into a LaunchOptions and builds the help text, both from one table. A row
 * holds an option's name, its value's placeholder, its help and a setter that checks and stores
 * the value. parseLaunchOptions walks the arguments once and lets the setters fill a local copy,
 * then checks the options against each other. The caller's options change only when all of that
 * passed. launchHelp goes through the same rows, so an added row is parsed and listed with no
 * further change.
 */
#include "platform/loop/launch.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/state.h"
#include "platform/net/http.h"

namespace nb {

namespace {

// Longest fixed frame time a headless run accepts: beyond a second per frame the physics step
// would drop its backlog every frame.
constexpr float kMaxDt = 1.0f;
// The furthest the device's date may be moved: ten years either way.
constexpr double kMaxClockOffsetHours = 87600.0;

struct Option {
  std::string_view name;
  // Also steers the parsing: with a placeholder the option must get a value, from after '=' or
  // from the next argument; without one an '=' is an error.
  std::string_view value;  // the value's placeholder; empty for a flag
  std::string_view help;
  // Stores `v` (empty for a flag); false when it does not read.
  std::function<bool(LaunchOptions&, std::string_view v, std::string& error)> set;
};

// Accepts only a text that is digits from end to end: from_chars takes no sign or leading space
// for an unsigned type, and the pointer check refuses leftovers such as the x in "12x". A number
// too big for 64 bits fails through `ec`. `out` is written only on success.
bool readCount(std::string_view v, uint64_t& out) {
  if (v.empty()) return false;
  uint64_t n = 0;
  auto r = std::from_chars(v.data(), v.data() + v.size(), n);
  if (r.ec != std::errc() || r.ptr != v.data() + v.size()) return false;
  out = n;
  return true;
}

// Built at the first call and kept for the whole run, so pointers to its rows stay valid. A flag's
// setter returns the value of its assignment, which is true, so a flag cannot fail.
const std::vector<Option>& options() {
  static const std::vector<Option> table = {
      {"--help", "", "list the options and exit (also -h)",
       [](LaunchOptions& o, std::string_view, std::string&) { return o.help = true; }},
      {"--headless", "", "run with no window at a fixed frame time",
       [](LaunchOptions& o, std::string_view, std::string&) { return o.headless = true; }},
      {"--dt", "S", "the fixed frame time of a headless run, in seconds (default 1/60)",
       [](LaunchOptions& o, std::string_view v, std::string& e) {
         float dt;
         // The finite check is needed for NaN, which would slip through both range comparisons. A
         // frame time above 0 also matters later, where the length of --seconds is divided by it.
         if (!parseValue(v, dt) || !std::isfinite(dt) || dt <= 0.0f || dt > kMaxDt) {
           e = "--dt needs a frame time above 0 and at most 1 second, not '" + std::string(v) + "'";
           return false;
         }
         o.dt = dt;
         // Recorded apart from the number, because typing the default value would otherwise look
         // like giving none.
         o.dtGiven = true;
         return true;
       }},
      {"--seed", "N", "seed of the random numbers, so a run repeats exactly (default 1 headless)",
       [](LaunchOptions& o, std::string_view v, std::string& e) {
         uint64_t n;
         if (!readCount(v, n)) {
           e = "--seed needs a whole number of 0 or more, not '" + std::string(v) + "'";
           return false;
         }
         o.seed = n;
         return true;
       }},
      {"--data-dir", "DIR", "the folder of the saved game and the log (default: the user's data folder)",
       [](LaunchOptions& o, std::string_view v, std::string& e) {
         if (v.empty()) {
           e = "--data-dir needs a folder";
           return false;
         }
         o.dataDir = std::string(v);
         return true;
       }},
      {"--fresh-data", "",
       "start from an empty data folder, as a fresh install (empties --data-dir; without it a new "
       "temporary folder is used, so the saved game is never wiped)",
       [](LaunchOptions& o, std::string_view, std::string&) { return o.freshData = true; }},
      {"--scene", "NAME", "start in the scene NAME instead of build position 0",
       [](LaunchOptions& o, std::string_view v, std::string& e) {
         if (v.empty()) {
           e = "--scene needs a scene name";
           return false;
         }
         o.scene = std::string(v);
         return true;
       }},
      {"--script", "FILE|-", "run a driver script (docs/driver.md), '-' reads standard input; exits 0, 1 or 2",
       [](LaunchOptions& o, std::string_view v, std::string& e) {
         if (v.empty()) {
           e = "--script needs a file, or - for standard input";
           return false;
         }
         o.script = std::string(v);
         return true;
       }},
      {"--frames", "N", "without a script: run N frames, then exit",
       [](LaunchOptions& o, std::string_view v, std::string& e) {
         uint64_t n;
         if (!readCount(v, n)) {
           e = "--frames needs a whole number of 0 or more, not '" + std::string(v) + "'";
           return false;
         }
         o.frames = n;
         return true;
       }},
      {"--seconds", "S", "without a script: run S seconds of frames, then exit",
       [](LaunchOptions& o, std::string_view v, std::string& e) {
         double s;
         if (!parseValue(v, s) || !std::isfinite(s) || s < 0.0) {
           e = "--seconds needs a number of 0 or more, not '" + std::string(v) + "'";
           return false;
         }
         o.seconds = s;
         return true;
       }},
      {"--autoplay", "", "the race plays itself (steering, blows and nitrous by the autopilot)",
       [](LaunchOptions& o, std::string_view, std::string&) { return o.autoplay = true; }},
      {"--offline", "", "run as if the device had no connection (no configuration feed, no ads)",
       [](LaunchOptions& o, std::string_view, std::string&) { return o.offline = true; }},
      {"--feed-host", "URL", "fetch the configuration feed from this http or https host (default: the settings file's FeedHost; none: the built-in values)",
       [](LaunchOptions& o, std::string_view v, std::string& e) {
         // The trimmed text is what gets checked and stored; the message quotes the value as it
         // was typed.
         std::string host(v);
         while (!host.empty() && host.back() == '/') host.pop_back();
         if (!HttpClient::isFetchableUrl(host)) {
           e = "--feed-host needs an http or https address, not '" + std::string(v) + "'";
           return false;
         }
         o.feedHost = host;
         return true;
       }},
      {"--verbose", "", "show the debug lines on the terminal too (they always go to the log file)",
       [](LaunchOptions& o, std::string_view, std::string&) { return o.verbose = true; }},
      {"--developer", "", "the developer keys answer (G adds coins, D deletes every saved key)",
       [](LaunchOptions& o, std::string_view, std::string&) { return o.developer = true; }},
      {"--clock-offset-hours", "H",
       "for tests and developers: the device's date and time run H hours ahead (negative: behind), so a "
       "launch can be played days later (what is scheduled by date, such as the reminder notification)",
       [](LaunchOptions& o, std::string_view v, std::string& e) {
         double h;
         if (!parseValue(v, h) || !std::isfinite(h) || std::abs(h) > kMaxClockOffsetHours) {
           e = "--clock-offset-hours needs a number of hours between -" + std::to_string(static_cast<int>(kMaxClockOffsetHours)) +
               " and " + std::to_string(static_cast<int>(kMaxClockOffsetHours)) + ", not '" + std::string(v) + "'";
           return false;
         }
         o.clockOffsetHours = h;
         return true;
       }},
      {"--level", "N", "race level N (1 to 15) at once, in its theme, as the level selection would choose it (default: start at the menu)",
       [](LaunchOptions& o, std::string_view v, std::string& e) {
         uint64_t n;
         // The range is checked on the 64-bit number before it is narrowed: 4294967297 would turn
         // into 1 as a 32-bit int and pass as a level.
         if (!readCount(v, n) || n < 1 || n > static_cast<uint64_t>(kMaxLevel)) {
           e = "--level needs a level from 1 to " + std::to_string(kMaxLevel) + ", not '" + std::string(v) + "'";
           return false;
         }
         o.level = static_cast<int>(n);
         return true;
       }},
  };
  return table;
}

}  // namespace

// On failure returns false with the reason in `error` and leaves `out` alone. An option given
// twice keeps the later value. --help does not end the walk, so a bad argument after it still
// fails the call.
bool parseLaunchOptions(int argc, const char* const* argv, LaunchOptions& out, std::string& error) {
  LaunchOptions o;
  for (int i = 1; i < argc; ++i) {
    // A null entry is read as an empty argument, which matches no row and is reported as
    // unexpected.
    std::string_view arg = argv[i] ? argv[i] : "";
    if (arg == "-h") arg = "--help";
    std::string_view name = arg;
    std::optional<std::string_view> inlineValue;
    // Only the first '=' splits, so "--data-dir=a=b" gives the value "a=b". "--scene=" gives an
    // empty value that is still present, so the next argument is not taken and the setter refuses
    // it.
    if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
    }
    const Option* opt = nullptr;
    for (const Option& c : options())
      if (c.name == name) opt = &c;
    if (!opt) {
      error = arg.starts_with("-") ? "unknown option '" + std::string(arg) + "'"
                                   : "unexpected argument '" + std::string(arg) + "'";
      error += " (try --help)";
      return false;
    }
    std::string_view value;
    if (!opt->value.empty()) {
      if (inlineValue) {
        value = *inlineValue;
      } else if (i + 1 < argc && argv[i + 1]) {
        // Taken whatever it looks like, since values may start with a dash: "--script -" or
        // "--clock-offset-hours -24". The increment keeps the loop from reading it again as an
        // option.
        value = argv[++i];
      } else {
        error = std::string(opt->name) + " needs a value (" + std::string(opt->value) + ")";
        return false;
      }
    } else if (inlineValue) {
      error = std::string(opt->name) + " takes no value";
      return false;
    }
    if (!opt->set(o, value, error)) return false;
  }
  // These conditions ask whether a value was given, not whether it is above zero: --frames 0
  // conflicts with --seconds too.
  if (o.frames && o.seconds) {
    error = "give --frames or --seconds, not both";
    return false;
  }
  if (!o.script.empty() && (o.frames || o.seconds)) {
    error = "--frames and --seconds are for runs without a script; the script says how long to run";
    return false;
  }
  // The same bound as a script's run: a count that would never end is a typo.
  if (o.frames && *o.frames > kMaxRunFrames) {
    error = "--frames " + std::to_string(*o.frames) + " is longer than a run may be (" +
            std::to_string(kMaxRunFrames) + " frames)";
    return false;
  }
  // Waits until all arguments are read, because --dt may follow --seconds. The length is rounded
  // to whole frames, so 2 seconds at 1/60 count as 120. The comparison stays in doubles, as a huge
  // quotient would not fit an integer.
  if (o.seconds && !(std::round(*o.seconds / static_cast<double>(o.dt)) <= static_cast<double>(kMaxRunFrames))) {
    error = "--seconds " + formatValue(*o.seconds) + " at a frame time of " + formatValue(o.dt) +
            " s is longer than a run may be (" + std::to_string(kMaxRunFrames) + " frames)";
    return false;
  }
  out = std::move(o);
  return true;
}

std::string launchHelp() {
  std::string s =
      "Usage: nitrobrawl [options]\n"
      "Rides the highway. Without options the game starts; with --headless it runs with no window.\n"
      "\nOptions:\n";
  constexpr size_t kColumn = 22, kWidth = 100;
  for (const Option& o : options()) {
    std::string line = "  " + std::string(o.name);
    if (!o.value.empty()) line += " " + std::string(o.value);
    // Pads to column 22 but keeps at least two spaces. "  --headless" has 12 characters and is
    // filled to 22; "  --clock-offset-hours H" has 24, so its help starts at 26 while its wrapped
    // lines return to 22.
    line.resize(std::max(line.size() + 2, kColumn), ' ');
    // The help text, wrapped at word boundaries under its column.
    std::string_view words = o.help;
    // Counts the columns of the current output line only; `line` itself grows over all the wrapped
    // lines, so its size would not do.
    size_t used = line.size();
    bool first = true;
    while (!words.empty()) {
      size_t sp = words.find(' ');
      std::string_view w = words.substr(0, sp);
      // The last word has no space after it. Without this case npos + 1 would wrap to 0 and the
      // loop would start the same text again, forever.
      words = sp == std::string_view::npos ? std::string_view{} : words.substr(sp + 1);
      // The 1 is the space before the word, so a word ending exactly at column 100 still fits. The
      // first word stays beside the option's name, and a word is never split, however long.
      if (!first && used + 1 + w.size() > kWidth) {
        line += "\n" + std::string(kColumn, ' ');
        used = kColumn;
      } else if (!first) {
        line += ' ';
        ++used;
      }
      line += w;
      used += w.size();
      first = false;
    }
    s += line + "\n";
  }
  return s;
}

}  // namespace nb
