#pragma once
// The level-complete page: unlocks the next level, shows the takedowns, coins, score and position,
// credits the race's coins to the wallet and reports the page (LC) to the ad manager.
//
// A level scores 500 per takedown; TotalScore sums the scores of every level completed since the
// game started (never saved, never reset). The race's coins reach the wallet here and nowhere
// else, once per race: opening the page again in the same race shows the figures without paying
// or scoring a second time.
#include "missions/ResultPage.h"
#include "platform/core/state.h"

namespace nb {

class LevelCompletePage : public ResultPage {
 public:
  NB_COMPONENT(LevelCompletePage)
  // The sum of the level scores since the game was started.
  NB_STATIC(LevelCompletePage, int, TotalScore, 0);
  // True once this race's coins and score went to the wallet and TotalScore; cleared when a level
  // race starts (the in-race manager's creation).
  NB_STATIC(LevelCompletePage, bool, raceCredited, false);

  static constexpr int kScorePerTakedown = 500;

  void Open();
};

}  // namespace nb
