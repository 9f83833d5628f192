/*
 * Passes calls from the game to one installed plug-in and holds the messages coming back until
 * their receiver asks for them. Both directions share the single Bridge object: callStatic() uses
 * its plugin pointer at once, while sendMessage() and takeMessage() work on its queue. Nothing
 * here locks.
 */
#include "native_bridge.h"

#include <algorithm>
#include <deque>

#include "platform/core/log.h"
#include "platform/core/state.h"

namespace nb {

namespace {

struct Bridge {
  // Not owned; whoever installs a plug-in keeps it alive until it is replaced or the state is
  // reset.
  NativePlugin* plugin = nullptr;
  std::deque<NativeMessage> queue;
};

Bridge& bridge() {
  static Bridge b;
  return b;
}

// The registration runs at program start, and the setter returns false because a plug-in can't be
// installed from text.
const bool g_registered = [] {
  StateRegistry::add({"NativeBridge.installed",
                      [] {
                        bridge().plugin = nullptr;
                        bridge().queue.clear();
                      },
                      [] { return std::string(bridge().plugin ? "installed" : "none"); },
                      [](std::string_view) { return false; }});
  return true;
}();

}  // namespace

bool NativeBridge::callStatic(const std::string& className, const std::string& method,
                              const std::vector<std::string>& args) {
  NativePlugin* p = bridge().plugin;
  if (!p) {
    Log::errorf("Native call {}.{}: no native plug-in on this device", className, method);
    return false;
  }
  if (!p->callStatic(className, method, args)) {
    Log::errorf("Native call {}.{} with {} argument(s) failed: the plug-in has no such method for these arguments", className, method,
                args.size());
    return false;
  }
  return true;
}

// Messages already queued stay when the plug-in changes; null uninstalls.
void NativeBridge::install(NativePlugin* plugin) { bridge().plugin = plugin; }

NativePlugin* NativeBridge::installed() { return bridge().plugin; }

void NativeBridge::sendMessage(std::string receiver, std::string method, std::string arg) {
  bridge().queue.push_back(NativeMessage{std::move(receiver), std::move(method), std::move(arg)});
}

bool NativeBridge::takeMessage(std::string_view receiver, NativeMessage& out) {
  auto& q = bridge().queue;
  // Searches from the oldest, so each receiver gets its own messages in order: with A1, B1, A2
  // queued, B takes B1 and A still gets A1, then A2.
  auto it = std::find_if(q.begin(), q.end(), [&](const NativeMessage& m) { return m.receiver == receiver; });
  if (it == q.end()) return false;
  // Moved out before erase() destroys the element; when nothing matches, out is left untouched.
  out = std::move(*it);
  q.erase(it);
  return true;
}

size_t NativeBridge::pending() { return bridge().queue.size(); }

}  // namespace nb
