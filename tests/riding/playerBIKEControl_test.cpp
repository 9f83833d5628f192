/*
 * Takes the bike through a whole ride: creation, steering, nitrous, contacts, crash, fall, reset
 * and pick-ups. The speed factor, the brake flag, the coin total and the ride-end flag are static,
 * so tests steer the bike by writing them and read its effects from them. Frames drive movement
 * and effects, physics steps of 0.02 s drive contacts and triggers, and longer spans are run in
 * seconds. In a crash the damage comes first, the next frame ends the ride, and the fall begins
 * one frame later. The ride end then repeats each frame until IsBikerDead is set, and ResetPlayer
 * makes the bike ready to ride again.
 */
#include "riding/playerBIKEControl.h"

#include <cmath>

#include "race/MenuChoices.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/render/renderer.h"
#include "race/PrefKeys.h"
#include "race/RaceRecord.h"
#include "riding/coinControl.h"
#include "riding_fixture.h"

namespace nb::test {
namespace {

// Has to match the length of a default frame, because the expected steering and lean are worked
// out from it and compared with what one frame produced.
constexpr float kDt = 1.0f / 60.0f;

// Signed degrees, so a small lean to the minus side reads as just below 0 and not as nearly 360.
float rollOf(const Object& o) { return wrapDegrees180(toEuler(o.localRotation()).z); }
// Zero when both are the same rotation; the absolute value is needed because q and -q describe the
// same turn. Both must have unit length. The result grows with the square of the angle, so a bound
// of 1e-6 still allows about 0.16 degrees.
float distance(const Quat& a, const Quat& b) { return 1.0f - std::fabs(glm::dot(a, b)); }

using BikeTest = RidingTest;

// ---------------------------------------------------------------- creation and enabling

TEST_F(BikeTest, CreationTakesTheChosenBikesSpeedAndSkinsAndHidesTheCoinFlash) {
  // Number 7 picks entry 7 of both skin lists and a speed of 7.5. The rider's skins are numbered
  // from 100, so swapped lists would be noticed.
  MenuChoices::SelecetedBikeNo = 7;
  auto skin = [](int i) { return std::make_shared<Material>("skin" + std::to_string(i)); };
  Bike b = makeBike(Vec3(0, 3.05f, 0), [&](Bike& bk) {
    auto& bikeMesh = bk.bikeChild->addChild("Bike").add<SkinnedMeshRenderer>();
    auto& riderMesh = bk.bikeChild->addChild("Biker").add<SkinnedMeshRenderer>();
    bk.control->Bike = &bikeMesh;
    bk.control->Biker = &riderMesh;
    for (int i = 0; i < 10; ++i) {
      bk.control->AllBikeMat.push_back(skin(i));
      bk.control->AllBikerMat.push_back(skin(100 + i));
    }
  });
  playerBIKEControl::IsBikerDead = true;  // a reset of a leftover flag is part of creation
  // The flag was raised after the first bike was made, so a second one is needed to see creation
  // clear it. This one is built without the meshes and skins set up above.
  Bike c = makeBike();
  EXPECT_FALSE(playerBIKEControl::IsBikerDead);
  EXPECT_FLOAT_EQ(b.control->carSpeed, 7.5f);
  EXPECT_EQ(b.control->Bike->material()->name, "skin7");
  EXPECT_EQ(b.control->Biker->material()->name, "skin107");
  EXPECT_FALSE(b.coinEffect->activeSelf());
  EXPECT_TRUE(Screen::keepAwake());
  EXPECT_FLOAT_EQ(c.control->carSpeed, 7.5f);
}

TEST_F(BikeTest, EnablingFindsTheLastActiveEffectAndAimsTheChaseCamera) {
  Bike b = makeBike(Vec3(0, 3.05f, 0), [](Bike& bk) {
    Object& hidden = bk.root->addChild("Hidden Effect");  // inactive: not looked at
    hidden.setActive(false);
    hidden.addChild("Deeper Effect");
  });
  // The nitrous flame is the last active match; the coin flash ("CoinEffect") was switched off at
  // creation, before the search, and is not taken.
  EXPECT_EQ(b.control->particleParent.get(), b.effect);
  EXPECT_EQ(b.control->thisTrans.get(), b.root);
  EXPECT_EQ(camera->get<BIKECamera>()->targetTrans.get(), b.root);
  EXPECT_EQ(b.control->bikeScript.get(), camera->get<BIKECamera>());

  Object& flame = world.create("Flame");
  // The search fills only an empty field: a flame set beforehand is kept.
  Bike preset = makeBike(Vec3(0, 3.05f, 0), [&](Bike& bk) { bk.control->particleParent = &flame; });
  EXPECT_EQ(preset.control->particleParent.get(), &flame);
}

TEST_F(BikeTest, TheBikeFallsToThePlusSideThreeTimesInEight) {
  Bike b = makeBike();
  int plus = 0;
  constexpr int kDraws = 8000;
  for (int i = 0; i < kDraws; ++i) {
    // Each enabling draws the side anew, so switching the component off and on takes one sample.
    b.control->setEnabled(false);
    b.control->setEnabled(true);
    ASSERT_TRUE(b.control->rotateDir == 1.0f || b.control->rotateDir == -1.0f);
    plus += b.control->rotateDir > 0.0f ? 1 : 0;
  }
  // Over 8000 draws the share has a standard deviation of sqrt(0.375 * 0.625 / 8000), about
  // 0.0054, so a tolerance of 0.02 is some 3.7 deviations wide.
  EXPECT_NEAR(static_cast<double>(plus) / kDraws, 3.0 / 8.0, 0.02);
}

// ---------------------------------------------------------------- movement

TEST_F(BikeTest, SteeringFollowsTheSidewaysTilt) {
  struct Case {
    float accelerometerX;
    float a;  // the steering value at dt = 1/60
  };
  // The base value is 0.75 times the tilt. A strong tilt then closes dt / 6 = 1/360 of the gap to
  // 1 on its own side: 0.8 gives 0.6 + 0.4 / 360, about 0.6011. At 0.6 there is no such pull, at
  // 0.7 there is.
  const Case cases[] = {
      {0.0f, 0.0f},                               // flat: straight ahead
      {0.6f, 0.45f},                              // mild: no pull
      {0.8f, 0.6f + 0.4f / 360.0f},               // strong: nudged towards 1 by dt / 6
      {-0.8f, -(0.6f + 0.4f / 360.0f)},
      {0.7f, 0.525f + 0.475f / 360.0f},
      {2.0f, 1.5f - 0.5f / 360.0f},               // beyond 1 g it is pulled back, not clamped
  };
  Bike b = makeBike();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accelerometerX);
    EXPECT_NEAR(playerBIKEControl::steering(c.accelerometerX, kDt), c.a, 1e-6f);
    // Back to the middle of the road for each case, so that the side limit cannot affect the
    // sideways speed. The forward position is left as it is.
    b.root->setPosition(Vec3(0, 3.05f, b.root->position().z));
    Input::feedAcceleration(Vec3(c.accelerometerX, 0.0f, -1.0f));
    frames(1);
    const Vec3 v = b.body->velocity();
    EXPECT_NEAR(v.x, 2.0f * c.a * kTurnSpeed, 1e-5f);
    EXPECT_FLOAT_EQ(v.y, 0.0f);
    // The 5 is this bike's carSpeed; steering has no influence on the forward speed.
    EXPECT_FLOAT_EQ(v.z, 5.0f * kTurnSpeed);
    // The body banks against the sign of the sideways speed: moving towards plus x gives a
    // negative roll.
    EXPECT_LT(distance(b.carBody->rotation(), euler(0.0f, 0.0f, -(v.x * kTilt))), 1e-6f);
  }
}

