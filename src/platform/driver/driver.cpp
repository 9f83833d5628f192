/*
 * Carries out a parsed script one command at a time against a running game and turns the result
 * into a status. Text from a string, a file or standard input is read and parsed in full before
 * its first command runs, so a bad last line stops the script before it touches the game. Input
 * commands feed the input model, while frames come from `run`, `frames` and `wait`, which build
 * the start scene first. Commands that read the game go through evaluate(), which gives a text,
 * and `expect` and `wait` then pass it to compare(). The first status other than 0 ends the
 * script.
 */
#include "driver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/core/inspector.h"
#include "platform/core/log.h"
#include "platform/core/notice.h"
#include "platform/core/state.h"
#include "platform/input/input.h"
#include "platform/loop/stop_request.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_settings.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "probes.h"

namespace nb {

namespace {

// Numbers read back from the game are equal when they differ by less than a millionth of the
// larger (or a millionth, below 1): a clock summed from 1/60 s frames reads 1 after `run 1`.
constexpr double kRelativeTolerance = 1e-6;

// Example: 1.0000005 equals 1, as they differ by 5e-7 and the allowance is about 1e-6; 2000000 and
// 2000001 are equal too, as the allowance there is about 2. Two NaNs count as equal, and a NaN
// equals no number.
bool numbersEqual(double a, double b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  if (a == b) return true;
  const double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
  return std::fabs(a - b) <= kRelativeTolerance * scale;
}

// A value as one number or as "x y z"; false for anything else.
bool readNumbers(std::string_view s, std::vector<double>& out) {
  out.clear();
  while (true) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    if (s.empty()) break;
    size_t end = s.find_first_of(" \t");
    double v;
    if (!parseValue(s.substr(0, end), v)) return false;
    out.push_back(v);
    if (end == std::string_view::npos) break;
    s.remove_prefix(end);
  }
  // Two numbers, four or more, or an empty text are not a value of this kind, so compare() falls
  // back to comparing them as text.
  return out.size() == 1 || out.size() == 3;
}

// Line breaks are escaped, so a value of several lines still takes one line in a message.
std::string shown(const std::string& s) { return "'" + escapeValue(s) + "'"; }

// "A/B/C": the first object called A (active ones first), then the first object called B below
// it (any depth, active or not), then C below that; null when a step is missing.
Object* findPath(World& w, std::string_view path) {
  // With no slash in `path`, substr takes the whole string, so a plain name is looked up by the
  // same code and the loop below is skipped.
  size_t slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  Object* o = w.find(first);
  if (!o) o = w.find(first, true);
  while (o && slash != std::string_view::npos) {
    // For "A/B" the slash is at 1: two characters go, no further slash is found, and "B" is looked
    // up below A. A step that finds nothing leaves `o` null, which ends the loop.
    path.remove_prefix(slash + 1);
    slash = path.find('/');
    o = o->findDescendant(path.substr(0, slash));
  }
  return o;
}

bool isPath(std::string_view name) { return name.find('/') != std::string_view::npos; }

// The string of the UI text or 3D text on `o`.
bool textOn(const Object& o, std::string& text) {
  // A UI text wins over a 3D text on the same object; `text` is left alone when there is neither.
  if (const Text* t = o.get<Text>()) {
    text = t->text;
    return true;
  }
  if (const TextMesh* m = o.get<TextMesh>()) {
    text = m->text;
    return true;
  }
  return false;
}

// Reads a whole script from `fd` (a file, a pipe, a FIFO, a terminal) while still hearing Ctrl-C
// and SIGTERM: it waits in poll, which a signal always interrupts, and looks at the stop flag
// between waits. False with the reason when the read fails, is stopped or passes kMaxScriptBytes.
bool readScript(int fd, std::string& text, std::string& reason) {
  char chunk[65536];
  for (;;) {
    if (StopRequest::requested()) {
      reason = "stopped while the script was being read";
      return false;
    }
    pollfd p{fd, POLLIN, 0};
    // The 200 ms limit matters for a stop request that arrives after the check above but before
    // poll starts: no signal would interrupt that wait, so the time-out brings the loop back to
    // the flag.
    const int ready = ::poll(&p, 1, 200);
    if (ready < 0 && errno != EINTR) {
      reason = std::strerror(errno);
      return false;
    }
    // Covers a time-out and an interrupted wait alike; both go back to the stop flag before
    // waiting again.
    if (ready <= 0) continue;
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      // runFile opens its file non-blocking, so a read with nothing to give yet is a reason to
      // wait again and not an error.
      if (errno == EINTR || errno == EAGAIN) continue;
      reason = std::strerror(errno);
      return false;
    }
    if (n == 0) return true;
    text.append(chunk, static_cast<size_t>(n));
    // Checked after each chunk, so an endless pipe is cut off at most one chunk past the limit.
    if (text.size() > kMaxScriptBytes) {
      reason = "the script is longer than " + std::to_string(kMaxScriptBytes) + " bytes";
      return false;
    }
  }
}

}  // namespace

