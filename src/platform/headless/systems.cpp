#include "systems.h"

namespace nb {

EngineSystems::EngineSystems(World& world) : world_(world) {
  Input::reset();
  world_.addSystem(&input_);
  world_.addSystem(&prefs_);
}

EngineSystems::~EngineSystems() {
  world_.removeSystem(&prefs_);
  world_.removeSystem(&input_);
}

}  // namespace nb
