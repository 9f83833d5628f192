#pragma once
// The seam between the app and the window backend. The window backend (src/platform/desktop,
// built when CMake's NB_DESKTOP is on) is a module of its own, kWindowModule beside the
// executable, so that a headless run never loads SDL2, its sound and codec libraries or OpenGL:
// runWindow loads it when a run opens a window, and calls runDesktop through its entry point.
//
// runDesktop opens the window, puts an EngineSystems (systems.h) and its own systems into the
// world, builds the start scene (options.scene, or build position 0), and runs the frames at the
// measured, capped frame time until the window closes, a stop is asked for
// (StopRequest::requested) or options.script ends: a script runs through the driver
// (platform/driver/driver.h) on a DriverHost whose screenshots() is ScreenshotSink::current().
// Returns 0, or the driver's status. The app calls runWindow for every run without --headless,
// after it has opened the session and registered the scenes, exits with what it returns, and
// closes the session (writing the store) afterwards.
#include <string>

#include "platform/core/world.h"
#include "platform/loop/launch.h"
#include "platform/loop/session.h"

namespace nb {

// Defined by the window backend (in its module, and in the nb_desktop library that its tests and
// benchmarks link).
int runDesktop(World& world, Session& session, const LaunchOptions& options);

// What the window module gives through its entry point (nb_window_backend, below).
struct WindowBackend {
  int (*run)(World& world, Session& session, const LaunchOptions& options);
};

// The module's file (its name in cmake/targets.cmake) and its entry point's name.
inline constexpr char kWindowModule[] = "nitrobrawl-window.so";
inline constexpr char kWindowModuleEntry[] = "nb_window_backend";

// The status of a run whose window could not open: no display, no usable OpenGL, or the window
// backend could not be loaded.
inline constexpr int kNoWindowStatus = 1;

// Loads the window backend and runs the game in the window (as runDesktop). When the module is
// missing or cannot be loaded, says so on standard error ("the window backend could not be
// loaded: " and the reason) and returns kNoWindowStatus.
int runWindow(World& world, Session& session, const LaunchOptions& options);

// The window backend, loaded from the executable's folder; null with the reason in `error` when
// it cannot be. Loaded once: later calls return the same backend.
const WindowBackend* loadWindowBackend(std::string& error);

// The window module's entry point (platform/desktop/window_module.cpp), looked up by its name.
extern "C" const WindowBackend* nb_window_backend();
using WindowBackendEntry = decltype(nb_window_backend);

}  // namespace nb
