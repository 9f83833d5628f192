#pragma once
// A driver script read into commands (docs/driver.md has the format). Reading checks everything
// that can be checked before the run starts: the command words, the number and form of the
// arguments, key names, operators and the expression forms.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/input.h"
#include "platform/loop/launch.h"

namespace nb {

// What `print` and `expect` can look at.
struct Expr {
  enum class Kind { Prefs, Field, Scene, Time, TimeScale, Active, Text, Position, CountTag, StaleObjects, Log, Notice, Focus };
  Kind kind = Kind::Scene;
  std::string arg;     // the key, field, object name or tag
  std::string source;  // as written, for "EXPR = VALUE" and failure messages
};

enum class Compare { Eq, Ne, Lt, Le, Gt, Ge };
std::string_view compareName(Compare c);

struct Command {
  enum class Op { Run, Frames, Tap, Pointer, Key, Tilt, PrefsSet, PrefsDeleteAll, Set, Print, Expect, Wait, Screenshot };
  enum class Action { Down, Up, Move, Tap };
  enum class PrefType { Int, Float, String };

  int line = 0;
  Op op = Op::Frames;
  double seconds = 0.0;   // run; wait's limit in real seconds
  uint64_t frames = 0;    // frames
  std::string name;       // tap target, prefs key, field, screenshot file
  std::string value;      // prefs set, set, the VALUE of expect (with \n made a line break)
  Action action = Action::Down;  // pointer, key
  Vec2 point{0.0f};       // pointer
  Key key = Key::None;    // key
  Vec3 tilt{0.0f};        // tilt
  PrefType prefType = PrefType::Int;
  int intValue = 0;       // prefs set ... int
  float floatValue = 0.0f;  // prefs set ... float
  Expr expr;              // print, expect
  Compare compare = Compare::Eq;
};

struct Script {
  std::string name = "script";  // the file name, for messages
  std::vector<Command> commands;
};

struct ScriptError {
  int line = 0;
  std::string reason;
};

// Reads `text` into `out`. Returns the first line it cannot read, with the reason.
std::optional<ScriptError> parseScript(std::string_view text, Script& out);

// The longest single `run` or `frames`, in frames: the command line's limit (launch.h).
inline constexpr uint64_t kMaxScriptFrames = kMaxRunFrames;
// The longest a `wait` may wait, in real seconds.
inline constexpr double kMaxWaitSeconds = 600.0;
// The longest script read: far beyond any hand-written one, short of an endless source.
inline constexpr size_t kMaxScriptBytes = 64u << 20;

// "\n" in a script value is a line break, and a line break in a printed value is written "\n".
std::string unescapeValue(std::string_view s);
std::string escapeValue(std::string_view s);

}  // namespace nb
