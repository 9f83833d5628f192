#pragma once
// The desktop's settings on the settings page, beside the game's sound button: full screen on or
// off and the music and effects volumes in tenths. Each change takes effect at once (the window
// follows Application.fullScreen, sounds started from then on play at the new volume) and is saved
// in the desktop settings (platform/prefs/desktop_settings.h), not in the game's saved keys.
#include "platform/core/object.h"

namespace nb {
class Text;
}

namespace nb::content {

class DesktopSettingsPanel : public Component {
 public:
  NB_COMPONENT(DesktopSettingsPanel)
  static constexpr float kVolumeStep = 0.1f;

  Handle<Text> FullScreenTxt;  // "ON" / "OFF"
  Handle<Text> MusicVolume;    // "80%"
  Handle<Text> EffectsVolume;

  void ToggleFullScreen();
  void MusicUp();
  void MusicDown();
  void EffectsUp();
  void EffectsDown();
  // Shows the settings as they are now.
  void Refresh();

  void onEnabled() override { Refresh(); }

 private:
  static void stepMusic(float by);
  static void stepEffects(float by);
};

}  // namespace nb::content
