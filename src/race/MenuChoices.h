#pragma once
// What the player chose on the menu pages, read by the race: the level, the garage bike and the
// environment race scene. The pages live above the race in src/menus; the choices live here, at
// the bottom, so the race reads them without including a page.
//
// Each choice is a small struct holding one class-wide field registered under its page's name
// ("LevelselectionPage.CurrentLevel"). A page class derives from its choice struct, so
// LevelselectionPage::CurrentLevel names the same field in menus code; race code reads
// MenuChoices::CurrentLevel. The fields last for the application run and are not saved.
#include <string>

#include "platform/core/state.h"

namespace nb {

struct LevelselectionChoice {
  // The level chosen last (1-based).
  NB_STATIC(LevelselectionPage, int, CurrentLevel, 1);
};

struct UpgradeChoice {
  // The bike chosen for races in the garage of ten bikes (0..9).
  NB_STATIC(UpgradePage, int, SelecetedBikeNo, 0);
};

struct BIKESelectionChoice {
  // The bike selected in the 3D garage.
  NB_STATIC(BIKESelection, int, BIKEIndex, 0);
};

struct levelSelectionChoice {
  // The environment race scene chosen last in the 3D level chooser; empty until the chooser first
  // starts. It stays set across scene loads.
  NB_STATIC(levelSelection, std::string, levelName);
};

// Every choice under one name, for the race's code.
struct MenuChoices : LevelselectionChoice, UpgradeChoice, BIKESelectionChoice, levelSelectionChoice {};

}  // namespace nb
