/*
 * Puts the object back at its resting place, then tweens it in from an offset start on one axis.
 * Stopping a running tween and restoring the position come first, so enabling it again midway does
 * not take a half-finished position as the end point.
 */
#include "menus/MoveEffectHandler.h"

#include "platform/core/inspector.h"
#include "platform/tween/tween.h"

namespace nb {

void MoveEffectHandler::onEnabled() {
  Object& o = object();
  if (_InitialPosition == Vec3(0.0f)) _InitialPosition = o.localPosition();
  TweenSystem& tw = tweens();
  if (tw.isTweening(o)) tw.stopAll(o);
  o.setLocalPosition(_InitialPosition);

  // The start is worked out from the world position and applied as a local coordinate.
  const Vec3 here = o.position();
  // Only the chosen axis is replaced. For Up with local y 50, world y 300 and the default 1000,
  // the slide starts at local y 1300 and ends at 50.
  Vec3 from = o.localPosition();
  TweenOptions opt;
  opt.time = moveTime;
  opt.delay = moveDelay;
  opt.space = TweenSpace::Local;
  opt.ease = Ease::EaseInOutBack;
  switch (_moveMode) {
    case eMOVE_MODE::Up: from.y = here.y + defaultValue; opt.axes = axis::Y; break;
    case eMOVE_MODE::Down: from.y = here.y - defaultValue; opt.axes = axis::Y; break;
    case eMOVE_MODE::Left: from.x = here.x - defaultValue; opt.axes = axis::X; break;
    case eMOVE_MODE::Right: from.x = here.x + defaultValue; opt.axes = axis::X; break;
  }
  tw.moveFrom(o, from, opt);
}

void MoveEffectHandler::inspect(Inspector& in) {
  in("_moveMode", _moveMode);
  in("moveTime", moveTime);
  in("moveDelay", moveDelay);
  in("defaultValue", defaultValue);
  in("_InitialPosition", _InitialPosition);
}

}  // namespace nb