// The sources are shared by all drivers; adding them again under the same ids replaces them, so a
// second Driver leaves no duplicates.
Driver::Driver(DriverHost& host, std::ostream& out, std::ostream& err) : host_(host), out_(out), err_(err) {
  DriverProbes::addEngineSources();
}

int Driver::error(int line, const std::string& reason) {
  err_ << name_ << ":" << line << ": " << reason << "\n";
  err_.flush();
  return 2;
}

int Driver::run(std::string_view text, std::string_view name) {
  Script script;
  // The copy must come before name_ is assigned: runFile passes name_ itself, so `name` may be a
  // view into the string that the next line overwrites.
  script.name = std::string(name);
  name_ = script.name;
  if (auto e = parseScript(text, script)) return error(e->line, "cannot read this line: " + e->reason);
  return run(script);
}

int Driver::runFile(const std::string& path) {
  name_ = path == "-" ? "<stdin>" : path;
  std::string text, reason;
  if (path == "-") {
    if (!readScript(STDIN_FILENO, text, reason)) return error(0, "cannot read the script from standard input: " + reason);
    return run(text, name_);
  }
  // Non-blocking, so opening a FIFO nobody writes to yet does not wait where no signal is heard.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return error(0, "cannot open the script '" + path + "': " + std::strerror(errno));
  struct stat st {};
  // Opening a folder for reading succeeds, so the kind of file is looked at here, before the first
  // read.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return error(0, "cannot open the script '" + path + "': it is a folder");
  }
  const bool ok = readScript(fd, text, reason);
  ::close(fd);
  if (!ok) return error(0, "cannot read the script '" + path + "': " + reason);
  return run(text, name_);
}

int Driver::run(const Script& script) {
  name_ = script.name;
  // From here `log` shows only entries written during this run. sceneBuilt_ is not reset, so a
  // second script on the same Driver goes on in the same scene.
  logMark_ = Log::nextSeq();
  for (const Command& c : script.commands) {
    const int status = execute(c);
    if (status != 0) return status;
  }
  out_.flush();
  return 0;
}

bool Driver::ensureScene(int line) {
  if (sceneBuilt_) return true;
  // Set before the attempt, so the host is asked to build at most once per Driver, even when the
  // build fails.
  sceneBuilt_ = true;
  if (!host_.buildStartScene()) {
    error(line, "cannot build the start scene (see the log)");
    return false;
  }
  return true;
}

