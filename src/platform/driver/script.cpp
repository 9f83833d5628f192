/*
 * Turns the text of a script into a list of commands without running any of them. parseScript cuts
 * the text into lines, drops comments and blank lines, and hands the rest to Parser::line, which
 * takes words off the front and fills in one Command. `print`, `expect` and `wait` go on to the
 * expression reader shared by the three. The first bad line ends the reading, with its number and
 * a reason.
 */
#include "script.h"

#include <cmath>

#include "platform/core/state.h"

namespace nb {

namespace {

// Counting '\r' as space lets files with Windows line ends read the same. '\n' is absent because
// the lines are already split.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Returns a view into the same buffer and never a copy; comparison() relies on this when it
// subtracts pointers.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// The first whitespace-separated word of `rest`; `rest` keeps what follows, trimmed.
std::string_view takeWord(std::string_view& rest) {
  // With nothing left the word is empty, which the callers take as a missing argument. Spaces
  // inside what remains are kept, so a last argument may have several words.
  rest = trim(rest);
  size_t end = 0;
  while (end < rest.size() && !isSpace(rest[end])) ++end;
  std::string_view word = rest.substr(0, end);
  rest = trim(rest.substr(end));
  return word;
}

// A '#' at the start of a line or after a space starts a comment.
std::string_view stripComment(std::string_view line) {
  // `tap Item#2` keeps its name whole, while `tap Item #2` taps Item.
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '#' && (i == 0 || isSpace(line[i - 1]))) return line.substr(0, i);
  return line;
}

std::string quoted(std::string_view s) {
  constexpr size_t kShown = 40;
  std::string out = "'";
  // Control characters become '?' and the text is cut after 40 bytes, so a stray binary file
  // cannot spoil the error message.
  for (char c : s.substr(0, kShown)) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
  if (s.size() > kShown) out += "...";
  return out + "'";
}

bool readFinite(std::string_view s, float& out) { return parseValue(s, out) && std::isfinite(out); }

// The whole word must be used up: "3.5" stops at the point, "-1" does not start as an unsigned
// number, and a number too large for 64 bits gives an error code. `out` is set only on success.
bool readFrames(std::string_view s, uint64_t& out) {
  if (s.empty()) return false;
  uint64_t n = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), n);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
  out = n;
  return true;
}

struct Parser {
  std::string error;

  // Returns false so that a reader can store its reason and give up in one statement.
  bool fail(std::string reason) {
    error = std::move(reason);
    return false;
  }

  bool expr(std::string_view text, Expr& e) {
    text = trim(text);
    // Kept as written, since print and the failure messages name the expression by this text.
    e.source = std::string(text);
    std::string_view rest = text;
    std::string_view word = takeWord(rest);
    if (word.empty()) return fail("an expression is missing");
    struct Form {
      std::string_view word;
      Expr::Kind kind;
      bool takesArg;
      std::string_view argName;
    };
    static constexpr Form kForms[] = {
        {"prefs", Expr::Kind::Prefs, true, "a key"},
        {"scene", Expr::Kind::Scene, false, ""},
        {"time", Expr::Kind::Time, false, ""},
        {"timescale", Expr::Kind::TimeScale, false, ""},
        {"active", Expr::Kind::Active, true, "an object name"},
        {"text", Expr::Kind::Text, true, "an object name"},
        {"position", Expr::Kind::Position, true, "an object name"},
        {"count-tag", Expr::Kind::CountTag, true, "a tag"},
        {"stale-objects", Expr::Kind::StaleObjects, false, ""},
        {"log", Expr::Kind::Log, false, ""},
        {"focus", Expr::Kind::Focus, false, ""},
        {"notice", Expr::Kind::Notice, false, ""},
    };
    for (const Form& f : kForms) {
      if (word != f.word) continue;
      e.kind = f.kind;
      if (f.takesArg && rest.empty()) return fail("'" + std::string(f.word) + "' needs " + std::string(f.argName));
      if (!f.takesArg && !rest.empty()) return fail("'" + std::string(f.word) + "' takes nothing after it");
      // `prefs set` takes its key as a single word, so a key with a space is refused here as well.
      if (f.kind == Expr::Kind::Prefs && rest.find_first_of(" \t") != std::string_view::npos)
        return fail("a preference key is one word, not " + quoted(rest));
      // The rest of the text is one argument, so object names and tags may contain spaces.
      e.arg = std::string(rest);
      return true;
    }
    // CLASS.FIELD
    const size_t dot = word.find('.');
    // Refuses ".x", "x.", a word with no dot and anything after the word. Only the form is checked
    // here; whether the field exists is found out when the command runs.
    if (!rest.empty() || dot == std::string_view::npos || dot == 0 || dot + 1 == word.size())
      return fail("unknown expression " + quoted(text) +
                  " (prefs KEY, CLASS.FIELD, scene, time, timescale, active NAME, text NAME, position NAME, "
                  "count-tag TAG, stale-objects, log or notice)");
    e.kind = Expr::Kind::Field;
    e.arg = std::string(word);
    return true;
  }

