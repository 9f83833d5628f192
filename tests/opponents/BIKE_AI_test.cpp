// The enemy biker's riding: the alongside window and the strict attack window, steering and the
// clearing of requests, speed matching and nitrous bursts with the player far ahead, the easing
// that only acts without a player, the ride height and road limits, the frame skip, creation and
// enabling, traffic contacts and the template-set fall.
#include "opponents/BIKE_AI.h"

#include <cmath>
#include <set>
#include <vector>

#include "combat_fixture.h"
#include "platform/render/renderer.h"
#include "race/RaceRecord.h"

namespace nb::test {
namespace {

using BikeAiTest = CombatTest;
constexpr float kY = BIKE_AI::kRideHeight;

struct WindowCase {
  float x, z;                 // the player in the enemy's frame
  bool presetPunch, presetKick;
  bool punch, kick;           // the requests after one riding step
  float smoothX;
};

TEST_F(BikeAiTest, AttackAndSteeringFollowWhereThePlayerIs) {
  const WindowCase cases[] = {
      {-2.0f, 4.9f, false, false, true, false, 0.0f},   // just inside the window, to the left: punch
      {-2.0f, -4.9f, false, false, true, false, 0.0f},
      {-2.0f, 5.0f, false, false, false, false, 0.0f},  // the window's bounds are exclusive
      {-2.0f, -5.0f, false, false, false, false, 0.0f},
      {2.0f, 0.0f, false, false, false, true, 0.0f},    // to the right: kick
      {0.0f, 3.0f, false, false, false, false, 0.0f},   // dead ahead: neither
      {-6.0f, 0.0f, false, false, true, false, -BIKE_AI::kSteer},  // far left: closes in and punches
      {6.0f, 0.0f, false, false, false, true, BIKE_AI::kSteer},
      {-2.0f, 12.0f, true, true, false, false, 0.0f},   // not alongside: both cleared
      {-2.0f, 7.0f, true, true, false, false, 0.0f},    // alongside but close: both cleared
      {-2.0f, 0.0f, false, true, true, false, 0.0f},    // cleared before the punch test
      {-6.0f, 7.0f, true, true, true, true, -BIKE_AI::kSteer},  // far to the side: kept as they were
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " z " << c.z);
    Player p = makePlayer(Vec3(0.0f, kY, 0.0f));
    Enemy e = makeEnemy(Vec3(-c.x, kY, -c.z));
    e.ai->isPunchActive = c.presetPunch;
    e.ai->isKickActive = c.presetKick;
    steps(1);
    EXPECT_NEAR(e.ai->relativePoint.x, c.x, 1e-5f);
    EXPECT_NEAR(e.ai->relativePoint.z, c.z, 1e-5f);
    EXPECT_EQ(e.ai->isPunchActive, c.punch);
    EXPECT_EQ(e.ai->isKickActive, c.kick);
    EXPECT_FLOAT_EQ(e.ai->smoothX, c.smoothX);
    EXPECT_FLOAT_EQ(e.body->velocity().x, 4.0f * c.smoothX * e.ai->turnSpeed);
    world.destroy(*p.root);
    world.destroy(*e.root);
    world.flushEndOfFrame();
  }
}

TEST_F(BikeAiTest, PlayerFarAheadGivesASpeedCycleAndBackToBackBursts) {
  constexpr float kPlayerSpeed = 6.0f, kOwn = 4.0f;
  Player p = makePlayer(Vec3(0.0f, kY, 30.0f), kPlayerSpeed);
  Enemy e = makeEnemy(Vec3(0.0f, kY, 0.0f), kOwn);
  struct Sample {
    double t;
    float carSpeed, doubleSpeed, movement;
    bool chasing, nitrousShown;
  };
  std::vector<Sample> samples;
  std::vector<double> burstStarts;
  bool wasBurst = false;
  while (world.clock.time() < 12.0) {
    world.frame(kStep);
    // Keep the player 30 ahead of the enemy wherever it has ridden to.
    p.root->setPosition(e.root->position() + Vec3(0.0f, 0.0f, 30.0f));
    if (e.ai->isNitrousAvailable && !wasBurst) burstStarts.push_back(world.clock.time());
    wasBurst = e.ai->isNitrousAvailable;
    samples.push_back({world.clock.time(), e.ai->carSpeed, e.ai->isDoubleSpeed, e.ai->isNitrousMovement,
                       e.ai->isEnemyChasingConstantSpeed, e.effect->activeSelf()});
  }
  auto at = [&](double t) {
    for (const Sample& s : samples)
      if (s.t >= t) return s;
    return samples.back();
  };
  // 4 s at the player's speed, then 6 s at its own, then a new cycle.
  EXPECT_FLOAT_EQ(at(0.1).carSpeed, kPlayerSpeed);
  EXPECT_FLOAT_EQ(at(3.9).carSpeed, kPlayerSpeed);
  EXPECT_FLOAT_EQ(at(4.1).carSpeed, kOwn);
  EXPECT_FLOAT_EQ(at(9.9).carSpeed, kOwn);
  EXPECT_TRUE(at(9.9).chasing);
  EXPECT_FLOAT_EQ(at(10.1).carSpeed, kPlayerSpeed);
  // Bursts of 0.8 s follow each other with at most a frame or two between them.
  ASSERT_GE(burstStarts.size(), 14u);
  for (size_t i = 1; i < burstStarts.size(); ++i) {
    const double gap = burstStarts[i] - burstStarts[i - 1];
    EXPECT_GE(gap, BIKE_AI::kBurstSeconds - 1e-6) << i;
    EXPECT_LE(gap, BIKE_AI::kBurstSeconds + 2.5 * kStep) << i;
  }
  // Inside a burst: 1.8 forward, 1.5 sideways, the effects showing, the nose up.
  const Sample mid = at(burstStarts[3] + 0.4);
  EXPECT_FLOAT_EQ(mid.doubleSpeed, BIKE_AI::kNitrousFactor);
  EXPECT_FLOAT_EQ(mid.movement, BIKE_AI::kNitrousMovement);
  EXPECT_TRUE(mid.nitrousShown);
  EXPECT_NEAR(e.body->velocity().z, e.ai->carSpeed * e.ai->isDoubleSpeed * e.ai->turnSpeed, 1e-4f);
}

TEST_F(BikeAiTest, BurstShowsTheEffectsAndTiltsTheBackAnchor) {
  Player p = makePlayer(Vec3(0.0f, kY, 40.0f));
  Enemy e = makeEnemy(Vec3(0.0f, kY, 0.0f));
  steps(30);  // 0.6 s into the first burst
  ASSERT_TRUE(e.ai->isNitrousAvailable);
  EXPECT_TRUE(e.effect->activeSelf());
  EXPECT_TRUE(e.ai->isUsingNitrous);
  // The back anchor has eased to the nitrous pose (0.1 of the way a frame).
  EXPECT_GT(std::abs(glm::dot(e.backAnchor->localRotation(), e.ai->Back_RotationTarget)), 0.9999f);
  // Without a player far ahead the effects go at the next step.
  p.root->setPosition(e.root->position() + Vec3(0.0f, 0.0f, 3.0f));
  runGame(1.0);
  EXPECT_FALSE(e.ai->isNitrousAvailable);
  EXPECT_FALSE(e.effect->activeSelf());
  EXPECT_FALSE(e.ai->isUsingNitrous);
}

TEST_F(BikeAiTest, EasingActsOnlyWithoutAPlayer) {
  struct Case {
    bool player;
    float start;
  };
  for (const Case c : {Case{false, 0.8f}, Case{false, -0.8f}, Case{false, 0.3f}, Case{true, 0.8f}}) {
    SCOPED_TRACE(testing::Message() << "player " << c.player << " start " << c.start);
    Player p;
    if (c.player) p = makePlayer(Vec3(0.0f, kY, 30.0f));
    Enemy e = makeEnemy(Vec3(0.0f, kY, 0.0f));
    e.ai->smoothX = c.start;
    steps(1);
    if (c.player) {
      EXPECT_FLOAT_EQ(e.ai->smoothX, 0.0f);
    } else if (std::abs(c.start) > 0.5f) {
      const float target = c.start > 0.0f ? 1.0f : -1.0f;
      EXPECT_FLOAT_EQ(e.ai->smoothX, c.start + (target - c.start) * (kStep / 6.0f));
    } else {
      EXPECT_FLOAT_EQ(e.ai->smoothX, c.start);
    }
    if (p.root) world.destroy(*p.root);
    world.destroy(*e.root);
    world.flushEndOfFrame();
  }
}

TEST_F(BikeAiTest, RidesAtHeightInsideTheLimits) {
  // The player far to the side keeps the enemy steering that way; it stops at the limit.
  for (const float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side);
    Player p = makePlayer(Vec3(side * 40.0f, kY, 0.0f));
    Enemy e = makeEnemy(Vec3(side * 3.0f, 0.0f, 0.0f));
    e.ai->turnSpeed = 10.0f;
    e.ai->carSpeed = 0.0f;
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < 200; ++i) {
      steps(1);
      p.root->setPosition(Vec3(side * 40.0f, kY, e.root->position().z));
      const Vec3 at = e.root->position();
      lowest = std::min(lowest, at.x);
      highest = std::max(highest, at.x);
      ASSERT_FLOAT_EQ(at.y, kY) << i;
    }
    EXPECT_FLOAT_EQ(side < 0 ? lowest : highest, side * kEnemyLimit);
    // Steering turns the body and leans carBody the other way.
    const float turn = e.body->velocity().x * e.ai->tilt;
    EXPECT_NEAR(wrapDegrees180(e.root->eulerAngles().y), turn, 1e-3f);
    EXPECT_NEAR(wrapDegrees180(e.carBody->eulerAngles().z), -turn, 1e-3f);
    world.destroy(*p.root);
    world.destroy(*e.root);
    world.flushEndOfFrame();
  }
}

