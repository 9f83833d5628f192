/*
 * Runs the windowed-then-full-screen switch while the stored flag is 0.
 */
#include "services/FullScreenController.h"

#include "platform/device/application.h"
#include "race/PrefKeys.h"

namespace nb {

void FullScreenController::onCreated() {
  if (PrefKeys::get(PrefKeys::EnableFullScreen) != 0) return;
  Application::fullScreen = false;
  invoke<&FullScreenController::ShowFullScreen>(1.0);
}

void FullScreenController::ShowFullScreen() {
  Application::fullScreen = true;
  // Stored only now, so a launch that ends sooner repeats the switch.
  PrefKeys::set(PrefKeys::EnableFullScreen, 1);
}

}  // namespace nb
