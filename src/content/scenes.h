#pragma once
// The game's scenes, registered in build order: position 0 is where a launch starts. Each scene
// has one builder (src/content), which places the scene's objects from the templates.
#include "platform/core/world.h"

namespace nb {

void registerScenes(World& world);

// For a run that draws nothing and plays nothing (headless): every mesh is built as its box only
// and every sound as its name and length only, which is all visibility and the counted audio
// read. Set before the first scene is built; the window build makes them whole.
void buildArtForHeadless(bool on);
bool artForHeadless();

}  // namespace nb
