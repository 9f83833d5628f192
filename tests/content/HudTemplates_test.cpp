// The race controls as built for a race scene: the buttons reach their handlers through a tap, the
// close-call message hides itself, traffic gets its close-call zones, the camera its views and the
// sound controller its clips.
#include "content/HudTemplates.h"

#include <cmath>
#include <string>

#include "content/RaceTemplates.h"
#include "missions/InGameUIManager.h"
#include "platform/audio/audio_backend.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui.h"
#include "missions/GamePlayController.h"
#include "riding/BIKECamera.h"
#include "riding/CloseCall.h"
#include "riding/NitrousIndicator.h"
#include "riding/SoundController.h"
#include "riding/UIControl.h"
#include "riding/playerBIKEControl.h"
#include "support/test_world.h"

namespace nb::content {
namespace {

// Builds the chase camera, sound controller and race controls in a bare world, with no race scene
// around them, and checks them through simulated taps, counters and the recording audio backend. A
// tap goes in through Input, is handled when frames run, and shows up in static state such as
// UIControl::isKickActive or in what is visible. Preferences, input and recorded sounds are shared
// between tests, so the constructor resets them before building. The last tests leave the controls
// aside and measure the close-call zones on traffic.
struct HudTest : test::WorldTest {
  Physics physics{world};
  TweenSystem tweens{world};
  InputSystem input;
  UISystem ui;
  InGameUIManager* manager = nullptr;
  Object* camera = nullptr;
  RaceHud hud;

  HudTest() {
    Prefs::deleteAll();
    Input::reset();
    recordingAudioBackend().clear();
    world.addSystem(&input);
    world.addSystem(&ui);
    manager = &world.create("InGameUIManager").add<InGameUIManager>();
    camera = &buildChaseCamera(world, Vec3(0.0f, 3.05f, 0.0f));
    buildSoundController(world);
    hud = buildRaceHud(world, camera, manager);
    frames(1);
  }
  ~HudTest() override {
    // The world belongs to the base class and outlives input and ui, so its objects go first,
    // while the systems still exist, and both systems are unhooked before these members are
    // destroyed.
    world.clear();
    world.removeSystem(&ui);
    world.removeSystem(&input);
    Input::reset();
    Prefs::deleteAll();
  }
  // Presses and releases the pointer on the active button called `name`, as the driver's tap does.
  bool tap(const char* name) {
    Vec2 at;
    // False means no target was found, which the tests use to show that a button is gone or
    // hidden; no input is fed then.
    if (!UISystem::tapTarget(world, name, at)) return false;
    // Press and release are both fed before a frame runs, as in a very quick tap; the two frames
    // let the handler act and its effects show.
    Input::feedPointerDown(at);
    Input::feedPointerUp(at);
    frames(2);
    return true;
  }
};

TEST_F(HudTest, EachRaceButtonCallsItsHandler) {
  ASSERT_TRUE(tap("KickButton"));
  EXPECT_TRUE(UIControl::isKickActive);
  ASSERT_TRUE(tap("PunchButton"));
  EXPECT_TRUE(UIControl::isPunchActive);
  EXPECT_FALSE(UIControl::isKickActive);

  ASSERT_TRUE(tap("ChangeCamAngles"));
  EXPECT_EQ(camera->get<BIKECamera>()->camIndex, 1);

  // The nitrous button shows only above two units.
  EXPECT_FALSE(tap("NitroButton"));
  // Three units put the count above the limit of two. The tap spends one, 3 - 1 = 2, which is no
  // longer above it, so the button turns off at once.
  NitrousIndicator::NitrousCount = 3.0f;
  frames(1);
  ASSERT_TRUE(tap("NitroButton"));
  EXPECT_FLOAT_EQ(NitrousIndicator::NitrousCount, 2.0f);
  EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.8f);
  EXPECT_TRUE(world.find("NitrousOff")) << "two units left: shown as off";

