#pragma once
// Whether the game's sound reaches a speaker. The window sets `noDevice` when it looked for a
// sound device and found none, so the game can tell the player it runs silent; headless runs and
// tests never look, and leave it false.
// Header only: a game component can read it without linking the window backend.
#include "platform/core/state.h"

namespace nb {

class AudioOutput {
 public:
  NB_STATIC(AudioOutput, bool, noDevice, false);
};

}  // namespace nb
