#pragma once
// An enemy biker's health and its takedown. Blows of the player's kick and punch take 50 each; the
// blow that brings health to zero counts one takedown (GamePlayController.EnemyKilled), raises
// takenDown (heard by the in-race manager: the hurt sound and the takedown counter) and slows the
// race to half speed for 0.4 s of game time. Health is then -1, so later blows never count again. The rider animation
// (MotorAnimation_AI) sees health <= 0 and carries out the fall.
//
// Hooks:
//   onCreated   health + 100 per step of the saved "SelectLevel"; logs "Enemy Health :" and it
//   onDisabled  a slow motion still under way ends at once (the enemy went away mid-way), so the
//               race never stays slowed
#include "platform/core/inspector.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class EnemyHealth : public Component {
 public:
  NB_COMPONENT(EnemyHealth)
  static constexpr float kHealthPerLevel = 100.0f;
  // The takedown's slow motion: half speed for 0.4 s of game time (0.8 s of real time).
  static constexpr float kSlowMotion = 0.5f;
  static constexpr double kSlowMotionSeconds = 0.4;
  // Health after the takedown.
  static constexpr float kTakenDown = -1.0f;

  // A takedown, raised with the enemy as sender (the in-race manager plays the hurt sound and
  // refreshes the takedown counter).
  NB_STATIC(EnemyHealth, Event<>, takenDown);

  float health = 100.0f;

  // Takes `amount` (unclamped); the blow that leaves 0 >= health > -1 is the takedown.
  void ApplyDamage(float amount);
  // The takedown moment: the camera's first view, half speed, 0.4 s later full speed.
  Routine waitForResetCam();

  void onCreated() override;
  void onDisabled() override;
  void inspect(Inspector& in) override;

 private:
  static void resetCamIndex();
};

}  // namespace nb