TEST_F(BikeAiTest, NoRidingStepWhileTheRiderIsDeadOrTheMissionComplete) {
  for (bool dead : {true, false}) {
    SCOPED_TRACE(dead ? "IsBikerDead" : "isMissionComplete");
    Player p = makePlayer(Vec3(0.0f, kY, 30.0f));
    Enemy e = makeEnemy(Vec3(0.0f, kY, 0.0f));
    steps(2);
    const Vec3 velocity = e.body->velocity();
    const Vec3 seen = e.ai->relativePoint;
    ASSERT_GT(velocity.z, 0.0f);
    (dead ? playerBIKEControl::IsBikerDead : RaceRecord::isMissionComplete) = true;
    p.root->setPosition(e.root->position() + Vec3(-2.0f, 0.0f, 0.0f));  // alongside: would punch
    e.body->setVelocity(velocity * 0.5f);
    steps(3);
    EXPECT_EQ(e.body->velocity(), velocity * 0.5f) << "the body keeps whatever velocity it has";
    EXPECT_EQ(e.ai->relativePoint, seen);
    EXPECT_FALSE(e.ai->isPunchActive);
    playerBIKEControl::IsBikerDead = false;
    RaceRecord::isMissionComplete = false;
    world.destroy(*p.root);
    world.destroy(*e.root);
    world.flushEndOfFrame();
  }
}

