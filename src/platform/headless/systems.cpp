#include "systems.h"

namespace nb {

// Physics, tweens and animation join the world as they are made; the input step and the store's
// write are added here.
EngineSystems::EngineSystems(World& world)
    : world_(world), physics_(world), tweens_(world), animation_(world) {
  Input::reset();
  world_.addSystem(&input_);
  world_.addSystem(&prefs_);
}

EngineSystems::~EngineSystems() {
  world_.removeSystem(&prefs_);
  world_.removeSystem(&input_);
}

}  // namespace nb