TEST_F(BikeTest, ForwardSpeedTakesNitrousAndBrakesAndTheNeedleShowsWhich) {
  struct Case {
    const char* name;
    float speedFactor;
    bool brakes;
    float forward;  // times carSpeed x turnSpeed
    int needle;
  };
  // Both factors act on the speed, but the needle can show only one state. With nitrous and brakes
  // together the bike rides at 1.8 / 4 = 0.45 of its speed, and the braking index 1 wins over the
  // nitrous index 2.
  const Case cases[] = {
      {"riding", 1.0f, false, 1.0f, 0},
      {"nitrous", 1.8f, false, 1.8f, 2},
      {"braking", 1.0f, true, 0.25f, 1},
      {"nitrous and brakes", 1.8f, true, 1.8f / 4.0f, 1},
  };
  Bike b = makeBike();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    playerBIKEControl::isDoubleSpeed = c.speedFactor;
    UIControl::isBrakesOn = c.brakes;
    frames(1);
    EXPECT_FLOAT_EQ(b.body->velocity().z, 5.0f * kTurnSpeed * c.forward);
    EXPECT_EQ(controls->neddleIndex, c.needle);
  }
}

TEST_F(BikeTest, BrakesStayOnWhileAContactLastsAfterTheFlagClears) {
  Bike b = makeBike();
  UIControl::isBrakesOn = true;
  frames(1);
  // The contact flag is set directly, without a collision. Either the brake flag or a contact
  // keeps the divisor at 4; it returns to 1 only when both are clear.
  b.control->collisionOccur = true;
  UIControl::isBrakesOn = false;
  frames(1);
  EXPECT_FLOAT_EQ(b.control->brakeSpeed, 4.0f);
  b.control->collisionOccur = false;
  frames(1);
  EXPECT_FLOAT_EQ(b.control->brakeSpeed, 1.0f);
}

