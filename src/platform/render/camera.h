#pragma once
// Cameras look along their object's +z with +y up. The projection is left-handed, matching the
// world: the road runs along +z, x across, y up.
#include <vector>

#include "platform/core/object.h"

namespace nb {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

struct ViewRect {
  float x = 0.0f, y = 0.0f, w = 1.0f, h = 1.0f;  // fractions of the screen, y from the bottom
};

class Camera : public Component {
 public:
  NB_COMPONENT(Camera)
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;
  float farClip = 3000.0f;
  ViewRect rect;
  int depth = 0;              // drawn in increasing depth
  bool clearWithSky = true;   // false: keeps what earlier cameras drew (UI and overlay cameras)
  bool orthographic = false;
  float orthographicSize = 5.0f;
  bool drawsWorld = true;     // false for a camera that only hosts 3D menu rays

  float aspect() const;
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;
  // A ray from the camera through a screen point in pixels (origin top-left, y down).
  Ray screenPointToRay(const Vec2& pixel) const;
  // World point to screen pixels (origin top-left) and depth along the view.
  Vec3 worldToScreenPoint(const Vec3& p) const;

  void onEnabled() override;
  void onDisabled() override;
  // Enabled cameras on active objects; main() is the first of them with the tag "MainCamera",
  // else the first.
  static const std::vector<Camera*>& all();
  static Camera* main();
};

// The screen (window) size in pixels; headless runs keep 1280x720 unless told.
class Screen {
 public:
  static int width();
  static int height();
  static void setSize(int w, int h);
  static bool fullScreen();
  static void setFullScreen(bool on);  // the window backend follows it
  static bool keepAwake();
  static void setKeepAwake(bool on);
};

}  // namespace nb
