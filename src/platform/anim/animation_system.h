#pragma once
// Advances every clip player in the frame's tweens and animation step and writes the riders'
// blended poses, so the window draws what the game's "is playing" questions answer.
#include "platform/core/world.h"

namespace nb {

class AnimationSystem final : public System {
 public:
  // Joins `world`'s frame for as long as it lives.
  explicit AnimationSystem(World& world);
  ~AnimationSystem() override;
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void animate(World& w) override;

 private:
  World& world_;
};

}  // namespace nb
