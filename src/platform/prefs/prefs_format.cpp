/*
 * Turns a PrefMap into JSON text and back. write builds the text straight from the map; read runs
 * a SAX parser that calls Reader for each token, and Reader checks the store's shape with a small
 * state machine while it fills the map. A handler that returns false stops the parse, and the
 * first reason given is the one kept. After a failed read the map may hold the entries read so
 * far, so it counts only when read returns true.
 */
#include "prefs_format.h"

#include <locale.h>

#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

namespace nb::prefs_format {
namespace {

// Bytes from 0x20 up, other than the quote and the backslash, go out unchanged, so the text is
// valid UTF-8 only if s is; the parser refuses it otherwise.
void writeString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : s) {
    // Where char is signed, a byte of 0x80 or more would be negative and pass for a control
    // character below.
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

// JSON has no NaN or infinity, so those go out as strings that Reader::string turns back. For the
// rest, to_chars gives the shortest text that reads back as the same float; 10 becomes "10.0", and
// "-0.0" keeps the sign an integer would lose.
void writeFloat(std::string& out, float v) {
  if (std::isnan(v)) {
    out += "\"nan\"";
    return;
  }
  if (std::isinf(v)) {
    out += v > 0 ? "\"inf\"" : "\"-inf\"";
    return;
  }
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  const std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
  out += text;
  // "-0" or "10" would read back as integers.
  if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

void writeInt(std::string& out, int32_t v) {
  // The longest value, "-2147483648", takes 11 characters.
  char buf[16];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

using Json = nlohmann::json;

// The float nearest to a JSON number's text, as IEEE rounding gives it: a number below the
// smallest float reads as a denormal or a signed zero, one beyond the largest as an infinity.
// (from_chars refuses both, and a store holding 1e-40, which the game itself writes, would be
// taken for corrupt.) The C locale, so a ',' locale cannot change what '.' means.
float nearestFloat(const std::string& text) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return strtof_l(text.c_str(), nullptr, c);
}

// Reads the two levels of the store's shape straight off the parser, so a float is converted from
// its own text (exact) and a duplicate key is seen.
class Reader final : public nlohmann::json_sax<Json> {
 public:
  Reader(PrefMap& out, std::string& reason) : out_(out), reason_(reason) {}
  bool finished() const { return state_ == State::Done; }

  bool null() override { return fail("null value"); }
  bool boolean(bool) override { return fail("boolean value"); }
  // The parser sends negative integers here and the others to number_unsigned. Both pass the value
  // as a float as well, because a float entry may hold an integer too large for an int: 3000000000
  // is accepted there and refused in an int entry.
  bool number_integer(number_integer_t v) override {
    const bool fits = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
    return integer(static_cast<float>(v), fits, fits ? static_cast<int32_t>(v) : 0);
  }
  bool number_unsigned(number_unsigned_t v) override {
    const bool fits = v <= static_cast<number_unsigned_t>(std::numeric_limits<int32_t>::max());
    return integer(static_cast<float>(v), fits, fits ? static_cast<int32_t>(v) : 0);
  }
  // The parser's double is ignored: rounding the text to double and then to float could miss the
  // nearest float.
  bool number_float(number_float_t, const string_t& text) override {
    if (state_ != State::Value) return fail("number outside an entry");
    if (tag_ != PrefType::Float) return fail("non-integer number in an int entry");
    return value(nearestFloat(text));
  }
  bool string(string_t& s) override {
    if (state_ != State::Value) return fail("string outside an entry");
    if (tag_ == PrefType::String) return value(std::move(s));
    // The three words writeFloat puts out; any other string in a float entry is refused.
    if (tag_ == PrefType::Float) {
      if (s == "nan") return value(std::numeric_limits<float>::quiet_NaN());
      if (s == "inf") return value(std::numeric_limits<float>::infinity());
      if (s == "-inf") return value(-std::numeric_limits<float>::infinity());
    }
    return fail("string in a number entry");
  }
  bool binary(binary_t&) override { return fail("binary value"); }
  bool start_object(std::size_t) override {
    if (state_ == State::Top) {
      state_ = State::Store;
      return true;
    }
    if (state_ == State::EntryStart) {
      state_ = State::Entry;
      // Cleared for each entry, so that key can tell a second value and end_object a missing one.
      tag_ = PrefType::None;
      return true;
    }
    return fail("unexpected object");
  }
  bool key(string_t& k) override {
    if (state_ == State::Store) {
      // The new key holds an int 0 until its value arrives. Later insertions into a std::map leave
      // iterators valid, so current_ stays good.
      auto [it, added] = out_.try_emplace(std::move(k));
      if (!added) return fail("duplicate key \"" + it->first + "\"");
      current_ = it;
      state_ = State::EntryStart;
      return true;
    }
    if (state_ == State::Entry) {
      // tag_ stays set after the value is stored, so {"int": 1, "float": 2} fails at "float".
      if (tag_ != PrefType::None) return fail("entry with two values");
      if (k == "int") tag_ = PrefType::Int;
      else if (k == "float") tag_ = PrefType::Float;
      else if (k == "string") tag_ = PrefType::String;
      else return fail("unknown type \"" + k + "\"");
      state_ = State::Value;
      return true;
    }
    return fail("unexpected key");
  }
  bool end_object() override {
    if (state_ == State::Entry) {
      if (tag_ == PrefType::None) return fail("entry without a value");
      state_ = State::Store;
      return true;
    }
    if (state_ == State::Store) {
      state_ = State::Done;
      return true;
    }
    return fail("unexpected end of object");
  }
  bool start_array(std::size_t) override { return fail("array value"); }
  bool end_array() override { return fail("array value"); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    if (reason_.empty()) reason_ = e.what();
    return false;
  }

 private:
  // For {"A": {"int": 5}} the state goes from Top to Store at the first brace, EntryStart at "A",
  // Entry at the inner brace, Value at "int", back to Entry at 5, Store at the inner closing brace
  // and Done at the last one.
  enum class State { Top, Store, EntryStart, Entry, Value, Done };

  bool integer(float asFloat, bool fitsInt, int32_t asInt) {
    if (state_ != State::Value) return fail("number outside an entry");
    if (tag_ == PrefType::Float) return value(asFloat);  // "10" written by hand
    if (tag_ != PrefType::Int) return fail("number in a string entry");
    if (!fitsInt) return fail("integer outside 32 bits");
    return value(asInt);
  }
  template <class T>
  bool value(T&& v) {
    // The type of v picks the variant's alternative, so callers must pass exactly an int32_t, a
    // float or a string.
    current_->second = std::forward<T>(v);
    state_ = State::Entry;
    return true;
  }
  bool fail(std::string why) {
    if (reason_.empty()) reason_ = std::move(why);
    return false;
  }

  PrefMap& out_;
  std::string& reason_;
  State state_ = State::Top;
  PrefType tag_ = PrefType::None;
  PrefMap::iterator current_;
};

}  // namespace

// Entries follow the map's sorted order, so equal maps give the same text.
void write(const PrefMap& values, std::string& out) {
  out.clear();
  if (values.empty()) {
    out += "{}\n";
    return;
  }
  out += "{\n";
  size_t n = 0;
  for (const auto& [key, value] : values) {
    out += "  ";
    writeString(out, key);
    out += ": {";
    // The index follows the order of types in PrefValue; reordering them there would break these
    // cases.
    switch (value.index()) {
      case 0:
        out += "\"int\": ";
        writeInt(out, std::get<0>(value));
        break;
      case 1:
        out += "\"float\": ";
        writeFloat(out, std::get<1>(value));
        break;
      default:
        out += "\"string\": ";
        writeString(out, std::get<2>(value));
        break;
    }
    // JSON allows no comma after the last entry: with three entries, n is 1 and 2 for those with a
    // comma and 3 for the one without.
    out += ++n < values.size() ? "},\n" : "}\n";
  }
  out += "}\n";
}

bool read(std::string_view text, PrefMap& out, std::string& reason) {
  out.clear();
  reason.clear();
  // JSON never holds a raw NUL, and the parser would take one for the end of the text.
  if (text.find('\0') != std::string_view::npos) {
    reason = "NUL byte in the text";
    return false;
  }
  Reader reader(out, reason);
  bool ok = false;
  try {
    // The last argument makes the parser strict: anything but white space after the closing brace
    // is an error.
    ok = Json::sax_parse(text.begin(), text.end(), &reader, nlohmann::detail::input_format_t::json, true);
  } catch (const std::exception& e) {
    if (reason.empty()) reason = e.what();
    ok = false;
  }
  if (ok && !reader.finished()) {
    ok = false;
    if (reason.empty()) reason = "not a JSON object";
  }
  if (!ok && reason.empty()) reason = "not a JSON object";
  return ok;
}

// Checks each sequence by its lead byte, which sets the length and the range of the second byte;
// later bytes must be 0x80 to 0xBF. For E2 82 AC the length is 3, 82 lies in the default range and
// the loop checks AC.
bool validUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    const unsigned c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int len;
    unsigned lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;  // overlong
      if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;  // overlong
      if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
      // A continuation byte with no lead, C0 and C1 (overlong forms of ASCII), or F5 and above.
      return false;
    }
    // Must come before p[1] is read: a lead byte can be the last byte of the text.
    if (end - p < len) return false;
    if (p[1] < lo || p[1] > hi) return false;
    for (int i = 2; i < len; ++i)
      if (p[i] < 0x80 || p[i] > 0xBF) return false;
    p += len;
  }
  return true;
}

}  // namespace nb::prefs_format
