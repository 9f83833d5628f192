/*
 * Restarts an alpha tween on the object's graphic at every enable, with the start value taken from
 * the mode and written through OnUpdateProcess().
 */
#include "menus/FadeEffectHandler.h"

#include "platform/core/inspector.h"
#include "platform/tween/tween.h"
#include "platform/ui/graphic.h"

namespace nb {

namespace {
float startOf(FadeEffectHandler::eFADE_MODE m) { return m == FadeEffectHandler::eFADE_MODE::FadeIn ? 0.0f : 1.0f; }
}  // namespace

void FadeEffectHandler::onEnabled() {
  TweenSystem& tw = tweens();
  // A tween left from an earlier enable would go on writing alpha against the new one.
  if (tw.isTweening(object())) tw.stopAll(object());
  // Puts the start alpha on at once, without waiting for the tween's first update.
  SetToDefaultValue();
  RequestToFadeFrom(fadeAmount, fadeTime, fadeDelay);
}

void FadeEffectHandler::SetToDefaultValue() { OnUpdateProcess(startOf(_fademode)); }

void FadeEffectHandler::RequestToFadeFrom(float amount, float time, float delay) {
  TweenOptions opt;
  opt.time = time;
  opt.delay = delay;
  opt.ease = Ease::Linear;
  // The tween may outlast this component, so the callback holds a handle and does nothing once it
  // is empty.
  Handle<FadeEffectHandler> self(this);
  opt.onUpdate = [self](float v) {
    if (FadeEffectHandler* f = self.get()) f->OnUpdateProcess(v);
  };
  tweens().valueTo(*this, startOf(_fademode), amount, std::move(opt));
}

void FadeEffectHandler::OnUpdateProcess(float value) {
  if (Graphic* g = object().get<Graphic>()) g->setAlpha(value);
}

void FadeEffectHandler::inspect(Inspector& in) {
  in("_fademode", _fademode);
  in("fadeAmount", fadeAmount);
  in("fadeTime", fadeTime);
  in("fadeDelay", fadeDelay);
}

}  // namespace nb
