/*
 * Turns a won race into progress: raises the unlock, fills the figures, then banks coins and score
 * before the ad call, which receives the running TotalScore rather than this level's score alone.
 */
#include "missions/LevelCompletePage.h"

#include "missions/AdSeam.h"
#include "platform/core/math.h"
#include "race/MenuChoices.h"
#include "race/PrefKeys.h"
#include "race/RaceRecord.h"
#include "race/StoreManager.h"

namespace nb {

void LevelCompletePage::Open() {
  object().setActive(true);
  const int level = MenuChoices::CurrentLevel;
  // Replaying an older level unlocks nothing.
  if (level >= PrefKeys::get(PrefKeys::LEVELSUNLOCK)) PrefKeys::set(PrefKeys::LEVELSUNLOCK, addClamped(level, 1));
  showFigures();
  // Three takedowns give 3 x 500 = 1500.
  const int levelScore = mulClamped(RaceRecord::EnemyKilled, kScorePerTakedown);
  if (!raceCredited) {
    raceCredited = true;
    TotalScore = addClamped(TotalScore, levelScore);
    StoreManager::ADDCOINS(RaceRecord::collectedCoinsCounts);
  }
  set(LevelScore, std::to_string(levelScore));
  AdSeam::RunActions(AdSeam::PageType::LC, level, TotalScore);
}

}  // namespace nb
