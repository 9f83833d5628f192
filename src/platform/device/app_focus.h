#pragma once
// Whether the game's window has the keyboard focus. The window loop raises focusChanged when the
// player switches away and back (as a phone's home button would), so the race can open its pause
// page; headless runs never raise it, and the driver may by raising it itself.
// Header only: a game component can listen to it without linking the window backend.
#include "platform/core/event.h"
#include "platform/core/state.h"

namespace nb {

struct FocusChange {
  bool focused = true;
};

class ApplicationFocus {
 public:
  NB_STATIC(ApplicationFocus, bool, hasFocus, true);
  // Raised with no sender at the start of the frame that follows the change.
  NB_STATIC(ApplicationFocus, Event<FocusChange>, focusChanged);
};

}  // namespace nb
