#pragma once
// The game's scenes, registered in build order: position 0 is where a launch starts. Each scene
// has one builder (src/content), which places the scene's objects from the templates.
#include "platform/core/world.h"

namespace nb {

void registerScenes(World& world);

}  // namespace nb