TEST_F(BikeTest, BrakingPlaysTheBrakeSoundEveryFrame) {
  makeBike();
  UIControl::isBrakesOn = true;
  frames(30);
  EXPECT_EQ(plays("brake"), 30);
}

TEST_F(BikeTest, TheBikeHoldsTheRoadAtTheRideHeightInsideTheLimits) {
  Bike b = makeBike(Vec3(20.0f, 7.0f, 100.0f));
  frames(1);
  EXPECT_FLOAT_EQ(b.root->position().x, kLimit);
  EXPECT_FLOAT_EQ(b.root->position().y, 3.05f);
  EXPECT_EQ(playerBIKEControl::thisPosition, Vec3(20.0f, 7.0f, 100.0f));  // read before the clamp

  // Held hard left for five seconds: it never passes the limit and keeps moving forward.
  Input::feedAcceleration(Vec3(-1.0f, 0.0f, -1.0f));
  for (int i = 0; i < 300; ++i) {
    frames(1);
    ASSERT_GE(b.root->position().x, -kLimit);
    ASSERT_FLOAT_EQ(b.root->position().y, 3.05f);
  }
  EXPECT_FLOAT_EQ(b.root->position().x, -kLimit);
  // 300 frames of 1/60 s make 5 s at a forward speed of 5 x kTurnSpeed. The tolerance leaves room
  // for physics steps that do not fit evenly into frames.
  EXPECT_NEAR(playerBIKEControl::thisPosition.z, 100.0f + 5.0f * 5.0f * kTurnSpeed, 0.5f);
}

