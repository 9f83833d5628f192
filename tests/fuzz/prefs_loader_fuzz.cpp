// Any bytes as the preference store's text. The reader must never crash, never accept a store it
// cannot write back, and whatever it accepts must come back the same through a write and a read.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/prefs/prefs_format.h"

namespace {
bool sameValue(const nb::PrefValue& a, const nb::PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (const auto* f = std::get_if<float>(&a)) {
    const float g = std::get<float>(b);
    if (*f != *f) return g != g;  // NaN keeps being NaN
    return std::memcmp(f, &g, sizeof g) == 0;
  }
  return a == b;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  nb::PrefMap values;
  std::string reason;
  if (!nb::prefs_format::read(text, values, reason)) {
    if (reason.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  std::string written;
  nb::prefs_format::write(values, written);
  nb::PrefMap again;
  if (!nb::prefs_format::read(written, again, reason)) std::abort();
  if (again.size() != values.size()) std::abort();
  for (auto a = values.begin(), b = again.begin(); a != values.end(); ++a, ++b)
    if (a->first != b->first || !sameValue(a->second, b->second)) std::abort();
  for (const auto& [key, value] : values) {
    if (!nb::prefs_format::validUtf8(key)) std::abort();
    if (const auto* s = std::get_if<std::string>(&value); s && !nb::prefs_format::validUtf8(*s)) std::abort();
  }
  return 0;
}
