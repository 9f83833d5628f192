#pragma once
// The engine systems every run puts into its world, in the order they join the frame: the input
// step and the preference store's end-of-frame write, then the other facilities' systems as they
// come (physics, tweens, animation, audio, visibility). The headless loop and the window loop
// both hold one, so a behaviour sees the same engine in a test, headless and in the window.
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"

namespace nb {

class EngineSystems {
 public:
  explicit EngineSystems(World& world);
  ~EngineSystems();
  EngineSystems(const EngineSystems&) = delete;
  EngineSystems& operator=(const EngineSystems&) = delete;

 private:
  World& world_;
  InputSystem input_;
  PrefsSystem prefs_;
};

}  // namespace nb
