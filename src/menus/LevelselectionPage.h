#pragma once
// The level-selection page: a scrolling row of the fifteen levels, each button with its number
// ("LevelNo") and its padlock ("Lock"). A level may be started when its number is at most the
// unlock count "LEVELSUNLOCK" (1 at the first visit; the level-complete page raises it). Choosing
// a level stores it for the race, with its theme (level mod 3), shows the loading page over this
// one and loads the race scene "THEME_CITY".
//
// CurrentLevel is read by the race (the level table row, the result pages, the theme's level-end
// objects); it lasts for the application run and is not saved.
#include "platform/core/object.h"
#include "race/MenuChoices.h"

namespace nb {

class Scrollbar;

// CurrentLevel, the level chosen last, comes from LevelselectionChoice (race/MenuChoices.h): the
// race reads it there.
class LevelselectionPage : public Component, public LevelselectionChoice {
 public:
  NB_COMPONENT(LevelselectionPage)
  // The page, set when it opens.
  NB_STATIC(LevelselectionPage, Handle<LevelselectionPage>, instance);

  // The scene every level is raced in.
  static constexpr const char* kRaceScene = "THEME_CITY";
  // A level button's children the lock pass looks for, and the number's prefix (three spaces).
  static constexpr const char* kLevelNoName = "LevelNo";
  static constexpr const char* kLockName = "Lock";
  static constexpr const char* kLevelNoPrefix = "Level   ";

  // ---- editor fields
  // The level buttons, in order: child i is level i + 1.
  Handle<Object> LevelsParent;
  Handle<Scrollbar> HoriZontalBar;

  // Activates the page, stores the unlock count's start value when absent, AssignLocks(), and
  // reports the page (LvlSelection) to the ad manager.
  void Open();
  void Close();
  // Numbers, padlocks (level n locked exactly when n > the unlock count) and the scroll position
  // (unlock count / number of levels, clamped by the scrollbar).
  void AssignLocks();
  // Starts level Index (1-based), or does nothing while it is locked.
  void SelectLevel(int Index);
  // Back to the main menu, when the page manager exists.
  void ShowMenu();

  void inspect(Inspector& in) override;

 private:
  int totallevels = 0;
  int unlokedlevelcount = 0;
  Handle<Object> LevelnumberObj;
};

}  // namespace nb