TEST_F(BikeTest, TheRiderLeansOnlyStrictlyInsideTwentyFourUnits) {
  struct Case {
    float x;
    bool leans;
  };
  const Case cases[] = {{0.0f, true}, {23.9f, true}, {24.0f, false}, {-24.0f, false}, {-23.9f, true}, {30.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    // The limits are widened to 40 so that the cases at 24 and 30 keep their position and are not
    // clamped back into the leaning range.
    Bike b = makeBike(Vec3(c.x, 3.05f, 0.0f), [](Bike& bk) { bk.control->limits = {-40.0f, 40.0f}; });
    Input::feedAcceleration(Vec3(0.8f, 0.0f, -1.0f));
    frames(1);
    const float a = playerBIKEControl::steering(0.8f, kDt);
    // One frame goes dt * 5 = 1/12 of the way to the target. At this tilt the target is about
    // 0.601 * -35 = -21 degrees, so the first frame leans the rider by roughly -1.75. Outside the
    // range the target is upright and the roll stays at 0.
    const Quat expected = nlerp(kIdentityQuat, euler(0.0f, 0.0f, c.leans ? a * -35.0f : 0.0f), kDt * 5.0f);
    EXPECT_LT(distance(b.bikeChild->localRotation(), expected), 1e-6f);
    EXPECT_EQ(rollOf(*b.bikeChild) < -0.1f, c.leans);
    world.destroy(*b.root);
    frames(1);
  }
}

TEST_F(BikeTest, WheelsSpinAboutTheirOwnAxisEachFrame) {
  Bike b = makeBike();
  b.wheel->setLocalRotation(euler(0.0f, 90.0f, 0.0f));  // a wheel mounted turned: its own x differs
  const Quat start = b.wheel->localRotation();
  frames(6);
  // Multiplying on the right turns the wheel about its own x axis, not the parent's. Six frames
  // are 0.1 s, which at 900 degrees a second makes 90 degrees.
  const Quat expected = start * glm::angleAxis(6.0f * 900.0f * kDt * kDeg2Rad, Vec3(1, 0, 0));
  EXPECT_LT(distance(b.wheel->localRotation(), expected), 1e-5f);
}

// ---------------------------------------------------------------- nitrous effects

TEST_F(BikeTest, NitrousShowsTheFlameBoostSpeedLinesAndPoseAndHidesThemAfter) {
  Bike b = makeBike();
  playerBIKEControl::isDoubleSpeed = 1.8f;
  // A full second lets the back settle into the nitrous pose within the tolerance; the way back
  // below gets the same time.
  frames(60);
  EXPECT_TRUE(b.effect->activeSelf());
  EXPECT_TRUE(sound->boostAudioControl->enabled());
  EXPECT_TRUE(controls->NitrousParticle->activeSelf());
  EXPECT_TRUE(b.control->isUsingNitrous);
  EXPECT_LT(distance(b.backAnchor->localRotation(), b.control->Back_RotationTarget), 1e-3f);

  playerBIKEControl::isDoubleSpeed = 1.0f;
  frames(60);
  EXPECT_FALSE(b.effect->activeSelf());
  EXPECT_FALSE(sound->boostAudioControl->enabled());
  EXPECT_FALSE(controls->NitrousParticle->activeSelf());
  EXPECT_FALSE(b.control->isUsingNitrous);
  EXPECT_LT(distance(b.backAnchor->localRotation(), kIdentityQuat), 1e-3f);
}

// ---------------------------------------------------------------- contacts

TEST_F(BikeTest, ContactsStopAndBrakeTheBikeAndOnlyTrafficHurts) {
  struct Case {
    const char* tag;
    bool stops;
    float health;  // after the contact's frame (the ride-end check writes -1)
    int hurt;
  };
  const Case cases[] = {
      {"trafficCar", true, -1.0f, 1},
      {"trafficCar_bus", true, -1.0f, 1},  // the tag test is "contains"
      {"EnemyBiker", true, 100.0f, 0},
      {"Untagged", false, 100.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    // The reset clears what the last case left in the statics, but it also drops the shared
    // instances. The fixture's own objects therefore have to be registered again before a bike is
    // made.
    StateRegistry::resetAll();
    UIControl::Static = controls;
    NitrousIndicator::Static = nitrous;
    SoundController::Static = sound;
    InGameUIManager::Obj = manager;
    manager->setEnabled(false);  // the reset dropped its handlers: listening again
    manager->setEnabled(true);
    recordingAudioBackend().clear();
    Bike b = makeBike();
    // Placed 1.2 units ahead at riding height, so that the bike touches it in the first physics
    // step.
    Object& other = obstacle("Other", c.tag, Vec3(0.0f, 3.8f, 1.2f));
    steps(1);
    EXPECT_EQ(b.control->collisionOccur, c.stops);
    EXPECT_EQ(UIControl::isBrakesOn, c.stops);
    EXPECT_FLOAT_EQ(b.health->health, c.health);
    EXPECT_EQ(plays("hurt"), c.hurt);
    EXPECT_EQ(RaceRecord::isGameEnded, c.hurt > 0);
    // The timer starts for every tag in the table, even for the untagged obstacle that neither
    // stops nor hurts the bike.
    EXPECT_TRUE(b.control->isRoutineRunning<&playerBIKEControl::waitForReset>());
    world.destroy(other);
    world.destroy(*b.root);
    steps(1);
  }
}

TEST_F(BikeTest, AContactCutsNitrousAndItsEndRestoresItOnlyWhileNitrousIsStillOn) {
  struct Case {
    const char* name;
    bool nitrousOnAtEnd;
    float factorAfter;
  };
  const Case cases[] = {{"burn goes on", true, 1.8f}, {"burn cleared by a punch", false, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bike b = makeBike();
    // The burn flag and the speed factor are separate. A contact sets the factor to 1, and when it
    // ends the flag decides whether 1.8 comes back.
    nitrous->isNitrousOn = true;
    playerBIKEControl::isDoubleSpeed = 1.8f;
    Object& enemy = obstacle("Enemy", "EnemyBiker", Vec3(0.8f, 3.8f, 0.0f));
    steps(1);
    EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.0f);
    EXPECT_TRUE(UIControl::isBrakesOn);

    // Changed while the contact still lasts, because the flag is looked at when the contact ends.
    nitrous->isNitrousOn = c.nitrousOnAtEnd;
    // Moving the enemy far away, rather than destroying it, ends the contact through the physics
    // in the next step.
    enemy.setPosition(Vec3(1.0f, 3.8f, -500.0f));
    steps(1);
    EXPECT_FALSE(b.control->collisionOccur);
    EXPECT_FALSE(UIControl::isBrakesOn);
    EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, c.factorAfter);
    world.destroy(enemy);
    world.destroy(*b.root);
    steps(1);
  }
}

TEST_F(BikeTest, AContactThatNeverEndsIsLetGoTwoSecondsAfterItBegan) {
  // With turnSpeed at 0 the bike stays where it is, so the two keep touching and only the timer
  // can let go.
  Bike b = makeBike(Vec3(0.0f, 3.05f, 0.0f), [](Bike& bk) { bk.control->turnSpeed = 0.0f; });
  obstacle("Enemy", "EnemyBiker", Vec3(0.0f, 3.8f, 1.2f));  // stays touching the bike
  nitrous->isNitrousOn = true;
  steps(1);
  ASSERT_TRUE(b.control->collisionOccur);
  steps(95);  // 1.9 s
  EXPECT_TRUE(b.control->collisionOccur);
  EXPECT_TRUE(UIControl::isBrakesOn);
  // The earlier check came 96 steps, or 1.92 s, into the test and this brings it to 2.12 s, so the
  // two enclose the release at 2 s.
  steps(10);
  EXPECT_FALSE(b.control->collisionOccur);
  EXPECT_FALSE(UIControl::isBrakesOn);
  // The test never raised the factor itself: the release writes 1.8 because isNitrousOn is still
  // set.
  EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.8f);
}

