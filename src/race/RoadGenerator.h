#pragma once
// The simpler road recycler of two blocks: when the player enters this block's trigger, the other
// block is renamed road0, road1, ... and moved BlockDistance ahead along its own forward axis.
// A second entry within half a second is ignored; once the ride has ended the lock stays on.
#include "platform/core/inspector.h"
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class Collider;

class RoadGenerator : public Component {
 public:
  NB_COMPONENT(RoadGenerator)
  // Blocks moved so far; class-wide, it keeps counting across races.
  NB_STATIC(RoadGenerator, int, roadBlockCount, 0);
  // How long a move locks the trigger.
  static constexpr double kLockSeconds = 0.5;

  Handle<Object> otherRoadBlock;  // the other block
  float BlockDistance = 0.0f;     // how far it is moved, along its own z
  bool justOnce = false;          // locked: an entry now is ignored

  // Called by name 0.5 s after a move: unlocks the trigger.
  void SwitchRoadBlocks();
  // Heard from playerBIKEControl.gameEnded: a pending unlock is cancelled.
  void cancelDestroy();

  void onEnabled() override;
  void onDisabled() override;
  // a collider whose tag contains "Player" entered: move the other block, lock for 0.5 s
  void onTriggerEnter(Collider& other) override;
  void inspect(Inspector& in) override;
};

}  // namespace nb
