#pragma once
// The menu rider: a bike of the menu's backdrop race that rides straight ahead on its own along +z
// (no steering input, so its lean and yaw stay zero), spins its wheels and never shows nitrous.
// Placed with the state Playerdead it is a fallen rider instead: its back anchor is thrown to the
// side once, and it does not ride. Touching traffic stops it until the next riding frame.
//
// Hooks:
//   onEnabled       the fall side (-1 five times in eight), the own transform, the last "Effect"
//                   object of itself and its descendants, speed factor 1
//   onFrame         playerLive: the back anchor eases, the nitrous look is hidden, the wheels
//                   spin, the body rides at carSpeed; Playerdead: the fall, once
//   onContactBegin  traffic ("trafficCar" in the tag): stopped, rotation reset, asleep
//   onContactEnd    any contact: stopped, rotation reset, awake again
#include <array>
#include <vector>

#include "platform/core/inspector.h"
#include "platform/core/object.h"
#include "riding/playerBIKEControl.h"

namespace nb {

class Rigidbody;

class Menu_BIKE_AI : public Component {
 public:
  NB_COMPONENT(Menu_BIKE_AI)

  // The back anchor turns this share of the way to its target every riding frame.
  static constexpr float kAnchorEase = 0.1f;
  // The fall: the back anchor turns to (0, 50, 70) x rotateDir in 1 s and slides to
  // (10 x rotateDir, 0, 40) from the rider in 2 s.
  static constexpr float kFallYaw = 50.0f;
  static constexpr float kFallRoll = 70.0f;
  static constexpr float kFallTurnSeconds = 1.0f;
  static constexpr float kFallSide = 10.0f;
  static constexpr float kFallAhead = 40.0f;
  static constexpr float kFallMoveSeconds = 2.0f;

  // ---- editor and run-time fields
  float turnSpeed = 1.0f;       // multiplies the whole velocity
  float carSpeed = 0.0f;        // forward speed
  float tilt = 0.0f;            // degrees of yaw and lean per unit of sideways velocity
  std::array<float, 2> limits{-6.0f, 6.0f};  // allowed x range: [0] minimum, [1] maximum
  Handle<Object> carBody;       // the leaning body
  std::vector<Handle<Object>> wheelObjs;
  float wheelSpeed = 0.0f;      // wheel spin, degrees per second
  float isDoubleSpeed = 1.0f;   // speed factor; 1 while riding
  Handle<Object> thisTrans;     // own transform, cached when enabled
  Handle<Object> particleParent;  // the last object named "...Effect..."; may be absent
  Handle<Object> backAnchor;    // turned and moved by the fall
  Quat back_currentRotation{kIdentityQuat};  // the back anchor's target while riding
  playerstates currentState = playerstates::playerLive;  // Playerdead: a fallen rider
  bool isbikefalldown = true;   // the fall is still to be played
  bool collisionOccur = false;  // touching traffic
  Handle<Object> NitrousParticle;  // nitrous effect, kept hidden
  float rotateDir = 1.0f;       // the fall's side: -1 or +1

  Rigidbody* body() const;

  void onCreated() override;
  void onEnabled() override;
  void onFrame() override;
  void onContactBegin(const Contact& c) override;
  void onContactEnd(const Contact& c) override;
  void inspect(Inspector& in) override;

 private:
  void ride();
  void fall();
  void stop();
  Handle<Rigidbody> body_;
};

}  // namespace nb