TEST_F(BikeTest, TheBloodShowsForThreeAndAHalfSecondsFromTheFirstContact) {
  Bike b = makeBike(Vec3(0.0f, 3.05f, 0.0f), [](Bike& bk) { bk.control->turnSpeed = 0.0f; });
  Object& enemy = obstacle("Enemy", "EnemyBiker", Vec3(0.0f, 3.8f, 1.2f));
  steps(1);
  EXPECT_TRUE(b.blood->activeSelf());
  enemy.setPosition(Vec3(0.0f, 3.8f, -500.0f));
  steps(50);  // 1 s later a second contact does not restart the effect
  enemy.setPosition(Vec3(0.0f, 3.8f, 1.2f));
  steps(1);
  ASSERT_TRUE(b.control->collisionOccur);
  steps(120);  // 3.4 s after the first contact
  EXPECT_TRUE(b.blood->activeSelf());
  // This is about 3.6 s after the first contact. Had the second contact, at about 1 s, restarted
  // the 3.5 s, the blood would still show until about 4.5 s.
  steps(10);
  EXPECT_FALSE(b.blood->activeSelf());
  EXPECT_FALSE(b.control->isBloodShown);
}

// ---------------------------------------------------------------- the ride end

TEST_F(BikeTest, TheRideEndRepeatsEveryFrameUntilTheRiderIsDead) {
  Bike b = makeBike();
  EventCounter ended(playerBIKEControl::gameEnded);
  // A few frames with a healthy rider show that the event does not come without a reason.
  frames(3);
  EXPECT_EQ(ended.count, 0);
  b.health->ApplyDamage(100.0f);
  // The event and the crash sound come once in each of the 30 frames, not once per crash, so a
  // handler of gameEnded must stand being called again and again.
  frames(30);
  EXPECT_EQ(ended.count, 30);
  EXPECT_EQ(plays("crash"), 30);
  EXPECT_TRUE(RaceRecord::isGameEnded);
  EXPECT_EQ(b.control->currentState, playerstates::Playerdead);
  EXPECT_FALSE(b.box->enabled());
  // Only the collision box is switched off; the component has to keep running for the fall that
  // follows.
  EXPECT_TRUE(b.control->enabled());
  EXPECT_FLOAT_EQ(b.health->health, -1.0f);
  EXPECT_TRUE(tweens.isTweening(*camera, TweenKind::Shake));

  // Nothing in this test sets the flag on its own, so it is raised by hand. From then on both
  // counts stay at 30.
  playerBIKEControl::IsBikerDead = true;
  frames(30);
  EXPECT_EQ(ended.count, 30);
  EXPECT_EQ(plays("crash"), 30);
}

