/*
 * One flag shared by the whole process, taken at creation and released on leaving view, decides
 * whether a newly created heavy vehicle stays or goes.
 */
#include "opponents/JustOneHeavyVechileOnScene.h"

#include "platform/core/world.h"
#include "riding/playerBIKEControl.h"

namespace nb {

void JustOneHeavyVechileOnScene::onCreated() {
  if (isHeavyVechileOnScene) {
    world().destroy(object());
    return;
  }
  isHeavyVechileOnScene = true;
}

void JustOneHeavyVechileOnScene::onLeftView() {
  if (object().position().z < playerBIKEControl::thisPosition.z) {
    world().destroy(object(), kRemoveDelay);
    isHeavyVechileOnScene = false;
  }
}

}  // namespace nb
