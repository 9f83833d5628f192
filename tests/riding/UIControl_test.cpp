/*
 * Drives the on-screen riding controls through shared static state, fed keys and direct calls,
 * then reads back what the objects show. The unit count, the burn flag and the speed factor are
 * shared by the controls, the nitrous indicator and the bike, so a test sets the ones it depends
 * on. What the controls poll, such as the button's visibility, the keys and the needle, needs a
 * frame before it can be checked. The coin award and the ride end act within the call or event
 * itself and are checked at once.
 */
#include "riding/UIControl.h"

#include <cmath>

#include "menus/BIKESelection.h"
#include "platform/ui/text.h"
#include "race/RaceRecord.h"
#include "riding_fixture.h"

namespace nb::test {
namespace {

struct ControlsTest : RidingTest {
  // The nitrous button with its two pictures, and the greyed-out image.
  Object* button = nullptr;
  Object* off = nullptr;
  Image* face = nullptr;
  SpritePtr released = makeSprite("released");
  SpritePtr pressed = makeSprite("pressed");

  ControlsTest() {
    nitrous->setEnabled(true);  // the burns run
    button = &world.create("NitroButton");
    face = &button->add<Image>();
    off = &world.create("NitrousOff");
    controls->nitrousTransform = button;
    controls->NitrousOff = off;
    controls->nitrousButtonRenderer = face;
    // The order counts: the first picture is shown after a release, the second while a key is
    // held.
    controls->nitrousButton = {released, pressed};
  }
  // The controls notice a key only while a frame runs, so the change is fed first and one frame
  // follows. A held key needs no more feeding.
  void key(Key k, bool down) {
    Input::feedKey(k, down);
    frames(1);
  }
};

// ---------------------------------------------------------------- the nitrous button

TEST_F(ControlsTest, TheNitrousButtonShowsOnlyWithMoreThanTwoUnits) {
  struct Case {
    float count;
    bool shown;
  };
  // The limit is strict: exactly 2 units hide the button, 2.5 show it. The greyed-out image is the
  // opposite in each case, so one of the two is visible.
  for (const Case& c : {Case{0.0f, false}, Case{1.0f, false}, Case{2.0f, false}, Case{2.5f, true}, Case{3.0f, true}}) {
    SCOPED_TRACE(c.count);
    NitrousIndicator::NitrousCount = c.count;
    frames(1);
    EXPECT_EQ(button->activeSelf(), c.shown);
    EXPECT_EQ(off->activeSelf(), !c.shown);
  }
}

TEST_F(ControlsTest, AfterOneBurnFromThreeTheButtonShowsOffButStillTakesTwoMoreBurns) {
  NitrousIndicator::NitrousCount = 3.0f;
  frames(1);
  ASSERT_TRUE(button->activeSelf());
  manager->NitroButton();
  frames(1);
  EXPECT_FLOAT_EQ(NitrousIndicator::NitrousCount, 2.0f);
  EXPECT_FALSE(button->activeSelf());
  EXPECT_TRUE(off->activeSelf());
  // From 2 units the two presses leave 1 and then 0. The hidden button does not block them,
  // because the press goes straight to the manager.
  for (float left : {1.0f, 0.0f}) {
    run(5.1);  // the running burn ends
    manager->NitroButton();
    EXPECT_FLOAT_EQ(NitrousIndicator::NitrousCount, left);
    EXPECT_TRUE(nitrous->isNitrousOn);
  }
}

// ---------------------------------------------------------------- keyboard nitrous

TEST_F(ControlsTest, HoldingANitrousKeyBurnsWithoutUsingAUnitAndReleasingItResetsTheFactor) {
  for (Key k : {Key::Up, Key::RightCtrl}) {
    SCOPED_TRACE(std::string(keyName(k)));
    // State is set afresh for each key, so that the second pass cannot succeed on what the first
    // left behind. One unit is enough for a key, though the button needs more than two to show.
    NitrousIndicator::NitrousCount = 1.0f;
    NitrousIndicator::isOnce = true;  // the key ignores the button's lock
    nitrous->isNitrousOn = false;
    playerBIKEControl::isDoubleSpeed = 1.0f;
    // Starting from no picture proves that the press itself puts the pressed one in place.
    face->sprite = nullptr;

    key(k, true);
    EXPECT_TRUE(nitrous->isNitrousOn);
    EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.8f);
    EXPECT_EQ(face->sprite, pressed);
    frames(30);  // held
    EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.8f);
    EXPECT_FLOAT_EQ(NitrousIndicator::NitrousCount, 1.0f);

    key(k, false);
    EXPECT_FALSE(nitrous->isNitrousOn);
    EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.0f);
    EXPECT_EQ(face->sprite, released);
  }
}

TEST_F(ControlsTest, WithNoNitrousTheKeyDoesNothingButItsReleaseStillResetsTheFactor) {
  NitrousIndicator::NitrousCount = 0.0f;
  key(Key::Up, true);
  frames(10);
  EXPECT_FALSE(nitrous->isNitrousOn);
  EXPECT_EQ(face->sprite, nullptr);
  // Raised by hand so that the release has something to undo: the factor drops from 1.8 to 1
  // although this key never started a burn.
  playerBIKEControl::isDoubleSpeed = 1.8f;  // a burn from elsewhere
  key(Key::Up, false);
  EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.0f);
  EXPECT_EQ(face->sprite, released);
}

// ---------------------------------------------------------------- the close-call award

