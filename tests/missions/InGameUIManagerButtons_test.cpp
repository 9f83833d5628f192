// The race screen's buttons: their handlers are the in-race manager's, their effects the race
// controls'.
#include "missions/InGameUIManager.h"
#include "riding/riding_fixture.h"

namespace nb::test {
namespace {

// The nitrous indicator runs here: the burns are part of what the buttons do.
struct ButtonsTest : RidingTest {
  ButtonsTest() { nitrous->setEnabled(true); }
};

TEST_F(ButtonsTest, KickAndPunchSetTheirFlagClearTheOthersAndStopRenewingTheBurn) {
  struct Case {
    const char* name;
    bool kick, punch;
  };
  const Case cases[] = {{"kick", true, false}, {"punch", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each flag starts as the opposite of what the press must leave, so a flag the button fails to
    // touch is caught.
    UIControl::isKickActive = !c.kick;
    UIControl::isPunchActive = !c.punch;
    UIControl::isLeftKickActive = true;
    UIControl::isRightPunchActive = true;
    nitrous->isNitrousOn = true;
    if (c.kick)
      manager->KickButton();
    else
      manager->PunchButton();
    EXPECT_EQ(UIControl::isKickActive, c.kick);
    EXPECT_EQ(UIControl::isPunchActive, c.punch);
    EXPECT_FALSE(UIControl::isLeftKickActive);
    EXPECT_FALSE(UIControl::isRightPunchActive);
    EXPECT_FALSE(nitrous->isNitrousOn);
  }
  NitrousIndicator::Static = nullptr;  // no indicator: the flags alone
  // The punch case left the kick flag off, so finding it on shows that this press set it without
  // an indicator.
  manager->KickButton();
  EXPECT_TRUE(UIControl::isKickActive);
}

TEST_F(ButtonsTest, APunchDuringABurnKeepsTheFactorUntilTheBurnsScheduledEnd) {
  NitrousIndicator::NitrousCount = 3.0f;
  manager->NitroButton();
  frames(1);  // the burn starts: 5 s from here
  ASSERT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.8f);
  run(1.0);
  // The punch ends the renewing but leaves the scheduled end alone. At 1.0 + 3.5 = 4.5 s the
  // factor is still 1.8, and at 5.1 s, past the 5 s burn, it is back to 1.
  manager->PunchButton();
  run(3.5);
  EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.8f);
  EXPECT_TRUE(NitrousIndicator::isOnce);
  run(0.6);
  EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.0f);
  EXPECT_FALSE(NitrousIndicator::isOnce);
}

TEST_F(ButtonsTest, NitrousTakesAUnitOnlyWithNitrousLeftNoBurnRunningAndAnIndicator) {
  struct Case {
    const char* name;
    float count;
    bool once;
    bool indicator;
    float countAfter;
    bool burns;
  };
  // A press needs a count above zero and then takes a whole unit, so 0.5 goes to -0.5; a count of
  // -0.5 is refused and stays as it is. A running burn or a missing indicator also leaves the
  // count alone.
  const Case cases[] = {
      {"three left", 3.0f, false, true, 2.0f, true},
      {"half a unit is more than none", 0.5f, false, true, -0.5f, true},
      {"none", 0.0f, false, true, 0.0f, false},
      {"below none", -0.5f, false, true, -0.5f, false},
      {"a burn is running", 3.0f, true, true, 3.0f, false},
      {"no indicator", 3.0f, false, false, 3.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NitrousIndicator::NitrousCount = c.count;
    NitrousIndicator::isOnce = c.once;
    NitrousIndicator::Static = c.indicator ? nitrous : nullptr;
    // Cleared for each case, since one that starts a burn leaves it set for the next.
    nitrous->isNitrousOn = false;
    manager->NitroButton();
    EXPECT_FLOAT_EQ(NitrousIndicator::NitrousCount, c.countAfter);
    EXPECT_EQ(nitrous->isNitrousOn, c.burns);
  }
}

TEST_F(ButtonsTest, ASecondPressWithinOneBurnIsRefused) {
  NitrousIndicator::NitrousCount = 3.0f;
  manager->NitroButton();
  // The burn starts in this frame, and while it runs a further press is refused: the count stays
  // at 3 - 1 = 2 and does not drop to 1.
  frames(1);
  manager->NitroButton();
  EXPECT_FLOAT_EQ(NitrousIndicator::NitrousCount, 2.0f);
}

TEST_F(ButtonsTest, TheCameraButtonSwitchesTheChaseCameraWhenThereIsOne) {
  manager->ChangeCamAngles();  // no chase camera yet: nothing happens
  BIKECamera* cam = camera->get<BIKECamera>();
  cam->OffectTypes = {Vec3(0.0f, 7.0f, -10.0f), Vec3(0.0f, 5.0f, -6.0f), Vec3(0.0f, 12.0f, -18.0f)};
  cam->camRotations = {Vec3(10.0f, 0.0f, 0.0f), Vec3(8.0f, 0.0f, 0.0f), Vec3(20.0f, 0.0f, 0.0f)};
  frames(1);  // started: the class-wide instance
  manager->ChangeCamAngles();
  // Exactly one step from index 0: the press made before the camera had started must not have
  // counted.
  EXPECT_EQ(cam->camIndex, 1);
}

}  // namespace
}  // namespace nb::test
