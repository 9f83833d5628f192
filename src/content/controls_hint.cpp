#include "content/controls_hint.h"

#include "platform/core/inspector.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_system.h"

namespace nb::content {

void ControlsHint::onEnabled() {
  if (!Input::hasKeyboard || Prefs::getInt(kSeenKey) != 0) {
    world().destroy(object());
    return;
  }
  if (panel && !leaving_) panel->setActive(false);
}

bool ControlsHint::raceUnderWay() {
  Button* b = raceButton.get();
  if (!b || !b->clickable() || !b->object().activeInHierarchy()) return false;
  UISystem* ui = world().system<UISystem>();
  if (!ui) return true;
  // A page closed in this frame's input step (START) is still in that step's layout: lay out
  // again, so the panel shows in the same frame the race starts, not one frame later.
  if (Object::changeCount() != laidOutAt_) {
    ui->layout(world());
    laidOutAt_ = Object::changeCount();
  }
  return ui->reachable(*b);
}

void ControlsHint::onFrame() {
  if (leaving_ || !panel) return;
  const bool show = raceUnderWay();
  if (panel->activeSelf() != show) panel->setActive(show);
  if (!show) return;
  shownFor += world().clock.deltaTime();
  if (shownFor < showTime) return;
  leaving_ = true;
  Prefs::setInt(kSeenKey, 1);
  TweenOptions opt;
  opt.time = kShrinkTime;
  opt.ease = Ease::EaseInQuad;
  tweens().scaleTo(*panel, Vec3(0.0f), opt);
  world().destroy(object(), kShrinkTime);
}

void ControlsHint::inspect(Inspector& in) {
  in("showTime", showTime);
  in("shownFor", shownFor);
  in.readOnly("panel", panel);
}

}  // namespace nb::content
