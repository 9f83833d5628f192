#include "push_client.h"

#include "platform/core/state.h"
#include "push_local.h"

namespace nb {

namespace {

// The in-memory client is never freed at exit: the handles its banner holds may outlive the
// engine's own statics.
struct Registry {
  LocalPush* memory = new LocalPush();
  PushClient* installed = nullptr;
};

Registry& registry() {
  static Registry r;
  return r;
}

const bool g_registered = [] {
  StateRegistry::add({"PushClients.installed", [] { PushClients::reset(); },
                      [] { return std::string(registry().installed ? "installed" : "in memory"); },
                      [](std::string_view) { return false; }});
  return true;
}();

}  // namespace

PushClient& PushClients::current() {
  Registry& r = registry();
  return r.installed ? *r.installed : *r.memory;
}

void PushClients::install(PushClient* client) { registry().installed = client; }

void PushClients::reset() {
  Registry& r = registry();
  r.installed = nullptr;
  delete r.memory;
  r.memory = new LocalPush();
}

}  // namespace nb
