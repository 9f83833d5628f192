#pragma once
// Spinners: the loading indicator (LoadingSpin) and rotating buttons (Button_Rotation) turn by
// `rotationDirection` degrees a second about their own axes, every frame.
#include "platform/core/object.h"

namespace nb {

class LoadingSpin : public Component {
 public:
  NB_COMPONENT(LoadingSpin)
  Vec3 rotationDirection{0.0f, 0.0f, -180.0f};  // degrees per second about the local x, y, z

  void onFrame() override;
  void inspect(Inspector& in) override;
};

class Button_Rotation : public LoadingSpin {
 public:
  NB_COMPONENT(Button_Rotation)
};

}  // namespace nb
