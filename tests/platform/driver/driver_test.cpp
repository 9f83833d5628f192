/*
 * Runs short scripts through the Driver on a headless world and checks the exit status, the two
 * output streams and the state the world is left in. The status is 0 when every line was carried
 * out, 1 when an expect or wait does not hold, and 2 when a line cannot be read or carried out. A
 * script is read whole before its first line runs, and the start scene is built only when a line
 * first needs frames. Each run gets a fresh Driver, but the world, its clock and the input state
 * last for the whole test.
 */
#include "platform/driver/driver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

#include "platform/core/inspector.h"
#include "platform/core/notice.h"
#include "platform/device/application.h"
#include "platform/driver/probes.h"
#include "platform/loop/stop_request.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_settings.h"
#include "platform/ui/ui_system.h"
#include "support/test_world.h"

using namespace nb;

namespace {

// Class-wide fields that scripts reach as DriverProbe.level and so on; the last argument is the
// start value. Many tests end a failing script with a line that sets level to 9 and then check
// that it is still 1, which proves that the script stopped, so they count on that start value.
struct DriverProbe {
  NB_STATIC(DriverProbe, int, level, 1);
  NB_STATIC(DriverProbe, float, speed, 0.5f);
  NB_STATIC(DriverProbe, std::string, label, "ready");
  NB_STATIC(DriverProbe, int, levelAtBuild, 0);
  NB_STATIC(DriverProbe, Handle<Object>, target);  // read-only
};

// The page behind the scene's buttons: counts the clicks of its "Play" button.
struct GaragePage : Component {
  NB_COMPONENT(GaragePage)
  int clicks = 0;
  // Keeps the frame of the last click, so a test can tell a release one frame after the press from
  // one in the same frame.
  uint64_t clickFrame = 0;
  // Logs one debug and one error line, so that "print log" can be checked to show both kinds in
  // order.
  void Play() {
    ++clicks;
    clickFrame = world().clock.frameCount();
    Log::debug("Play clicked");
    Log::error("no bike chosen");
  }
  // Makes the count readable in scripts as GaragePage.clicks.
  void inspect(Inspector& in) override { in.readOnly("clicks", clicks); }
};

// A 3D menu button: on release it casts the pointer's ray through the main camera, as the 3D
// screens do, and counts the hits on its own collider.
struct RayButton : Component {
  NB_COMPONENT(RayButton)
  int hits = 0;
  void onFrame() override {
    RaycastHit hit;
    // The main camera is tested before it is dereferenced, and the hit must be this button's own
    // object, since every RayButton casts the same ray on the same release.
    if (Input::pointerWentUp() && Camera::main() &&
        Physics::of(world())->raycast(*Camera::main(), Input::pointerPosition(), hit) && hit.object == &object())
      ++hits;
  }
  void inspect(Inspector& in) override { in.readOnly("hits", hits); }
};

// Registers the Garage scene without building it: the driver does that. The scene holds at least
// one object for each kind of expression and target that the scripts use.
struct DriverTest : test::WorldTest {
  DriverTest() {
    Prefs::close();  // an in-memory store
    world.registerScene("Garage", [](World& w) {
      // Copies the level at the moment of building, which shows afterwards whether a script line
      // took effect before the scene existed.
      DriverProbe::levelAtBuild = DriverProbe::level;
      Object& canvas = w.create("Canvas");
      canvas.add<Canvas>();
      auto& page = canvas.add<GaragePage>();
      // UI rectangles: reference units from the canvas's bottom-left corner, the screen's size.
      auto uiButton = [&](const char* name, Vec2 centre) -> Object& {
        Object& o = w.create(name, &canvas);
        // The centre is measured from the bottom-left corner, so y grows upwards, while pointer
        // positions count from the top. On the 1280 by 720 screen a centre of (200, 600) is tapped
        // at (200, 120).
        o.add<RectTransform>().place(Vec2(0.0f), centre, Vec2(200, 50));
        o.add<Image>();
        // Every button made here calls the same Play(), so a click that wrongly reached Lock would
        // show in the count as well.
        o.add<Button>().bind<&GaragePage::Play>(page);
        return o;
      };
      uiButton("Play", Vec2(200, 600));
      // Exists but is inactive, so it can be printed by name yet must be refused as a tap target.
      uiButton("Lock", Vec2(600, 600)).setActive(false);
      Object& target = w.create("TargetText", &canvas);
      target.add<RectTransform>().place(Vec2(0.0f), Vec2(640, 300), Vec2(400, 100));
      // The line break is there to show that printed and compared texts write it as a backslash
      // and an n.
      target.add<Text>().text = "Take down 3\nbikers";
      for (int i = 0; i < 3; ++i) {
        Object& coin = w.create("coin" + std::to_string(i));
        coin.tag = "coin";
        // Two of the three coins are active, and count-tag gives 2, so inactive objects are not
        // counted.
        coin.setActive(i < 2);
      }
      // Two rows whose children share their names, told apart by a path.
      for (int i = 1; i <= 2; ++i) {
        Object& row = w.create("Row" + std::to_string(i), &canvas);
        row.addChild("Padlock").setActive(i == 1);
        row.addChild("Label").add<Text>().text = i == 1 ? "one" : "two";
        // Each label's x is its row's number, so a printed position tells which of the two
        // same-named labels a path reached.
        row.findChild("Label")->setLocalPosition(Vec3(static_cast<float>(i), 0, 0));
      }
      w.create("Bike").setPosition(Vec3(1.5f, 0, -20));
      Object& camera = w.create("Main Camera");
      camera.tag = "MainCamera";
      // Looks along z at the origin, which puts BuyNitrous in the middle of the screen, at (640,
      // 360).
      camera.setPosition(Vec3(0, 0, -10));
      camera.add<Camera>();
      for (const char* name : {"BuyNitrous", "Play"}) {  // a 3D "Play" hides behind the UI's
        Object& button = w.create(name);
        // BuyNitrous stands at x 0, straight ahead; the 3D Play stands 3 units to the side, so a
        // tap that chose it would land at another point than the UI button's.
        button.setPosition(Vec3(name[0] == 'B' ? 0.0f : 3.0f, 0, 0));
        button.add<BoxCollider>().size = Vec3(2, 2, 2);
        button.add<RayButton>();
      }
    });
  }
  ~DriverTest() override { Prefs::close(); }

