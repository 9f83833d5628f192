#pragma once
// The desktop's own settings, which a phone does not have: full screen on or off and the volumes
// of the music and of the sound effects. They are the player's choices for this machine, not part
// of the saved game, so they live in their own store, "desktop/prefs.json" in the data folder (the
// same safe writes as the game's store), never in the game's key table. Every change is written at
// once. Until open() (and after close()) they are kept in memory only.
#include <string>

#include "platform/prefs/prefs.h"

namespace nb {

class DesktopSettings {
 public:
  // The settings' folder inside the data folder.
  static constexpr const char* kFolder = "desktop";
  static constexpr float kDefaultVolume = 1.0f;

  // Loads the settings of `dataFolder` (empty: in memory only).
  static void open(const std::string& dataFolder);
  static void close();

  static bool fullScreen();
  static void setFullScreen(bool on);
  // 0..1; values outside are clamped, NaN counts as 0.
  static float musicVolume();
  static void setMusicVolume(float v);
  static float effectsVolume();
  static void setEffectsVolume(float v);

  static PrefStore& store();
};

}  // namespace nb
