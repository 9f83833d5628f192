#pragma once
// The player's bike: rides down the road at the chosen bike's speed, steers by the device's
// sideways tilt, leans the bike and rider, applies nitrous and braking, reacts to traffic and enemy
// bikers, picks up coins, magnets and instant nitrous, ends the ride when the rider's health is gone,
// plays the crash fall and resumes after a watched video.
//
// It publishes the bike's position and speed factor class-wide, and raises four class-wide events
// with no sender and no arguments: gameEnded (health exhausted; raised on every frame until the
// rider's fall animation marks the rider dead, one second later), hurt (a traffic contact),
// switchOnMagnetPower and switchOFFMagnetPower. Listeners subscribe in onEnabled and unsubscribe
// in onDisabled.
//
// All of its work is done on the frame step; the physics step does nothing.
#include <array>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/state.h"
#include "platform/render/material.h"
#include "race/RaceRecord.h"
#include "riding/BikeBody.h"

namespace nb {

class BIKECamera;
class Collider;
class Rigidbody;
class SkinnedMeshRenderer;
class PlayerHealth;

// The state of the player's bike (and of enemy bikes).
enum class playerstates : int32_t { playerLive = 0, Playerdead = 1 };

class playerBIKEControl : public Component {
 public:
  NB_COMPONENT(playerBIKEControl)

  // ---- class-wide
  // The ride ended (health exhausted); repeats every frame until IsBikerDead. The race record's
  // signal (race/RaceRecord.h), registered as "playerBIKEControl.gameEnded".
  static inline Event<>& gameEnded = RaceRecord::gameEnded;
  // A traffic contact hurt the rider (the in-race manager plays the hurt sound).
  NB_STATIC(playerBIKEControl, Event<>, hurt);
  // A magnet power-up was picked up / its time ran out (heard by every coin).
  NB_STATIC(playerBIKEControl, Event<>, switchOnMagnetPower);
  NB_STATIC(playerBIKEControl, Event<>, switchOFFMagnetPower);
  // Forward speed multiplier: 1.0 normal, 1.8 while nitrous burns.
  NB_STATIC(playerBIKEControl, float, isDoubleSpeed, 1.0f);
  // The bike's world position, refreshed every live frame.
  NB_STATIC(playerBIKEControl, Vec3, thisPosition, 0.0f, 0.0f, 0.0f);
  // Set by the rider animation once the fall has finished; stops this component's frame work.
  NB_STATIC(playerBIKEControl, bool, IsBikerDead, false);

  // The speed factors.
  static constexpr float kNitrousFactor = BikeBody::kNitrousFactor;
  static constexpr float kBrakeDivisor = 4.0f;
  // The bike rides at this height whatever pushes it.
  static constexpr float kRideHeight = BikeBody::kRideHeight;
  // The rider leans only while the bike's x lies strictly inside this bound.
  static constexpr float kLeanBound = 24.0f;

  // ---- editor and run-time fields
  Handle<Object> initParticalSystem;  // blood effect, shown 3.5 s after a contact
  float turnSpeed = 1.0f;             // overall velocity scale (lateral and forward)
  float carSpeed = 0.0f;              // base forward speed, from BikeSpeed at creation
  float tilt = 0.0f;                  // body roll in degrees per unit of lateral velocity
  std::array<float, 2> limits{-6.0f, 6.0f};  // minimum and maximum x of the bike
  Handle<Object> carBody;             // rolls with lateral velocity
  std::vector<Handle<Object>> wheelObjs;  // spun every frame
  float wheelSpeed = 0.0f;            // wheel spin, degrees per second
  float magnetPowerTime = 3.0f;       // base magnet duration, seconds
  Handle<Object> thisTrans;           // the bike's own transform, cached when enabled
  Handle<Object> particleParent;      // nitrous flame; else the last active "Effect" descendant
  Handle<Object> backAnchor;          // bike-and-rider group: nitrous pitch, crash fall
  bool isbikefalldown = true;         // arms the crash fall
  float fallReach = 1.0f;             // share of the crash fall's throw (1: 40 ahead, 10 aside)
  Quat Back_RotationTarget{kIdentityQuat};   // nitrous pose of backAnchor
  Quat back_currentRotation{kIdentityQuat};  // the pose backAnchor eases towards
  float brakeSpeed = 1.0f;            // forward speed divisor: 1, or 4 while braking
  Handle<BIKECamera> bikeScript;      // the chase camera
  Handle<Object> CoinEffect;          // flash shown 1 s after each coin
  std::vector<MaterialPtr> AllBikeMat;   // bike skins, one per garage bike
  std::vector<MaterialPtr> AllBikerMat;  // rider skins, one per garage bike
  Handle<SkinnedMeshRenderer> Bike;   // takes the bike skin
  Handle<SkinnedMeshRenderer> Biker;  // takes the rider skin
  Handle<Object> BikeChild;           // inner bike model that leans into turns
  playerstates currentState = playerstates::playerLive;
  bool collisionOccur = false;        // from a contact's start until it ends or is reset
  bool isBloodShown = false;
  Handle<Object> Bat;                 // the rider's bat, hidden at the finish
  std::vector<float> BikeSpeed{5.0f, 5.5f, 6.0f, 6.0f, 6.5f, 7.0f, 7.0f, 7.5f, 8.0f, 8.5f};
  float rotateDir = 1.0f;             // side of the crash fall, drawn when enabled
  bool isUsingNitrous = false;        // the nitrous effects are shown

  // ---- operations
  // Back to riding after a crash (the race controller and the in-race manager, on a resume).
  void ResetPlayer();
  // Hides Bat (the finish trigger).
  void HideBat();
  // The two steps of a live frame, in this order.
  void LiveUpdate();
  void playerIFixedUpdate();
  // Called by name.
  void bringBikeToGround();
  void DisableCoinEffect();
  void EndMagnetPower();
  // 2 s after a contact: the bike rides on (started by name on every contact).
  Routine waitForReset();
  // The blood effect for 3.5 s.
  Routine showBlood();

  // The steering value for an accelerometer x (in g) and a frame time: 0.75 x, strong tilts
  // nudged towards +-1 by dt / 6.
  static float steering(float accelerometerX, float dt);
  // True when the nitrous indicator exists and reports nitrous on.
  static bool nitrousOn();

  // The rider's health, its physics body and the collider that is turned off in a crash.
  PlayerHealth* health() const;
  Rigidbody* body() const;
  Collider* collider() const;

  // at creation: speed and skins of the chosen bike, the blood effect, the coin flash
  void onCreated() override;
  // when enabled: the fall side, the nitrous flame, the chase camera's target
  void onEnabled() override;
  // each frame: the live step and movement, or the crash fall; then the ride-end check
  void onFrame() override;
  void onContactBegin(const Contact& c) override;
  void onContactEnd(const Contact& c) override;
  // every physics step while a trigger overlaps the bike: coins, magnets, instant nitrous
  void onTriggerStay(Collider& other) override;
  void inspect(Inspector& in) override;

 private:
  void crashFallStep();
  void hideNitrousEffects();
  void showNitrousEffects();
  // The stop shared by traffic and enemy contacts.
  void stopOnContact();
  // The ride-on shared by the contact end and waitForReset.
  void rideOn();
  void shakeMainCamera(float seconds);
  void applySkins();

  Handle<PlayerHealth> health_;
  Handle<Rigidbody> body_;
  Handle<Collider> collider_;
  Vec3 anchorRidePosition_{0.0f};  // backAnchor's local position when riding
  EulerMemo lean_;                  // the bike's lean, from the sideways speed
};

}  // namespace nb