TEST_F(ControlsTest, TheCloseCallAwardPaysOnceWhileItsMessageShows) {
  Object& group = world.create("messageParent");
  TextMesh& text = group.addChild("coinMessageText").add<TextMesh>();
  // The group's active flag also acts as the award's lock, so it has to start hidden for the first
  // call to pay.
  group.setActive(false);
  controls->messageParent = group;
  controls->coinMessageText = text;

  controls->showCoinAwardMessage();
  EXPECT_EQ(text.text, "+ 10");
  EXPECT_EQ(RaceRecord::collectedCoinsCounts, 50);
  EXPECT_TRUE(group.activeSelf());

  frames(60);
  controls->showCoinAwardMessage();  // a second close call while the message still shows
  EXPECT_EQ(RaceRecord::collectedCoinsCounts, 50);

  group.setActive(false);  // the message's display ended
  // Hiding the group armed the award again, so this call takes the total from 50 to 100.
  controls->showCoinAwardMessage();
  EXPECT_EQ(RaceRecord::collectedCoinsCounts, 100);
}

// ---------------------------------------------------------------- enabling and the ride end

TEST_F(ControlsTest, EnablingTakesOverAndFindsTheSpeedLinesByTag) {
  Object& lines = world.create("Lines");
  lines.tag = "SpeedParticle";
  Object& own = world.create("Own");
  struct Case {
    const char* name;
    Object* preset;
    Object* expected;
  };
  for (const Case& c : {Case{"unset: by tag", nullptr, &lines}, Case{"set: kept", &own, &own}}) {
    SCOPED_TRACE(c.name);
    Object& offImage = world.create("NitrousOff");
    UIControl* ui = nullptr;
    // The fields are filled inside the setup callback so that they are in place when the component
    // is enabled. Set afterwards, the preset would come too late to stop the search by tag.
    world.instantiate(
        [&](Object& root) {
          ui = &root.add<UIControl>();
          ui->NitrousOff = offImage;
          ui->NitrousParticle = c.preset;
        },
        Vec3(0.0f));
    // On the second pass the UIControl of the first still exists, so this also shows that the
    // newest one takes over.
    EXPECT_EQ(UIControl::Static.get(), ui);
    EXPECT_FALSE(offImage.activeSelf());
    EXPECT_EQ(ui->NitrousParticle.get(), c.expected);
  }
}

TEST_F(ControlsTest, TheRideEndHidesTheRaceControlsOnlyWhileEnabled) {
  // Pointers to members let one loop fill and check all the fields; a further control that the
  // ride end hides belongs in this list.
  Handle<Object> UIControl::* fields[] = {&UIControl::pauseMenu,        &UIControl::coinIngameCointainer,
                                          &UIControl::distanceInGameContainer, &UIControl::NitrousUiParent,
                                          &UIControl::pauseButton,      &UIControl::kickButton,
                                          &UIControl::punchButton};
  std::vector<Object*> shown;
  for (auto f : fields) {
    Object& o = world.create("Control");
    controls->*f = o;
    shown.push_back(&o);
  }
  Object& speedo = world.create("Speedometer");  // not one of the race controls
  controls->speedoMeterNeedle = speedo;

  controls->setEnabled(false);
  playerBIKEControl::gameEnded.raise();
  for (Object* o : shown) EXPECT_TRUE(o->activeSelf());

  controls->setEnabled(true);
  playerBIKEControl::gameEnded.raise();
  for (Object* o : shown) EXPECT_FALSE(o->activeSelf());
  EXPECT_TRUE(speedo.activeSelf());
  frames(5);  // nothing shows them again
  for (Object* o : shown) EXPECT_FALSE(o->activeSelf());
}

// ---------------------------------------------------------------- the speedometer

float needleAngle(const Object& needle) { return wrapDegrees180(needle.eulerAngles().z); }

TEST_F(ControlsTest, TheNeedleSwingsSlowlyToItsIndexPlusTheBikeIndexAndQuivers) {
  Object& needle = world.create("speedoMeterNeedle");
  controls->speedoMeterNeedle = needle;
  controls->needleRotations = {-20.0f, 50.0f, -95.0f};
  controls->neddleIndex = 1;
  BIKESelection::BIKEIndex = 4;  // target 54, quivering by -3..2

  frames(1);
  // One frame moves it a hundredth of the way from 0.
  EXPECT_GE(needleAngle(needle), 0.51f - 0.01f);
  EXPECT_LE(needleAngle(needle), 0.56f + 0.01f);

  // With a hundredth of the gap closed each frame, 0.99^900, about 0.0001 of it, is left, so only
  // the quiver still matters.
  frames(900);
  EXPECT_GE(needleAngle(needle), 51.0f);
  EXPECT_LE(needleAngle(needle), 56.0f);
  // It never sits still: the quiver moves it every frame.
  const float before = needleAngle(needle);
  frames(1);
  EXPECT_NE(needleAngle(needle), before);

  // The new target is -95 + 4 = -91, which the quiver spreads from -94 to -89.
  controls->neddleIndex = 2;
  frames(900);
  EXPECT_GE(needleAngle(needle), -94.0f);
  EXPECT_LE(needleAngle(needle), -89.0f);
}

TEST_F(ControlsTest, ANeedleIndexOutsideTheAnglesLeavesTheNeedle) {
  Object& needle = world.create("speedoMeterNeedle");
  controls->speedoMeterNeedle = needle;
  controls->needleRotations = {10.0f, 20.0f, 30.0f};
  // One index lies just below the first of the three angles and one just past the last.
  for (int index : {-1, 3}) {
    controls->neddleIndex = index;
    frames(3);
    EXPECT_FLOAT_EQ(needleAngle(needle), 0.0f);
  }
}

}  // namespace
}  // namespace nb::test
