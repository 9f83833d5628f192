#pragma once
// Scrolls a texture of one of the renderer's materials (by index) after every frame, while the
// renderer is enabled.
#include <string>

#include "platform/core/inspector.h"
#include "platform/core/object.h"
#include "platform/render/material.h"

namespace nb {

class uvscro : public Component {
 public:
  NB_COMPONENT(uvscro)
  int materialIndex = 0;              // which of the renderer's materials
  Vec2 uvAnimationRate{1.0f, 0.0f};   // texture units per second
  std::string textureName{kMainTex};
  Vec2 uvOffset{0.0f};

  // after each frame: uvOffset += rate * dt; written to the material when the renderer is enabled
  void onAfterFrame() override;
  void inspect(Inspector& in) override;
};

}  // namespace nb
