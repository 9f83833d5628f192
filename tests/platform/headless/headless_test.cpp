/*
 * Runs HeadlessLoop against the world of the shared test fixture and checks its three jobs:
 * building the start scene, stepping fixed frames and ending the run. Fed input, a stop request
 * and a quit reach the loop through class-wide state, not through its arguments. The frame counts
 * returned by run and runPaced show where a run ended. The last test follows one preference change
 * from memory to the store through a single frame.
 */
#include "platform/headless/headless.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/device/application.h"
#include "platform/loop/stop_request.h"
#include "platform/prefs/prefs.h"
#include "support/test_world.h"

using namespace nb;
namespace fs = std::filesystem;

namespace {

struct LoopTest : test::WorldTest {
  // Each scene builder adds its name here, so a test can tell a real build from a scene name that
  // was merely set.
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
  // An empty name builds Services, the first of the two registered scenes.
  EXPECT_TRUE(loop.buildStartScene(""));
  EXPECT_EQ(world.sceneName(), "Services");
  EXPECT_TRUE(loop.buildStartScene("Menu"));
  EXPECT_EQ(world.sceneName(), "Menu");
  // An unknown name fails before anything is torn down: Menu stays current, and the list of builds
  // below gains no entry.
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
  // 20 frames of 0.05 s make 1.0 s; the tolerance absorbs float rounding.
  EXPECT_NEAR(world.clock.time(), 1.0, 1e-6);
  EXPECT_TRUE(Input::keyHeld(Key::G));

  StopRequest::request();
  // A stop request outlasts the call that meets it, so both kinds of run return 0 frames until it
  // is cleared.
  EXPECT_EQ(loop.run(5), 0u);
  EXPECT_EQ(loop.runPaced(), 0u);
  StopRequest::clear();
  EXPECT_EQ(loop.run(5), 5u);
}

struct QuitsOnFrame : Component {
  uint64_t frame = 0;
  void onFrame() override {
    // The clock already reads 5 while the fifth frame runs, so the quit falls in that frame. The
    // frame is still finished and counted, which is why run(100) returns 5.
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
  // Setting a value only marks the store dirty; the frame's end is what clears the mark.
  loop.frame();
  EXPECT_FALSE(Prefs::store().dirty());
  Prefs::close();
  fs::remove_all(dir);
}

}  // namespace
