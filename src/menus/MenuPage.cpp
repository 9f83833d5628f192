/*
 * Switches the page's object on before passing the current level to AdSeam, and off on closing.
 */
#include "menus/MenuPage.h"

#include "menus/LevelselectionPage.h"
#include "missions/AdSeam.h"

namespace nb {

void MenuPage::Open() {
  object().setActive(true);
  AdSeam::RunActions(AdSeam::PageType::Menu, LevelselectionPage::CurrentLevel, 0);
}

void MenuPage::Close() { object().setActive(false); }

}  // namespace nb