  // Runs `text` from a fresh driver; out and err keep what it wrote.
  int run(const std::string& text) {
    // Emptied on each call, so a test that runs several scripts compares only the last one's
    // output.
    out.str("");
    err.str("");
    Driver driver(host, out, err);
    // The second argument is the script name that starts every error message, as in "t.nbs:4: ".
    return driver.run(text, "t.nbs");
  }

  // Declared before the host, which takes a reference to it: members are initialised in this
  // order.
  HeadlessLoop loop{world, 1.0f / 60.0f};
  // No start scene is named, so the driver ends up building Garage, the only one registered.
  HeadlessHost host{loop, ""};
  std::ostringstream out, err;
};

TEST_F(DriverTest, RunAndFramesAdvanceUnscaledFrames) {
  // At 60 frames a second, 0.5 s is 30 frames, and 7 more make 37. The run of 1 s below adds 60,
  // which makes 97.
  ASSERT_EQ(run("run 0.5\nframes 7"), 0) << err.str();
  EXPECT_EQ(world.clock.frameCount(), 37u);
  world.clock.setTimeScale(0.0f);
  ASSERT_EQ(run("run 1"), 0) << err.str();
  EXPECT_EQ(world.clock.frameCount(), 97u);  // time scale 0: the frames still pass
  // Only the first 37 frames moved the game's time: 37 / 60 is about 0.617. The 60 frames at time
  // scale 0 added nothing.
  ASSERT_EQ(run("expect time < 0.62\nexpect time > 0.61\nexpect timescale == 0"), 0) << err.str();
}

// The division has to round to the nearest frame. As a float, 0.05 is slightly too large, so 1 /
// 0.05 falls just under 20; 0.02 is slightly too small, so 0.3 / 0.02 comes just over 15. Cutting
// off would give 19 for the first, rounding up 16 for the second.
TEST_F(DriverTest, RunDividesByTheFrameTime) {
  const struct {
    float dt;
    const char* line;
    uint64_t frames;
  } cases[] = {{1.0f / 60.0f, "run 1", 60}, {0.05f, "run 1", 20}, {0.02f, "run 0.3", 15}, {0.1f, "run 0", 0}};
  for (const auto& c : cases) {
    // A new world for each case, because the frame time is fixed when the loop is made and the
    // frame count must start at 0. No scene is registered in it, and with no start scene named
    // that is no error.
    World w;
    HeadlessLoop l(w, c.dt);
    HeadlessHost h(l, "");
    Driver d(h, out, err);
    ASSERT_EQ(d.run(c.line), 0) << err.str();
    EXPECT_EQ(w.clock.frameCount(), c.frames) << c.line << " at dt " << c.dt;
  }
}

TEST_F(DriverTest, LinesBeforeTheFirstRunApplyBeforeTheSceneIsBuilt) {
  // The set line runs while the scene name is still empty; "frames 1" then builds Garage, which
  // copies the 5. Had the scene been built first, levelAtBuild would be 1.
  ASSERT_EQ(run("set DriverProbe.level 5\n"
                "expect scene == \n"
                "frames 1\n"
                "expect scene == Garage\n"
                "expect DriverProbe.levelAtBuild == 5\n"),
            0)
      << err.str();
  EXPECT_EQ(world.sceneName(), "Garage");
}

TEST_F(DriverTest, TapPressesAndReleasesOnTheNamedButton) {
  ASSERT_EQ(run("frames 1\ntap Play\nframes 3\nexpect GaragePage.clicks == 1"), 0) << err.str();
  // Pressed in frame 2, released (clicked) in frame 3: the release waits a frame.
  EXPECT_EQ(world.findComponent<GaragePage>()->clickFrame, 3u);

  EXPECT_EQ(run("tap Lock"), 2);  // inactive: no such target
  EXPECT_NE(err.str().find("t.nbs:1: no active button or collider is called 'Lock'"), std::string::npos)
      << err.str();
}

TEST_F(DriverTest, TapHitsA3DColliderThroughTheMainCamera) {
  // Two frames are needed after the tap: one for the press and one for the release, on which
  // RayButton casts its ray.
  ASSERT_EQ(run("frames 1\ntap BuyNitrous\nframes 2\nexpect RayButton.hits == 1"), 0) << err.str();
  EXPECT_EQ(Input::pointerPosition(), Vec2(640, 360));  // the box's centre, dead ahead
  // With its collider disabled the object is still active, but it no longer offers anything to
  // tap.
  ASSERT_EQ(run("frames 1\nset BoxCollider.enabled false\ntap BuyNitrous"), 2);
  EXPECT_NE(err.str().find("no active button or collider is called 'BuyNitrous'"), std::string::npos) << err.str();
}

TEST_F(DriverTest, TapAsksUiButtonsBeforeColliders) {
  ASSERT_EQ(run("frames 1\ntap Play\nframes 2"), 0) << err.str();
  EXPECT_EQ(world.findComponent<GaragePage>()->clicks, 1);
  // 120 is 720 - 600, the same height counted from the top.
  EXPECT_EQ(Input::pointerPosition(), Vec2(200, 120));  // the UI button's centre
}

TEST_F(DriverTest, PointerKeyAndTiltFeedTheInputModel) {
  // The press and the move both arrive before the one frame runs, so that frame sees the pointer
  // go down, already dragging, at the later position. A tilt with X alone leaves Y at 0 and Z at
  // -1.
  ASSERT_EQ(run("pointer down 10 20\npointer move 40 20\nkey down Up\ntilt 0.4\nframes 1"), 0) << err.str();
  EXPECT_TRUE(Input::pointerWentDown());
  EXPECT_TRUE(Input::dragging());
  EXPECT_EQ(Input::pointerPosition(), Vec2(40, 20));
  EXPECT_TRUE(Input::keyWentDown(Key::Up));
  EXPECT_EQ(Input::acceleration(), Vec3(0.4f, 0.0f, -1.0f));

  // Continues from the first script: the pointer and the Up key can go up because that script left
  // them down.
  ASSERT_EQ(run("pointer up 40 20\nkey up Up\nkey tap RightCtrl\ntilt -0.2 0.1 -0.9\nframes 1"), 0) << err.str();
  EXPECT_TRUE(Input::pointerWentUp());
  EXPECT_TRUE(Input::keyWentUp(Key::Up));
  EXPECT_TRUE(Input::keyWentDown(Key::RightCtrl));
  EXPECT_EQ(Input::acceleration(), Vec3(-0.2f, 0.1f, -0.9f));
  // A key tap is spread over two frames: RightCtrl went down in the frame before and goes up in
  // this one.
  ASSERT_EQ(run("frames 1"), 0);
  EXPECT_TRUE(Input::keyWentUp(Key::RightCtrl));
}

TEST_F(DriverTest, PrefsSetPrintAndDeleteAll) {
  // The doubled backslash puts a backslash and an n into the script, and the value is printed and
  // compared in that same form. After delete-all a missing key prints as empty instead of failing.
  ASSERT_EQ(run("prefs set STORECOINS int 5000\n"
                "prefs set NitrousGift float 10.5\n"
                "prefs set IsPlayingSound string sound on\\nloud\n"
                "print prefs STORECOINS\n"
                "print prefs NitrousGift\n"
                "print prefs IsPlayingSound\n"
                "expect prefs IsPlayingSound == sound on\\nloud\n"
                "prefs delete-all\n"
                "print prefs STORECOINS\n"),
            0)
      << err.str();
  EXPECT_EQ(out.str(),
            "prefs STORECOINS = 5000\n"
            "prefs NitrousGift = 10.5\n"
            "prefs IsPlayingSound = sound on\\nloud\n"
            "prefs STORECOINS = \n");
  EXPECT_FALSE(Prefs::hasKey("NitrousGift"));
}

TEST_F(DriverTest, SetAndPrintClassWideAndComponentFields) {
  // Class-wide fields can be set before there is a scene, and a text value runs to the end of the
  // line, spaces included. GaragePage.clicks can be read only after "frames 1" has built the scene
  // that holds the component.
  ASSERT_EQ(run("set DriverProbe.speed 1.25\n"
                "set DriverProbe.label two words\n"
                "print DriverProbe.speed\n"
                "print DriverProbe.label\n"
                "frames 1\n"
                "print GaragePage.clicks\n"),
            0)
      << err.str();
  EXPECT_EQ(out.str(), "DriverProbe.speed = 1.25\nDriverProbe.label = two words\nGaragePage.clicks = 0\n");
  EXPECT_FLOAT_EQ(DriverProbe::speed, 1.25f);
}

TEST_F(DriverTest, PrintWritesValuesAsTheGameHoldsThem) {
  ASSERT_EQ(run("frames 6\n"
                "print scene\n"
                "print timescale\n"
                "print active Play\n"
                "print active Lock\n"
                "print text TargetText\n"
                "print position Bike\n"
                "print position Lock\n"
                "print count-tag coin\n"
                "print DriverProbe.target\n"),
            0)
      << err.str();
  // Each value stays on one line, with the text's line break escaped, and an empty handle prints
  // as null. Lock prints 0 0 0 although its rectangle is centred on (600, 600): the rectangle's
  // place is not part of the position.
  EXPECT_EQ(out.str(),
            "scene = Garage\n"
            "timescale = 1\n"
            "active Play = true\n"
            "active Lock = false\n"
            "text TargetText = Take down 3\\nbikers\n"
            "position Bike = 1.5 0 -20\n"
            "position Lock = 0 0 0\n"
            "count-tag coin = 2\n"
            "DriverProbe.target = null\n");
}

TEST_F(DriverTest, PrintLogShowsTheLinesSinceTheLastPrintLog) {
  // Written before the driver exists, so the first "print log" must leave it out and print an
  // empty value.
  Log::debug("logged before the script");
  ASSERT_EQ(run("print log\n"
                "frames 1\n"
                "tap Play\n"
                "frames 2\n"
                "print log\n"
                "print log\n"),
            0)
      << err.str();
  // Log lines are separated by real line breaks, unlike those inside a text value. The last print
  // is empty because the one before it already showed everything.
  EXPECT_EQ(out.str(), "log = \nlog = Play clicked\nno bike chosen\nlog = \n");
}

TEST_F(DriverTest, ExpectComparesNumbersAsNumbersAndTextsExactly) {
  // Single numbers are compared by value, so 1, 1.0 and 01 are equal, with a small allowance: a
  // time about 0.00000005 over 1 equals 1, but 0.5 does not equal 0.50001. Anything else is
  // compared letter by letter, so a position with a part missing differs. Asking whether a missing
  // object is active gives false, not an error.
  const struct {
    const char* line;
    int status;
  } cases[] = {
      {"expect DriverProbe.level == 1", 0},
      {"expect DriverProbe.level == 1.0", 0},
      {"expect DriverProbe.level == 01", 0},
      {"expect DriverProbe.level != 2", 0},
      {"expect DriverProbe.level < 2", 0},
      {"expect DriverProbe.level <= 1", 0},
      {"expect DriverProbe.level > 0.5", 0},
      {"expect DriverProbe.level >= 1", 0},
      {"expect DriverProbe.level < 1", 1},
      {"expect DriverProbe.level > 1", 1},
      {"expect DriverProbe.level == 2", 1},
      {"expect DriverProbe.level != 1", 1},
      {"expect DriverProbe.speed == 0.5", 0},
      {"expect DriverProbe.speed == 0.50001", 1},
      {"expect time == 1", 0},  // 60 frames of a float 1/60 s sum to 1.0000000521540642
      {"expect time >= 1", 0},
      {"expect time <= 1", 0},
      {"expect position Bike == 1.5 0 -20", 0},
      {"expect position Bike != 1.5 0 -20", 1},
      {"expect position Bike == 1.5 0", 1},
      {"expect scene == Garage", 0},
      {"expect scene == garage", 1},
      {"expect scene != Menu", 0},
      {"expect text TargetText == Take down 3\\nbikers", 0},
      {"expect text TargetText == Take down 3 bikers", 1},
      {"expect active Play == true", 0},
      {"expect active Play == false", 1},
      {"expect active Row1/Padlock == true", 0},
      {"expect active Row2/Padlock == false", 0},
      {"expect active Row2/Padlock == true", 1},
      {"expect active Row3/Padlock == false", 0},
      {"expect active Row1/Nothing == false", 0},
      {"expect text Row2/Label == two", 0},
      {"expect text Row1/Label == two", 1},
      {"expect position Row2/Label == 2 0 0", 0},
      {"expect DriverProbe.label == ready", 0},
      {"expect prefs Missing == ", 0},
  };
  // Builds the scene and brings the time to 1 s. The cases below run no frames, so all of them see
  // the same world.
  ASSERT_EQ(run("run 1"), 0);
  for (const auto& c : cases) EXPECT_EQ(run(c.line), c.status) << c.line << "\n" << err.str();
}

// The comparison is tried before any frame runs, and its limit counts real seconds, not game time.
// Going from 1 s to 2.5 s takes about 90 frames; the bound of 2.52 leaves room for only one frame
// of about 0.017 s beyond that, so the wait must stop as soon as it holds. Running out of time
// gives status 1, like a failed expect.
TEST_F(DriverTest, WaitRunsFramesUntilItsComparisonHoldsAndFailsWhenItNeverDoes) {
  // Already true: no frame runs.
  EXPECT_EQ(run("run 1\nwait 5 scene == Garage\nexpect time == 1"), 0) << err.str();
  // Runs frames until it holds, and stops there.
  EXPECT_EQ(run("wait 30 time >= 2.5\nexpect time >= 2.5\nexpect time < 2.52"), 0) << err.str();
  // Never holds: it ends after its real seconds with the line and the value it saw.
  EXPECT_EQ(run("wait 0.2 scene == Menu\nset DriverProbe.level 9"), 1);
  EXPECT_NE(err.str().find("t.nbs:1: wait ended after 0.2 s: scene == Menu never held\n  scene is 'Garage'"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(DriverProbe::level, 1) << "nothing after the failed wait runs";
  // What is not there yet is waited for, and named when it never comes.
  EXPECT_EQ(run("wait 0.2 text Nothing == x"), 1);
  // An object that does not exist yet is no error here, although "print text" on a missing name
  // ends with status 2: it may still appear while frames run.
  EXPECT_NE(err.str().find("never held"), std::string::npos) << err.str();
  // These fail at once with status 2 instead of waiting: parts left out, an unknown expression, or
  // a limit that is no number, not above 0, or as long as 601 s.
  const char* refused[] = {"wait",
                           "wait 5",
                           "wait 5 scene",
                           "wait 0 scene == Garage",
                           "wait -1 scene == Garage",
                           "wait 601 scene == Garage",
                           "wait nan scene == Garage",
                           "wait soon scene == Garage",
                           "wait 5 nothing == 1"};
  for (const char* line : refused) EXPECT_EQ(run(line), 2) << line;
  EXPECT_EQ(run("wait 1 scene < 3"), 2) << "< needs numbers";
}

TEST_F(DriverTest, AFailedExpectStopsTheScriptWithTheLineAndBothValues) {
  EXPECT_EQ(run("frames 1\n# the coins\n\nexpect count-tag coin == 3\nset DriverProbe.level 9\n"), 1);
  EXPECT_EQ(err.str(),
            "t.nbs:4: expect failed: count-tag coin == 3\n"
            "  count-tag coin is '2', expected == '3'\n");
  EXPECT_EQ(DriverProbe::level, 1) << "nothing after the failed expect runs";
}

TEST_F(DriverTest, ScreenshotIsAnErrorHeadlessAndGoesToTheWindowsSink) {
  EXPECT_EQ(run("frames 1\nscreenshot race.png"), 2);
  EXPECT_NE(err.str().find("t.nbs:2: screenshot needs the window"), std::string::npos) << err.str();

  // Stands in for the window: it keeps the paths asked for and answers with ok, so a failed write
  // can be played without touching the disk.
  struct Sink : ScreenshotSink {
    std::vector<std::string> written;
    bool ok = true;
    bool writeScreenshot(const std::string& path) override {
      written.push_back(path);
      return ok;
    }
  };
  // Passes everything on to the headless host except screenshots(), so the sink is the only
  // difference from the run above.
  struct WindowHost : DriverHost {
    HeadlessHost& inner;
    Sink sink;
    explicit WindowHost(HeadlessHost& h) : inner(h) {}
    World& world() override { return inner.world(); }
    float frameTime() const override { return inner.frameTime(); }
    bool buildStartScene() override { return inner.buildStartScene(); }
    bool advanceFrame() override { return inner.advanceFrame(); }
    ScreenshotSink* screenshots() override { return &sink; }
  } window(host);
  Driver driver(window, out, err);
  // The file name is the rest of the line, so it may contain a space.
  EXPECT_EQ(driver.run("frames 1\nscreenshot shots/race 1.png"), 0);
  EXPECT_EQ(window.sink.written, std::vector<std::string>{"shots/race 1.png"});
  window.sink.ok = false;
  // This test uses its own Driver instead of run(), so the error stream has to be emptied by hand.
  err.str("");
  EXPECT_EQ(driver.run("screenshot full.png", "t.nbs"), 2);
  EXPECT_NE(err.str().find("t.nbs:1: could not write the screenshot 'full.png'"), std::string::npos) << err.str();
}

TEST_F(DriverTest, LinesItCannotReadOrCarryOutExitWithTwo) {
  // Each reason is a part of the expected message, not the whole. Some lines, such as "jump 3",
  // can be refused on reading; others, such as "tap Nowhere", only once the scene stands. Both end
  // with status 2. The largest 32-bit whole number is 2147483647, so 3000000000 is refused. In the
  // last case the two control bytes come out as question marks and the other two bytes unchanged.
  const struct {
    const char* line;
    const char* reason;
  } cases[] = {
      {"jump 3", "unknown command 'jump'"},
      {"run", "run needs one number"},
      {"run -1", "0 or more"},
      {"run soon", "not 'soon'"},
      {"run nan", "0 or more"},
      {"run 1 2", "run needs one number"},
      {"run 1e300", "longer than a run may be"},
      {"frames 1.5", "whole number"},
      {"frames -3", "whole number"},
      {"frames 99999999999", "longer than a run may be"},
      {"tap", "tap needs the name"},
      {"tap Nowhere", "no active button or collider is called 'Nowhere'"},
      {"pointer down 10", "needs X and Y"},
      {"pointer press 1 2", "down, up or move"},
      {"pointer move x 2", "not two numbers"},
      {"key down Hyper", "unknown key 'Hyper'"},
      {"key smash A", "down, up or tap"},
      {"key tap A B", "one key name"},
      {"tilt 1 2", "X, or X Y Z"},
      {"tilt left", "'left' is not a number"},
      {"prefs set STORECOINS int 1.5", "32-bit whole number"},
      {"prefs set STORECOINS int 3000000000", "32-bit whole number"},
      {"prefs set STORECOINS bool true", "int, float or string"},
      {"prefs set STORECOINS", "KEY int|float|string VALUE"},
      {"prefs wipe", "set or delete-all"},
      {"prefs delete-all now", "takes nothing"},
      {"set level 3", "CLASS.FIELD"},
      {"set DriverProbe.level", "set needs CLASS.FIELD and a value"},
      {"set DriverProbe.level many", "cannot set DriverProbe.level to 'many'"},
      {"set DriverProbe.target 1", "cannot set DriverProbe.target"},
      {"set Nobody.field 1", "no class-wide field or component field is called 'Nobody.field'"},
      {"print", "an expression is missing"},
      {"print bogus", "unknown expression 'bogus'"},
      {"print scene now", "'scene' takes nothing after it"},
      {"print active", "'active' needs an object name"},
      {"print prefs two words", "one word"},
      {"print .field", "unknown expression"},
      {"print text Nowhere", "no UI text or 3D text is called 'Nowhere'"},
      {"print text Row3/Label", "no UI text or 3D text is called 'Row3/Label'"},
      {"print position Row1/Nothing", "no object is called 'Row1/Nothing'"},
      {"print position Nowhere", "no object is called 'Nowhere'"},
      {"print Nobody.field", "no class-wide field or component field"},
      {"expect scene", "expect needs EXPR == VALUE"},
      {"expect == 3", "an expression is missing"},
      {"expect scene < Menu", "< compares single numbers"},
      {"expect position Bike > 1 2 3", "> compares single numbers"},
      {"screenshot", "needs a file name"},
      {"\x01\x02\xff\xfe", "unknown command '??\xff\xfe'"},
  };
  for (const auto& c : cases) {
    // Puts the line under test fourth, after a frame that builds the scene, a comment and a blank
    // line, so the same place is expected for every case.
    const std::string script = std::string("frames 1\n# a comment\n\n") + c.line + "\nset DriverProbe.level 9\n";
    EXPECT_EQ(run(script), 2) << c.line;
    EXPECT_NE(err.str().find("t.nbs:4: "), std::string::npos) << c.line << " -> " << err.str();
    EXPECT_NE(err.str().find(c.reason), std::string::npos) << c.line << " -> " << err.str();
    EXPECT_EQ(DriverProbe::level, 1) << c.line << ": nothing after the bad line runs";
  }
}

TEST_F(DriverTest, AnUnreadableLineStopsTheScriptBeforeAnythingRuns) {
  EXPECT_EQ(run("set DriverProbe.level 7\nframes 10\nfly away\n"), 2);
  EXPECT_EQ(err.str(), "t.nbs:3: cannot read this line: unknown command 'fly'\n");
  EXPECT_EQ(DriverProbe::level, 1);
  EXPECT_EQ(world.clock.frameCount(), 0u);
  EXPECT_EQ(world.sceneName(), "");
}

TEST_F(DriverTest, CommentsBlankLinesAndLineEndings) {
  // A # starts a comment only at the start of a word, so a#b is kept whole. The blanks before a
  // comment and the carriage return at a line's end do not become part of the value.
  ASSERT_EQ(run("# setup\r\n\r\n   \t\nset DriverProbe.label a#b   # the # inside a word stays\r\nframes 1 # one frame\n"
                "expect DriverProbe.label == a#b"),
            0)
      << err.str();
  EXPECT_EQ(world.clock.frameCount(), 1u);
  // An empty script succeeds without doing anything.
  EXPECT_EQ(run(""), 0);
}

TEST_F(DriverTest, AStartSceneThatCannotBeBuiltIsAnError) {
  HeadlessHost missing(loop, "Nowhere");
  Driver driver(missing, out, err);
  EXPECT_EQ(driver.run("print scene\nrun 1", "t.nbs"), 2);
  EXPECT_NE(err.str().find("t.nbs:2: cannot build the start scene"), std::string::npos) << err.str();
}

TEST_F(DriverTest, AStoppedRunEndsTheScript) {
  // Requested before the script starts, so its first line already ends the run.
  StopRequest::request();
  EXPECT_EQ(run("run 5\nset DriverProbe.level 2"), 2);
  // The request stays set until it is cleared, and would stop the runs of later tests too.
  StopRequest::clear();
  EXPECT_NE(err.str().find("t.nbs:1: the run was stopped"), std::string::npos) << err.str();
  EXPECT_EQ(DriverProbe::level, 1);
}

TEST_F(DriverTest, AfterTheGameQuitsNoMoreFramesRunButTheLinesDo) {
  // Quits from inside a frame, as a game would, with an exit code that cannot be mistaken for the
  // default.
  struct QuitOnKey : Component {
    void onFrame() override {
      if (Input::keyWentDown(Key::Escape)) Application::quit(4);
    }
  };
  Object& quitter = world.create("Quitter");
  quitter.keepOnLoad = true;  // stays when the script builds the start scene
  quitter.add<QuitOnKey>();
  // The key goes down in frame 1, which quits. The rest of "run 1" and all of "frames 10" then
  // pass without a frame and without an error, so the lines after them can still check the quit
  // and its exit code.
  ASSERT_EQ(run("key tap Escape\n"
                "run 1\n"
                "frames 10\n"
                "expect Application.quitRequested == true\n"
                "expect Application.exitCode == 4\n"),
            0)
      << err.str();
  EXPECT_EQ(world.clock.frameCount(), 1u);
}

TEST_F(DriverTest, AMissingScriptFileIsAnError) {
  Driver driver(host, out, err);
  EXPECT_EQ(driver.runFile("/nonexistent/script.nbs"), 2);
  EXPECT_NE(err.str().find("cannot open the script '/nonexistent/script.nbs'"), std::string::npos) << err.str();
}

TEST_F(DriverTest, AScriptThatIsAFolderIsAnError) {
  const std::string folder = ::testing::TempDir() + "nb-driver-folder-script";
  std::filesystem::create_directories(folder);
  Driver driver(host, out, err);
  // On Linux a folder can be opened for reading and fails only when it is read, so it gets a
  // message of its own, apart from that for a missing file.
  EXPECT_EQ(driver.runFile(folder), 2);
  EXPECT_NE(err.str().find("it is a folder"), std::string::npos) << err.str();
  std::filesystem::remove(folder);
}

// A FIFO nobody writes to (opened with nobody at the other end, then with a writer that stays
// silent): a stop signal still ends the wait, with the run reported as stopped. Were the signal
// ignored, the test would hang.
TEST_F(DriverTest, AStopEndsTheWaitForAScriptFromAFifo) {
  // The process id keeps test runs that share the temporary folder from using the same FIFO.
  const std::string fifo = ::testing::TempDir() + "nb-driver-fifo-" + std::to_string(getpid());
  ::unlink(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (bool withWriter : {false, true}) {
    SCOPED_TRACE(withWriter ? "a silent writer" : "no writer");
    int writer = -1;
    if (withWriter) {
      // With O_NONBLOCK, opening a FIFO for writing fails while nobody has it open for reading, so
      // a reader is opened first. Once the writer is open, that reader can go.
      const int keepOpen = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // lets the writer open
      writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      ::close(keepOpen);
      ASSERT_GE(writer, 0);
    }
    // The delay gives runFile time to reach its wait, so the stop arrives in the middle of it.
    std::thread stopper([] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      StopRequest::request();
    });
    Driver driver(host, out, err);
    err.str("");
    const int status = driver.runFile(fifo);
    // Joined before the request is cleared: a request made after the clear would stay set and stop
    // the next round before it began.
    stopper.join();
    StopRequest::clear();
    // Kept open until now, because closing the last writer would end the file and the wait along
    // with it.
    if (writer >= 0) ::close(writer);
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.str().find("stopped while the script was being read"), std::string::npos) << err.str();
  }
  ::unlink(fifo.c_str());
}

TEST_F(DriverTest, NoticeReadsWhatTheEngineTellsThePlayer) {
  // With nothing posted the notice is an empty text, not an error.
  EXPECT_EQ(run("expect notice == "), 0) << err.str();
  EXPECT_EQ(run("expect notice == Progress"), 1);
  Notice::post("test", "Progress cannot be saved: disk full");
  // Posted under another name, so it adds a line instead of replacing the first; the two are
  // printed in the order they were posted.
  Notice::post("other", "second line");
  EXPECT_EQ(run("print notice\nexpect notice == Progress cannot be saved: disk full\\nsecond line"), 0) << err.str();
  EXPECT_EQ(out.str(), "notice = Progress cannot be saved: disk full\\nsecond line\n");
  // Takes both notices back, so that no later test reads them.
  Notice::withdrawAll();
}

}  // namespace
