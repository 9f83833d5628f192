// The menus' small effects: the slide-in, the fade, the spinners and the developer screenshot key.
#include <cmath>
#include <string>
#include <vector>

#include "menus/FadeEffectHandler.h"
#include "menus/LoadingSpin.h"
#include "menus/MoveEffectHandler.h"
#include "menus/takeScreenShot.h"
#include "menus_fixture.h"
#include "platform/device/application.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/ui/image.h"
#include "race/PrefKeys.h"

namespace nb::test {
namespace {

using EffectsTest = MenusTest;

TEST_F(EffectsTest, TheSlideInComesFromEachSideAndSettlesAtItsRestingPlace) {
  using Mode = MoveEffectHandler::eMOVE_MODE;
  struct Case {
    Mode mode;
    Vec3 start;
  };
  const Vec3 rest{10.0f, 20.0f, 0.0f};
  // Each start lies 1000 units from the resting place along one axis: Up gives y 20 + 1000 = 1020,
  // Down 20 - 1000 = -980, Left x 10 - 1000 = -990 and Right 10 + 1000 = 1010.
  const Case cases[] = {{Mode::Up, {10, 1020, 0}}, {Mode::Down, {10, -980, 0}}, {Mode::Left, {-990, 20, 0}},
                        {Mode::Right, {1010, 20, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Object& o = world.create("Panel");
    o.setLocalPosition(rest);
    // Inactive while the component is added, so the mode and the time are already set when the
    // activation below starts the slide.
    o.setActive(false);
    MoveEffectHandler& e = o.add<MoveEffectHandler>();
    e._moveMode = c.mode;
    e.moveTime = 0.5f;
    o.setActive(true);
    // No frame has run yet: the activation itself puts the panel at its start, so it is not seen
    // at rest first.
    EXPECT_EQ(o.localPosition(), c.start);
    run(0.6);
    // Exact equality, 0.1 s after the 0.5 s slide is over: the tween has to land on the resting
    // place itself, not close to it.
    EXPECT_EQ(o.localPosition(), rest);
    world.destroy(o);
    world.flushEndOfFrame();
  }
}

TEST_F(EffectsTest, TheSlideInKeepsItsFirstRestingPlaceUnlessThatIsTheOrigin) {
  struct Case {
    Vec3 first;
    Vec3 movedTo;   // where the object is put before its second enabling
    Vec3 restsAt;   // where the second slide-in ends
  };
  // A kept place of (0, 0, 0) counts as none. The first case therefore returns to (5, 5, 0)
  // although the object was moved to x = 300, while the second takes the moved place as its
  // resting place.
  const Case cases[] = {
      {{5, 5, 0}, {300, 0, 0}, {5, 5, 0}},
      {{0, 0, 0}, {300, 0, 0}, {300, 0, 0}},
  };
  for (const Case& c : cases) {
    Object& o = world.create("Panel");
    o.setLocalPosition(c.first);
    MoveEffectHandler& e = o.add<MoveEffectHandler>();
    e.moveTime = 0.2f;
    run(0.1);  // disabled half-way: the tween is dropped at the next enabling
    o.setActive(false);
    o.setLocalPosition(c.movedTo);
    o.setActive(true);
    run(0.3);
    EXPECT_EQ(o.localPosition(), c.restsAt);
    world.destroy(o);
    world.flushEndOfFrame();
  }
}

TEST_F(EffectsTest, TheFadeRunsFromTheModesStartToItsAmountKeepingTheColour) {
  using Mode = FadeEffectHandler::eFADE_MODE;
  for (Mode mode : {Mode::FadeIn, Mode::fadeOut}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Object& o = world.create("Logo");
    o.setActive(false);
    Image& im = o.add<Image>();
    // The alpha of 0.9 is neither a start (0 or 1) nor the target, so the check right after
    // activation shows that enabling overwrites it.
    im.color = Vec4(0.2f, 0.4f, 0.6f, 0.9f);
    FadeEffectHandler& f = o.add<FadeEffectHandler>();
    f._fademode = mode;
    f.fadeAmount = 0.5f;
    f.fadeTime = 1.0f;
    f.fadeDelay = 0.5f;
    o.setActive(true);
    const float from = mode == Mode::FadeIn ? 0.0f : 1.0f;
    EXPECT_EQ(im.color.a, from);
    run(0.5);  // the delay
    EXPECT_NEAR(im.color.a, from, 0.02f);
    run(0.5);
    // Half of the 1 s fade has passed since the delay ended, so alpha is midway between its start
    // and 0.5: 0.25 for FadeIn, 0.75 for fadeOut.
    EXPECT_NEAR(im.color.a, (from + 0.5f) / 2.0f, 0.02f);
    // This makes 1.6 s in all, past the end at 0.5 + 1.0 = 1.5 s, so the amount must be met
    // exactly.
    run(0.6);
    EXPECT_EQ(im.color.a, 0.5f);
    EXPECT_EQ(Vec3(im.color), Vec3(0.2f, 0.4f, 0.6f));
    world.destroy(o);
    world.flushEndOfFrame();
  }
}

TEST_F(EffectsTest, SpinnersTurnByTheirRateAboutTheirOwnAxes) {
  Object& parent = world.create("Parent");
  // With the parent turned, a spin about the world's axes would give a different local rotation
  // from one about the object's own z axis.
  parent.setEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
  Object& spin = parent.addChild("LoadingSpin");
  spin.add<LoadingSpin>().rotationDirection = Vec3(0.0f, 0.0f, -90.0f);
  Object& button = world.create("Play");
  button.add<Button_Rotation>().rotationDirection = Vec3(0.0f, 45.0f, 0.0f);
  run(1.0);
  const Quat quarterTurn = euler(Vec3(0.0f, 0.0f, -90.0f));
  // A quaternion and its negative are the same rotation, so the absolute value of the dot product
  // is compared with 1.
  EXPECT_NEAR(std::abs(glm::dot(spin.localRotation(), quarterTurn)), 1.0f, 1e-5f);
  EXPECT_NEAR(button.localEulerAngles().y, 45.0f, 0.01f);
  world.clock.setTimeScale(0.0f);  // the game's clock: paused, they stand still
  run(0.5);
  // Had the spinner gone on for the 0.5 s, it would be 45 degrees further and the product about
  // 0.92.
  EXPECT_NEAR(std::abs(glm::dot(spin.localRotation(), quarterTurn)), 1.0f, 1e-5f);
}

// Stands in for the window: records the paths it is asked to write.
struct RecordingSink : ScreenshotSink {
  std::vector<std::string> paths;
  bool writeScreenshot(const std::string& path) override {
    paths.push_back(path);
    return true;
  }
};

struct ScreenshotKeyTest : EffectsTest {
  InputSystem input;
  RecordingSink sink;
  ScreenshotKeyTest() {
    Input::reset();
    world.addSystem(&input);
    ScreenshotSink::setCurrent(&sink);
    world.create("UIManager").add<takeScreenShot>();
  }
  // The sink and the input system are members of this fixture, so the class-wide pointer and the
  // world's registration are taken back before they are destroyed.
  ~ScreenshotKeyTest() override {
    ScreenshotSink::setCurrent(nullptr);
    world.removeSystem(&input);
    Input::reset();
  }
  // One frame down and one frame up, so that the next call is a fresh press and not a held key.
  void pressG() {
    Input::feedKey(Key::G, true);
    frames(1);
    Input::feedKey(Key::G, false);
    frames(1);
  }
};

TEST_F(ScreenshotKeyTest, GSavesNumberedShotsOnlyWithTheDeveloperKeys) {
  pressG();
  EXPECT_TRUE(sink.paths.empty());
  EXPECT_FALSE(PrefKeys::has(PrefKeys::number));
  EXPECT_EQ(Screen::width(), 1280);

  Application::developerKeys = true;
  // The stored number names the next shot and goes up by one with each: 4 and 5 are used here, and
  // 6 is left for later.
  PrefKeys::set(PrefKeys::number, 4);
  pressG();
  pressG();
  ASSERT_EQ(sink.paths.size(), 2u);
  EXPECT_EQ(sink.paths[0], "ScreenShot-640X1136-4.png");  // an in-memory store: no data folder
  EXPECT_EQ(sink.paths[1], "ScreenShot-640X1136-5.png");
  EXPECT_EQ(PrefKeys::get(PrefKeys::number), 6);
  // The shot also leaves the window at the size given in the file name, no longer at 1280 wide.
  EXPECT_EQ(Screen::width(), 640);
  EXPECT_EQ(Screen::height(), 1136);
  EXPECT_FALSE(Screen::fullScreen());
}

}  // namespace
}  // namespace nb::test
