#pragma once
// An unconditional finish: the player's bike touching it opens the level-complete page at once,
// with no judging, no position and no takedown check.
//
// Hooks:
//   onContactBegin  logs the other object's tag (as an error entry); for a tag exactly "Player"
//                   on an object not named "AI_Player", the in-race manager's
//                   ShowLevelCompletePage()
#include "platform/core/object.h"

namespace nb {

class FinishTrigger : public Component {
 public:
  NB_COMPONENT(FinishTrigger)
  void onContactBegin(const Contact& c) override;
};

}  // namespace nb
