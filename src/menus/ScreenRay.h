#pragma once
// What the 3D screens share: a tap is a ray from the screen's UI camera through the pointer, at
// most 500 units long, and the name of the collider it meets picks the button. A press on a
// button plays the click sound; "dayLight" and "Sunny" give a little punch of scale when pressed.
#include <string>
#include <string_view>

#include "platform/core/object.h"
#include "platform/render/renderer.h"

namespace nb {

class Camera;
class MeshRenderer;

namespace screen_ray {

inline constexpr float kRayLength = 500.0f;
// The punch a pressed decoration gets: (1, 1, 0) over 0.3 s.
inline constexpr Vec3 kPunch{1.0f, 1.0f, 0.0f};
inline constexpr float kPunchTime = 0.3f;

// The object whose collider the ray from `uiCamera` through the pointer meets first, or null.
// `hit` gets its name ("" for none).
Object* cast(World& world, Camera* uiCamera, std::string& hit);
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

}  // namespace screen_ray
}  // namespace nb