// Gives the value as text, with isText telling compare() to keep numbers out of it. On false,
// reason_ holds the cause and nothing has been written yet: `wait` may try again, while the other
// callers report it.
bool Driver::evaluate(const Expr& e, Value& v) {
  World& w = host_.world();
  v = Value{};
  switch (e.kind) {
    case Expr::Kind::Prefs:
      switch (Prefs::type(e.arg)) {
        // Because this is an empty text, `expect prefs coins == 0` fails for a key that was never
        // set, while `expect prefs coins ==` holds.
        case PrefType::None: v.isText = true; break;  // not set: reads as empty
        case PrefType::Int: v.text = std::to_string(Prefs::getInt(e.arg)); break;
        case PrefType::Float: v.text = formatValue(Prefs::getFloat(e.arg)); break;
        case PrefType::String:
          v.text = Prefs::getString(e.arg);
          v.isText = true;
          break;
      }
      return true;
    case Expr::Kind::Field: {
      auto text = readField(w, e.arg);
      if (!text) {
        reason_ = "no class-wide field or component field is called '" + e.arg + "'";
        return false;
      }
      v.text = std::move(*text);
      return true;
    }
    case Expr::Kind::Scene:
      v.text = w.sceneName();
      v.isText = true;
      return true;
    case Expr::Kind::Notice:
      v.text = Notice::text();
      v.isText = true;
      return true;
    case Expr::Kind::Time: v.text = formatValue(w.clock.time()); return true;
    case Expr::Kind::TimeScale: v.text = formatValue(w.clock.timeScale()); return true;
    case Expr::Kind::Active:
      // findPath may return an inactive object, so its state has to be asked for; the plain find
      // answers by finding one or not. A missing object reads as not active and is no error, which
      // lets a script expect that something is gone.
      if (isPath(e.arg)) {
        const Object* o = findPath(w, e.arg);
        v.text = formatValue(o && o->activeInHierarchy());
      } else {
        v.text = formatValue(w.find(e.arg) != nullptr);
      }
      return true;
    case Expr::Kind::Text:
      // With a path, the text must sit on the very object the path ends at; a plain name goes to
      // the registered text sources instead.
      if (isPath(e.arg) ? !(findPath(w, e.arg) && textOn(*findPath(w, e.arg), v.text))
                        : !DriverProbes::findText(w, e.arg, v.text)) {
        reason_ = "no UI text or 3D text is called '" + e.arg + "'";
        return false;
      }
      v.isText = true;
      return true;
    case Expr::Kind::Position: {
      // Also takes a plain name, and falls back to inactive objects, so a hidden object's position
      // can be read.
      Object* o = findPath(w, e.arg);
      if (!o) {
        reason_ = "no object is called '" + e.arg + "'";
        return false;
      }
      v.text = formatValue(o->position());
      return true;
    }
    case Expr::Kind::CountTag: v.text = std::to_string(w.countWithTag(e.arg)); return true;
    case Expr::Kind::StaleObjects: v.text = std::to_string(w.countLeftFromUnloadedScenes()); return true;
    case Expr::Kind::Focus:
      // Stays empty when there is no UI system or no button has the focus.
      v.isText = true;
      if (const UISystem* ui = w.system<UISystem>())
        if (const Button* b = ui->keyFocus()) v.text = b->object().name;
      return true;
    case Expr::Kind::Log: {
      v.isText = true;
      for (const LogEntry& entry : Log::entries()) {
        // `print log` moves the mark forward, so a later `expect log` sees only what was logged
        // after that print.
        if (entry.seq < logMark_) continue;
        if (!v.text.empty()) v.text += '\n';
        v.text += entry.text;
      }
      return true;
    }
  }
  reason_ = "unknown expression";
  return false;
}

