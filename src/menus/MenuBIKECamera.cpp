/*
 * Places the menu camera in onAfterFrame, then either follows the target's z or drifts forward.
 * BIKESelection::BIKEIndex picks the model to show, and RaceRecord::isGameEnded or a missing
 * target selects the drift, which a delayed call ends by zeroing the shared speed.
 */
#include "menus/MenuBIKECamera.h"

#include "menus/BIKESelection.h"
#include "race/RaceRecord.h"
#include "riding/BIKECamera.h"

namespace nb {

void MenuBIKECamera::onCreated() {
  if (!thisTransform) thisTransform = &object();
}

void MenuBIKECamera::onStart() {
  RaceRecord::isGameEnded = false;
  speed = kDriftSpeed;
  Static = this;
}

void MenuBIKECamera::onAfterFrame() {
  Object* cam = thisTransform.get();
  if (!cam) return;
  applyCameraView(*cam, camIndex, OffectTypes, camRotations, offset);
  const int bike = BIKESelection::BIKEIndex;
  // An index outside the model list shows nothing instead of reading past the end.
  if (bike >= 0 && static_cast<size_t>(bike) < BIKEMeshObjs.size())
    if (Object* model = BIKEMeshObjs[static_cast<size_t>(bike)].get()) model->setActive(true);

  Object* target = camLookAt.get();
  if (RaceRecord::isGameEnded || !target) {
    cam->translate(cam->forward() * speed);
    // Without this flag every drifting frame would schedule another stop.
    if (!justOnce) {
      justOnce = true;
      invoke<&MenuBIKECamera::disableScript>(kDriftSeconds);
    }
    return;
  }
  // With the target at z 120 and offset.z -8, the camera stands at z 112.
  cam->setPosition(Vec3(offset.x, offset.y, target->position().z + offset.z));
}

void MenuBIKECamera::ChangeCamera() { camIndex = nextCameraView(camIndex, OffectTypes.size()); }

void MenuBIKECamera::disableScript() { speed = 0.0f; }

void MenuBIKECamera::inspect(Inspector& in) {
  in("camIndex", camIndex);
  in("justOnce", justOnce);
  in("offset", offset);
  in.readOnly("camLookAt", camLookAt);
  in.readOnly("OffectTypes", OffectTypes);
  in.readOnly("BIKEMeshObjs", BIKEMeshObjs);
}

}  // namespace nb
