#pragma once
// The seam between the app and the window backend. The window backend (src/platform/desktop,
// built when CMake's NB_DESKTOP is on) defines runDesktop; the app calls it for every run without
// --headless, after it has opened the session and registered the scenes, and exits with what it
// returns. It opens the window, puts an EngineSystems (systems.h) and its own systems into the
// world, builds the start scene (options.scene, or build position 0), and runs the frames at the
// measured, capped frame time until the window closes, a stop is asked for
// (StopRequest::requested) or options.script ends: a script runs through the driver
// (platform/driver/driver.h) on a DriverHost whose screenshots() is ScreenshotSink::current().
// Returns 0, or the driver's status. The app closes the session (writing the store) afterwards.
#include "platform/core/world.h"
#include "platform/loop/launch.h"
#include "platform/loop/session.h"

namespace nb {

int runDesktop(World& world, Session& session, const LaunchOptions& options);

}  // namespace nb
