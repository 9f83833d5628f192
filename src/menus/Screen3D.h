#pragma once
// What the screens of the 3D menu share: a tap is a ray from the screen's camera through the
// pointer (at most 500 units on the menu and the choosers), and the name of the collider it hits
// picks the button; a pressed button shows its second texture until the pointer goes up (the
// choosers' buttons glow instead), and "dayLight" and "Sunny" give a little punch of scale when
// pressed.
//
// A screen opened by a release (the main menu's "Play" opens the garage in the same frame) must
// not take that same release as a tap of its own, or the finger that opened it would also press
// whatever lies under it on the new screen: `OpenedFrame` tells a screen to leave the frame it was
// opened in alone.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace nb {

class Button;
class Camera;
class MeshRenderer;
class PageKeys;
class RectTransform;

namespace screen3d {

// How far a tap's ray reaches on the 3D menu's screens.
inline constexpr float kRayLength = 500.0f;

// Casts the ray from `camera` through the pointer, at most `maxDistance` units. `hit` becomes the
// name of the hit collider's object, or "" when nothing is hit or there is no camera or physics.
bool castRay(const World& world, const Camera* camera, float maxDistance, std::string& hit);
// The same ray; the hit collider's object, or null.
Object* castRayToObject(const World& world, const Camera* camera, float maxDistance, std::string& hit);

// Shows `tex` on a renderer; nothing when either is gone.
void showTexture(const Handle<MeshRenderer>& render, const TexturePtr& tex);

// A button face: its renderer and its two textures (index 0 normal, 1 pressed).
struct ButtonLook {
  Handle<MeshRenderer> render;
  std::array<TexturePtr, 2> textures;
};
// Shows texture `index` (0 normal, 1 pressed) on a button; nothing when it or the texture is gone.
void show(const ButtonLook& b, int index);
// Shows the pressed texture on the button whose object is called `name` (none when no button is).
void press(const std::vector<ButtonLook>& buttons, const std::string& name);
// Back to the normal texture on every button.
void releaseAll(const std::vector<ButtonLook>& buttons);

// On the 3D menu's camera: the screens are laid out for a 16:9 view, so on a narrower window (4:3,
// portrait) the vertical field of view widens until the same width shows, and no button is cut
// off at the sides. Wider windows keep the field of view and show more at the sides.
class FitWidth : public Component {
 public:
  NB_COMPONENT(FitWidth)
  float referenceAspect = 16.0f / 9.0f;
  float referenceFieldOfView = 60.0f;  // vertical, degrees, at the reference aspect or wider
  // The vertical field of view that shows the reference width at `aspect`.
  static float fieldOfViewFor(float aspect, float referenceAspect, float referenceFieldOfView);
  // Before the screens' pointer tests of the frame (the camera is made before them) and before
  // the first frame.
  void onStart() override;
  void onFrame() override;
};

// Remembers the frame a screen was enabled in.
class OpenedFrame {
 public:
  void mark(const World& world);
  // True during the frame of the last mark().
  bool isNow(const World& world) const;

 private:
  uint64_t frame_ = UINT64_MAX;
};

// ---------------------------------------------------------------- the choosers' share

// The punch a pressed decoration gets: (1, 1, 0) over 0.3 s.
inline constexpr Vec3 kPunch{1.0f, 1.0f, 0.0f};
inline constexpr float kPunchTime = 0.3f;

// Punches `o`'s scale by kPunch over kPunchTime.
void punch(Object& o);
// Leaves the screen `screen` for `next`: shows `next` and hides `screen`. When `next` is not there,
// logs "<who>: no <what> to go to" and the screen stays. True when it went.
bool leave(Object& screen, Object* next, std::string_view who, std::string_view what);
// A press on one of the choosers, which hit `target` named `hit`: the click sound, then "BACK"
// goes back to the garage `garage` with its showroom `showroom` (which the choosers hide), and
// "dayLight" or "Sunny" get their punch.
void chooserPress(Object& screen, Object& target, const std::string& hit, Object* garage, Object* showroom,
                  std::string_view who);

// A pressed button lights up until the pointer is released (or the screen is left): its own
// material glows by kPressGlow on top of its colours.
inline constexpr Vec4 kPressGlow{0.28f, 0.28f, 0.28f, 0.0f};
class PressLight {
 public:
  // Lights `o`'s renderer (if it has one), putting out the one lit before.
  void press(Object& o);
  void release();

 private:
  Handle<MeshRenderer> lit_;
  Vec4 was_{0.0f};
};

// ---------------------------------------------------------------- keys

// Whether the back key (Escape, or a controller's B) came up this frame: the screens' back action.
bool backKeyWentUp();
// The choosers' back: their button "back", when the back key came up this frame on `screen` (shown,
// and not opened in this frame); else null.
Object* backKeyButton(const Object& screen, const OpenedFrame& opened);

// Keys on a 3D screen, through the pages' own mechanism (platform/ui/page_keys.h): each of the
// screen's 3D buttons has a stand-in, an empty UI button of the same name that covers the
// rectangle where the 3D button shows through the screen's camera, on a canvas of its own with a
// PageKeys. So the arrow keys (and a controller's d-pad) move the pages' focus frame among the 3D
// buttons, and Return, Space or a controller's A hand the focused one to `press`, which does what
// a tap on it does. A stand-in has no bindings: a pointer over it reaches the 3D button beneath,
// as before, and the screen's own ray decides the tap.
//
// Put it on an object under the screen's root (it shows and hides with the screen), made by
// addScreenKeys; a stand-in shows only while its 3D button is active.
class ScreenKeys : public Component {
 public:
  NB_COMPONENT(ScreenKeys)
  struct Target {
    Handle<Object> button;   // the 3D button (an object with a BoxCollider)
    Handle<Button> standIn;  // its stand-in
    bool isDefault = false;  // the focus starts on the first default that shows
  };
  Handle<Camera> camera;
  Handle<PageKeys> keys;
  std::vector<Target> targets;
  // A key pressed this 3D button (called in the frame the key went down).
  std::function<void(Object& button)> press;

  // A stand-in for `button` (added last to the arrow keys' choice).
  Button& add(Object& button, bool isDefault = false);
  // The 3D button a key pressed in this frame, or null.
  Object* pressedByKey() const;
  // The rectangle (pixels, origin top-left) where `button`'s collider box shows through `cam`;
  // false when it is behind the camera or has no box.
  static bool screenRectOf(const Object& button, const Camera& cam, PixelRect& out);

  // The stand-ins are placed before the frame's first layout, then each frame after the screen's
  // own steps (a button shown, hidden or punched).
  void onEnabled() override;
  void onFrame() override;

 private:
  void place();
  // Moves `rt` over where `button` shows through `cam`, unless it is there already (or the
  // button's box is not wholly in front of the camera).
  static void cover(RectTransform& rt, const Object& button, const Camera& cam);
};

// A canvas "<screen name>Keys" under `screen` with the PageKeys and the ScreenKeys, which it
// returns; the caller adds the targets. A key's press goes to `component.KeyPress(button)` while
// the component is there.
ScreenKeys& addScreenKeys(Object& screen, Camera& camera);
template <class S>
ScreenKeys& addScreenKeys(Object& screen, Camera& camera, S& component) {
  ScreenKeys& k = addScreenKeys(screen, camera);
  k.press = [h = Handle<S>(&component)](Object& button) {
    if (S* s = h.get()) s->KeyPress(button);
  };
  return k;
}

}  // namespace screen3d
}  // namespace nb