  // EXPR OP VALUE, for expect and wait: the operator is the first word that is one.
  bool comparison(std::string_view rest, Command& c) {
    static constexpr std::pair<std::string_view, Compare> kOps[] = {
        {"==", Compare::Eq}, {"!=", Compare::Ne}, {"<", Compare::Lt},
        {"<=", Compare::Le}, {">", Compare::Gt},  {">=", Compare::Ge}};
    std::string_view scan = rest;
    while (!scan.empty()) {
      // Remembers where the next word starts, because takeWord moves `scan` past it. In `active
      // Door == true` the operator starts at offset 12, so the expression is the 12 characters
      // before it and `scan` is left with "true".
      const char* at = trim(scan).data();
      const std::string_view w = takeWord(scan);
      for (const auto& [name, cmp] : kOps) {
        if (w != name) continue;
        c.compare = cmp;
        const size_t opAt = static_cast<size_t>(at - rest.data());
        if (!expr(rest.substr(0, opAt), c.expr)) return false;
        // All that follows the first operator is the value, even another operator: `text Title ==
        // A == B` expects "A == B". Nothing after it means an empty value.
        c.value = unescapeValue(scan);
        return true;
      }
    }
    return fail(std::string(c.op == Command::Op::Wait ? "wait SECONDS" : "expect") +
                " needs EXPR == VALUE (or !=, <, <=, >, >=)");
  }

