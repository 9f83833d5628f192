#pragma once
// The level-fail page: shows the takedowns, the coins (shown, not credited), "00" as the score and
// the position, and reports the page (LF) to the ad manager.
#include "missions/ResultPage.h"

namespace nb {

class LevelFailPage : public ResultPage {
 public:
  NB_COMPONENT(LevelFailPage)
  static constexpr const char* kFailScore = "00";

  void Open();
};

}  // namespace nb
