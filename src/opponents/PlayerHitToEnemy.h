#pragma once
// The player's attack volume: a trigger on the player's bike that moves with the rider's kick and
// punch. A blow lands when an enemy biker (tag exactly "EnemyBiker") enters it while the player's
// rider model plays a state named "Kick" or "Punch": an impact sound, and damageAmount off the
// enemy's EnemyHealth. Each entry is one blow; staying inside does not repeat it.
//
// Hooks:
//   onCreated       the rider model from the bike's MotorAnimation (PlayerAnimations()), looked up
//                   through the tag "Player", and once more 0.2 s later (FindPlayerBike)
//   onTriggerEnter  the blow
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/inspector.h"
#include "platform/core/object.h"

namespace nb {

class PlayerHitToEnemy : public Component {
 public:
  NB_COMPONENT(PlayerHitToEnemy)
  static constexpr double kFindPlayerAgain = 0.2;

  float damageAmount = 50.0f;  // health taken from an enemy per blow
  Handle<Object> player;       // the player's animated rider model
  std::vector<AudioClipPtr> Punch;  // impact sounds, one drawn at random per blow
  std::vector<AudioClipPtr> Kick;

  // The second look for the player's bike, 0.2 s after creation.
  Routine FindPlayerBike();

  void onCreated() override;
  void onTriggerEnter(Collider& other) override;
  void inspect(Inspector& in) override;

 private:
  void findRiderModel();
};

}  // namespace nb