  EXPECT_TRUE(world.find("ShowPausepage")) << "bound by the scene with the pause page";
}

TEST_F(HudTest, TheRideEndTakesTheRaceControlsAway) {
  playerBIKEControl::gameEnded.raise();
  frames(1);
  for (const char* name : {"KickButton", "PunchButton", "ShowPausepage", "ChangeCamAngles", "NitroButton"})
    EXPECT_FALSE(tap(name)) << name;
  EXPECT_FALSE(world.find("coinIngameCointainer"));
  EXPECT_TRUE(world.find("speedoMeterNeedle"));
}

TEST_F(HudTest, TheCloseCallMessageHidesItselfAndCloseCallsWhileItShowsPayNothing) {
  hud.controls->showCoinAwardMessage();
  std::string text;
  ASSERT_TRUE(UISystem::textOf(world, "coinMessageText", text));
  EXPECT_EQ(text, "+ 10");
  EXPECT_TRUE(hud.messageParent->activeInHierarchy());
  run(1.0);
  hud.controls->showCoinAwardMessage();  // a second close call a second later
  // The message reads 10 but the first call paid 50; the second, made while the message still
  // shows, adds nothing.
  EXPECT_EQ(GamePlayController::collectedCoinsCounts, 50);
  // Counted from the first call this ends 0.05 s after the display time, so it also shows that the
  // second call did not restart the countdown.
  run(kCoinMessageDisplayTime - 1.0 + 0.05);
  EXPECT_FALSE(hud.messageParent->activeSelf());
  hud.controls->showCoinAwardMessage();
  EXPECT_EQ(GamePlayController::collectedCoinsCounts, 100);
  // It floats in front of the camera, where the camera sees it.
  const Vec3 local = camera->inverseTransformPoint(hud.messageParent->position());
  EXPECT_GT(local.z, 1.0f);
}

TEST_F(HudTest, TheCameraHasTwoSwitchableViewsAndItsSpeedLinesAreTheControls) {
  BIKECamera* cam = camera->get<BIKECamera>();
  // Offsets and rotations are paired by index, one pair to a view, so the lists must stay equal in
  // length; the loop below reads both with one index.
  ASSERT_EQ(cam->OffectTypes.size(), cam->camRotations.size());
  ASSERT_GE(cam->OffectTypes.size(), 3u);
  EXPECT_EQ(camera->tag, "MainCamera");
  Object* lines = camera->findChild("SpeedParticle");
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->tag, "SpeedParticle");
  EXPECT_FALSE(lines->activeSelf());
  EXPECT_EQ(hud.controls->NitrousParticle.get(), lines);
  // Every view looks down the road from above the bike.
  for (size_t i = 0; i < cam->OffectTypes.size(); ++i) {
    // The camera was built around height 3.05, so each offset must lie above 4.05; a negative z
    // puts it behind the bike and a positive x rotation tilts it down.
    EXPECT_GT(cam->OffectTypes[i].y, 3.05f + 1.0f);
    EXPECT_LT(cam->OffectTypes[i].z, 0.0f);
    EXPECT_GT(cam->camRotations[i].x, 0.0f);
  }
}

TEST_F(HudTest, TheSoundControllerHasTheGamesClipsAndTheSilentBoostLoop) {
  SoundController* s = SoundController::Static.get();
  ASSERT_NE(s, nullptr);
  struct Clip {
    const char* name;
    AudioClipPtr clip;
  };
  ASSERT_TRUE(s->boostAudioControl);
  const Clip clips[] = {{"Click", s->clickSound},     {"BIKECrash", s->BIKECrashSound},
                        {"Brake", s->BrakeSound},     {"CoinHit", s->coinHitSound},
                        {"PickUp", s->pickUpSound},   {"NitroBoost", s->boostAudioControl->clip}};
  for (const Clip& c : clips) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.clip);
    EXPECT_EQ(c.clip->name, c.name);
  }
  EXPECT_TRUE(s->boostAudioControl->loop);
  EXPECT_FALSE(s->boostAudioControl->enabled()) << "silent until nitrous burns";
  ASSERT_TRUE(s->audioSources[0] && s->audioSources[1]);
  EXPECT_NE(s->audioSources[0].get(), s->audioSources[1].get());
  s->playCoinHit();
  EXPECT_EQ(recordingAudioBackend().count("CoinHit"), 1);
  EXPECT_EQ(recordingAudioBackend().last("CoinHit")->source, "SoundController");
}

TEST_F(HudTest, TrafficGetsANarrowZoneBesideEachLongSide) {
  const Vec3 body{2.0f, 1.6f, 5.0f};
  Object& car = world.instantiate(
      [body](Object& root) {
        root.tag = "trafficCar";
        auto& box = root.add<BoxCollider>();
        box.center = Vec3(0.0f, 0.8f, 0.0f);
        box.size = body;
        addCloseCallZones(root);
      },
      Vec3(3.0f, 4.2f, 100.0f));
  // With the root at (3, 4.2, 100) the box spans x 2 to 4 and y 4.2 to 5.8. A left zone must
  // therefore end at x = 2 and a right one begin at x = 4, both centred at y = 5.
  const ColliderBounds carBox = car.get<BoxCollider>()->bounds();
  int zones = 0;
  for (Object* child : car.children()) {
    if (child->name != "CloseCall") continue;
    ++zones;
    ASSERT_NE(child->get<CloseCall>(), nullptr);
    BoxCollider* box = child->get<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    const ColliderBounds zb = box->bounds();
    // Beside the box, touching it, not inside it; longer than the vehicle.
    const bool left = zb.center.x < carBox.center.x;
    EXPECT_NEAR(left ? zb.max().x : zb.min().x, left ? carBox.min().x : carBox.max().x, 1e-4f);
    EXPECT_NEAR(zb.size().x, kCloseCallZoneWidth, 1e-4f);
    EXPECT_GT(zb.size().z, carBox.size().z);
    EXPECT_NEAR(zb.center.y, carBox.center.y, 1e-4f);
  }
  EXPECT_EQ(zones, 2);
}

TEST_F(HudTest, EveryTrafficVehicleOfTheRaceCarriesItsZones) {
  for (const Template& t : trafficTemplates()) {
    Object& car = world.instantiate(t, Vec3(0.0f, 4.2f, 500.0f));
    size_t zones = 0;
    // Counts the component, not the child's name as the test above does; the templates the race
    // really uses must each end up with two.
    for (Object* child : car.children()) zones += child->get<CloseCall>() ? 1 : 0;
    EXPECT_EQ(zones, 2u) << car.name;
  }
}

}  // namespace
}  // namespace nb::content
