// The desktop's settings: their own store in the data folder, apart from the game's keys, written
// at every change, volumes kept within 0..1.
#include "platform/prefs/desktop_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/core/log.h"

namespace nb {
namespace {

namespace fs = std::filesystem;

struct DesktopSettingsTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("nb-desktop-settings-" + std::to_string(::getpid()));
  DesktopSettingsTest() {
    Log::setEcho(false);
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~DesktopSettingsTest() override {
    DesktopSettings::close();
    Prefs::close();
    fs::remove_all(dir);
  }
};

TEST_F(DesktopSettingsTest, ChangesAreWrittenAtOnceToTheirOwnFileAndReadBack) {
  Prefs::open(dir.string());
  DesktopSettings::open(dir.string());
  EXPECT_FALSE(DesktopSettings::fullScreen());
  EXPECT_EQ(DesktopSettings::musicVolume(), 1.0f);
  DesktopSettings::setFullScreen(true);
  DesktopSettings::setMusicVolume(0.3f);
  DesktopSettings::setEffectsVolume(0.6f);
  EXPECT_TRUE(fs::exists(dir / "desktop" / "prefs.json"));
  EXPECT_FALSE(Prefs::hasKey("fullScreen"));  // not among the game's keys
  EXPECT_FALSE(Prefs::hasKey("musicVolume"));

  DesktopSettings::close();
  DesktopSettings::open(dir.string());
  EXPECT_TRUE(DesktopSettings::fullScreen());
  EXPECT_EQ(DesktopSettings::musicVolume(), 0.3f);
  EXPECT_EQ(DesktopSettings::effectsVolume(), 0.6f);
}

TEST_F(DesktopSettingsTest, VolumesStayWithinZeroAndOne) {
  DesktopSettings::open("");  // in memory
  struct Case {
    float set;
    float read;
  };
  const Case cases[] = {{0.5f, 0.5f}, {-0.2f, 0.0f}, {1.7f, 1.0f}, {std::nanf(""), 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    DesktopSettings::setEffectsVolume(c.set);
    EXPECT_EQ(DesktopSettings::effectsVolume(), c.read);
  }
  // A value edited by hand out of range reads clamped too.
  DesktopSettings::store().setFloat("musicVolume", 3.0f);
  EXPECT_EQ(DesktopSettings::musicVolume(), 1.0f);
}

}  // namespace
}  // namespace nb
