/*
 * Opens the level page, paints each button from the saved unlock count and starts the race for the
 * level picked. Open() makes sure the count exists before AssignLocks() reads it. SelectLevel()
 * checks the saved count again, so the padlocks are display only.
 */
#include "menus/LevelselectionPage.h"

#include <string>

#include "menus/UIManager.h"
#include "missions/AdSeam.h"
#include "platform/core/inspector.h"
#include "platform/core/world.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "race/LoopManager.h"
#include "race/PrefKeys.h"

namespace nb {

namespace {
int unlockCount() { return PrefKeys::get(PrefKeys::LEVELSUNLOCK); }
}  // namespace

void LevelselectionPage::Open() {
  object().setActive(true);
  instance = this;
  // Written only when absent, so that reopening the page keeps the player's progress.
  if (!PrefKeys::has(PrefKeys::LEVELSUNLOCK)) PrefKeys::set(PrefKeys::LEVELSUNLOCK, PrefKeys::kLevelsUnlockStart);
  AssignLocks();
  AdSeam::RunActions(AdSeam::PageType::LvlSelection, CurrentLevel, 0);
}

void LevelselectionPage::Close() { object().setActive(false); }

// Buttons are matched by child name, so their order within a button doesn't matter. With 4 of 15
// levels unlocked, i = 3 (level 4) loses its padlock, i = 4 (level 5) shows it, and the bar is set
// to 4/15, about 0.27.
void LevelselectionPage::AssignLocks() {
  Object* parent = LevelsParent.get();
  if (!parent) return;
  totallevels = static_cast<int>(parent->childCount());
  unlokedlevelcount = unlockCount();
  std::string number;
  for (int i = 0; i < totallevels; ++i) {
    Object* button = parent->child(static_cast<size_t>(i));
    for (Object* c : button->children()) {
      LevelnumberObj = c;
      if (c->name == kLevelNoName) {
        if (Text* t = c->get<Text>()) {
          number = kLevelNoPrefix;
          number += std::to_string(i + 1);
          t->setText(number);
        }
      } else if (c->name == kLockName) {
        c->setActive(i >= unlockCount());
      }
    }
  }
  // No levels: nothing to scroll (the row always holds fifteen).
  if (totallevels > 0 && HoriZontalBar)
    HoriZontalBar->setValue(static_cast<float>(unlokedlevelcount) / static_cast<float>(totallevels));
}

void LevelselectionPage::SelectLevel(int Index) {
  // Level numbers start at 1; a 0 or negative one is no level at all.
  if (Index < 1 || unlockCount() < Index) return;
  // The choice and its theme are stored before the load is asked for, because the race reads them.
  // Levels 3, 4 and 5 give themes 0, 1 and 2.
  CurrentLevel = Index;
  LoopManager::ThemeIndex = Index % 3;
  if (UIManager* m = UIManager::Obj.get()) m->ShowLoadingPage();
  world().loadScene(kRaceScene);
}

void LevelselectionPage::inspect(Inspector& in) {
  in.readOnly("totallevels", totallevels);
  in.readOnly("unlokedlevelcount", unlokedlevelcount);
}

void LevelselectionPage::ShowMenu() {
  if (UIManager* m = UIManager::Obj.get()) m->ShowMenuPage();
}

}  // namespace nb
