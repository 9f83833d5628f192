// The menu rider: riding straight at its speed on y = 0 inside its x range, the wheel spin, the
// nitrous look kept hidden, what enabling finds and draws, the fallen rider's single fall, and
// traffic contacts that stop it until the next riding frame.
#include "menus/Menu_BIKE_AI.h"

#include "attract_fixture.h"
#include "platform/audio/audio_source.h"
#include "riding/SoundController.h"

namespace nb::test {
namespace {

using MenuBikeAiTest = AttractTest;

TEST_F(MenuBikeAiTest, RidesStraightAlongTheRoadOnTheGroundInsideItsRange) {
  struct Case {
    const char* what;
    Vec3 start;
    float carSpeed, turnSpeed;
    float x;  // where it rides
  } const cases[] = {
      {"inside the range", {1.0f, 0.0f, 0.0f}, 5.0f, 2.0f, 1.0f},
      {"lifted off the ground", {1.0f, 3.05f, 10.0f}, 5.0f, 2.0f, 1.0f},
      {"left of the range", {-9.0f, 0.0f, 0.0f}, 6.0f, 10.0f, -6.5f},
      {"right of the range", {8.0f, 0.0f, 0.0f}, 4.0f, 1.0f, 6.5f},
      {"standing still", {0.0f, 0.0f, 0.0f}, 0.0f, 3.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Rider r = makeRider(c.start, c.carSpeed, [&](Rider& rr) { rr.ai->turnSpeed = c.turnSpeed; });
    // The first step corrects x and y before p0 is read. Distance is measured from p0 on, so a
    // row's starting z plays no part.
    steps(1);
    const Vec3 p0 = r.root->position();
    EXPECT_EQ(r.body->velocity(), Vec3(0.0f, 0.0f, c.carSpeed * c.turnSpeed));
    EXPECT_FLOAT_EQ(p0.x, c.x);
    EXPECT_FLOAT_EQ(p0.y, 0.0f);
    steps(50);  // one second
    const Vec3 p1 = r.root->position();
    EXPECT_FLOAT_EQ(p1.x, c.x);
    EXPECT_FLOAT_EQ(p1.y, 0.0f);
    // The tolerance is there because z is the sum of 50 small float moves, up to 60 units in the
    // third row.
    EXPECT_NEAR(p1.z - p0.z, c.carSpeed * c.turnSpeed, 1e-3f);
    // No sideways speed: neither yaw nor lean.
    EXPECT_EQ(r.root->rotation(), kIdentityQuat);
    EXPECT_EQ(r.carBody->rotation(), kIdentityQuat);
    // The cases share one world, so each rider is removed before the next one is made and two
    // never ride at once.
    world.destroy(*r.root);
    world.flushEndOfFrame();
  }
}

TEST_F(MenuBikeAiTest, WheelsSpinBackwardsByTheirSpeedEveryFrame) {
  Rider r = makeRider(Vec3(0.0f));
  steps(10);
  // 10 frames of 0.02 s at 600 degrees a second: -120 degrees about x.
  const Quat expected = glm::angleAxis(-120.0f * kDeg2Rad, Vec3(1, 0, 0));
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1 rather than the components with each other.
  EXPECT_NEAR(std::abs(glm::dot(r.wheel->localRotation(), expected)), 1.0f, 1e-5f);
}

// Needs one riding frame first, then turns on each part of the look by hand, so the checks show
// what a later frame undoes and not just how the objects started.
TEST_F(MenuBikeAiTest, TheNitrousLookStaysHiddenAndTheBackAnchorEasesBack) {
  Object& s = world.create("SoundController");
  auto& sound = s.add<SoundController>();
  auto& boost = s.addChild("boost").add<AudioSource>();
  sound.boostAudioControl = &boost;
  SoundController::Static = &sound;

  Rider r = makeRider(Vec3(0.0f));
  steps(1);
  // Something switched the look on: the next riding frame hides it again.
  r.effect->setActive(true);
  r.lastEffect->setActive(true);
  r.flame->setActive(true);
  boost.setEnabled(true);
  const Quat pitched = euler(-20.0f, 0.0f, 0.0f);
  r.backAnchor->setLocalRotation(pitched);
  // The anchor eases towards this target. Setting both to the same pitch makes the first ease a
  // move from pitch to pitch, which separates the easing from the reset of the target that follows
  // it.
  r.ai->back_currentRotation = pitched;
  steps(1);
  EXPECT_FALSE(r.lastEffect->activeSelf()) << "particleParent is the last \"Effect\" object";
  // The earlier "Effect" object stays on, which proves that just the one held in particleParent is
  // hidden.
  EXPECT_TRUE(r.effect->activeSelf());
  EXPECT_FALSE(r.flame->activeSelf());
  EXPECT_FALSE(boost.enabled());
  EXPECT_EQ(r.ai->back_currentRotation, kIdentityQuat);
  // The anchor eased from the pitch before the target was reset: still the full pitch, then a
  // tenth of the way towards level per frame.
  EXPECT_NEAR(std::abs(glm::dot(r.backAnchor->localRotation(), pitched)), 1.0f, 1e-6f);
  steps(1);
  EXPECT_NEAR(std::abs(glm::dot(r.backAnchor->localRotation(), nlerp(pitched, kIdentityQuat, 0.1f))), 1.0f, 1e-6f);
  // Each frame leaves about nine tenths of the remaining angle, so after 100 more frames the 20
  // degrees have shrunk to less than a thousandth of a degree.
  steps(100);
  EXPECT_NEAR(std::abs(glm::dot(r.backAnchor->localRotation(), kIdentityQuat)), 1.0f, 1e-6f);
}

TEST_F(MenuBikeAiTest, EnablingFindsTheLastEffectAndFallsToTheLeftFiveTimesInEight) {
  Rider r = makeRider(Vec3(0.0f));
  EXPECT_EQ(r.ai->particleParent.get(), r.lastEffect) << "inactive objects count too";
  EXPECT_EQ(r.ai->thisTrans.get(), r.root);
  EXPECT_EQ(r.ai->isDoubleSpeed, 1.0f);

  // With 4000 draws at a chance of 5/8, about 2500 are left falls. The allowed 0.03 is 120 draws,
  // roughly four standard deviations, so chance alone seldom fails the test.
  constexpr int kDraws = 4000;
  int left = 0;
  for (int i = 0; i < kDraws; ++i) {
    // The direction is drawn on enabling, so switching the component off and on again gives a new
    // draw from the same rider.
    r.ai->setEnabled(false);
    r.ai->setEnabled(true);
    ASSERT_TRUE(r.ai->rotateDir == 1.0f || r.ai->rotateDir == -1.0f);
    left += r.ai->rotateDir < 0.0f ? 1 : 0;
  }
  EXPECT_NEAR(static_cast<double>(left) / kDraws, 5.0 / 8.0, 0.03);
}

TEST_F(MenuBikeAiTest, AFallenRiderIsThrownOnceAndDoesNotRide) {
  Rider r = makeRider(Vec3(2.0f, 0.0f, 50.0f), 5.0f, [](Rider& rr) { rr.ai->currentState = playerstates::Playerdead; });
  // The side is random, so it is read here and the expected pose is mirrored by it: the anchor
  // ends at x = 12 for 1 and at x = -8 for -1.
  const float d = r.ai->rotateDir;
  steps(1);
  EXPECT_FALSE(r.ai->isbikefalldown);
  steps(125);  // 2.5 s: both tweens are done
  EXPECT_EQ(r.body->velocity(), Vec3(0.0f)) << "a fallen rider does not ride";
  EXPECT_EQ(r.root->position(), Vec3(2.0f, 0.0f, 50.0f));
  const Vec3 at = r.backAnchor->position();
  EXPECT_NEAR(at.x, 2.0f + 10.0f * d, 1e-3f);
  EXPECT_NEAR(at.y, 0.0f, 1e-3f);
  // The throw carries the anchor 40 units ahead of the rider, from z = 50 to 90, while the root
  // itself stays where it was.
  EXPECT_NEAR(at.z, 90.0f, 1e-3f);
  const Quat turned = euler(0.0f, 50.0f * d, 70.0f * d);
  EXPECT_NEAR(std::abs(glm::dot(r.backAnchor->rotation(), turned)), 1.0f, 1e-4f);
  // Once: moving the rider afterwards starts no second fall.
  r.root->setPosition(Vec3(-3.0f, 0.0f, 200.0f));
  // This waits as long as the first fall took, so a second fall would have had time to show. The
  // anchor is carried along with the root and keeps its lead of 40, which gives z = 240.
  steps(125);
  EXPECT_NEAR(r.backAnchor->position().z, 200.0f + (90.0f - 50.0f), 1e-3f) << "the anchor only rode along";
  EXPECT_FALSE(tweens.isTweening(*r.backAnchor));
}

TEST_F(MenuBikeAiTest, TrafficStopsItUntilItsNextRidingFrame) {
  struct Case {
    const char* tag;
    bool stops;
  } const cases[] = {
      {"trafficCar", true},
      {"trafficCarHeavy", true},  // the test is "contains"
      {"EnemyBiker", false},
      {"Untagged", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    Rider r = makeRider(Vec3(0.0f));
    // The rider has to be moving at 10 units a second before the contact, or a velocity of 0
    // afterwards would prove nothing.
    steps(1);
    Object& other = world.create("Other");
    other.tag = c.tag;
    Contact contact;
    contact.otherObject = &other;
    // The handler is called directly with only otherObject filled in, so the outcome depends on
    // the tag and not on colliders or the physics step.
    r.ai->onContactBegin(contact);
    EXPECT_EQ(r.ai->collisionOccur, c.stops);
    EXPECT_EQ(r.body->isSleeping(), c.stops);
    EXPECT_EQ(r.body->velocity().z, c.stops ? 0.0f : 10.0f);
    steps(1);
    EXPECT_FALSE(r.body->isSleeping()) << "the riding frame sets the velocity again";
    EXPECT_EQ(r.body->velocity(), Vec3(0.0f, 0.0f, 10.0f));
    world.destroy(*r.root);
    world.destroy(other);
    world.flushEndOfFrame();
  }
}

TEST_F(MenuBikeAiTest, TouchingACarAndLeavingItLetsItRideOn) {
  // 5 * 5 gives 25 units a second, which is half a unit per 0.02 s frame.
  Rider r = makeRider(Vec3(0.0f), 5.0f, [](Rider& rr) { rr.ai->turnSpeed = 5.0f; });
  Object& car = world.create("Sedan");
  car.tag = "trafficCar";
  car.setPosition(Vec3(0.0f, 0.0f, 6.0f));
  car.add<BoxCollider>().size = Vec3(2.0f, 3.0f, 4.0f);
  // With every axis frozen the car is not pushed along by the rider, so it remains an obstacle in
  // the lane.
  car.add<Rigidbody>().constraints = Freeze::All;
  bool touched = false;
  // The car's near face is at z = 4 (6 minus half its length of 4), only a few frames away. The
  // bound of 200 ends the loop if no contact comes.
  for (int i = 0; i < 200 && !touched; ++i) {
    steps(1);
    touched = r.ai->collisionOccur;
  }
  ASSERT_TRUE(touched);
  EXPECT_EQ(r.root->rotation(), kIdentityQuat);
  // The car is moved out of the lane, because otherwise the rider would run into it again and the
  // flag could not stay clear.
  car.setPosition(Vec3(20.0f, 0.0f, 6.0f));
  steps(2);
  EXPECT_FALSE(r.ai->collisionOccur);
  EXPECT_FALSE(r.body->isSleeping());
  const float z = r.root->position().z;
  steps(50);
  EXPECT_NEAR(r.root->position().z - z, 25.0f, 1e-3f);
}

}  // namespace
}  // namespace nb::test
