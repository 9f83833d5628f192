#pragma once
// The pause page of the race screen: opening it stops the game (time scale 0), both of its buttons
// start it again; Retry gives the race up and leads to the level-fail page.
#include "platform/core/object.h"

namespace nb {

class PausePage : public Component {
 public:
  NB_COMPONENT(PausePage)

  // Shows the page; the game stops (time scale 0).
  void Open();
  // Hides the page; the game runs again (time scale 1).
  void Close();
  // The continue button.
  void ContinueTheGame();
  // The retry button: Close(), then the in-race manager's ShowLevelFailPage().
  void Retry();
};

}  // namespace nb
