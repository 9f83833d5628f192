#pragma once
// The trigger across a road piece: when the player's bike (an object tagged exactly "Player")
// enters it, the road loop lays the next piece ahead.
#include "platform/core/object.h"

namespace nb {

class Collider;

class CheckTrigger : public Component {
 public:
  NB_COMPONENT(CheckTrigger)
  static constexpr const char* kPlayerTag = "Player";

  // a collider entered the trigger: Addtracknow on the road loop, for the player only
  void onTriggerEnter(Collider& other) override;
};

}  // namespace nb
