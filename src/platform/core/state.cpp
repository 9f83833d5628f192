/*
 * Converts values to text and back, and keeps the map of registered fields that can be read,
 * written and reset by name. Numeric and vector parsers work on a local value and store it only
 * once the whole text has been accepted, so failed text leaves the caller's value alone. Registry
 * reads and writes look up the field first, then run the callbacks stored with it, which come back
 * to these converters for types such as float, bool and vectors.
 */
#include "state.h"

#include <cmath>
#include <cstdlib>

namespace nb {

std::string formatValue(int v) { return std::to_string(v); }
std::string formatValue(float v) {
  // Handled before to_chars so that a NaN reads the same whatever its sign.
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  // Without a precision, to_chars writes the shortest text that parses back to the same float:
  // 0.1f gives 0.1, where widening to double first would give 0.10000000149011612. It adds no
  // terminator, so r.ptr marks the end.
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
std::string formatValue(double v) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
std::string formatValue(bool v) { return v ? "true" : "false"; }
std::string formatValue(const std::string& v) { return v; }
namespace {
template <int N>
std::string formatVector(const glm::vec<N, float, glm::defaultp>& v) {
  std::string out;
  for (int i = 0; i < N; ++i) {
    if (i) out += ' ';
    out += formatValue(v[i]);
  }
  return out;
}
}  // namespace
std::string formatValue(const Vec2& v) { return formatVector<2>(v); }
std::string formatValue(const Vec3& v) { return formatVector<3>(v); }
std::string formatValue(const Vec4& v) { return formatVector<4>(v); }

namespace {
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}
}  // namespace

bool parseValue(std::string_view s, int& out) {
  s = trim(s);
  // from_chars rejects a leading plus sign.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int v;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end check refuses leftovers: 12abc stops at the a and fails.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || s.empty()) return false;
  out = v;
  return true;
}
bool parseValue(std::string_view s, float& out) {
  s = trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  float v;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || s.empty()) return false;
  out = v;
  return true;
}
bool parseValue(std::string_view s, double& out) {
  s = trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || s.empty()) return false;
  out = v;
  return true;
}
bool parseValue(std::string_view s, bool& out) {
  s = trim(s);
  if (s == "true" || s == "1") {
    out = true;
    return true;
  }
  if (s == "false" || s == "0") {
    out = false;
    return true;
  }
  return false;
}
bool parseValue(std::string_view s, std::string& out) {
  // Kept exactly as given, surrounding blanks included; empty text is valid.
  out = std::string(s);
  return true;
}
namespace {
// N numbers separated by spaces or tabs, nothing else.
template <int N>
bool parseVector(std::string_view s, glm::vec<N, float, glm::defaultp>& out) {
  glm::vec<N, float, glm::defaultp> v;
  for (int i = 0; i < N; ++i) {
    s = trim(s);
    size_t sp = s.find_first_of(" \t");
    std::string_view part = s.substr(0, sp);
    if (!parseValue(part, v[i])) return false;
    // The rest keeps its leading separator for the next trim. When the text runs out it becomes
    // empty, so "1 2" read as a Vec3 fails on the third number.
    s = sp == std::string_view::npos ? std::string_view{} : s.substr(sp);
  }
  if (!trim(s).empty()) return false;
  out = v;
  return true;
}
}  // namespace
bool parseValue(std::string_view s, Vec2& out) { return parseVector<2>(s, out); }
bool parseValue(std::string_view s, Vec3& out) { return parseVector<3>(s, out); }
bool parseValue(std::string_view s, Vec4& out) { return parseVector<4>(s, out); }

std::map<std::string, StateField, std::less<>>& StateRegistry::fields() {
  // Built on first use, because registrars run during static initialisation, whose order across
  // source files is not fixed.
  static std::map<std::string, StateField, std::less<>> f;
  return f;
}
void StateRegistry::add(StateField f) {
  std::string n = f.name;
  fields()[n] = std::move(f);
}
void StateRegistry::resetAll() {
  // Runs in name order, not registration order.
  for (auto& [n, f] : fields()) f.reset();
}
const StateField* StateRegistry::find(std::string_view name) {
  auto it = fields().find(name);
  return it == fields().end() ? nullptr : &it->second;
}
std::optional<std::string> StateRegistry::get(std::string_view name) {
  const StateField* f = find(name);
  if (!f) return std::nullopt;
  return f->get();
}
bool StateRegistry::set(std::string_view name, std::string_view text) {
  const StateField* f = find(name);
  return f && f->set(text);
}
std::vector<std::string> StateRegistry::names() {
  std::vector<std::string> out;
  for (auto& [n, f] : fields()) out.push_back(n);
  return out;
}

}  // namespace nb
