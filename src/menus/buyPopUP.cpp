/*
 * Asks whether to buy the bike on show, then hands the screen back to the garage. Pointer releases
 * and focused keys both end in answer, which goes by the name of the button hit, while the back
 * key goes straight to close.
 */
#include "menus/buyPopUP.h"

#include <string>

#include "menus/BIKESelection.h"
#include "platform/core/inspector.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"
#include "race/PrefKeys.h"
#include "race/TotalCoins.h"
#include "riding/SoundController.h"

namespace nb {

void buyPopUP::onEnabled() {
  opened_.mark(world());
  if (TextMesh* t = costText.get()) t->setText(" " + std::to_string(BIKECost));
}

void buyPopUP::onFrame() {
  if (opened_.isNow(world())) return;  // the release that opened it was the garage's "buyBIKE"
  if (Input::pointerWentDown() && screen3d::castRay(world(), uiCamera.get(), kRayLength, hit)) {
    SoundController::playClickIfThere();
    screen3d::press(buttonLooks, hit);
  }
  // On a desktop the back key answers "NO".
  if (screen3d::backKeyWentUp()) {
    // Returning here keeps a pointer release in the same frame from answering a pop-up that has
    // just closed.
    close();
    return;
  }
  if (!Input::pointerWentUp()) return;
  // The lights go out before the ray is cast, so a release that misses the buttons still clears
  // them.
  screen3d::releaseAll(buttonLooks);
  if (screen3d::castRay(world(), uiCamera.get(), kRayLength, hit)) answer(hit);
}

void buyPopUP::KeyPress(Object& button) {
  SoundController::playClickIfThere();
  hit = button.name;
  answer(hit);
}

void buyPopUP::answer(const std::string& name) {
  if (name == "YES") {
    // The purchase is stored before close brings the garage back, so the garage finds the bike
    // bought.
    PrefKeys::set(PrefKeys::isBIKEPurchased(BIKESelection::BIKEIndex), 1);
    TotalCoins::deductFromBalance(BIKECost);
    close();
  } else if (name == "NO") {
    close();
  }
}

void buyPopUP::close() {
  if (Object* garage = BIKESelectionMenu.get()) garage->setActive(true);
  object().setActive(false);
}

void buyPopUP::inspect(Inspector& in) { in.readOnly("hit", hit); }

}  // namespace nb
