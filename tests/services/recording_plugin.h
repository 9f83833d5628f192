#pragma once
// A native plug-in that records every call it gets, for the bridge's tests: the class, the method
// and the arguments, in order. It knows every method of every class unless told to refuse one.
#include <string>
#include <vector>

#include "platform/device/native_bridge.h"

namespace nb::test {

struct RecordingPlugin final : NativePlugin {
  struct Call {
    std::string className, method;
    std::vector<std::string> args;
  };
  std::vector<Call> calls;
  std::string refuse;  // a method answered as missing

  RecordingPlugin() { NativeBridge::install(this); }
  ~RecordingPlugin() override {
    if (NativeBridge::installed() == this) NativeBridge::install(nullptr);
  }
  bool callStatic(const std::string& c, const std::string& m, const std::vector<std::string>& a) override {
    if (m == refuse) return false;
    calls.push_back({c, m, a});
    return true;
  }
  // The methods called, in order.
  std::vector<std::string> methods() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.method);
    return out;
  }
  const Call* last(const std::string& method) const {
    for (auto it = calls.rbegin(); it != calls.rend(); ++it)
      if (it->method == method) return &*it;
    return nullptr;
  }
};

}  // namespace nb::test
