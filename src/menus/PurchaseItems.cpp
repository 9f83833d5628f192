#include "menus/PurchaseItems.h"

#include <string>
#include <utility>

#include "platform/core/inspector.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"
#include "race/PrefKeys.h"
#include "race/TotalCoins.h"
#include "riding/SoundController.h"

namespace nb {


void PurchaseItems::onStart() { showSaved(); }

void PurchaseItems::onEnabled() {
  opened_.mark(world());
  showSaved();  // also after the saved keys were deleted while the screen was away
}

void PurchaseItems::showSaved() {
  showNitrousCount(PrefKeys::get(PrefKeys::NitrousCount));
  showMagnetLevel(PrefKeys::get(PrefKeys::MagnetCount));
}

void PurchaseItems::showNitrousCount(int count) {
  if (TextMesh* t = NitrousCountTxt.get()) t->setText(std::to_string(count));
}

void PurchaseItems::showMagnetLevel(int level) {
  if (level < 0 || level > kMaxMagnet) return;  // a level no marker shows leaves them as they are
  for (int i = 0; i < kMaxMagnet; ++i)
    if (Object* m = MagnetPower[static_cast<size_t>(i)].get()) m->setActive(i < level);
}

void PurchaseItems::buyNitrous() {
  if (TotalCoins::balance() < NitrousCost) return;
  const int count = PrefKeys::get(PrefKeys::NitrousCount);
  if (count >= kMaxNitrous) return;
  PrefKeys::set(PrefKeys::NitrousCount, count + 1);
  showNitrousCount(count + 1);
  TotalCoins::deductFromBalance(NitrousCost);
}

void PurchaseItems::buyMagnet() {
  const int level = PrefKeys::get(PrefKeys::MagnetCount);
  if (TotalCoins::balance() < MagnetCost || level >= kMaxMagnet) return;
  PrefKeys::set(PrefKeys::MagnetCount, level + 1);
  TotalCoins::deductFromBalance(MagnetCost);
  showMagnetLevel(level + 1);
}

void PurchaseItems::onFrame() {
  // The release that opened this screen was the main menu's "Store".
  if (opened_.isNow(world())) return;
  // The ray from the screen's camera through the pointer; a hit names hitObjName, a miss leaves it.
  auto cast = [&] {
    std::string name;
    if (!screen3d::castRay(world(), Cam.get(), kNoDistanceLimit, name)) return false;
    hitObjName = std::move(name);
    return true;
  };
  if (Input::pointerWentUp()) {
    screen3d::showTexture(BuyNitrousRender, BuyNitrousTexture[0]);
    screen3d::showTexture(BuyMagnetRender, BuyMagnetTexture[0]);
    screen3d::showTexture(BackRender, BackTexture[0]);
    if (cast()) choose(hitObjName);
  }
  if (!object().activeInHierarchy()) return;  // "BackBtn" left the screen
  // On a desktop the back key leaves too, as it leaves the garage.
  if (screen3d::backKeyWentUp()) {
    back();
    return;
  }
  if (Input::pointerWentDown() && cast()) {
    if (hitObjName == "BuyNitrous") {
      SoundController::playClickIfThere();
      screen3d::showTexture(BuyNitrousRender, BuyNitrousTexture[1]);
    } else if (hitObjName == "BuyMagnet") {
      SoundController::playClickIfThere();
      screen3d::showTexture(BuyMagnetRender, BuyMagnetTexture[1]);
    } else if (hitObjName == "BackBtn") {
      screen3d::showTexture(BackRender, BackTexture[1]);
    }
  }
}

void PurchaseItems::choose(const std::string& name) {
  if (name == "BuyNitrous") {
    buyNitrous();
  } else if (name == "BackBtn") {
    back();
  } else if (name == "BuyMagnet") {
    buyMagnet();
  }
}

void PurchaseItems::KeyPress(Object& button) {
  // The pointer's press clicks only on the buy buttons.
  if (button.name != "BackBtn") SoundController::playClickIfThere();
  hitObjName = button.name;
  choose(hitObjName);
}

void PurchaseItems::back() {
  if (Object* m = mainmenu.get()) m->setActive(true);
  if (Object* s = Storemenu.get()) s->setActive(false);
}

void PurchaseItems::inspect(Inspector& in) {
  in.readOnly("hitObjName", hitObjName);
  in("NitrousCost", NitrousCost);
  in("MagnetCost", MagnetCost);
}

}  // namespace nb
