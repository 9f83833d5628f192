#pragma once
// The look the device's views inside the window share (the game service's dialog and screens, the
// native plug-in's web views): a dimmed backdrop that stops the pointer, a dark panel, gold titles,
// grey captions and the buttons' colours.
#include "platform/core/math.h"

namespace nb::window_style {

inline const Vec4 kDim{0.0f, 0.0f, 0.0f, 0.6f};
inline const Vec4 kPanel{0.07f, 0.08f, 0.11f, 0.96f};
inline const Vec4 kGold{1.0f, 0.82f, 0.15f, 1.0f};
inline const Vec4 kGrey{0.7f, 0.72f, 0.78f, 1.0f};
inline const Vec4 kGo{0.2f, 0.7f, 0.3f, 0.95f};
inline const Vec4 kNeutral{0.25f, 0.3f, 0.4f, 0.95f};
inline const Vec4 kStop{0.75f, 0.2f, 0.15f, 0.95f};

}  // namespace nb::window_style
