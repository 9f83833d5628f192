#include "riding/BIKECamera.h"

#include "platform/core/inspector.h"
#include "race/RaceRecord.h"

namespace nb {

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
  // A view index outside the view arrays is a setup fault: the camera keeps its last view rather
  // than reading past the arrays.
  const auto i = static_cast<size_t>(camIndex);
  if (camIndex >= 0 && i < OffectTypes.size() && i < camRotations.size()) {
    offset = OffectTypes[i];
    cam->setRotation(euler(camRotations[i]));
  }
  if (!RaceRecord::isGameEnded && targetTrans) {
    const Vec3 bike = targetTrans->position();
    cam->setPosition(Vec3(bike.x + offset.x, offset.y, bike.z + offset.z));
    return;
  }
  cam->translate(cam->forward() * speed);
  if (!justOnce) {
    justOnce = true;
    invoke<&BIKECamera::disableScript>(kGlideSeconds);
  }
}

void BIKECamera::ChangeCamera() {
  camIndex += 1;
  if (camIndex > static_cast<int>(OffectTypes.size()) - 2) camIndex = 0;
}

void BIKECamera::disableScript() { speed = 0.0f; }

void BIKECamera::inspect(Inspector& in) {
  in("camIndex", camIndex);
  in("justOnce", justOnce);
  in("offset", offset);
  in.readOnly("targetTrans", targetTrans);
  in.readOnly("OffectTypes", OffectTypes);
}

}  // namespace nb