TEST_F(BikeTest, ATrafficHitEndsTheRideThroughThePhysics) {
  Bike b = makeBike();
  EventCounter ended(playerBIKEControl::gameEnded);
  // No damage is applied by hand here: the bike rides into the car, and the contact has to cause
  // the damage and the ride end. The car is 4 long, so its near face is at z = 20 - 2 = 18.
  obstacle("Car", "trafficCar", Vec3(0.0f, 4.2f, 20.0f), Vec3(2.0f, 1.6f, 4.0f));
  run(3.0);
  EXPECT_GT(ended.count, 0);
  EXPECT_EQ(b.control->currentState, playerstates::Playerdead);
  EXPECT_LT(b.root->position().z, 20.0f);  // stopped at the car, not through it
  EXPECT_TRUE(Log::contains("Player Has Been Died!"));
}

struct FallCase {
  const char* name;
  bool nitrous;
  float side;
  float reach;  // fallReach: 1 is the full throw
};

// As a parameterised test each case gets a fresh fixture, so timers and tweens of one fall cannot
// reach into the next.
class CrashFallTest : public RidingTest, public ::testing::WithParamInterface<FallCase> {};

TEST_P(CrashFallTest, TheRiderFallsToTheDrawnSideAndLandsFortyAheadTimesTheReach) {
  const FallCase& c = GetParam();
  Bike b = makeBike(Vec3(2.0f, 3.05f, 50.0f), [&](Bike& bk) {
    bk.control->turnSpeed = 0.0f;  // stands still
    bk.control->fallReach = c.reach;
  });
  // Set after the bike is made, because enabling draws the side at random and would overwrite it.
  b.control->rotateDir = c.side;
  // The factor has to be in place when the ride ends, since that frame decides which of the two
  // falls is played.
  playerBIKEControl::isDoubleSpeed = c.nitrous ? 1.8f : 1.0f;
  b.health->ApplyDamage(100.0f);
  frames(1);  // the ride ends; the fall starts on the next frame
  EXPECT_EQ(b.control->isUsingNitrous, c.nitrous);
  frames(1);
  // The fall clears this flag as it starts, which keeps it from starting again on the next frame.
  // Only the nitrous fall has a second stage, the scheduled drop to the ground.
  EXPECT_FALSE(b.control->isbikefalldown);
  EXPECT_EQ(b.control->isInvoking<&playerBIKEControl::bringBikeToGround>(), c.nitrous);
  run(0.2);
  // With nitrous the rider is thrown up towards 15 units (times the reach) above the bike; without,
  // it slides low.
  const float y = b.backAnchor->position().y - 3.05f;
  if (c.nitrous)
    EXPECT_GT(y, 5.0f * c.reach);
  else
    EXPECT_NEAR(y, 0.0f, 1e-3f);

  run(2.5);
  // The reach scales the whole throw. For the short throw to the left, x is 2 - 10 * 0.3 = -1 and
  // z is 50 + 40 * 0.3 = 62.
  const Vec3 landed = Vec3(2.0f, 3.05f, 50.0f) + Vec3(10.0f * c.side, 0.0f, 40.0f) * c.reach;
  EXPECT_NEAR(glm::length(b.backAnchor->position() - landed), 0.0f, 1e-3f);
  // The final turn depends on the side alone and is not scaled by the reach.
  EXPECT_LT(distance(b.backAnchor->rotation(), euler(0.0f, 50.0f * c.side, 70.0f * c.side)), 1e-4f);
  EXPECT_FALSE(b.control->isbikefalldown);
  EXPECT_FALSE(b.control->isUsingNitrous);
}

