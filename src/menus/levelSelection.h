#pragma once
// The 3D level chooser of the 3D front end.
// This is the class's start, holding only the chosen environment race scene the race loader
// (LevelManger) reads; the 3D chooser's work completes it.
#include <string>

#include "platform/core/object.h"
#include "race/MenuChoices.h"

namespace nb {

class levelSelection : public Component, public levelSelectionChoice {
 public:
  NB_COMPONENT(levelSelection)
  // levelName comes from levelSelectionChoice (race/MenuChoices.h): the race reads it there.
};

}  // namespace nb
