#pragma once
// What the scene asks of the whole frame: the sky material, fog, ambient light and the sun.
#include "material.h"

namespace nb {

struct RenderSettings {
  MaterialPtr sky;                 // drawn behind everything; its color is the zenith, its
                                   // "_Horizon" vector the horizon colour
  bool fog = true;
  Vec4 fogColor{0.7f, 0.75f, 0.8f, 1.0f};
  float fogStart = 150.0f;
  float fogEnd = 1400.0f;
  Vec4 ambient{0.45f, 0.45f, 0.5f, 1.0f};
  Vec3 sunDirection{-0.4f, -1.0f, 0.5f};  // towards which the light travels
  Vec4 sunColor{1.0f, 0.97f, 0.9f, 1.0f};

  // The settings of the running scene (reset by every scene load).
  static RenderSettings& current();
  static void reset();
};

// Something that can turn the last frame into a PNG (the window backend). Headless has none.
class ScreenshotSink {
 public:
  virtual ~ScreenshotSink() = default;
  virtual bool writeScreenshot(const std::string& path) = 0;
  static ScreenshotSink* current();
  static void setCurrent(ScreenshotSink* s);
};

}  // namespace nb
