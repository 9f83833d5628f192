#pragma once
// An enemy biker's riding: it rides straight down the road at its own speed and reacts only to
// where the player is relative to itself. With the player ahead it matches the player's speed for
// 4 s, then rides at its own for 6 s; with the player more than 25 units ahead it fires 0.8 s
// nitrous bursts back to back; with the player alongside it closes in sideways and asks for a punch
// (player to its left) or a kick (player to its right), which its rider animation plays.
//
// The enemy root carries the tag "EnemyBiker", this component, EnemyHealth and MotorAnimation_AI;
// an attack volume with EnemyHitToPlayer sits inside its rider model. The finish and an enemy's
// takedown disable this component; a disabled BIKE_AI no longer sets velocity.
//
// Hooks:
//   onCreated       own speed kept as originalSpeed; the player's bike looked up by the tag
//                   "Player" (and again 0.2 s later: it may be created in the same frame); a
//                   random skin pair
//   onEnabled       the fall side (-1 five times in eight), the own transform, the last active
//                   "Effect" descendant as the nitrous effect, no nitrous
//   onFrame         nothing while the rider is dead or the mission complete; else the live step
//                   and the movement (LiveUpdate, playerIFixedUpdate), or the fall in Playerdead
//   onContactBegin  traffic ("trafficCar" in the tag): stopped, rotation identity
//   onContactEnd    any contact: stopped, rotation identity, awake again
#include <array>
#include <vector>

#include "platform/core/inspector.h"
#include "platform/core/object.h"
#include "platform/render/material.h"
#include "riding/BikeBody.h"
#include "riding/playerBIKEControl.h"

namespace nb {

class Rigidbody;
class SkinnedMeshRenderer;

class BIKE_AI : public Component {
 public:
  NB_COMPONENT(BIKE_AI)

  // The enemies ride at this height whatever pushes them.
  static constexpr float kRideHeight = BikeBody::kRideHeight;
  // The player counts as alongside while strictly within this many units ahead or behind.
  static constexpr float kAlongside = 10.0f;
  // The attack window: strictly within this many units ahead or behind.
  static constexpr float kAttackWindow = 5.0f;
  // Further sideways than this, the enemy closes in; nearer, it holds its line.
  static constexpr float kCloseInOffset = 4.5f;
  static constexpr float kSteer = 0.065f;
  // Further ahead than this, the enemy fires nitrous.
  static constexpr float kNitrousGap = 25.0f;
  static constexpr float kNitrousFactor = BikeBody::kNitrousFactor;
  static constexpr float kNitrousMovement = 1.5f;
  static constexpr double kBurstSeconds = 0.8;
  static constexpr double kMatchSeconds = 4.0;
  static constexpr double kOwnSpeedSeconds = 6.0;
  static constexpr double kFindPlayerAgain = 0.2;

  // ---- editor and run-time fields
  float turnSpeed = 1.0f;       // overall velocity multiplier, sideways and forward
  float carSpeed = 0.0f;        // current forward speed; the template's value is the own speed
  float originalSpeed = 0.0f;   // carSpeed at creation
  float tilt = 0.0f;            // degrees of yaw and of lean per unit of sideways velocity
  std::array<float, 2> limits{-6.0f, 6.0f};  // allowed x range: [0] minimum, [1] maximum
  Handle<Object> carBody;       // the visual body that leans
  std::vector<Handle<Object>> wheelObjs;
  float wheelSpeed = 0.0f;      // wheel spin, degrees per second
  float isDoubleSpeed = 1.0f;   // forward speed factor: 1, or 1.8 in a nitrous burst
  Handle<Object> thisTrans;     // own transform, cached when enabled
  Handle<Object> particleParent;  // the last active "Effect" descendant; may be absent
  Handle<Object> backAnchor;    // tilts back during nitrous; carries the fall
  Quat Back_RotationTarget{kIdentityQuat};   // backAnchor's rotation while nitrous is on
  Quat back_currentRotation{kIdentityQuat};  // the rotation backAnchor eases toward
  bool isbikefalldown = true;   // the fall sequence is due (Playerdead only)
  float brakeSpeed = 1.0f;      // forward speed divisor; 1 from creation
  playerstates currentState = playerstates::playerLive;  // nothing in the race changes it
  bool collisionOccur = false;  // while in contact with traffic
  Handle<Object> playBike;      // the player's bike (tag "Player")
  Handle<Object> NitrousParticle;  // nitrous flame effect
  float smoothX = 0.0f;         // sideways steering value
  // The player's position in the enemy's own frame: x > 0 the player is to the right, z > 0 ahead.
  Vec3 relativePoint{0.0f};
  bool isPunchActive = false;   // attack requests, played by MotorAnimation_AI
  bool isKickActive = false;
  bool isNitrousAvailable = false;        // a nitrous burst is running
  float isNitrousMovement = 1.0f;         // sideways factor: 1, or 1.5 with nitrous on
  bool isEnemyChasingConstantSpeed = false;  // a speed-matching cycle is running
  std::vector<MaterialPtr> AllBikeMat;    // paired skins (same length)
  std::vector<MaterialPtr> AllBikerMat;
  Handle<SkinnedMeshRenderer> Bike;
  Handle<SkinnedMeshRenderer> Biker;
  float rotateDir = 1.0f;       // side of the fall: -1 or +1
  bool isUsingNitrous = false;  // the nitrous effects are showing

  // ---- operations
  // The two halves of the riding step, in this order.
  void LiveUpdate();
  void playerIFixedUpdate();
  // Second stage of the fall; by name 0.3 s after the first.
  void bringBikeToGround();
  void showNitrousParticle();
  void hideNitrousParticle();
  // Timed routines, each started by name.
  Routine FindPlayerBike();
  Routine waitGetForConstantSpeed();
  Routine waitGetForNitrous();

  Rigidbody* body() const;

  void onCreated() override;
  void onEnabled() override;
  void onFrame() override;
  void onContactBegin(const Contact& c) override;
  void onContactEnd(const Contact& c) override;
  void inspect(Inspector& in) override;

 private:
  void fallStep();
  void stop();
  Handle<Rigidbody> body_;
  EulerMemo yaw_, lean_;  // the body's turn and the bike's lean, from the sideways speed
};

}  // namespace nb
