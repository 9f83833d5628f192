#include "platform/headless/headless.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/device/application.h"
#include "platform/headless/launch.h"
#include "platform/headless/session.h"
#include "platform/prefs/prefs.h"
#include "support/test_world.h"

using namespace nb;
namespace fs = std::filesystem;

namespace {

bool parse(std::vector<const char*> args, LaunchOptions& o, std::string& error) {
  args.insert(args.begin(), "nitrobrawl");
  return parseLaunchOptions(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(LaunchOptions, ReadsEveryOption) {
  LaunchOptions o;
  std::string error;
  ASSERT_TRUE(parse({"--headless", "--dt", "0.05", "--seed=42", "--data-dir", "/tmp/x", "--fresh-data", "--scene",
                     "Menu", "--script", "-", "--autoplay", "--offline", "--level", "15", "--verbose"},
                    o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_FLOAT_EQ(o.dt, 0.05f);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_TRUE(o.freshData);
  EXPECT_EQ(o.scene, "Menu");
  EXPECT_EQ(o.script, "-");
  EXPECT_TRUE(o.autoplay);
  EXPECT_TRUE(o.offline);
  EXPECT_EQ(o.level, 15);
  EXPECT_TRUE(o.verbose);
  EXPECT_FALSE(o.help);

  LaunchOptions d;
  ASSERT_TRUE(parse({}, d, error));
  EXPECT_FALSE(d.headless);
  EXPECT_FLOAT_EQ(d.dt, 1.0f / 60.0f);
  EXPECT_FALSE(d.seed);
  EXPECT_FALSE(d.level);
  EXPECT_FALSE(d.verbose);

  LaunchOptions f;
  ASSERT_TRUE(parse({"--frames", "120"}, f, error));
  EXPECT_EQ(f.frames, 120u);
  ASSERT_TRUE(parse({"-h", "--seconds", "2.5"}, f, error));
  EXPECT_TRUE(f.help);
  EXPECT_EQ(f.seconds, 2.5);
}

TEST(LaunchOptions, RefusesWhatItCannotRead) {
  const struct {
    std::vector<const char*> args;
    const char* reason;
  } cases[] = {
      {{"--window"}, "unknown option '--window'"},
      {{"Menu"}, "unexpected argument 'Menu'"},
      {{"--dt"}, "--dt needs a value"},
      {{"--dt", "0"}, "--dt needs a frame time"},
      {{"--dt", "-0.1"}, "--dt needs a frame time"},
      {{"--dt", "2"}, "--dt needs a frame time"},
      {{"--dt", "nan"}, "--dt needs a frame time"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--seed", "12abc"}, "--seed needs a whole number"},
      {{"--frames", "1.5"}, "--frames needs a whole number"},
      {{"--seconds", "-3"}, "--seconds needs a number"},
      {{"--seconds", "inf"}, "--seconds needs a number"},
      {{"--scene="}, "--scene needs a scene name"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--level", "0"}, "--level needs a level from 1 to 15"},
      {{"--level", "16"}, "--level needs a level from 1 to 15"},
      {{"--frames", "5", "--seconds", "1"}, "not both"},
      {{"--script", "a.nbs", "--frames", "5"}, "the script says how long"},
  };
  for (const auto& c : cases) {
    LaunchOptions o;
    o.scene = "untouched";
    std::string error;
    EXPECT_FALSE(parse(c.args, o, error)) << c.reason;
    EXPECT_NE(error.find(c.reason), std::string::npos) << "got: " << error;
    EXPECT_EQ(o.scene, "untouched") << "a refused command line leaves the options alone";
  }
}

TEST(LaunchOptions, HelpListsEveryOption) {
  const std::string help = launchHelp();
  for (const char* name : {"--help", "--headless", "--dt", "--seed", "--data-dir", "--fresh-data", "--scene",
                           "--script", "--frames", "--seconds", "--autoplay", "--offline", "--level", "--verbose"}) {
    EXPECT_NE(help.find(std::string("  ") + name + " "), std::string::npos) << name;
    LaunchOptions o;
    std::string error;
    // Every option the help lists is one the parser knows.
    std::vector<const char*> args{name};
    if (std::string(name) == "--dt" || std::string(name) == "--seconds") args.push_back("1");
    if (std::string(name) == "--seed" || std::string(name) == "--frames" || std::string(name) == "--level")
      args.push_back("1");
    if (std::string(name) == "--data-dir" || std::string(name) == "--scene" || std::string(name) == "--script")
      args.push_back("x");
    EXPECT_TRUE(parse(args, o, error)) << name << ": " << error;
  }
}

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

struct LoopTest : test::WorldTest {
  std::vector<std::string> built;
  void addScenes() {
    world.registerScene("Services", [this](World& w) {
      built.push_back("Services");
      w.create("AdManager");
    });
    world.registerScene("Menu", [this](World& w) {
      built.push_back("Menu");
      w.create("MenuPage");
    });
  }
};

TEST_F(LoopTest, BuildsTheStartScene) {
  addScenes();
  HeadlessLoop loop(world, 0.05f);
  EXPECT_TRUE(loop.buildStartScene(""));
  EXPECT_EQ(world.sceneName(), "Services");
  EXPECT_TRUE(loop.buildStartScene("Menu"));
  EXPECT_EQ(world.sceneName(), "Menu");
  EXPECT_FALSE(loop.buildStartScene("Nowhere"));
  EXPECT_EQ(world.sceneName(), "Menu");
  EXPECT_EQ(built, (std::vector<std::string>{"Services", "Menu"}));
}

TEST_F(LoopTest, WithNoSceneItRunsAnEmptyWorldAndSaysSo) {
  HeadlessLoop loop(world, 1.0f / 60.0f);
  EXPECT_TRUE(loop.buildStartScene(""));
  EXPECT_EQ(world.objectCount(), 0u);
  EXPECT_TRUE(Log::contains("No scene is registered: running an empty world"));
  EXPECT_FALSE(loop.buildStartScene("Menu"));
}

TEST_F(LoopTest, RunsFixedFramesWithTheInputStepAndStopsWhenAsked) {
  HeadlessLoop loop(world, 0.05f);
  Input::feedKey(Key::G, true);
  EXPECT_EQ(loop.run(20), 20u);
  EXPECT_EQ(world.clock.frameCount(), 20u);
  EXPECT_NEAR(world.clock.time(), 1.0, 1e-6);
  EXPECT_TRUE(Input::keyHeld(Key::G));

  HeadlessLoop::requestStop();
  EXPECT_EQ(loop.run(5), 0u);
  EXPECT_EQ(loop.runPaced(), 0u);
  HeadlessLoop::clearStop();
  EXPECT_EQ(loop.run(5), 5u);
}

struct QuitsOnFrame : Component {
  uint64_t frame = 0;
  void onFrame() override {
    if (world().clock.frameCount() == frame) Application::quit(3);
  }
};

TEST_F(LoopTest, EndsAfterTheFrameInWhichTheGameQuit) {
  HeadlessLoop loop(world, 1.0f / 60.0f);
  world.create("Quitter").add<QuitsOnFrame>().frame = 5;
  EXPECT_EQ(loop.run(100), 5u);
  EXPECT_EQ(loop.runPaced(), 0u);
  EXPECT_EQ(Application::exitCode, 3);
}

TEST_F(LoopTest, WritesTheStoreAtTheEndOfTheFrameThatChangedIt) {
  const fs::path dir = fs::temp_directory_path() / ("nb-loop-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  ASSERT_NE(Prefs::open(dir.string()), PrefsOpened::Unreadable);
  HeadlessLoop loop(world, 1.0f / 60.0f);
  Prefs::setInt("LEVELSUNLOCK", 4);
  EXPECT_TRUE(Prefs::store().dirty());
  loop.frame();
  EXPECT_FALSE(Prefs::store().dirty());
  Prefs::close();
  fs::remove_all(dir);
}

}  // namespace
