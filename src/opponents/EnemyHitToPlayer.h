#pragma once
// An enemy's attack volume: a trigger inside an enemy biker that moves with its rider's kick and
// punch. A blow lands when the player's bike (tag exactly "Player") enters it while the enemy's
// rider model (the enemy root's direct child "Tallguy-on-honda-cbr_animated-FBX") plays a state
// named "Kick" or "Punch": damageAmountToPlayer off the rider's PlayerHealth, an impact sound and
// the log line "Player Under Attacked :" with the damage. Each entry is one blow.
//
// Hooks:
//   onTriggerEnter  the rider model looked up afresh, then the blow
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/inspector.h"
#include "platform/core/object.h"

namespace nb {

class EnemyHitToPlayer : public Component {
 public:
  NB_COMPONENT(EnemyHitToPlayer)
  // The enemy's animated rider model, a direct child of the enemy root.
  static constexpr const char* kRiderModelName = "Tallguy-on-honda-cbr_animated-FBX";

  float damageAmountToPlayer = 2.0f;  // health taken from the player per blow
  Handle<Object> enemyAnim;           // the enemy's animated rider model
  std::vector<AudioClipPtr> Kick;     // impact sounds, one drawn at random per blow
  std::vector<AudioClipPtr> Punch;

  void onTriggerEnter(Collider& other) override;
  void inspect(Inspector& in) override;
};

}  // namespace nb
