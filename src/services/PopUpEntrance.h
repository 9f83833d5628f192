#pragma once
// The one entrance every services pop-up shares: its panel drops in from 1000 units above its place
// in 0.4 s with a springy landing, and a close button grows from nothing after 2.5 s, so the player
// cannot dismiss the page the moment it appears.
#include "platform/core/object.h"

namespace nb::popup {

inline constexpr float kEntranceFromY = 1000.0f;
inline constexpr float kEntranceSeconds = 0.4f;
inline constexpr float kCloseGrowDelay = 2.5f;
inline constexpr float kCloseGrowSeconds = 0.5f;

// Places `panel` at its local origin and moves it in from local y = kEntranceFromY.
void enter(Object* panel);
// Stops the button's running tweens, sets its scale to 1, then grows it from scale 0 (x and y) in
// `seconds` after `delay`, with a springy landing.
void growCloseButton(Object* button, float seconds = kCloseGrowSeconds, float delay = kCloseGrowDelay);

}  // namespace nb::popup
