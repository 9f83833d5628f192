// The window loop's pieces that need no display: the frame-time cap, the keyboard tilt ramp, and
// a start on a machine with no display at all.
#include "platform/desktop/desktop_loop.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/loop/window_loop.h"
#include "support/test_world.h"

namespace nb {
namespace {

TEST(DesktopLoop, FrameTimeIsMeasuredAndCapped) {
  struct Case {
    uint64_t from, to, perSecond;
    float cap, want;
  } cases[] = {
      {1000, 1016, 1000, 0.1f, 0.016f},   // a normal frame
      {0, 5000, 1000, 0.1f, 0.1f},        // a five-second stall counts as the cap
      {0, 100, 1000, 0.1f, 0.1f},         // exactly the cap
      {500, 400, 1000, 0.1f, 0.0f},       // a counter going backwards gives no time
      {0, 100, 0, 0.1f, 0.0f},            // no counter rate
      {0, 30, 1000, 0.02f, 0.02f},        // another cap
  };
  for (const Case& c : cases)
    EXPECT_NEAR(cappedFrameTime(c.from, c.to, c.perSecond, c.cap), c.want, 1e-6f) << c.from << ".." << c.to;
}

TEST(DesktopLoop, KeyboardTiltRampsAndReturns) {
  float x = 0.0f;
  for (int i = 0; i < 6; ++i) x = keyTiltStep(x, -1, 0.05f);  // 0.3 s of Left
  EXPECT_FLOAT_EQ(x, -kKeyTilt) << "full tilt, and no further";
  x = keyTiltStep(x, 0, 0.1f);
  EXPECT_NEAR(x, -kKeyTilt + kKeyTiltRate * 0.1f, 1e-5f) << "released: back toward level at the same rate";
  x = keyTiltStep(x, 1, 1.0f);
  EXPECT_FLOAT_EQ(x, kKeyTilt) << "straight over to the other side";
  EXPECT_FLOAT_EQ(keyTiltStep(0.3f, 0, 0.0f), 0.3f) << "no time, no change";
  EXPECT_FLOAT_EQ(keyTiltStep(0.3f, 0, -1.0f), 0.3f);
}

// With no display the game says so and how to run without a window, and exits with 1.
TEST(DesktopLoop, NoDisplayTellsHowToRunHeadless) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("SDL_VIDEODRIVER");
  World world;
  Session session;
  LaunchOptions options;
  options.frames = 1;  // should a window open after all, the run ends (and the test fails) at once
  testing::internal::CaptureStderr();
  const int status = runDesktop(world, session, options);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("no display"), std::string::npos) << err;
  EXPECT_NE(err.find("nitrobrawl --headless"), std::string::npos) << err;
}

}  // namespace
}  // namespace nb
