#pragma once
// The keys on the screen's buttons, on a desktop: a small key cap on a button's bottom edge
// ("ENTER", "ESC", "Z") says which key presses it. Only where the player has a keyboard
// (Input::hasKeyboard, set by the window before the scene is built); a phone or a headless run
// gets none.
#include "platform/core/object.h"

namespace nb::content {

// Adds the cap "KeyCap" to `button` (an object with a RectTransform) when there is a keyboard;
// returns it, or null.
Object* addKeyCap(Object& button, const char* key, float fontSize = 18.0f);

}  // namespace nb::content
