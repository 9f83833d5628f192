// The autopilot's judgement on hand-made roads: when a slide touches a car, which gap the plan
// takes, when a blow lands, whom it rides to, and the tilt that steers there.
#include "app/AutopilotPlan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace nb::autopilot {
namespace {

// A bike in the middle of the road at the slowest garage bike's 50 units a second.
Bike bikeAt(float x = 0.0f, float speed = 50.0f) {
  Bike b;
  b.x = x;
  b.speed = speed;
  b.nitrousSpeed = speed * 1.8f;
  return b;
}

// A car 1.8 wide and 4.4 long at 20 units a second.
Box car(float x, float z, float speed = 20.0f) { return Box{x, z, 0.9f, 2.2f, speed}; }

constexpr float kSlide = 10.0f;   // the plan's sideways speed
constexpr float kMarginX = 0.6f;  // the plan's room beside and along a car
constexpr float kMarginZ = 1.5f;
// Half the distance at which the bike's and a car's boxes (with the room) meet: across and along.
constexpr float kAcross = 0.9f + 0.45f + kMarginX;  // 1.95
constexpr float kAlong = 2.2f + 1.1f + kMarginZ;    // 4.8

struct TouchCase {
  const char* what;
  float bikeSpeed;
  Box box;
  float targetX;
  float horizon;
  float expected;  // seconds, or -1 for no touch
};

TEST(AutopilotPlanTest, FirstTouchOfASlideAgainstMovingCars) {
  const TouchCase cases[] = {
      {"car ahead in the lane, held: met after 95.2 units at 30 a second", 50, car(0, 100), 0, 5, (100 - kAlong) / 30},
      {"car ahead in the lane, one lane over in time", 50, car(0, 100), 3.6f, 5, -1},
      {"car 10 ahead: the slide out is a frame too slow", 50, car(0, 10), 3.6f, 5, (10 - kAlong) / 30},
      {"car alongside one lane over, slid into", 50, car(3.6f, 0, 50), 3.6f, 5, (3.6f - kAcross) / kSlide},
      {"car alongside one lane over, held", 50, car(3.6f, 0, 50), 0, 5, -1},
      {"slower car behind", 50, car(0, -20), 0, 5, -1},
      {"faster car behind a braking bike", 12.5f, car(0, -30, 28), 0, 5, (30 - kAlong) / 15.5f},
      {"car ahead beyond the horizon", 50, car(0, 200), 0, 2.5f, -1},
      {"slide across a car's lane before the car arrives", 50, car(1.8f, 30), 5.4f, 5, -1},
  };
  for (const TouchCase& c : cases) {
    const Bike b = bikeAt(0.0f, c.bikeSpeed);
    const float t = firstTouch(b, c.targetX, c.box, kSlide, c.horizon, kMarginX, kMarginZ);
    if (c.expected < 0.0f)
      EXPECT_LT(t, 0.0f) << c.what;
    else
      EXPECT_NEAR(t, c.expected, 1e-3f) << c.what;
  }
}

TEST(AutopilotPlanTest, AnEmptyRoadTakesTheWantedPlace) {
  const LanePlan p = planLane(bikeAt(), 50.0f, {}, 2.0f, 0.0f);
  EXPECT_TRUE(p.safe);
  EXPECT_FLOAT_EQ(p.targetX, 2.0f);
  // Beyond the bike's limits it takes the nearest limit.
  EXPECT_FLOAT_EQ(planLane(bikeAt(), 50.0f, {}, 9.0f, 0.0f).targetX, 6.5f);
}

TEST(AutopilotPlanTest, LeavesTheLaneOfACarAheadByTheNearerSideStep) {
  const std::vector<Box> road{car(0, 40)};
  const LanePlan p = planLane(bikeAt(), 50.0f, road, 0.0f, 0.0f);
  EXPECT_TRUE(p.safe);
  EXPECT_GE(std::fabs(p.targetX), kAcross);
  EXPECT_LE(std::fabs(p.targetX), kAcross + 0.5f) << "no farther than needed";
}

TEST(AutopilotPlanTest, FindsTheOneFreeLane) {
  const std::vector<Box> road{car(-5.4f, 60), car(-1.8f, 60), car(1.8f, 60)};
  const LanePlan p = planLane(bikeAt(), 50.0f, road, 0.0f, 0.0f);
  EXPECT_TRUE(p.safe);
  EXPECT_GE(p.targetX, 1.8f + kAcross);
}

TEST(AutopilotPlanTest, DoesNotCutIntoACarAlongside) {
  // The lane ahead is blocked; the lane to the left holds a car level with the bike.
  const std::vector<Box> road{car(0, 40), car(-3.6f, 0, 50)};
  const LanePlan p = planLane(bikeAt(), 50.0f, road, -3.6f, -3.6f);
  EXPECT_TRUE(p.safe);
  EXPECT_GT(p.targetX, 0.0f) << "it goes right, away from the car alongside";
}

TEST(AutopilotPlanTest, WithNoGapItHeadsForTheCarMetLast) {
  // Every lane blocked; the car in the lane right of the middle is twice as far away.
  const std::vector<Box> road{car(-5.4f, 30), car(-1.8f, 30), car(1.8f, 60), car(5.4f, 30)};
  const LanePlan p = planLane(bikeAt(), 50.0f, road, 0.0f, 0.0f);
  EXPECT_FALSE(p.safe);
  EXPECT_GT(p.targetX, -1.8f + kAcross);
  EXPECT_LT(p.targetX, 5.4f - kAcross);
  EXPECT_NEAR(p.clearTime, (60 - kAlong) / 30, 1e-3f);
}

TEST(AutopilotPlanTest, KeepsLastFramesSideBetweenTwoEqualGaps) {
  const std::vector<Box> road{car(0, 40)};
  EXPECT_LT(planLane(bikeAt(), 50.0f, road, 0.0f, -2.0f).targetX, 0.0f);
  EXPECT_GT(planLane(bikeAt(), 50.0f, road, 0.0f, 2.0f).targetX, 0.0f);
}

TEST(AutopilotPlanTest, ARoadClearAtTheBikesSpeedMayNotBeClearUnderNitrous) {
  // A wall of cars 150 ahead: 4.8 s away at 50, 2.1 s at 90.
  const std::vector<Box> road{car(-5.4f, 150), car(-1.8f, 150), car(1.8f, 150), car(5.4f, 150)};
  EXPECT_TRUE(planLane(bikeAt(), 50.0f, road, 0.0f, 0.0f).safe);
  EXPECT_FALSE(planLane(bikeAt(), 90.0f, road, 0.0f, 0.0f).safe);
}

TEST(AutopilotPlanTest, RidesIntoARiderRatherThanIntoACar) {
  // At the road's left edge, a rider level with the bike on its right and a car ahead in its lane:
  // a rider's touch only brakes the bike.
  Bike b = bikeAt(-6.0f);
  const std::vector<Box> road{car(-5.4f, 40), Box{-4.1f, 0.0f, 0.85f, 1.1f, 50.0f, true}};
  const LanePlan p = planLane(b, 50.0f, road, -6.0f, -6.0f);
  EXPECT_TRUE(p.safe);
  EXPECT_FALSE(p.clean);
  EXPECT_GE(p.targetX, -5.4f + kAcross);
  // In mid-road, with room on the other side, the rider is kept clear of too.
  const std::vector<Box> mid{car(0.0f, 40), Box{1.9f, 0.0f, 0.85f, 1.1f, 50.0f, true}};
  const LanePlan q = planLane(bikeAt(), 50.0f, mid, 1.0f, 1.0f);
  EXPECT_TRUE(q.clean);
  EXPECT_LT(q.targetX, 0.0f);
}

TEST(AutopilotPlanTest, ACarPassedCloseByCountsFromWhereTheBikeIs) {
  // Level with the bike, 1.5 to its right: inside the room kept, but not touching.
  const std::vector<Box> road{car(1.5f, 0, 50)};
  const LanePlan stay = planLane(bikeAt(), 50.0f, road, 0.0f, 0.0f);
  EXPECT_TRUE(stay.safe);
  EXPECT_FLOAT_EQ(stay.targetX, 0.0f);
  const LanePlan closer = planLane(bikeAt(), 50.0f, road, 1.0f, 1.0f);
  EXPECT_TRUE(closer.safe);
  EXPECT_LE(closer.targetX, 0.0f) << "closing on the car is a touch";
}

// Every candidate scored on its own with firstTouch, none passed over: the plan must pick the
// same place with the same clear time on any road, whatever the search leaves out to save work.
// Roads are drawn so no box starts within its room of the bike (that rule is planLane's own).
LanePlan planByHand(const Bike& bike, float forwardSpeed, const std::vector<Box>& boxes, float wantedX, float previousX,
                    const Tuning& t) {
  Bike b = bike;
  b.speed = forwardSpeed;
  const float wanted = std::clamp(wantedX, bike.minX, bike.maxX);
  struct Score {
    float hard, soft, cost;
  };
  auto scoreOf = [&](float x) {
    Score s{t.horizon, t.horizon, 0.0f};
    for (const Box& box : boxes) {
      const float touch = firstTouch(b, x, box, t.lateralSpeed, t.horizon, t.trafficMarginX, t.trafficMarginZ);
      if (touch < 0.0f) continue;
      float& clear = box.soft ? s.soft : s.hard;
      clear = std::min(clear, touch);
    }
    s.cost = t.costWanted * std::fabs(x - wanted) + t.costMove * std::fabs(x - bike.x) +
             t.costChange * std::fabs(x - previousX);
    return s;
  };
  auto better = [&](const Score& a, const Score& c) {
    const bool aSafe = a.hard >= t.horizon, cSafe = c.hard >= t.horizon;
    if (aSafe != cSafe) return aSafe;
    if (!aSafe && std::fabs(a.hard - c.hard) > 1e-4f) return a.hard > c.hard;
    const bool aClean = a.soft >= t.horizon, cClean = c.soft >= t.horizon;
    if (aClean != cClean) return aClean;
    if (!aClean && std::fabs(a.soft - c.soft) > 1e-4f) return a.soft > c.soft;
    return a.cost < c.cost;
  };
  std::vector<float> xs{wanted, bike.x};
  for (float x = bike.minX; x <= bike.maxX + 1e-4f; x += t.candidateStep) xs.push_back(std::min(x, bike.maxX));
  LanePlan plan;
  Score best{-1.0f, -1.0f, std::numeric_limits<float>::infinity()};
  for (float x : xs) {
    const Score s = scoreOf(x);
    if (better(s, best)) {
      best = s;
      plan.targetX = x;
    }
  }
  plan.clearTime = best.hard;
  plan.safe = best.hard >= t.horizon;
  plan.clean = plan.safe && best.soft >= t.horizon;
  return plan;
}

TEST(AutopilotPlanTest, ThePlanIsTheBestOfEveryCandidateOnRandomRoads) {
  std::mt19937 rng(7);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  // The editor's costs, and costs that make a place other than the wanted one the cheapest.
  Tuning dearWanted;
  dearWanted.costWanted = 0.2f;
  dearWanted.costChange = 1.0f;
  const Tuning tunings[] = {Tuning{}, dearWanted};
  int blocked = 0, notClean = 0, elsewhere = 0;
  for (int road = 0; road < 3000; ++road) {
    const Tuning& t = tunings[road % 2];
    const Bike bike = bikeAt(std::round(uniform(-6.0f, 6.0f) * 4.0f) / 4.0f, uniform(12.0f, 60.0f));
    const float speed = road % 3 == 0 ? bike.nitrousSpeed : bike.speed;
    std::vector<Box> boxes;
    const int count = static_cast<int>(uniform(0.0f, 9.0f));
    while (static_cast<int>(boxes.size()) < count) {
      const bool soft = uniform(0.0f, 1.0f) < 0.4f;
      const Box box = soft ? Box{uniform(-6.5f, 6.5f), uniform(-10.0f, 120.0f), 0.85f, 1.1f, uniform(30.0f, 70.0f), true}
                           : car(uniform(-6.5f, 6.5f), uniform(-30.0f, 160.0f), uniform(0.0f, 30.0f));
      const bool inRoom = std::fabs(bike.x - box.x) < box.halfWidth + bike.halfWidth + t.trafficMarginX &&
                          std::fabs(box.z - bike.z) < box.halfLength + bike.halfLength + t.trafficMarginZ;
      if (!inRoom) boxes.push_back(box);
    }
    const float wanted = std::round(uniform(-8.0f, 8.0f) * 2.0f) / 2.0f;
    const float previous = std::round(uniform(-6.5f, 6.5f) * 2.0f) / 2.0f;
    const LanePlan got = planLane(bike, speed, boxes, wanted, previous, t);
    const LanePlan want = planByHand(bike, speed, boxes, wanted, previous, t);
    ASSERT_EQ(got.targetX, want.targetX) << "road " << road;
    ASSERT_EQ(got.clearTime, want.clearTime) << "road " << road;
    ASSERT_EQ(got.safe, want.safe) << "road " << road;
    ASSERT_EQ(got.clean, want.clean) << "road " << road;
    blocked += got.safe ? 0 : 1;
    notClean += got.safe && !got.clean ? 1 : 0;
    elsewhere += got.clean && got.targetX != std::clamp(wanted, bike.minX, bike.maxX) ? 1 : 0;
  }
  // The roads drawn reach every branch of the choice.
  EXPECT_GT(blocked, 50);
  EXPECT_GT(notClean, 50);
  EXPECT_GT(elsewhere, 50);
}

struct StrikeCase {
  const char* what;
  float dx, dz, speed;
  bool alive;
  float lateral;  // the bike's sideways velocity
  Strike expected;
};

TEST(AutopilotPlanTest, StrikesOnlyWhenTheEnemyWillBeInReach) {
  const StrikeCase cases[] = {
      {"level, to the right", 3, 0, 50, true, 0, Strike::Kick},
      {"level, to the left", -3, 0, 50, true, 0, Strike::Punch},
      {"level but touching: no entry into the volume", 0.5f, 0, 50, true, 0, Strike::None},
      {"level but beyond reach", 6, 0, 50, true, 0, Strike::None},
      {"10 ahead at the same speed", 3, 10, 50, true, 0, Strike::None},
      {"3.5 ahead and caught during the strike", 3, 3.5f, 45, true, 0, Strike::Kick},
      {"20 behind, bursting past at 86", -3, -20, 86, true, 0, Strike::Punch},
      {"20 behind at the same speed", -3, -20, 50, true, 0, Strike::None},
      {"level but taken down already", 3, 0, 50, false, 0, Strike::None},
      {"out of reach, but the slide brings it in", 5.5f, 0, 50, true, 5, Strike::Kick},
      {"in reach, but the slide takes the bike away", 4.8f, 0, 50, true, -10, Strike::None},
  };
  for (const StrikeCase& c : cases) {
    const Bike b = bikeAt();
    const Rider r{c.dx, c.dz, c.speed, c.alive};
    EXPECT_EQ(strikeFor(b, c.lateral, std::span<const Rider>(&r, 1)), c.expected) << c.what;
  }
}

TEST(AutopilotPlanTest, StrikesAtAnyRiderInReachAmongSeveral) {
  const std::vector<Rider> riders{{0.0f, 80.0f, 48.0f, true}, {-3.0f, 0.5f, 50.0f, true}};
  EXPECT_EQ(strikeFor(bikeAt(), 0.0f, riders), Strike::Punch);
}

TEST(AutopilotPlanTest, RidersWorthABlow) {
  struct Case {
    const char* what;
    Goal goal;
    float dz;
    bool alive;
    bool fight;
  };
  const Case cases[] = {
      {"takedowns needed: anyone", {true, true, 0, false, false}, -5, true, true},
      {"taken down already: nobody", {true, false, 3, false, false}, 0, false, false},
      {"position open, one to spare: anyone", {false, false, 1, false, false}, -5, true, true},
      {"position open, none to spare: nobody, or a new one comes", {false, false, 0, false, false}, 20, true, false},
      {"position counts, one to spare: the one ahead", {false, true, 1, false, false}, 20, true, true},
      {"position counts, one to spare: not the one behind", {false, true, 1, false, false}, -5, true, false},
      {"position counts, none to spare: not even the one ahead", {false, true, 0, false, false}, 20, true, false},
      {"the line is near: the one ahead", {false, true, 0, true, false}, 20, true, true},
      {"the rider is worn: whoever hits it", {false, true, 0, false, true}, -3, true, true},
  };
  for (const Case& c : cases) {
    Rider r{0.0f, c.dz, 50.0f, c.alive};
    markFights(bikeAt(), std::span<Rider>(&r, 1), c.goal);
    EXPECT_EQ(r.fight, c.fight) << c.what;
  }
  // A rider not worth a blow is not struck, however near.
  Rider level{3.0f, 0.0f, 50.0f, true, false};
  EXPECT_EQ(strikeFor(bikeAt(), 0.0f, std::span<const Rider>(&level, 1)), Strike::None);
}

struct DecideCase {
  const char* what;
  float bikeX;
  std::vector<Rider> riders;
  Goal goal;
  int target;
  float wantedX;
  bool chase;
};

TEST(AutopilotPlanTest, RidesUpBesideTheRiderThatMatters) {
  const DecideCase cases[] = {
      {"one ahead: beside it on the bike's side, nitrous to close", 1, {{0, 100, 48}}, {}, 0, 3, true},
      {"one just ahead: no nitrous", -1, {{0, 4, 48}}, {}, 0, -3, false},
      {"the side would leave the road: the other side", 6, {{5, 100, 48}}, {}, 0, 2, true},
      {"the one behind is nearer than the one far ahead", 0, {{2, 50, 48}, {-2, -8, 50}}, {}, 1, 1, false},
      {"too far ahead to matter", 0, {{2, 500, 48}}, {}, -1, 0, false},
      {"taken down already", 0, {{3, 20, 48, false}}, {}, -1, 0, false},
      {"takedowns made, position open: nobody", 0, {{2, 50, 48}}, {false, false}, -1, 0, false},
      {"takedowns made, position counts: the one ahead, not the one behind", 0,
       {{-2, -8, 50}, {2, 50, 48}}, {false, true}, 1, -1, true},
  };
  for (const DecideCase& c : cases) {
    const Intent in = decide(bikeAt(c.bikeX), c.riders, {}, c.goal, false);
    EXPECT_EQ(in.target, c.target) << c.what;
    EXPECT_FLOAT_EQ(in.wantedX, c.wantedX) << c.what;
    EXPECT_EQ(in.chase, c.chase) << c.what;
    EXPECT_EQ(in.cruise, c.target < 0) << c.what;
  }
}

TEST(AutopilotPlanTest, WithNobodyToFightItRidesForPickups) {
  const std::vector<Pickup> road{{-2, 50, Pickup::Kind::Coin},
                                 {4, 200, Pickup::Kind::Nitrous},
                                 {-4, 100, Pickup::Kind::Magnet},
                                 {1, -10, Pickup::Kind::Nitrous}};
  EXPECT_FLOAT_EQ(decide(bikeAt(), {}, road, {}, true).wantedX, 4.0f) << "without nitrous, the bottle first";
  EXPECT_FLOAT_EQ(decide(bikeAt(), {}, road, {}, false).wantedX, -4.0f) << "else the nearer power-up";
  EXPECT_FLOAT_EQ(decide(bikeAt(), {}, std::span<const Pickup>(road.data(), 1), {}, false).wantedX, -2.0f)
      << "coins when nothing better lies ahead";
  EXPECT_FLOAT_EQ(decide(bikeAt(1.5f), {}, std::span<const Pickup>(road.data() + 3, 1), {}, true).wantedX, 1.5f)
      << "what lies behind is left";
}

TEST(AutopilotPlanTest, WithoutNitrousANearBottleComesBeforeTheFight) {
  const std::vector<Rider> riders{{-3.0f, 2.0f, 50.0f}};
  const std::vector<Pickup> bottle{{5.0f, 60.0f, Pickup::Kind::Nitrous}};
  const Intent without = decide(bikeAt(), riders, bottle, {}, true);
  EXPECT_FLOAT_EQ(without.wantedX, 5.0f);
  EXPECT_EQ(without.target, 0) << "the rider stays the one struck at";
  EXPECT_FLOAT_EQ(decide(bikeAt(), riders, bottle, {}, false).wantedX, 0.0f) << "with stock, the fight";
  // A bottle farther than the grab is left for later while a rider is near.
  const std::vector<Pickup> far{{5.0f, 200.0f, Pickup::Kind::Nitrous}};
  EXPECT_FLOAT_EQ(decide(bikeAt(), riders, far, {}, true).wantedX, 0.0f);
}

TEST(AutopilotPlanTest, TiltAsksForASpeedThatSettlesOnTheTarget) {
  EXPECT_FLOAT_EQ(tiltFor(2.0f, 2.0f, 10.0f), 0.0f);
  EXPECT_FLOAT_EQ(tiltFor(0.0f, 10.0f, 10.0f), 1.0f);
  EXPECT_FLOAT_EQ(tiltFor(0.0f, -10.0f, 10.0f), -1.0f);
  // Half a unit to go: 3 units a second of the 15 a full tilt gives.
  EXPECT_NEAR(tiltFor(0.0f, 0.5f, 10.0f), 0.2f, 1e-6f);
  EXPECT_FLOAT_EQ(tiltFor(0.0f, 3.0f, 0.0f), 0.0f) << "a bike that cannot steer";
}

}  // namespace
}  // namespace nb::autopilot
