#pragma once
// The listener's global volume: every sound plays at its own volume times this one. The settings
// page's sound switch sets it to 1 or 0. It is a class-wide value, so it lasts across scene loads
// and mutes the races as well as the menus. Backends read it whenever they start or mix a sound.
#include "platform/core/state.h"

namespace nb {

class AudioListener {
 public:
  NB_STATIC(AudioListener, float, volume, 1.0f);
  // The desktop's own volumes of the music and of every other sound (the settings page sets them
  // from the desktop settings), on top of the game's own switch above.
  NB_STATIC(AudioListener, float, musicVolume, 1.0f);
  NB_STATIC(AudioListener, float, effectsVolume, 1.0f);
  // The volume clamped to 0..1, as backends use it.
  static float effectiveVolume() { return clamp(volume); }
  // The music's or the effects' volume, clamped to 0..1; sources multiply their own volume by it.
  static float categoryVolume(bool music) { return clamp(music ? musicVolume : effectsVolume); }

 private:
  static float clamp(float v) { return v >= 0.0f ? (v > 1.0f ? 1.0f : v) : 0.0f; }
};

}  // namespace nb
