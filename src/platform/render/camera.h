#pragma once
// Cameras look along their object's +z with +y up and +x to the right. The view and projection
// are left-handed, matching the world (the road runs along +z, x across, y up): in view space a
// point in front of the camera has z > 0, its depth. The projection maps that depth from nearClip
// to farClip onto OpenGL's clip range -1..1, so the window backend uses the matrices as they are.
//
// Screen pixels have their origin at the top-left corner of the window, x to the right and y
// down, like the pointer (input.h). A camera's `rect` is given the other way up, as fractions of
// the screen from the bottom-left corner (a full-screen camera is 0, 0, 1, 1).
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace nb {

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
  Vec3 at(float distance) const { return origin + direction * distance; }
};

struct ViewRect {
  float x = 0.0f, y = 0.0f, w = 1.0f, h = 1.0f;  // fractions of the screen, y from the bottom
};

// A rectangle in screen pixels: (x, y) is its top-left corner, y grows downwards.
struct PixelRect {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool contains(const Vec2& p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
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
  float orthographicSize = 5.0f;  // half the view's height in world units
  bool drawsWorld = true;     // false for a camera that only hosts 3D menu rays; such a camera
                              // draws nothing and so does not count for visibility

  // Width over height of the camera's part of the screen (1 when that part is empty).
  float aspect() const;
  // The camera's part of the screen in pixels (origin top-left).
  PixelRect pixelRect() const;
  // World to view space (the object's position and rotation; its scale is ignored).
  Mat4 viewMatrix() const;
  // View space to OpenGL clip space.
  Mat4 projectionMatrix() const;
  Mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }
  // A ray from the camera through a screen point in pixels (origin top-left, y down). It starts
  // on the near plane; a perspective ray points away from the camera's position, an orthographic
  // one along the camera's forward axis.
  Ray screenPointToRay(const Vec2& pixel) const;
  // World point to screen pixels (origin top-left) in x and y, and the depth along the view in z:
  // a point behind the camera has z <= 0 and its x and y mean nothing.
  Vec3 worldToScreenPoint(const Vec3& p) const;

  void onEnabled() override;
  void onDisabled() override;
  // Enabled cameras on active objects (of every world), in the order they became enabled.
  static const std::vector<Camera*>& all();
  // Of the current world's cameras: the first with the tag "MainCamera", else the first; null
  // when it has none. The answer is kept while the current world, the list of cameras and every
  // object's tag stay as they were: scenery and cameras ask many times a frame.
  static Camera* main() {
    const MainSeen& m = mainSeen_;
    if (m.tags == Tag::changeCount() && m.cameras == listChanges_ && m.world == World::currentOrNull()) return m.found;
    return findMain();
  }

 private:
  static Camera* findMain();
  // What main() last answered, and from what. As it starts (no camera ever enabled) null is the
  // answer for any world.
  struct MainSeen {
    const World* world;
    uint64_t cameras, tags;
    Camera* found;
  };
  static inline MainSeen mainSeen_{nullptr, 0, 0, nullptr};
  static inline uint64_t listChanges_ = 0;  // every change of all()
};

struct ScreenSize {
  int width;
  int height;
};

// The screen (window) size in pixels; headless runs keep 1280x720 unless told. The window
// backend reports the window's size with setSize; the game asks for a resolution with
// setResolution, which the backend follows (it listens to `resized` and `fullScreenChanged`).
// A fresh process state (StateRegistry::resetAll) puts back 1280x720, windowed, not kept awake.
class Screen {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  static int width();
  static int height();
  // Sizes below 1 count as 1. Raises `resized` when the size changes.
  static void setSize(int w, int h);
  static void setResolution(int w, int h, bool fullScreen) {
    setSize(w, h);
    setFullScreen(fullScreen);
  }
  static bool fullScreen();
  static void setFullScreen(bool on);  // the window backend follows it; raises fullScreenChanged
  static bool keepAwake();
  static void setKeepAwake(bool on);

  // Raised after the size changed, with the new size (no sender).
  static Event<ScreenSize>& resized();
  static Event<NoArgs>& fullScreenChanged();
};

}  // namespace nb
