#pragma once
// The rider animation of an enemy bike: plays the kick and punch its BIKE_AI asks for (each held
// 1 s), plain riding otherwise, and carries out the takedown: once EnemyHealth.health is down the
// AI stops, the rider falls, and the enemy is removed 1.6 s after the fall starts.
//
// Hooks:
//   onCreated      bikeScript = the enemy's own BIKE_AI; no attack held
//   onPhysicsStep  attack, ride, or (health <= 0) the fall and the removal
#include "opponents/MotorAnimation.h"
#include "platform/core/inspector.h"
#include "platform/core/object.h"

namespace nb {

class BIKE_AI;
class ClipPlayer;
class EnemyHealth;

class MotorAnimation_AI : public Component {
 public:
  NB_COMPONENT(MotorAnimation_AI)
  static constexpr double kHoldSeconds = 1.0;
  // The enemy is removed this long after its fall starts.
  static constexpr double kRemoveAfter = 1.6;

  Handle<Object> enemy;  // the animated rider model
  Animations animations;
  Handle<BIKE_AI> bikeScript;  // the enemy's own riding
  bool punchEnable = false;    // an attack is held: no new clip is chosen

  // Holds the attack for 1 s, then clears the AI's kick and punch requests.
  Routine waitForHitAnimation();

  ClipPlayer* model() const;

  void onCreated() override;
  void onPhysicsStep() override;
  void inspect(Inspector& in) override;

 private:
  bool removing_ = false;  // the removal is asked for (the first request is the one that counts)
  FirstOf<ClipPlayer> model_;     // on the rider model
  FirstOf<EnemyHealth> health_;  // on this object
};

}  // namespace nb
