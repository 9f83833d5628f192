/*
 * Carries out the settings page's clicks on full screen and the two volumes. Each click changes
 * the live value and the stored setting, then redraws all three labels from the live values, so
 * the labels show what is in force.
 */
#include "content/DesktopSettingsPanel.h"

#include <cmath>
#include <string>

#include "platform/audio/audio_listener.h"
#include "platform/device/application.h"
#include "platform/prefs/desktop_settings.h"
#include "platform/ui/text.h"

namespace nb::content {

namespace {
// Whole tenths, so ten steps down from full reach exactly 0.
float stepped(float v, float by) { return std::round((v + by) * 10.0f) / 10.0f; }
// Rounds to the nearest percent, since a cast alone would turn a float just under a whole percent
// into the number below.
std::string percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100.0f))) + "%"; }
}  // namespace

void DesktopSettingsPanel::ToggleFullScreen() {
  Application::fullScreen = !Application::fullScreen;
  DesktopSettings::setFullScreen(Application::fullScreen);
  Refresh();
}

// Steps from the volume in force, stores the result, then reads it back from the settings, so the
// listener plays at the value the settings hold.
void DesktopSettingsPanel::stepMusic(float by) {
  DesktopSettings::setMusicVolume(stepped(AudioListener::categoryVolume(true), by));
  AudioListener::musicVolume = DesktopSettings::musicVolume();
}

void DesktopSettingsPanel::stepEffects(float by) {
  DesktopSettings::setEffectsVolume(stepped(AudioListener::categoryVolume(false), by));
  AudioListener::effectsVolume = DesktopSettings::effectsVolume();
}

void DesktopSettingsPanel::MusicUp() {
  stepMusic(kVolumeStep);
  Refresh();
}
void DesktopSettingsPanel::MusicDown() {
  stepMusic(-kVolumeStep);
  Refresh();
}
void DesktopSettingsPanel::EffectsUp() {
  stepEffects(kVolumeStep);
  Refresh();
}
void DesktopSettingsPanel::EffectsDown() {
  stepEffects(-kVolumeStep);
  Refresh();
}

void DesktopSettingsPanel::Refresh() {
  if (Text* t = FullScreenTxt.get()) t->setText(Application::fullScreen ? "ON" : "OFF");
  if (Text* t = MusicVolume.get()) t->setText(percent(AudioListener::categoryVolume(true)));
  if (Text* t = EffectsVolume.get()) t->setText(percent(AudioListener::categoryVolume(false)));
}

}  // namespace nb::content
