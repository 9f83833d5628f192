#pragma once
// The level-selection page.
// This is the class's start, holding only the chosen level the race reads (the theme's level-end
// objects, the level table row, the result pages); the level-selection work completes it.
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class LevelselectionPage : public Component {
 public:
  NB_COMPONENT(LevelselectionPage)
  // The level chosen last (1-based); lasts for the application run, not saved.
  NB_STATIC(LevelselectionPage, int, CurrentLevel, 1);
};

}  // namespace nb
