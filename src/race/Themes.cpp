/*
 * Registers the theme at creation and picks its level-end object at start from the chosen level.
 */
#include "race/Themes.h"

#include "race/MenuChoices.h"
#include "race/Trackpiece.h"

namespace nb {

namespace {
// Levels above this show the second level-end object.
constexpr int kFirstLevelsEnd = 3;
}  // namespace

void Themes::onCreated() { _instance = this; }

void Themes::onStart() {
  // Level 3 still gives false and keeps LevelComplete_1; level 4 is the first to show
  // LevelComplete_2.
  const bool later = MenuChoices::CurrentLevel > kFirstLevelsEnd;
  if (LevelComplete_2) LevelComplete_2->setActive(later);
  if (LevelComplete_1) LevelComplete_1->setActive(!later);
}

void Themes::inspect(Inspector& in) {
  in.readOnly("allChildPieces", allChildPieces);
  in.readOnly("LevelComplete_1", LevelComplete_1);
  in.readOnly("LevelComplete_2", LevelComplete_2);
}

}  // namespace nb
