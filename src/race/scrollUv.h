#pragma once
// Scrolls a texture of one material (clouds, snowfall) by a steady rate after every frame.
#include <string>

#include "platform/core/inspector.h"
#include "platform/core/object.h"
#include "platform/render/material.h"

namespace nb {

class scrollUv : public Component {
 public:
  NB_COMPONENT(scrollUv)
  Vec2 uvAnimationRate{1.0f, 0.0f};   // texture units per second
  std::string textureName{kMainTex};  // the texture whose offset moves
  MaterialPtr mat;                    // when unset, the renderer's own material (taken at start)
  Vec2 uvOffset{0.0f};

  // at start: mat defaults to the object's renderer's own copy of its material
  void onStart() override;
  // after each frame: uvOffset += rate * dt, written to mat
  void onAfterFrame() override;
  void inspect(Inspector& in) override;
};

}  // namespace nb
