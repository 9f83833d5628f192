#pragma once
// The level-selection page.
// This is the class's start, holding only the chosen level the race reads (the theme's level-end
// objects, the level table row, the result pages); the level-selection work completes it.
#include "platform/core/object.h"
#include "race/MenuChoices.h"

namespace nb {

class LevelselectionPage : public Component, public LevelselectionChoice {
 public:
  NB_COMPONENT(LevelselectionPage)
  // CurrentLevel comes from LevelselectionChoice (race/MenuChoices.h): the race reads it there.
};

}  // namespace nb
