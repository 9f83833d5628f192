#include "platform/loop/systems.h"

#include "platform/device/application.h"

namespace nb {

void QuitKeys::pollInput(World&) {
  if (Input::keyWentDown(Key::Q) && (Input::keyHeld(Key::LeftCtrl) || Input::keyHeld(Key::RightCtrl)))
    Application::askToQuit();
}

// Physics, tweens and animation join the world as they are made; the rest are added here, the UI
// after the input step so its pointer test sees this frame's pointer.
EngineSystems::EngineSystems(World& world)
    : world_(world), physics_(world), tweens_(world), animation_(world) {
  Input::reset();
  world_.addSystem(&input_);
  world_.addSystem(&quitKeys_);
  world_.addSystem(&ui_);
  world_.addSystem(&render_);
  world_.addSystem(&prefs_);
  world_.addSystem(&http_);
  world_.addSystem(&pictures_);
}

EngineSystems::~EngineSystems() {
  world_.removeSystem(&pictures_);
  world_.removeSystem(&http_);
  world_.removeSystem(&prefs_);
  world_.removeSystem(&render_);
  world_.removeSystem(&ui_);
  world_.removeSystem(&quitKeys_);
  world_.removeSystem(&input_);
}

}  // namespace nb
