#pragma once
// Keeps a sky dome or backdrop with the player: after every frame's movement it follows the
// target along and across the road, at a fixed height, until the ride ends.
#include "platform/core/inspector.h"
#include "platform/core/object.h"

namespace nb {

class skyFollow : public Component {
 public:
  NB_COMPONENT(skyFollow)
  Handle<Object> targetTrans;    // what the sky follows (the player's bike or the camera)
  Handle<Object> thisTransform;  // the own transform, cached at creation
  Vec3 offset{0.0f};             // x and z add to the target's; y is the absolute height

  void onCreated() override;
  // after each frame, while GamePlayController.isGameEnded is false and a target is set
  void onAfterFrame() override;
  void inspect(Inspector& in) override;
};

}  // namespace nb
