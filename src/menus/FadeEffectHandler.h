#pragma once
// A fade for a menu graphic: each time its object is enabled the UI graphic on it (an image or a
// text) fades from transparent (FadeIn) or opaque (fadeOut) to `fadeAmount`, linearly, over
// `fadeTime` after `fadeDelay`. Red, green and blue stay as they are.
#include "platform/core/object.h"

namespace nb {

class FadeEffectHandler : public Component {
 public:
  NB_COMPONENT(FadeEffectHandler)
  enum class eFADE_MODE : int { FadeIn = 0, fadeOut = 1 };

  eFADE_MODE _fademode = eFADE_MODE::FadeIn;
  float fadeAmount = 1.0f;  // the alpha it ends at
  float fadeTime = 0.4f;
  float fadeDelay = 0.0f;

  // A value tween from the mode's start (0 or 1) to `amount`, each value to OnUpdateProcess.
  void RequestToFadeFrom(float amount, float time, float delay);
  // The graphic's alpha.
  void OnUpdateProcess(float value);
  // The mode's start: alpha 0 for FadeIn, 1 for fadeOut.
  void SetToDefaultValue();

  void onEnabled() override;
  void inspect(Inspector& in) override;
};

}  // namespace nb
