/*
 * Copies the target's x and z, plus an offset, onto this object each frame.
 */
#include "race/skyFollow.h"

#include "race/RaceRecord.h"

namespace nb {

void skyFollow::onCreated() { thisTransform = object(); }

void skyFollow::onAfterFrame() {
  if (RaceRecord::isGameEnded) return;
  // Without a target the sky stays where it last stood.
  Object* target = targetTrans.get();
  Object* self = thisTransform.get();
  if (!target || !self) return;
  const Vec3 t = target->position();
  self->setPosition(Vec3(t.x + offset.x, offset.y, t.z + offset.z));
}

void skyFollow::inspect(Inspector& in) {
  in.readOnly("targetTrans", targetTrans);
  in("offset", offset);
}

}  // namespace nb
