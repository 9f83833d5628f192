/*
 * Keeps the sound setting in the preferences and brings everything that depends on it into line.
 * The click handler changes only the stored value; CheckSound then reads it back and applies it,
 * so storage is the single source of the state.
 */
#include "menus/SettingPage.h"

#include "menus/UIManager.h"
#include "platform/audio/audio_listener.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "race/PrefKeys.h"

namespace nb {

namespace {
constexpr std::string_view kOn = "true";
constexpr std::string_view kOff = "false";
}  // namespace

void SettingPage::onStart() {
  // The default has to be stored before CheckSound, which ignores an absent value.
  if (!PrefKeys::has(PrefKeys::IsPlayingSound)) PrefKeys::set(PrefKeys::IsPlayingSound, kOn);
  CheckSound();
}

void SettingPage::Open() {
  object().setActive(true);
  CheckSound();
}

void SettingPage::Close() {
  object().setActive(false);
  CheckSound();
}

void SettingPage::ShowMenu() {
  if (UIManager* m = UIManager::Obj.get()) m->ShowMenuPage();
}

void SettingPage::OnSoundClick() {
  const std::string v = PrefKeys::get(PrefKeys::IsPlayingSound);
  if (v == kOn)
    PrefKeys::set(PrefKeys::IsPlayingSound, kOff);
  else if (v == kOff)
    PrefKeys::set(PrefKeys::IsPlayingSound, kOn);
  CheckSound();
}

void SettingPage::CheckSound() {
  const std::string v = PrefKeys::get(PrefKeys::IsPlayingSound);
  const bool on = v == kOn;
  // Any value other than the two known ones leaves label, image and volume as they are.
  if (!on && v != kOff) return;
  if (Text* t = SoundTxt.get()) t->setText(on ? kSoundOnLabel : kSoundOffLabel);
  if (Image* im = SoundImage.get()) im->sprite = on ? SoundOn : SoundOff;
  AudioListener::volume = on ? 1.0f : 0.0f;
}

}  // namespace nb
