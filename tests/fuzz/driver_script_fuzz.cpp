// Any bytes as a driver script. Reading must never crash, and what it accepts must keep within
// what the driver can carry out: a run or frames count no longer than the limit, finite numbers,
// a line number inside the text.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/driver/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  nb::Script script;
  const auto error = nb::parseScript(text, script);
  int lines = 1;
  for (char c : text) lines += c == '\n';
  if (error) {
    if (error->line < 1 || error->line > lines || error->reason.empty()) std::abort();
    return 0;
  }
  using Op = nb::Command::Op;
  int last = 0;
  for (const nb::Command& c : script.commands) {
    if (c.line < 1 || c.line > lines || c.line < last) std::abort();
    last = c.line;
    switch (c.op) {
      case Op::Run:
        if (!std::isfinite(c.seconds) || c.seconds < 0.0) std::abort();
        break;
      case Op::Frames:
        if (c.frames > nb::kMaxScriptFrames) std::abort();
        break;
      case Op::Tilt:
        if (!std::isfinite(c.tilt.x) || !std::isfinite(c.tilt.y) || !std::isfinite(c.tilt.z)) std::abort();
        break;
      case Op::Pointer:
        if (!std::isfinite(c.point.x) || !std::isfinite(c.point.y)) std::abort();
        break;
      case Op::PrefsSet:
        if (c.prefType == nb::Command::PrefType::Float && !std::isfinite(c.floatValue)) std::abort();
        break;
      default: break;
    }
  }
  return 0;
}