TEST_F(BikeAiTest, FindsAPlayerCreatedLaterOnItsSecondLook) {
  Enemy e = makeEnemy(Vec3(0.0f, kY, 0.0f));
  EXPECT_FALSE(e.ai->playBike);
  steps(2);
  Player p = makePlayer(Vec3(0.0f, kY, 30.0f));
  runGame(0.15);
  EXPECT_FALSE(e.ai->playBike) << "the second look comes 0.2 s after creation";
  runGame(0.1);
  EXPECT_EQ(e.ai->playBike.get(), p.root);
  EXPECT_FLOAT_EQ(e.ai->originalSpeed, 4.0f);
  EXPECT_FLOAT_EQ(e.ai->brakeSpeed, 1.0f);
}

TEST_F(BikeAiTest, SkinsComeInPairsDrawnAtRandom) {
  std::vector<MaterialPtr> bikes, riders;
  for (int i = 0; i < 3; ++i) {
    bikes.push_back(std::make_shared<Material>("bike" + std::to_string(i)));
    riders.push_back(std::make_shared<Material>("rider" + std::to_string(i)));
  }
  std::set<std::string> drawn;
  for (int n = 0; n < 24; ++n) {
    Enemy e = makeEnemy(Vec3(0.0f, kY, 0.0f), 4.0f, [&](Enemy& en) {
      Object& b = en.carBody->addChild("Bike");
      Object& r = en.carBody->addChild("Biker");
      en.ai->Bike = &b.add<SkinnedMeshRenderer>();
      en.ai->Biker = &r.add<SkinnedMeshRenderer>();
      en.ai->AllBikeMat = bikes;
      en.ai->AllBikerMat = riders;
    });
    const std::string bike = e.ai->Bike->material()->name;
    const std::string rider = e.ai->Biker->material()->name;
    EXPECT_EQ(bike.substr(4), rider.substr(5)) << "a pair shares its index";
    drawn.insert(bike);
    world.destroy(*e.root);
    world.flushEndOfFrame();
  }
  EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(BikeAiTest, EnablingDrawsTheFallSideAndFindsTheLastActiveEffect) {
  Enemy e = makeEnemy(Vec3(0.0f, kY, 0.0f), 4.0f, [](Enemy& en) {
    en.carBody->addChild("BackEffect");
    Object& hidden = en.carBody->addChild("HiddenEffect");
    hidden.setActive(false);
  });
  EXPECT_EQ(e.ai->particleParent->name, "BackEffect") << "the last active match, not the inactive one";
  int left = 0;
  constexpr int kDraws = 800;
  for (int i = 0; i < kDraws; ++i) {
    e.ai->setEnabled(false);
    e.ai->setEnabled(true);
    ASSERT_TRUE(e.ai->rotateDir == 1.0f || e.ai->rotateDir == -1.0f);
    left += e.ai->rotateDir < 0.0f ? 1 : 0;
  }
  EXPECT_NEAR(static_cast<double>(left) / kDraws, 5.0 / 8.0, 0.05);
}

TEST_F(BikeAiTest, TrafficStopsItAndAContactEndLetsItRideOn) {
  Enemy e = makeEnemy(Vec3(0.0f, kY, 0.0f));  // no player: it rides straight on at its own speed
  e.ai->turnSpeed = 5.0f;
  Object& car = world.create("Sedan");
  car.tag = "trafficCar";
  car.setPosition(Vec3(0.0f, kY, 6.0f));
  car.add<BoxCollider>().size = Vec3(2.0f, 3.0f, 4.0f);
  car.add<Rigidbody>().constraints = Freeze::All;
  bool touched = false;
  for (int i = 0; i < 200 && !touched; ++i) {
    steps(1);
    touched = e.ai->collisionOccur;
  }
  ASSERT_TRUE(touched);
  EXPECT_EQ(e.root->rotation(), kIdentityQuat);
  // Out of the way: the contact ends and it rides on.
  car.setPosition(Vec3(20.0f, kY, 6.0f));
  steps(2);
  EXPECT_FALSE(e.ai->collisionOccur);
  EXPECT_FALSE(e.body->isSleeping());
  steps(2);
  EXPECT_GT(e.body->velocity().z, 0.0f);
}

TEST_F(BikeAiTest, ContactWithAnythingButTrafficDoesNotStopIt) {
  Enemy e = makeEnemy(Vec3(0.0f, kY, 0.0f));  // no player: it rides straight on at its own speed
  e.ai->turnSpeed = 5.0f;
  Object& wall = world.create("Barrier");
  wall.tag = "Untagged";
  wall.setPosition(Vec3(0.0f, kY, 6.0f));
  wall.add<BoxCollider>().size = Vec3(2.0f, 3.0f, 4.0f);
  wall.add<Rigidbody>().constraints = Freeze::All;
  steps(100);
  EXPECT_FALSE(e.ai->collisionOccur);
}

TEST_F(BikeAiTest, TemplateSetFallThrowsTheBackAnchorOnceAndRidesNoMore) {
  for (bool nitrous : {false, true}) {
    SCOPED_TRACE(nitrous ? "with nitrous" : "without nitrous");
    Player p = makePlayer(Vec3(0.0f, kY, 30.0f));
    Enemy e = makeEnemy(Vec3(0.0f, kY, 0.0f), 4.0f, [&](Enemy& en) {
      en.ai->currentState = playerstates::Playerdead;
      en.ai->isUsingNitrous = nitrous;
    });
    const float d = e.ai->rotateDir;
    const Vec3 from = e.root->position();
    runGame(0.1);
    EXPECT_FALSE(e.ai->isbikefalldown);
    EXPECT_EQ(e.body->velocity(), Vec3(0.0f)) << "a fallen enemy does not ride";
    if (nitrous) {
      runGame(0.3);  // bringBikeToGround re-arms the fall, which runs again without nitrous
      EXPECT_FALSE(e.ai->isUsingNitrous);
    }
    runGame(2.5);
    const Vec3 at = e.backAnchor->position();
    EXPECT_NEAR(at.x, from.x + 10.0f * d, 1e-3f);
    EXPECT_NEAR(at.y, from.y, 1e-3f);
    EXPECT_NEAR(at.z, from.z + 40.0f, 1e-3f);
    const Vec3 turn = e.backAnchor->eulerAngles();
    EXPECT_NEAR(std::cos((turn.y - 50.0f * d) * kDeg2Rad), 1.0f, 1e-3f);
    world.destroy(*p.root);
    world.destroy(*e.root);
    world.flushEndOfFrame();
  }
}

}  // namespace
}  // namespace nb::test
