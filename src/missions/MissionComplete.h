#pragma once
// The finish judge, on the trigger volume that lies across the road on the finish object.
//
// The player's position is counted at the line: every enemy that crosses before the player adds 1
// to InGameUIManager.PlayerRank and the player adds 1 on arrival. The player's crossing is judged
// against the level's row of the table (takedowns at least DamageAi, position at most LevelRank):
// the level-complete or level-fail page follows 2 s later, the bike's collider goes (it passes
// through everything from then on) and 1 s after the line the bike rolls to a stop. An enemy that
// crosses is frozen where it is and rides no more; once the mission is complete, enemies crossing
// no longer change the position. An environment race has no in-race manager and no result pages:
// there the race controller ends the run as after a crash (spawning stopped, its game-over panel
// 2 s later).
//
// Hooks:
//   onTriggerEnter  the player (a tag containing "Player") or an enemy (tag exactly "EnemyBiker")
#include "platform/core/object.h"

namespace nb {

class playerBIKEControl;

class MissionComplete : public Component {
 public:
  NB_COMPONENT(MissionComplete)
  static constexpr double kResultDelay = 2.0;
  static constexpr double kStopDelay = 1.0;

  // True when `killed` takedowns and position `rank` meet the row of `level`.
  static bool judge(int level, int killed, int rank);

  void onTriggerEnter(Collider& other) override;

 private:
  void playerCrossed(Collider& other);
  void enemyCrossed(Object& enemy);
  // After 1 s the bike loses its drive and rolls to a stop.
  Routine waitForComplete(Handle<playerBIKEControl> bike);
};

}  // namespace nb
