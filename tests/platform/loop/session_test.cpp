#include "platform/loop/session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/device/application.h"
#include "platform/audio/audio_listener.h"
#include "platform/prefs/desktop_settings.h"
#include "platform/prefs/prefs.h"
#include "support/test_world.h"

using namespace nb;
namespace fs = std::filesystem;

namespace {

struct SessionTest : ::testing::Test {
  SessionTest() {
    Log::setEcho(false);
    dir = fs::temp_directory_path() / ("nb-session-test-" + std::to_string(::getpid()));
    fs::remove_all(dir);
  }
  ~SessionTest() override {
    Prefs::close();
    Log::setFile("");
    fs::remove_all(dir);
  }
  LaunchOptions options() {
    LaunchOptions o;
    o.headless = true;
    o.dataDir = dir.string();
    return o;
  }
  fs::path dir;
};

TEST_F(SessionTest, KeepsTheStoreAndTheLogInTheDataFolder) {
  {
    Session s;
    std::string error;
    ASSERT_TRUE(s.open(options(), error)) << error;
    EXPECT_EQ(s.dataFolder(), fs::absolute(dir));
    Prefs::setInt("STORECOINS", 750);
    s.close();  // writes the store
  }
  EXPECT_TRUE(fs::exists(dir / "nitrobrawl.log"));
  Session again;
  std::string error;
  ASSERT_TRUE(again.open(options(), error));
  EXPECT_EQ(Prefs::getInt("STORECOINS", 0), 750);
}

TEST_F(SessionTest, TheDesktopSettingsOfTheDataFolderHoldForTheRun) {
  {
    Session s;
    std::string error;
    ASSERT_TRUE(s.open(options(), error)) << error;
    EXPECT_FALSE(Application::fullScreen);
    EXPECT_EQ(AudioListener::musicVolume, 1.0f);
    DesktopSettings::setFullScreen(true);
    DesktopSettings::setMusicVolume(0.2f);
    DesktopSettings::setEffectsVolume(0.7f);
  }
  Session again;
  std::string error;
  ASSERT_TRUE(again.open(options(), error));
  EXPECT_TRUE(Application::fullScreen);
  EXPECT_EQ(AudioListener::musicVolume, 0.2f);
  EXPECT_EQ(AudioListener::effectsVolume, 0.7f);
  again.close();
  StateRegistry::resetAll();
}

TEST_F(SessionTest, FreshDataEmptiesTheFolder) {
  fs::create_directories(dir / "old");
  std::ofstream(dir / "prefs.json") << R"({"STORECOINS": {"int": 9}})";
  LaunchOptions o = options();
  o.freshData = true;
  Session s;
  std::string error;
  ASSERT_TRUE(s.open(o, error)) << error;
  EXPECT_FALSE(Prefs::hasKey("STORECOINS"));
  EXPECT_FALSE(fs::exists(dir / "old"));
}

TEST_F(SessionTest, FreshDataWithoutAFolderNeverTouchesTheUsersOwn) {
  LaunchOptions o = options();
  o.dataDir.clear();
  o.freshData = true;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const std::string saved = xdg ? xdg : "";
  ::setenv("XDG_DATA_HOME", dir.string().c_str(), 1);
  fs::create_directories(dir / "nitrobrawl");
  std::ofstream(dir / "nitrobrawl" / "prefs.json") << R"({"STORECOINS": {"int": 9}})";
  {
    Session s;
    std::string error;
    ASSERT_TRUE(s.open(o, error)) << error;
    EXPECT_FALSE(Prefs::hasKey("STORECOINS"));
    EXPECT_NE(s.dataFolder(), dir / "nitrobrawl");
    fs::remove_all(s.dataFolder());
  }
  if (xdg) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
  EXPECT_TRUE(fs::exists(dir / "nitrobrawl" / "prefs.json"));
}

TEST_F(SessionTest, ADataFolderThatIsAFileIsRefused) {
  std::ofstream(dir.string()) << "not a folder";
  LaunchOptions o = options();
  o.freshData = true;
  Session s;
  std::string error;
  EXPECT_FALSE(s.open(o, error));
  EXPECT_NE(error.find("is not a folder"), std::string::npos) << error;
  fs::remove(dir);
}

struct SessionProbe {
  NB_STATIC(SessionProbe, int, value, 3);
};

TEST_F(SessionTest, SeedsTheRunAndResetsClassWideState) {
  SessionProbe::value = 99;
  LaunchOptions o = options();
  o.seed = 7;
  o.offline = true;
  Session s;
  std::string error;
  ASSERT_TRUE(s.open(o, error));
  EXPECT_EQ(SessionProbe::value, 3);
  EXPECT_TRUE(Application::offline);
  const int first = Random::range(0, 1'000'000);
  Random::seed(7);
  EXPECT_EQ(Random::range(0, 1'000'000), first);

  s.close();

  // Headless without --seed: the same seed every run, so a script replays exactly.
  Session a, b;
  ASSERT_TRUE(a.open(options(), error));
  const uint64_t seedA = a.seed();
  a.close();
  ASSERT_TRUE(b.open(options(), error));
  EXPECT_EQ(b.seed(), seedA);
}


}  // namespace
