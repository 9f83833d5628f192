#include "missions/LevelFailPage.h"

#include "menus/LevelselectionPage.h"
#include "missions/AdSeam.h"

namespace nb {

void LevelFailPage::Open() {
  showFigures();
  set(LevelScore, kFailScore);
  AdSeam::RunActions(AdSeam::PageType::LF, LevelselectionPage::CurrentLevel, 0);
}

}  // namespace nb
