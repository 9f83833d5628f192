#pragma once
// The settings page with the game's sound button. The label names what the button does ("SOUND
// OFF" while the sound is on), the image shows the current state, and the global listener volume
// (1 or 0) lasts across scene loads, so the setting mutes the races too. Every opening and closing
// re-applies the stored setting; the full-page openers close this page, so each page switch does.
//
// The stored value is "IsPlayingSound": "true" or "false". Any other value (absent included)
// changes nothing and the button cannot toggle it.
//
// Hooks:
//   onStart  the first time the page shows: stores "true" when the key is absent, then CheckSound()
#include <memory>

#include "platform/core/object.h"

namespace nb {

class Image;
class Text;
struct Sprite;

class SettingPage : public Component {
 public:
  NB_COMPONENT(SettingPage)
  static constexpr const char* kSoundOnLabel = "SOUND OFF";   // shown while the sound is on
  static constexpr const char* kSoundOffLabel = "SOUND ON";   // shown while it is off

  Handle<Text> SoundTxt;      // may be absent
  Handle<Image> SoundImage;
  std::shared_ptr<const Sprite> SoundOn;
  std::shared_ptr<const Sprite> SoundOff;

  void Open();
  void Close();
  // Back to the main menu, when the page manager exists.
  void ShowMenu();
  // The sound button: "true" becomes "false" and "false" becomes "true", then CheckSound().
  void OnSoundClick();
  // Applies the stored setting to the label, the image and the listener volume.
  void CheckSound();

  void onStart() override;
};

}  // namespace nb
