#pragma once
// The listener's global volume: every sound plays at its own volume times this one. The settings
// page's sound switch sets it to 1 or 0. It is a class-wide value, so it lasts across scene loads
// and mutes the races as well as the menus. Backends read it whenever they start or mix a sound.
#include "platform/core/state.h"

namespace nb {

class AudioListener {
 public:
  NB_STATIC(AudioListener, float, volume, 1.0f);
  // The volume clamped to 0..1, as backends use it.
  static float effectiveVolume() { return volume < 0.0f ? 0.0f : (volume > 1.0f ? 1.0f : volume); }
};

}  // namespace nb
