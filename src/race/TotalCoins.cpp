/*
 * Treats the preference store as the truth for the second balance: a change is written there
 * first, then UpdateCoins copies it into totalCoins and the text. The copy is refreshed every
 * frame, so a change made elsewhere in the store shows up without a call to this component.
 */
#include "race/TotalCoins.h"

#include <string>

#include "platform/core/math.h"
#include "platform/device/application.h"
#include "platform/input/input.h"
#include "platform/ui/text.h"
#include "race/PrefKeys.h"
#include "race/StoreManager.h"

namespace nb {

void TotalCoins::onCreated() {
  staticInstance = this;
  UpdateCoins();
}

void TotalCoins::UpdateCoins() {
  // A value typed into totalCoins through the inspector does not last, as this overwrites it.
  totalCoins = PrefKeys::get(PrefKeys::TotalCoins);
  if (coinsTxt) coinsTxt->setText(std::to_string(totalCoins));
}

void TotalCoins::AddCoins(int n) {
  PrefKeys::set(PrefKeys::TotalCoins, addClamped(PrefKeys::get(PrefKeys::TotalCoins), n));
  UpdateCoins();
}

void TotalCoins::deductCoins(int n) {
  // With 100 coins, deducting 300 stores -200; the clamp only stops at the end of the int range.
  PrefKeys::set(PrefKeys::TotalCoins, subClamped(PrefKeys::get(PrefKeys::TotalCoins), n));
  UpdateCoins();
}

int TotalCoins::getCoinCount() const { return PrefKeys::get(PrefKeys::TotalCoins); }

int TotalCoins::balance() { return PrefKeys::get(PrefKeys::TotalCoins); }

void TotalCoins::deductFromBalance(int n) {
  if (TotalCoins* t = staticInstance.get()) t->deductCoins(n);
  else PrefKeys::set(PrefKeys::TotalCoins, subClamped(PrefKeys::get(PrefKeys::TotalCoins), n));
}

void TotalCoins::ClearCoins() {
  PrefKeys::deleteAll();
  UpdateCoins();
}

void TotalCoins::onFrame() {
  // Developer keys (a phone has neither; a desktop only with --developer, as D also steers).
  if (Application::developerKeys) {
    if (Input::keyWentDown(Key::G)) AddCoins(1000);
    // The UpdateCoins call below shows the resulting 0 in the same frame.
    if (Input::keyWentDown(Key::D)) PrefKeys::deleteAll();
  }
  UpdateCoins();
}

void TotalCoins::inspect(Inspector& in) { in("totalCoins", totalCoins); }

}  // namespace nb
