#pragma once
// Short messages for the player, shown for a moment over whatever is on screen ("No video is
// available"): the desktop's stand-in for a phone's toasts. Anything may ask for one; a scene
// that shows them has a view listening to `requested` (in the style of its pages), and each one
// is also written to the log. With no view listening, only the log has it.
// Header only: a game component can ask for one without linking anything more.
#include <string>
#include <utility>

#include "platform/core/event.h"
#include "platform/core/log.h"
#include "platform/core/state.h"

namespace nb {

struct ToastMessage {
  std::string text;
  double seconds = 2.5;  // how long it stays up, in real seconds (pages may have stopped time)
};

class Toast {
 public:
  NB_STATIC(Toast, Event<ToastMessage>, requested);

  static void show(std::string text, double seconds = 2.5) {
    Log::debug("toast: " + text);
    requested.raise(nullptr, ToastMessage{std::move(text), seconds});
  }
};

}  // namespace nb
