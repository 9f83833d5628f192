/*
 * Keeps the full-screen flag and the two volumes in one PrefStore that all the static methods
 * share. Getters read it by key; setters store the value and flush at once, so no end-of-frame
 * write is needed.
 */
#include "platform/prefs/desktop_settings.h"

#include <cmath>

namespace nb {

namespace {
constexpr const char* kFullScreen = "fullScreen";
constexpr const char* kMusicVolume = "musicVolume";
constexpr const char* kEffectsVolume = "effectsVolume";

// NaN is tested first: every comparison with it is false, so it would come out unchanged.
float clampVolume(float v) { return std::isnan(v) ? 0.0f : (v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v)); }
}  // namespace

PrefStore& DesktopSettings::store() {
  static PrefStore s;
  return s;
}

void DesktopSettings::open(const std::string& dataFolder) {
  // An empty name is passed on as it is; otherwise it would become "/desktop".
  store().open(dataFolder.empty() ? std::string() : dataFolder + "/" + kFolder);
}

void DesktopSettings::close() { store().close(); }

bool DesktopSettings::fullScreen() { return store().getInt(kFullScreen, 0) != 0; }

void DesktopSettings::setFullScreen(bool on) {
  store().setInt(kFullScreen, on ? 1 : 0);
  store().flush();
}

// Clamped on reading too, as the file can be edited by hand: 3.5 reads as 1.
float DesktopSettings::musicVolume() { return clampVolume(store().getFloat(kMusicVolume, kDefaultVolume)); }

void DesktopSettings::setMusicVolume(float v) {
  store().setFloat(kMusicVolume, clampVolume(v));
  store().flush();
}

float DesktopSettings::effectsVolume() { return clampVolume(store().getFloat(kEffectsVolume, kDefaultVolume)); }

void DesktopSettings::setEffectsVolume(float v) {
  store().setFloat(kEffectsVolume, clampVolume(v));
  store().flush();
}

}  // namespace nb
