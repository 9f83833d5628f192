#pragma once
// The autopilot's judgement, apart from the world it reads and the input it feeds: where across the
// road to ride, when a kick or punch lands, when nitrous is safe. Everything here works on plain
// numbers (world x across the road, z along it, speeds in world units a second), so each rule can
// be checked on a hand-made road.
//
// The bike is steered by tilt alone: its sideways speed follows the tilt at once and its forward
// speed is not the rider's to choose (the bike's own speed, times 1.8 under nitrous, divided by 4
// while braking after a contact). So the plan is a choice of where to be across the road: every
// candidate x is tried as "slide there at the steering's speed, then hold", against every vehicle
// and rider moving straight on at its own speed, and the first moment the bike would touch one is
// that candidate's clear time.
#include <cstdint>
#include <span>

namespace nb::autopilot {

// Something on the road the bike should not touch: a traffic vehicle (a touch ends the ride), or
// an enemy biker's body (`soft`: a touch only brakes the bike for a while).
struct Box {
  float x = 0.0f, z = 0.0f;  // centre
  float halfWidth = 0.0f;    // across the road, with whatever room the bike should keep from it
  float halfLength = 0.0f;   // along the road
  float speed = 0.0f;        // forward speed
  bool soft = false;
};

// An enemy biker still on the road.
struct Rider {
  float x = 0.0f, z = 0.0f;
  float speed = 0.0f;  // forward speed
  bool alive = true;   // false once its health is gone (it is falling and about to go)
  bool fight = true;   // worth a blow (markFights)
};

// Something worth riding through: coins, and the two power-ups.
struct Pickup {
  enum class Kind : uint8_t { Coin, Magnet, Nitrous };
  float x = 0.0f, z = 0.0f;
  Kind kind = Kind::Coin;
};

struct Bike {
  float x = 0.0f, z = 0.0f;
  float speed = 0.0f;        // forward speed now
  float nitrousSpeed = 0.0f; // forward speed while nitrous burns
  float minX = -6.5f, maxX = 6.5f;  // the bike's limits across the road
  float halfWidth = 0.45f, halfLength = 1.1f;
};

// The editor values of the plan, each with the reason for its size.
struct Tuning {
  // Sideways speed the plan counts on: two thirds of the 15 units a second a full 1 g tilt gives
  // the garage bikes (2 x 0.75 x turnSpeed 10), so a slide planned is a slide the steering makes.
  float lateralSpeed = 10.0f;
  // How far ahead in time the road must be clear: a change of two lanes (7.2 units) takes 0.7 s at
  // the planned sideways speed; three times that leaves room to pick the better of two gaps.
  float horizon = 2.5f;
  // Room kept beside and behind/ahead of traffic, on top of both boxes: the steering overshoots
  // little, but a car's box is its body and a graze ends the ride.
  float trafficMarginX = 0.6f;
  float trafficMarginZ = 1.5f;
  // Candidate positions across the road: every half unit, a seventh of a lane.
  float candidateStep = 0.5f;
  // Costs among safe candidates, per unit of distance: from the wanted x, from where the bike is,
  // from last frame's choice (so the plan does not flicker between two equal gaps).
  float costWanted = 1.0f;
  float costMove = 0.25f;
  float costChange = 0.5f;
};

struct LanePlan {
  float targetX = 0.0f;
  float clearTime = 0.0f;  // until the first traffic touch on the way to targetX; horizon when none
  bool safe = false;       // no traffic is touched within the horizon
  bool clean = false;      // nor any rider
};

// The first moment (seconds from now, at least 0) the bike, sliding from bike.x to targetX at
// `lateralSpeed` and then holding, would overlap `box`, or a negative value when it never does
// within `horizon`. `marginX` and `marginZ` widen the box.
float firstTouch(const Bike& bike, float targetX, const Box& box, float lateralSpeed, float horizon, float marginX,
                 float marginZ);

// The best x to head for: among the candidates with nothing touched within the horizon, the one
// nearest `wantedX` (weighed with staying put and keeping last frame's choice); when none is safe,
// the one that stays clear of traffic longest. A rider's touch only brakes the bike, so riding
// into one is chosen over riding into a car. A box the bike is already within the room of (a car
// it passes close by) counts from where the bike is: moving away from it is clear, closing on it
// is a touch. `forwardSpeed` replaces bike.speed (to judge a nitrous burn before it is lit).
LanePlan planLane(const Bike& bike, float forwardSpeed, std::span<const Box> boxes, float wantedX, float previousX,
                  const Tuning& t = {});

// ---- the fight

// A blow lands when the enemy's body enters the bike's attack volume while the kick or punch
// plays: the volume swells from the rider's body out to 5 units each side and 2 along the road
// over the strike, some 0.3 to 0.5 s after the button's click.
struct StrikeTiming {
  // From the tap being fed to the strike: two frames for the finger (down, then up and the click),
  // the next physics step starts the clip, and the volume swells out 0.29 to 0.34 s into it
  // (0.5 and 0.6 s of the clip played at 1.75) and stays out until 0.49 s.
  float from = 0.33f;
  float to = 0.50f;
  // Where the enemy's body must be then, from the bike: inside the swollen volume (half width 5
  // plus the enemy's 0.45, half length 2 plus its 1.1), less a little for what the prediction
  // misses; and outside the resting volume and the bike's own box, or there is no entry.
  float reachX = 5.0f;
  float reachZ = 2.8f;
  float nearX = 1.0f;
};

enum class Strike : uint8_t { None, Kick, Punch };

// Kick or punch now, when some living enemy worth a blow will be inside the blow's reach during
// the strike. A punch for an enemy on the left, a kick otherwise (both blows swing the same volume).
Strike strikeFor(const Bike& bike, float lateralVelocity, std::span<const Rider> riders,
                 const StrikeTiming& t = {});

// ---- what the autopilot is after

// What the race still asks for. New enemies come only while at most one is on the road, and every
// other one is placed 350 units ahead, where it crosses the line first unless nitrous catches it;
// so once the takedowns are made, riders are taken down only when that leaves two on the road
// (and, while the position counts, only riders ahead), when the line is near and the rider is
// ahead of the bike, or when the riders' blows (2 health each) have worn the bike's rider down.
struct Goal {
  bool takedowns = true;   // more takedowns are needed
  bool position = false;   // the finishing position counts: riders ahead must not stay ahead
  int spare = 0;           // riders that can go before new ones are sent: those alive, less two
  bool finishNear = false; // the line is shown, or will be within the end game
  bool worn = false;       // the rider's health is low: whoever hits it is fought
};

// Sets each rider's `fight`: every living one while takedowns are needed or the bike's rider is
// worn; else, while one can be spared, any (the ones ahead when the position counts); and the
// ones ahead once the line is near.
void markFights(const Bike& bike, std::span<Rider> riders, const Goal& goal);

struct Intent {
  float wantedX = 0.0f;
  int target = -1;          // the rider being ridden up to, or -1
  bool chase = false;       // the target is ahead and far: nitrous closes the gap
  bool cruise = false;      // nothing to fight near by: nitrous whenever the road allows
};

struct Tactics {
  // The side offset the bike keeps from an enemy it fights: inside the blow's reach of 5 with room
  // for the enemy's own closing in (it steers in while farther than 4.5), far from a touch (0.9).
  float sideOffset = 3.0f;
  // Riders considered: up to this far ahead (about 8 s of nitrous closing) and this far behind
  // (a rider farther back only comes up in its own bursts).
  float lookAhead = 350.0f;
  float lookBehind = 12.0f;
  // Nitrous chases a target ahead until it is this close (0.15 s at the 42 units a second nitrous
  // gains on an enemy), then the bike's own 2 units a second of edge brings it alongside.
  float chaseGap = 6.0f;
  // A rider farther ahead than this is not fought yet: without nitrous in stock, a nitrous bottle
  // on the road comes first (a fight alongside is won within the 4 s an enemy keeps pace).
  float engageGap = 30.0f;
  // Pickups are ridden for when no fight is near, up to this far ahead.
  float pickupAhead = 250.0f;
  // Without nitrous in stock, a bottle this close ahead is ridden through whatever else is going on:
  // the bike is there within 1.6 s, and one bottle lets the nitrous key burn all race long.
  float grabAhead = 80.0f;
};

// The wanted x and the nitrous wish for this frame. `needNitrousStock`: the bike holds no nitrous,
// so an instant-nitrous power-up comes before coins and magnets.
Intent decide(const Bike& bike, std::span<const Rider> riders, std::span<const Pickup> pickups, const Goal& goal,
              bool needNitrousStock, const Tactics& t = {});

// ---- steering

// The accelerometer x (in g, within -1..1) that brings the bike from `x` to `targetX`: the bike's
// sideways speed is 2 x 0.75 x tilt x turnSpeed, and the tilt asks for a speed proportional to the
// distance left (`gain` per second), so the bike settles without overshoot.
float tiltFor(float x, float targetX, float turnSpeed, float gain = 6.0f);

}  // namespace nb::autopilot
