#pragma once
// The rider animation of the player's bike: chooses what the rider model plays from the race
// controls' flags, the nitrous and the rider's health. The choice matters beyond looks: a blow
// lands only while the rider model plays a state named "Kick" or "Punch" (PlayerHitToEnemy), and
// the rider's death is carried out here: the fall starts once when health runs out, and 1 s later
// the race-wide dead flag (playerBIKEControl.IsBikerDead) goes up.
//
// To play a clip at speed s over f: the speed of the state named after the clip becomes s, then
// the rider model cross-fades to it over f seconds.
//
// Hooks:
//   onCreated      not falling, no attack held
//   onPhysicsStep  the fall; else the first rule that holds (finish pose, kick, punch, right
//                  punch, right, left, ride) while nitrous is off and no attack is held; the
//                  nitrous pose while it is on
#include <string_view>

#include "platform/anim/clip.h"
#include "platform/core/inspector.h"
#include "platform/core/object.h"

namespace nb {

class ClipPlayer;
class PlayerHealth;

// The states a blow lands in: an attack clip's state must carry one of these names for its blows
// to register.
inline constexpr std::string_view kKickState = "Kick";
inline constexpr std::string_view kPunchState = "Punch";

// A rider's named clip set. The player's set uses every clip but stand and back; an enemy's uses
// ride, jump, rightPunch (its punch) and leftKick.
struct Animations {
  ClipPtr stand;       // not used
  ClipPtr ride;        // plain riding
  ClipPtr right;       // leaning right (player only)
  ClipPtr left;        // leaning left (player only)
  ClipPtr back;        // not used
  ClipPtr jump;        // the fall when health runs out
  ClipPtr leftPunch;   // the player's punch
  ClipPtr rightPunch;  // the player's right punch; the enemy's punch
  ClipPtr leftKick;    // the kick (both)
  ClipPtr Nos;         // the nitrous pose (player only)
  ClipPtr Action;      // the finish pose after a completed mission (player only)
};

// Plays `clip` on `model` at `speed` over `fade` seconds (nothing for a missing model or clip).
void playClip(ClipPlayer* model, const ClipPtr& clip, float speed, float fade);

class MotorAnimation : public Component {
 public:
  NB_COMPONENT(MotorAnimation)
  // Every attack and lean holds this long before a new clip is chosen.
  static constexpr double kHoldSeconds = 1.0;
  // The dead flag follows the start of the fall after this long.
  static constexpr double kDeadAfter = 1.0;

  Handle<Object> player;               // the animated rider model
  Handle<Object> playerRootAnimation;  // copy of player handed out by PlayerAnimations()
  Animations animations;
  bool punchEnable = false;  // an attack or lean is held: no new clip is chosen
  bool isPlayerDie = false;  // the fall has started

  // The rider model, for the attack volume to watch (also kept as playerRootAnimation).
  Object* PlayerAnimations();
  // Holds the attack or lean for 1 s, then clears the kick and punch requests.
  Routine waitForHitAnimation();
  // 1 s after the fall starts: the rider is dead.
  Routine waitForDeadAnimation();

  ClipPlayer* model() const;

  void onCreated() override;
  void onPhysicsStep() override;
  void inspect(Inspector& in) override;

 private:
  void choose(ClipPlayer* m);
  FirstOf<ClipPlayer> model_;     // on the rider model
  FirstOf<PlayerHealth> health_;  // on this object
};

}  // namespace nb
