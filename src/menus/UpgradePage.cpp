/*
 * Shows the garage's bikes one at a time and makes the buy/play button either a purchase or a
 * choice. Index is the bike being looked at and SelecetedBikeNo the one chosen; browsing moves
 * only Index, and Open starts it again from the choice. Ownership is read from the saved keys at
 * each check, so a purchase only has to store the key and redraw. Open must come before browsing,
 * because it records the resting pose that BikeTween returns to.
 */
#include "menus/UpgradePage.h"

#include <algorithm>
#include <string>

#include "menus/LevelselectionPage.h"
#include "menus/UIManager.h"
#include "missions/AdSeam.h"
#include "platform/core/inspector.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "race/PrefKeys.h"
#include "race/StoreManager.h"
#include "race/UpdateMyCoins.h"

namespace nb {

namespace {
void show(const Handle<Text>& t, std::string_view prefix, int value) {
  if (Text* text = t.get()) {
    std::string s(prefix);
    s += std::to_string(value);
    text->setText(s);
  }
}
}  // namespace

std::array<std::string_view, 15> UpgradePage::startStates() {
  std::array<std::string_view, 15> s;
  s.fill(PrefKeys::kBikeLocked);
  s[0] = PrefKeys::kBikeOwned;
  return s;
}

// The shortest list sets the count, so an index below it is valid in all three. With 12 materials
// the ten entries of speedBike still cap it at 10; with no materials it is 0, and Open then falls
// back to Index 0.
int UpgradePage::bikeCount() const {
  // One entry per bike material; never past the key list or the stat tables.
  return static_cast<int>(std::min({AllBikeMat.size(), StoreManager::BikeUnlock.size(), speedBike.size()}));
}

bool UpgradePage::owned() const {
  return Prefs::getString(StoreManager::BikeUnlock[static_cast<size_t>(Index)]) == PrefKeys::kBikeOwned;
}

void UpgradePage::showSkins() {
  const auto i = static_cast<size_t>(Index);
  if (Bike && i < AllBikeMat.size()) Bike->setMaterial(AllBikeMat[i]);
  if (Biker && i < AllBikerMat.size()) Biker->setMaterial(AllBikerMat[i]);
}

void UpgradePage::Open() {
  object().setActive(true);
  if (Object* set = UpgradeSet.get()) set->setActive(true);
  instance = this;
  // The chosen bike, kept inside the bikes the page holds.
  Index = std::clamp(SelecetedBikeNo, 0, std::max(bikeCount() - 1, 0));
  showSkins();
  if (Object* bike = MainBike.get()) {
    BikePosi = bike->localPosition();
    BikeRot = bike->localRotation();
  }
  for (int i = 0; i < bikeCount(); ++i) {
    const std::string_view key = StoreManager::BikeUnlock[static_cast<size_t>(i)];
    // Only a missing key is written, so a bike bought earlier keeps its owned state at later
    // openings.
    if (!Prefs::hasKey(key)) Prefs::setString(key, UpgradeLocks[static_cast<size_t>(i)]);
  }
  AssignLocks();
  AdSeam::RunActions(AdSeam::PageType::Upgrade, LevelselectionPage::CurrentLevel, 0);
}

void UpgradePage::Close() {
  if (Object* set = UpgradeSet.get()) set->setActive(false);
  object().setActive(false);
}

void UpgradePage::AssignLocks() {
  Text* label = PlayText.get();
  Object* panel = label ? label->object().parent() : nullptr;
  if (owned()) {
    if (label) label->setText(kPlayLabel);
    if (panel) panel->setActive(false);
  } else {
    if (panel) panel->setActive(true);
    show(PlayText, kPricePrefix, StoreManager::BikeCost[static_cast<size_t>(Index)]);
  }
}

void UpgradePage::BikeDetails() {
  const auto i = static_cast<size_t>(Index);
  show(BikeName, kNamePrefix, Index + 1);
  show(BikeSpeed, "SPEED ", speedBike[i]);
  show(BikeAcc, "ACCELERATION ", AccBike[i]);
  show(BikeSuspension, "SUSPENSION ", SuspensionBike[i]);
}

void UpgradePage::Next() {
  // At the last bike, index 9 of ten, Index stays put, but the lines below still run and the
  // turn-in plays again for the same bike.
  if (Index < bikeCount() - 1) ++Index;
  showSkins();
  AssignLocks();
  BikeDetails();
  BikeTween();
}

void UpgradePage::Prev() {
  if (Index > 0) --Index;
  showSkins();
  AssignLocks();
  BikeDetails();
  BikeTween();
}

void UpgradePage::BikeTween() {
  Object* bike = MainBike.get();
  if (!bike) return;
  // A quick second press can arrive while the last tween is still moving the bike. Its pose is
  // reset first so that the new tweens end at the resting pose and not at a halfway one.
  bike->setLocalPosition(BikePosi);
  bike->setLocalRotation(BikeRot);
  const Vec3 angles = bike->localEulerAngles();
  TweenOptions turn;
  turn.time = kTurnInTime;
  turn.ease = Ease::Linear;
  turn.space = TweenSpace::Local;
  turn.axes = axis::Y;
  tweens().rotateFrom(*bike, Vec3(angles.x, kTurnInDegrees + bike->localRotation().x, angles.z), turn);
  TweenOptions rise;
  rise.axes = axis::Y;
  tweens().moveFrom(*bike, Vec3(0.0f, kRiseFromY, 0.0f), rise);
}

void UpgradePage::ShowLevelSelection() {
  // Buying and choosing take two presses: the first returns after BuyBike, and the next one finds
  // the bike owned and goes on.
  if (!owned()) {
    BuyBike();
    return;
  }
  SelecetedBikeNo = Index;
  if (UIManager* m = UIManager::Obj.get()) m->ShowLevelSelectionPage();
}

void UpgradePage::BuyBike() {
  const auto i = static_cast<size_t>(Index);
  // The deduction is also the test, so it has to come before the key is stored; a refusal leaves
  // the bike locked.
  if (!StoreManager::CHECK_AND_DEDUCTCOINS(StoreManager::BikeCost[i])) return;
  Prefs::setString(StoreManager::BikeUnlock[i], PrefKeys::kBikeOwned);
  AssignLocks();
  if (UpdateMyCoins* coins = UpdateMyCoins::Obj.get()) coins->UpdateCoins();
}

void UpgradePage::inspect(Inspector& in) {
  in.readOnly("Index", Index);
  in.readOnly("BikePosi", BikePosi);
}

}  // namespace nb
