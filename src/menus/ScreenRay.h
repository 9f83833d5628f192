#pragma once
// What the 3D screens share: a tap is a ray from the screen's UI camera through the pointer, at
// most 500 units long, and the name of the collider it meets picks the button. A press on a
// button plays the click sound; "dayLight" and "Sunny" give a little punch of scale when pressed.
#include <string>
#include <string_view>

#include "platform/core/object.h"

namespace nb {

class Camera;

namespace screen_ray {

inline constexpr float kRayLength = 500.0f;
// The punch a pressed decoration gets: (1, 1, 0) over 0.3 s.
inline constexpr Vec3 kPunch{1.0f, 1.0f, 0.0f};
inline constexpr float kPunchTime = 0.3f;

// The object whose collider the ray from `uiCamera` through the pointer meets first, or null.
// `hit` gets its name ("" for none).
Object* cast(World& world, Camera* uiCamera, std::string& hit);
// The click sound, when the race's sound controller is there.
void click();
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

}  // namespace screen_ray
}  // namespace nb