// The return value says whether the comparison could be made, `held` what came of it. The callers
// need both, as the first gives status 2 and the second 0 or 1.
bool Driver::compare(const Command& c, const Value& v, bool& held) {
  held = false;
  std::vector<double> a, b;
  // Both sides must read as the same count of numbers. So a field of 1 equals "1.0", but a scene
  // called "1" does not, since its isText keeps the comparison exact.
  const bool numeric = !v.isText && readNumbers(v.text, a) && readNumbers(c.value, b) && a.size() == b.size();
  if (numeric && a.size() == 1) {
    const bool eq = numbersEqual(a[0], b[0]);
    switch (c.compare) {
      case Compare::Eq: held = eq; break;
      case Compare::Ne: held = !eq; break;
      // The strict operators leave out values that count as equal: 0.9999999 is not < 1 here, but
      // it is <= 1.
      case Compare::Lt: held = !eq && a[0] < b[0]; break;
      case Compare::Le: held = eq || a[0] < b[0]; break;
      case Compare::Gt: held = !eq && a[0] > b[0]; break;
      case Compare::Ge: held = eq || a[0] > b[0]; break;
    }
    return true;
  }
  if (c.compare == Compare::Eq || c.compare == Compare::Ne) {
    bool eq = true;
    if (numeric) {
      // A triple such as a position is equal only when each of its three parts is within the
      // tolerance.
      for (size_t i = 0; i < a.size(); ++i) eq = eq && numbersEqual(a[i], b[i]);
    } else {
      eq = v.text == c.value;
    }
    held = (c.compare == Compare::Eq) == eq;
    return true;
  }
  // Reached when <, <=, > or >= meets a text or a triple: the script line is wrong, so this is an
  // error and not a failed expect.
  error(c.line, std::string(compareName(c.compare)) + " compares single numbers; " + c.expr.source + " is " +
                    shown(v.text) + " and the value " + shown(c.value));
  return false;
}

