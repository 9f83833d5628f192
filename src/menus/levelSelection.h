#pragma once
// The 3D level chooser of the 3D front end.
// This is the class's start, holding only the chosen environment race scene the race loader
// (LevelManger) reads; the 3D chooser's work completes it.
#include <string>

#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class levelSelection : public Component {
 public:
  NB_COMPONENT(levelSelection)
  // The environment race scene chosen last; empty until the chooser first starts. It stays set
  // across scene loads.
  NB_STATIC(levelSelection, std::string, levelName);
};

}  // namespace nb
