#pragma once
// The live figures on the pause page: the coins and the takedowns of this race.
//
// Hooks:
//   onFrame  coinsTxt = collectedCoinsCounts, killedTxt = EnemyKilled, in decimal
#include <string>

#include "platform/core/object.h"

namespace nb {

class Text;

class PauseInfo : public Component {
 public:
  NB_COMPONENT(PauseInfo)

  Handle<Text> coinsTxt;   // coins of this race
  Handle<Text> killedTxt;  // takedowns of this race

  void onFrame() override;

 private:
  std::string scratch_;  // kept so the per-frame texts do not allocate
};

}  // namespace nb
