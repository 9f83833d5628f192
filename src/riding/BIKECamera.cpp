/*
 * Applies the current view's rotation and offset, then either follows the target or glides
 * forward. The view is set again each frame, so a new camIndex shows at the next one. The delayed
 * stop zeroes the class-wide speed; the component itself keeps running.
 */
#include "riding/BIKECamera.h"

#include "platform/core/inspector.h"
#include "race/RaceRecord.h"

namespace nb {

bool applyCameraView(Object& cam, int index, const std::vector<Vec3>& offsets, const std::vector<Vec3>& angles,
                     Vec3& offset, EulerMemo* turn) {
  const auto i = static_cast<size_t>(index);
  if (index < 0 || i >= offsets.size() || i >= angles.size()) return false;
  offset = offsets[i];
  const Vec3& a = angles[i];
  cam.setRotation(turn ? (*turn)(a.x, a.y, a.z) : euler(a));
  return true;
}

int nextCameraView(int index, size_t count) {
  const int next = index + 1;
  // The cast keeps count - 2 signed: 4 views give 0, 1, 2, 0, while 0 or 1 views always give 0.
  return next > static_cast<int>(count) - 2 ? 0 : next;
}

void BIKECamera::onCreated() {
  if (!thisTransform) thisTransform = &object();
}

void BIKECamera::onStart() {
  Static = this;
  speed = kGlideSpeed;
}

void BIKECamera::onAfterFrame() {
  Object* cam = thisTransform.get();
  if (!cam) return;
  applyCameraView(*cam, camIndex, OffectTypes, camRotations, offset, &turn_);
  if (!RaceRecord::isGameEnded && targetTrans) {
    const Vec3 bike = targetTrans->position();
    cam->setPosition(Vec3(bike.x + offset.x, offset.y, bike.z + offset.z));
    return;
  }
  // The step is not scaled by time: at 60 frames a second, 0.4 s is about 24 steps, or 4.8 units.
  cam->translate(cam->forward() * speed);
  if (!justOnce) {
    justOnce = true;
    invoke<&BIKECamera::disableScript>(kGlideSeconds);
  }
}

void BIKECamera::ChangeCamera() { camIndex = nextCameraView(camIndex, OffectTypes.size()); }

void BIKECamera::disableScript() { speed = 0.0f; }

void BIKECamera::inspect(Inspector& in) {
  in("camIndex", camIndex);
  in("justOnce", justOnce);
  in("offset", offset);
  in.readOnly("targetTrans", targetTrans);
  in.readOnly("OffectTypes", OffectTypes);
}

}  // namespace nb