// Returns 0 to go on, 2 when the line cannot be carried out, and 1 only from an `expect` or `wait`
// that did not hold.
int Driver::execute(const Command& c) {
  using Op = Command::Op;
  using Action = Command::Action;
  World& w = host_.world();
  switch (c.op) {
    case Op::Run:
    case Op::Frames: {
      uint64_t n = c.frames;
      if (c.op == Op::Run) {
        // Rounded, since a frame time kept as a float is not exactly 1/60: one second divided by
        // it gives about 59.999997, which a plain cast would cut to 59 frames.
        const double frames = std::round(c.seconds / static_cast<double>(host_.frameTime()));
        // Written as a negated <= so that a NaN is refused too, before the cast to an integer.
        if (!(frames <= static_cast<double>(kMaxScriptFrames)))
          return error(c.line, "run " + formatValue(c.seconds) + " is longer than a run may be");
        n = static_cast<uint64_t>(frames);
      }
      // Done before the loop, so `run 0` or `frames 0` builds the scene without running a frame.
      // Lines ahead of it, such as `prefs set`, take effect before the scene exists.
      if (!ensureScene(c.line)) return 2;
      // Once the game has asked to quit no more frames run; the script's other lines still do.
      for (uint64_t i = 0; i < n && !HeadlessLoop::quitRequested(); ++i)
        if (!host_.advanceFrame()) return error(c.line, "the run was stopped");
      return 0;
    }
    case Op::Tap: {
      Vec2 at;
      if (!DriverProbes::findTap(w, c.name, at))
        return error(c.line, "no active button or collider is called '" + c.name + "'");
      // Move, down and up are fed with no frame between them; the next frame comes from a later
      // `run`, `frames` or `wait`.
      Input::feedPointerMove(at);
      Input::feedPointerDown(at);
      Input::feedPointerUp(at);
      return 0;
    }
    case Op::Pointer:
      if (c.action == Action::Down) Input::feedPointerDown(c.point);
      else if (c.action == Action::Up) Input::feedPointerUp(c.point);
      else Input::feedPointerMove(c.point);
      return 0;
    case Op::Key:
      // A tap is neither Up nor Down, so it passes both tests and feeds the press and then the
      // release.
      if (c.action != Action::Up) Input::feedKey(c.key, true);
      if (c.action != Action::Down) Input::feedKey(c.key, false);
      return 0;
    case Op::Tilt:
      Input::feedAcceleration(c.tilt);
      return 0;
    case Op::PrefsSet:
      switch (c.prefType) {
        case Command::PrefType::Int: Prefs::setInt(c.name, c.intValue); break;
        case Command::PrefType::Float: Prefs::setFloat(c.name, c.floatValue); break;
        case Command::PrefType::String: Prefs::setString(c.name, c.value); break;
      }
      // A key that still has no type after the set was not stored, which is how a refusal is
      // noticed here.
      if (Prefs::type(c.name) == PrefType::None)
        return error(c.line, "the preference store refused the key '" + c.name + "' (see the log)");
      return 0;
    case Op::PrefsDeleteAll:
      Prefs::deleteAll();
      return 0;
    case Op::Set:
      // Read first only to tell an unknown field from a value that the field does not take, so
      // that each gets its own message.
      if (!readField(w, c.name)) return error(c.line, "no class-wide field or component field is called '" + c.name + "'");
      if (!writeField(w, c.name, c.value))
        return error(c.line, "cannot set " + c.name + " to " + shown(c.value) + " (read-only, or not a value of its type)");
      return 0;
    case Op::Print: {
      Value v;
      if (!evaluate(c.expr, v)) return error(c.line, reason_);
      // The log keeps its real line breaks and is then marked as seen; any other value is escaped
      // to stay on one line.
      if (c.expr.kind == Expr::Kind::Log) {
        out_ << c.expr.source << " = " << v.text << "\n";
        logMark_ = Log::nextSeq();
      } else {
        out_ << c.expr.source << " = " << escapeValue(v.text) << "\n";
      }
      out_.flush();
      return 0;
    }
    case Op::Expect: {
      Value v;
      if (!evaluate(c.expr, v)) return error(c.line, reason_);
      bool held = false;
      if (!compare(c, v, held)) return 2;
      if (held) return 0;
      err_ << name_ << ":" << c.line << ": expect failed: " << c.expr.source << " " << compareName(c.compare) << " "
           << escapeValue(c.value) << "\n"
           << "  " << c.expr.source << " is " << shown(v.text) << ", expected " << compareName(c.compare) << " "
           << shown(c.value) << "\n";
      err_.flush();
      return 1;
    }
    case Op::Wait: {
      if (!ensureScene(c.line)) return 2;
      // An expression that cannot be read yet (an object not made yet) is waited for too.
      using Wall = std::chrono::steady_clock;
      // The limit is real time on a steady clock, which setting the system's clock does not move.
      const auto until = Wall::now() + std::chrono::duration_cast<Wall::duration>(std::chrono::duration<double>(c.seconds));
      Value v;
      bool readable = false;
      // The value is read before the limits are checked: a condition that already holds costs no
      // frame, and the state after the last frame is still looked at once.
      for (uint64_t frames = 0;; ++frames) {
        readable = evaluate(c.expr, v);
        bool held = false;
        // A comparison that cannot be made ends the wait at once, unlike an expression that cannot
        // be read yet.
        if (readable && !compare(c, v, held)) return 2;
        if (held) return 0;
        if (Wall::now() >= until || frames >= kMaxScriptFrames || HeadlessLoop::quitRequested()) break;
        if (!host_.advanceFrame()) return error(c.line, "the run was stopped");
      }
      err_ << name_ << ":" << c.line << ": wait ended after " << formatValue(c.seconds) << " s: " << c.expr.source << " "
           << compareName(c.compare) << " " << escapeValue(c.value) << " never held\n"
           << "  " << (readable ? c.expr.source + " is " + shown(v.text) : reason_) << "\n";
      err_.flush();
      return 1;
    }
    case Op::Screenshot: {
      ScreenshotSink* sink = host_.screenshots();
      if (!sink) return error(c.line, "screenshot needs the window; this run is headless");
      if (!sink->writeScreenshot(c.name)) return error(c.line, "could not write the screenshot '" + c.name + "'");
      return 0;
    }
  }
  return error(c.line, "unknown command");
}

}  // namespace nb