  bool line(std::string_view text, Command& c) {
    std::string_view rest = text;
    const std::string_view word = takeWord(rest);
    using Op = Command::Op;
    using Action = Command::Action;

    if (word == "run") {
      c.op = Op::Run;
      const std::string_view s = takeWord(rest);
      if (s.empty() || !rest.empty()) return fail("run needs one number of seconds");
      if (!parseValue(s, c.seconds) || !std::isfinite(c.seconds) || c.seconds < 0.0)
        return fail("run needs a number of seconds of 0 or more, not " + quoted(s));
      return true;
    }
    if (word == "frames") {
      c.op = Op::Frames;
      const std::string_view s = takeWord(rest);
      if (s.empty() || !rest.empty()) return fail("frames needs one whole number");
      if (!readFrames(s, c.frames)) return fail("frames needs a whole number of 0 or more, not " + quoted(s));
      // Can be checked while reading, as the count is in the script; the length of a `run` depends
      // on the host's frame time and is checked when it is carried out.
      if (c.frames > kMaxScriptFrames) return fail("frames " + std::string(s) + " is longer than a run may be");
      return true;
    }
    if (word == "tap") {
      c.op = Op::Tap;
      if (rest.empty()) return fail("tap needs the name of a button or collider");
      c.name = std::string(rest);
      return true;
    }
    if (word == "pointer") {
      c.op = Op::Pointer;
      const std::string_view a = takeWord(rest);
      if (a == "down") c.action = Action::Down;
      else if (a == "up") c.action = Action::Up;
      else if (a == "move") c.action = Action::Move;
      else return fail("pointer needs down, up or move, not " + quoted(a));
      // X is taken before Y, as declarators are evaluated in order, so an empty Y also covers a
      // missing X.
      const std::string_view x = takeWord(rest), y = takeWord(rest);
      if (y.empty() || !rest.empty()) return fail("pointer " + std::string(a) + " needs X and Y in pixels");
      if (!readFinite(x, c.point.x) || !readFinite(y, c.point.y))
        return fail("pointer position " + quoted(std::string(x) + " " + std::string(y)) + " is not two numbers");
      return true;
    }
    if (word == "key") {
      c.op = Op::Key;
      const std::string_view a = takeWord(rest);
      if (a == "down") c.action = Action::Down;
      else if (a == "up") c.action = Action::Up;
      else if (a == "tap") c.action = Action::Tap;
      else return fail("key needs down, up or tap, not " + quoted(a));
      const std::string_view k = takeWord(rest);
      if (k.empty() || !rest.empty()) return fail("key " + std::string(a) + " needs one key name");
      c.key = keyFromName(k);
      if (c.key == Key::None) return fail("unknown key " + quoted(k));
      return true;
    }
    if (word == "tilt") {
      c.op = Op::Tilt;
      // There is room for one word too many, so that a fourth number is noticed and refused
      // instead of being dropped.
      std::string_view parts[4];
      int n = 0;
      while (!rest.empty() && n < 4) parts[n++] = takeWord(rest);
      if (n != 1 && n != 3) return fail("tilt needs X, or X Y Z, in g");
      // Only X given: the phone is level front to back, like a table top tilted sideways.
      c.tilt = Vec3(0.0f, 0.0f, -1.0f);
      // `tilt 0.3` replaces only the first part and gives (0.3, 0, -1); with three numbers nothing
      // of the default remains.
      for (int i = 0; i < n; ++i)
        if (!readFinite(parts[i], c.tilt[i])) return fail("tilt " + quoted(parts[i]) + " is not a number");
      return true;
    }
    if (word == "prefs") {
      const std::string_view sub = takeWord(rest);
      if (sub == "delete-all") {
        c.op = Op::PrefsDeleteAll;
        if (!rest.empty()) return fail("prefs delete-all takes nothing after it");
        return true;
      }
      if (sub != "set") return fail("prefs needs set or delete-all, not " + quoted(sub));
      c.op = Op::PrefsSet;
      c.name = std::string(takeWord(rest));
      const std::string_view type = takeWord(rest);
      if (c.name.empty() || type.empty()) return fail("prefs set needs KEY int|float|string VALUE");
      if (type == "int") {
        c.prefType = Command::PrefType::Int;
        if (!parseValue(rest, c.intValue)) return fail("prefs set " + c.name + " int needs a 32-bit whole number, not " + quoted(rest));
      } else if (type == "float") {
        c.prefType = Command::PrefType::Float;
        if (!readFinite(rest, c.floatValue)) return fail("prefs set " + c.name + " float needs a number, not " + quoted(rest));
      } else if (type == "string") {
        c.prefType = Command::PrefType::String;
      } else {
        return fail("prefs set needs the type int, float or string, not " + quoted(type));
      }
      // Filled for every type, though execute() uses it only for a string. A string may be empty:
      // `prefs set name string` stores an empty text.
      c.value = unescapeValue(rest);
      return true;
    }
    if (word == "set") {
      c.op = Op::Set;
      const std::string_view field = takeWord(rest);
      // Unlike a string preference, a field cannot be set to an empty value, as that looks the
      // same as a forgotten one.
      if (field.empty() || rest.empty()) return fail("set needs CLASS.FIELD and a value");
      if (field.find('.') == std::string_view::npos) return fail("set needs CLASS.FIELD, not " + quoted(field));
      c.name = std::string(field);
      c.value = unescapeValue(rest);
      return true;
    }
    if (word == "print") {
      c.op = Op::Print;
      return expr(rest, c.expr);
    }
    if (word == "wait") {
      // wait SECONDS EXPR OP VALUE: frames run until the comparison holds, for at most SECONDS of
      // real time (what it waits for, such as a web request, runs on real time).
      c.op = Op::Wait;
      const std::string_view s = takeWord(rest);
      // Zero is refused here, though `run 0` is allowed.
      if (!parseValue(s, c.seconds) || !std::isfinite(c.seconds) || c.seconds <= 0.0 || c.seconds > kMaxWaitSeconds)
        return fail("wait needs a number of real seconds above 0 and at most " + formatValue(kMaxWaitSeconds) +
                    ", then EXPR == VALUE (or !=, <, <=, >, >=)");
      return comparison(rest, c);
    }
    if (word == "expect") {
      c.op = Op::Expect;
      return comparison(rest, c);
    }
    if (word == "screenshot") {
      c.op = Op::Screenshot;
      if (rest.empty()) return fail("screenshot needs a file name");
      c.name = std::string(rest);
      return true;
    }
    return fail("unknown command " + quoted(word));
  }
};

}  // namespace

std::string_view compareName(Compare c) {
  switch (c) {
    case Compare::Eq: return "==";
    case Compare::Ne: return "!=";
    case Compare::Lt: return "<";
    case Compare::Le: return "<=";
    case Compare::Gt: return ">";
    case Compare::Ge: return ">=";
  }
  return "?";
}

// Only a backslash followed by 'n' is changed, into a line break; before any other character, or
// at the end, a backslash stays as it is.
std::string unescapeValue(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
      out += '\n';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string escapeValue(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

std::optional<ScriptError> parseScript(std::string_view text, Script& out) {
  // Only the commands are cleared, not the name the caller has set. After an error the commands
  // read before the bad line are still in `out`.
  out.commands.clear();
  Parser p;
  int number = 0;
  size_t pos = 0;
  // The end itself is allowed as a start: "run 1\n" has 6 characters, so the second pass starts at
  // 6, finds an empty line and leaves at the break below.
  while (pos <= text.size()) {
    const size_t nl = text.find('\n', pos);
    const size_t end = nl == std::string_view::npos ? text.size() : nl;
    // Blank and comment lines count as well, so the number in a message is the line's place in the
    // file.
    ++number;
    const std::string_view body = trim(stripComment(text.substr(pos, end - pos)));
    if (!body.empty()) {
      Command c;
      c.line = number;
      if (!p.line(body, c)) return ScriptError{number, p.error};
      out.commands.push_back(std::move(c));
    }
    if (nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return std::nullopt;
}

}  // namespace nb