// The name field becomes part of the test's name, so it has to be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Falls, CrashFallTest,
                         ::testing::Values(FallCase{"PlainRight", false, 1.0f, 1.0f},
                                           FallCase{"PlainLeft", false, -1.0f, 1.0f},
                                           FallCase{"NitrousRight", true, 1.0f, 1.0f},
                                           FallCase{"NitrousLeft", true, -1.0f, 1.0f},
                                           FallCase{"PlainLeftShortThrow", false, -1.0f, 0.3f},
                                           FallCase{"NitrousRightShortThrow", true, 1.0f, 0.3f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BikeTest, ResetRidesOnFromWhereTheBikeStandsAndASecondPlainCrashPlaysNoFall) {
  Bike b = makeBike(Vec3(0.0f, 3.05f, 0.0f), [](Bike& bk) { bk.control->turnSpeed = 0.0f; });
  // Taken before the crash, as the place to which the reset must return the rider.
  const Vec3 anchorHome = b.backAnchor->localPosition();
  b.health->ApplyDamage(100.0f);
  // Long enough for the whole fall to play out before the reset.
  run(3.0);
  playerBIKEControl::IsBikerDead = true;
  frames(1);

  // The flags, the box, the health and the rider's place are right as soon as the call returns,
  // with no frame in between. The back's rotation is checked only after the ride below.
  b.control->ResetPlayer();
  EXPECT_FALSE(playerBIKEControl::IsBikerDead);
  EXPECT_FALSE(RaceRecord::isGameEnded);
  EXPECT_EQ(b.control->currentState, playerstates::playerLive);
  EXPECT_TRUE(b.box->enabled());
  EXPECT_FLOAT_EQ(b.health->health, 100.0f);
  EXPECT_EQ(b.backAnchor->localPosition(), anchorHome);
  b.control->turnSpeed = kTurnSpeed;
  frames(60);
  EXPECT_GT(b.root->position().z, 5.0f);
  EXPECT_LT(distance(b.backAnchor->localRotation(), kIdentityQuat), 1e-3f);

  // The plain fall disarmed itself: the second crash of the race leaves the rider on the bike.
  b.control->turnSpeed = 0.0f;
  b.health->ApplyDamage(100.0f);
  run(3.0);
  EXPECT_EQ(b.backAnchor->localPosition(), anchorHome);
  // With no tween running either, the rider has not just come back to the bike but never left it.
  EXPECT_FALSE(tweens.isTweening(*b.backAnchor));
}

// ---------------------------------------------------------------- pickups

TEST_F(BikeTest, ACoinOverlappingForManyStepsCountsOnce) {
  makeBike(Vec3(0.0f, 3.05f, 0.0f), [](Bike& bk) { bk.control->turnSpeed = 0.0f; });
  Object& coin = pickup("Coin", "coin", Vec3(0.0f, 3.8f, 0.0f));
  auto& cc = coin.add<coinControl>();
  cc.setEnabled(false);  // held where it lies: a flying coin would reach the bike and go at once
  // The bike stands on the coin for all ten steps, yet only the first touch pays, because it takes
  // the pick-up box away.
  steps(10);
  EXPECT_EQ(RaceRecord::collectedCoinsCounts, 50);
  EXPECT_TRUE(cc.moveToPlayer);
  EXPECT_EQ(coin.get<BoxCollider>(), nullptr);  // the pick-up volume is gone, the coin is not
  EXPECT_TRUE(coin.activeSelf());
}

TEST_F(BikeTest, CoinsCountEvenWhenTwoPhysicsStepsFallInOneFrame) {
  makeBike(Vec3(0.0f, 3.05f, 0.0f), [](Bike& bk) { bk.control->turnSpeed = 0.0f; });
  pickup("Coin", "coin", Vec3(0.0f, 3.8f, 0.0f));
  frames(1, 0.05f);  // a long frame: two physics steps before the end-of-frame destroy
  // The box still exists during the second step, so its removal alone cannot prevent a double
  // count; the total must still be 50 and not 100.
  EXPECT_EQ(RaceRecord::collectedCoinsCounts, 50);
}

TEST_F(BikeTest, TheCoinFlashStaysOnASecondAfterTheLastCoin) {
  Bike b = makeBike(Vec3(0.0f, 3.05f, 0.0f), [](Bike& bk) { bk.control->turnSpeed = 0.0f; });
  pickup("Coin", "coin", Vec3(0.0f, 3.8f, 0.0f));
  steps(1);
  EXPECT_TRUE(b.coinEffect->activeSelf());
  steps(30);  // 0.6 s
  pickup("Coin", "coin", Vec3(0.0f, 3.8f, 0.0f));
  steps(30);  // 1.2 s after the first coin, 0.6 s after the second
  EXPECT_TRUE(b.coinEffect->activeSelf());
  // 55 steps put this 1.1 s after the second coin, just past the second that it started anew.
  steps(25);
  EXPECT_FALSE(b.coinEffect->activeSelf());
  EXPECT_EQ(RaceRecord::collectedCoinsCounts, 100);
}

TEST_F(BikeTest, TheFirstScheduledMagnetEndTurnsTheMagnetOff) {
  struct Case {
    int magnetCount;   // bought magnets: a second each
    double firstEnd;   // seconds after the first pickup
  };
  // The magnet lasts 3 s plus one for each bought magnet: 3 + 0 = 3 and 3 + 2 = 5.
  for (const Case& c : {Case{0, 3.0}, Case{2, 5.0}}) {
    SCOPED_TRACE(c.magnetCount);
    StateRegistry::resetAll();
    SoundController::Static = sound;
    PrefKeys::set(PrefKeys::MagnetCount, c.magnetCount);
    Bike b = makeBike(Vec3(0.0f, 3.05f, 0.0f), [](Bike& bk) { bk.control->turnSpeed = 0.0f; });
    EventCounter on(playerBIKEControl::switchOnMagnetPower);
    EventCounter off(playerBIKEControl::switchOFFMagnetPower);
    recordingAudioBackend().clear();
    pickup("Magnet", "Untagged", Vec3(0.0f, 3.8f, 0.0f));
    steps(1);
    const double first = world.clock.time();
    // No coin is on the road to hear the magnet: the flag that coins created later read is set
    // all the same, and cleared at the end.
    EXPECT_TRUE(coinControl::isONMagetPower);
    steps(100);  // 2 s
    pickup("Magnet", "Untagged", Vec3(0.0f, 3.8f, 0.0f));
    steps(1);
    // The second pick-up comes about 2 s after the first, and so does its end. This run goes on
    // for half a second more than it needs to see both ends, even counted from the first pick-up.
    run(c.firstEnd + 2.5);
    EXPECT_FALSE(coinControl::isONMagetPower);
    ASSERT_EQ(on.count, 2);
    ASSERT_EQ(off.count, 2);
    // The second pick-up neither cancels nor delays the first end, so the magnet goes off while
    // the second one's time is still running. The tolerance is one and a half physics steps.
    EXPECT_NEAR(off.times[0] - first, c.firstEnd, 0.03);
    EXPECT_EQ(world.find("Magnet"), nullptr);
    EXPECT_EQ(plays("pickup"), 2);
    world.destroy(*b.root);
    steps(1);
  }
}

TEST_F(BikeTest, InstantNitrousAddsAUnitAndEndsTheBurn) {
  makeBike(Vec3(0.0f, 3.05f, 0.0f), [](Bike& bk) { bk.control->turnSpeed = 0.0f; });
  // Starts in the middle of a burn with the button locked, so the pick-up has to raise the count
  // and also undo the burn flag, the lock and the speed factor.
  NitrousIndicator::NitrousCount = 2.0f;
  NitrousIndicator::isOnce = true;
  nitrous->isNitrousOn = true;
  playerBIKEControl::isDoubleSpeed = 1.8f;
  pickup("InstantNitrous", "Untagged", Vec3(0.0f, 3.8f, 0.0f));
  steps(3);
  EXPECT_FLOAT_EQ(NitrousIndicator::NitrousCount, 3.0f);
  EXPECT_FALSE(nitrous->isNitrousOn);
  EXPECT_FALSE(NitrousIndicator::isOnce);
  EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.0f);
  EXPECT_EQ(world.find("InstantNitrous"), nullptr);
  EXPECT_EQ(plays("pickup"), 1);
}

TEST_F(BikeTest, OtherTriggersAreIgnored) {
  makeBike(Vec3(0.0f, 3.05f, 0.0f), [](Bike& bk) { bk.control->turnSpeed = 0.0f; });
  // It lies where the coins and magnets of the other tests lie, so the bike does touch it. Since
  // neither its tag nor its name is one the bike picks up, it keeps its box.
  Object& zone = pickup("CloseCall", "Untagged", Vec3(0.0f, 3.8f, 0.0f));
  steps(5);
  EXPECT_NE(zone.get<BoxCollider>(), nullptr);
  EXPECT_EQ(RaceRecord::collectedCoinsCounts, 0);
  EXPECT_EQ(plays("pickup"), 0);
}

TEST_F(BikeTest, HideBatHidesTheBat) {
  Bike b = makeBike();
  // Takes effect within the call, so no frame is needed before the check.
  b.control->HideBat();
  EXPECT_FALSE(b.bat->activeSelf());
}

}  // namespace
}  // namespace nb::test
