#include "menus/BIKESelection.h"

#include "menus/buyPopUP.h"
#include "platform/core/inspector.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/device/application.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"
#include "race/PrefKeys.h"
#include "race/TotalCoins.h"
#include "riding/SoundController.h"

namespace nb {

namespace {
bool isModel(int index) { return index >= 0 && index < static_cast<int>(BIKESelection::kBikes.size()); }
void setActive(const Handle<Object>& o, bool on) {
  if (Object* p = o.get()) p->setActive(on);
}
}  // namespace

bool BIKESelection::isOwned(int index) {
  return index == 0 || PrefKeys::get(PrefKeys::isBIKEPurchased(index)) == 1;
}

void BIKESelection::onEnabled() {
  opened_.mark(world());
  // Index 0 leaves the buttons as the scene set them; any other index shows play once bought.
  if (BIKEIndex != 0) setButtons(PrefKeys::get(PrefKeys::isBIKEPurchased(BIKEIndex)) == 1);
  // The bike on show is the one chosen, also when the choice was made before this scene (a
  // return from a race), and the showroom is back behind the screen.
  setActive(garageObj, true);
  if (isModel(BIKEIndex)) {
    showModel();
    showBIKEINFO();
  }
}

void BIKESelection::onFrame() {
  // The release that opened this screen was a tap on the screen before it.
  if (opened_.isNow(world())) return;
  if (Input::pointerWentDown() && castRay()) {
    SoundController::playClickIfThere();
    screen3d::press(buttonLooks, hit);
  }
  if (Input::pointerWentUp()) {
    screen3d::releaseAll(buttonLooks);
    MouseUp();
  }
  if (!object().activeInHierarchy()) return;  // the tap left the screen
  if (screen3d::backKeyWentUp()) {
    backToMenu();
    return;
  }
  // Developer keys (a phone has none): P is also the desktop pause key and Q would delete every
  // saved key, so they answer only when the developer keys are on.
  if (!Application::developerKeys) return;
  if (Input::keyWentUp(Key::P)) {
    if (TotalCoins* t = TotalCoins::staticInstance.get()) t->AddCoins(kDeveloperCoins);
  }
  if (Input::keyWentUp(Key::Q)) {
    if (TotalCoins* t = TotalCoins::staticInstance.get()) t->ClearCoins();
    else PrefKeys::deleteAll();
  }
}

bool BIKESelection::castRay() { return screen3d::castRay(world(), uiCamera.get(), kRayLength, hit); }

void BIKESelection::MouseUp() {
  if (castRay()) act(hit);
}

void BIKESelection::KeyPress(Object& button) {
  SoundController::playClickIfThere();
  hit = button.name;
  act(hit);
}

void BIKESelection::act(const std::string& name) {
  if (name == "next") {
    showNextBIKE();
  } else if (name == "previous") {
    showPreviousBIKE();
  } else if (name == "play") {
    if (!loadingLevelObj) {
      Log::error("BIKESelection: the level chooser is missing; the garage stays");
      return;
    }
    setActive(garageObj, false);
    setActive(loadingLevelObj, true);
    object().setActive(false);
  } else if (name == "buyBIKE") {
    purchaseBIKEs();
  } else if (name == "back") {
    backToMenu();
  }
}

void BIKESelection::backToMenu() {
  setActive(menuObj, true);
  object().setActive(false);
}

void BIKESelection::showNextBIKE() {
  const int n = static_cast<int>(BIKEMeshObjs.size());
  if (n == 0) return;
  BIKEIndex = BIKEIndex + 1 >= n || BIKEIndex < 0 ? 0 : BIKEIndex + 1;
  showModel();
  showBIKEINFO();
}

void BIKESelection::showPreviousBIKE() {
  const int n = static_cast<int>(BIKEMeshObjs.size());
  if (n == 0) return;
  BIKEIndex = BIKEIndex - 1 < 0 || BIKEIndex > n ? n - 1 : BIKEIndex - 1;
  showModel();
  showBIKEINFO();
}

void BIKESelection::showModel() {
  for (const Handle<Object>& m : BIKEMeshObjs) setActive(m, false);
  if (BIKEIndex >= 0 && BIKEIndex < static_cast<int>(BIKEMeshObjs.size()))
    setActive(BIKEMeshObjs[static_cast<size_t>(BIKEIndex)], true);
}

void BIKESelection::setButtons(bool owned) {
  setActive(playButton, owned);
  setActive(buyButton, !owned);
}

void BIKESelection::showBIKEINFO() {
  if (!isModel(BIKEIndex)) return;
  const BikeInfo& b = kBikes[static_cast<size_t>(BIKEIndex)];
  if (TextMesh* t = headingText.get()) t->setText(b.heading);
  if (TextMesh* t = BIKESpeedDisplayText.get()) t->setText(b.speedLine);
  if (TextMesh* t = BIKEPriceDisplayText.get()) t->setText(b.priceLine);
  setButtons(isOwned(BIKEIndex));
}

void BIKESelection::purchaseBIKEs() {
  if (BIKEIndex < 1 || !isModel(BIKEIndex)) return;
  const TotalCoins* coins = TotalCoins::staticInstance.get();
  const int cost = kBikes[static_cast<size_t>(BIKEIndex)].cost;
  if (!coins || coins->totalCoins < cost) return;
  buyPopUP::BIKECost = cost;
  if (Object* popUp = buyPopUp.get()) {
    popUp->setActive(true);
    // The pop-up is modal: the garage takes no taps under it and refreshes when it comes back.
    object().setActive(false);
  }
}

void BIKESelection::inspect(Inspector& in) { in.readOnly("hit", hit); }

}  // namespace nb
