/*
 * Gets the window backend from its module and hands the whole run to it, turning a failed load
 * into a message and an exit status.
 */
#include "platform/loop/window_loop.h"

#include <iostream>

#include "platform/core/module.h"

namespace nb {

const WindowBackend* loadWindowBackend(std::string& error) {
  void* entry = loadModuleEntry(kWindowModule, kWindowModuleEntry, error);
  if (!entry) return nullptr;
  const WindowBackend* backend = reinterpret_cast<WindowBackendEntry*>(entry)();
  // A module that loads may still give no table or no run function; refusing both here lets
  // runWindow call backend->run unchecked.
  if (!backend || !backend->run) {
    error = std::string(kWindowModule) + " gives no window backend";
    return nullptr;
  }
  return backend;
}

int runWindow(World& world, Session& session, const LaunchOptions& options) {
  std::string error;
  const WindowBackend* backend = loadWindowBackend(error);
  if (!backend) {
    std::cerr << "nitrobrawl: the window backend could not be loaded: " << error
              << " (--headless runs without it)" << std::endl;
    return kNoWindowStatus;
  }
  return backend->run(world, session, options);
}

}  // namespace nb
