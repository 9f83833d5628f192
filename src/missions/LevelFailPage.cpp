/*
 * Fills the shared figures, then the fixed score text, and reports score 0.
 */
#include "missions/LevelFailPage.h"

#include "missions/AdSeam.h"
#include "race/MenuChoices.h"

namespace nb {

void LevelFailPage::Open() {
  showFigures();
  set(LevelScore, kFailScore);
  AdSeam::RunActions(AdSeam::PageType::LF, MenuChoices::CurrentLevel, 0);
}

}  // namespace nb
