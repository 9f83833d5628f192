#pragma once
// Ease curves for tweens: each maps a tween's progress 0..1 to the share of the way travelled.
// Every curve starts at 0 and ends at 1; the back, elastic and spring curves swing past the ends
// on the way (the pop-up pages' "spring" entrance overshoots and settles).
#include <string_view>

namespace nb {

enum class Ease : unsigned char {
  Linear,
  Spring,
  EaseInQuad, EaseOutQuad, EaseInOutQuad,
  EaseInCubic, EaseOutCubic, EaseInOutCubic,
  EaseInQuart, EaseOutQuart, EaseInOutQuart,
  EaseInQuint, EaseOutQuint, EaseInOutQuint,
  EaseInSine, EaseOutSine, EaseInOutSine,
  EaseInExpo, EaseOutExpo, EaseInOutExpo,
  EaseInCirc, EaseOutCirc, EaseInOutCirc,
  EaseInBack, EaseOutBack, EaseInOutBack,
  EaseInBounce, EaseOutBounce, EaseInOutBounce,
  EaseInElastic, EaseOutElastic, EaseInOutElastic,
  Count
};

// The curve's value at progress t (clamped to 0..1).
float evaluateEase(Ease e, float t);

// Names as scene data writes them: "linear", "spring", "easeInOutBack", "easeOutQuad", ...
std::string_view easeName(Ease e);
// False (and `out` untouched) for an unknown name.
bool easeFromName(std::string_view name, Ease& out);

}  // namespace nb
