/*
 * Runs the share prompt, opened through a ServicePorts slot. A click on share stores the flag,
 * calls the ad manager for the share sheet and the coins, then closes the page.
 */
#include "services/SharePage.h"

#include "platform/ui/text.h"
#include "race/PrefKeys.h"
#include "services/AdManager.h"
#include "services/PopUpEntrance.h"
#include "services/ServicePorts.h"

namespace nb {

void SharePage::onCreated() {
  instance = this;
  object().setActive(false);
  ServicePorts::OpenSharePage = [] {
    if (SharePage* p = instance.get()) p->Open();
  };
}

void SharePage::onDestroyed() {
  if (instance.get() == this || !instance.valid()) ServicePorts::OpenSharePage = nullptr;
}

void SharePage::Open() {
  object().setActive(true);
  if (AdManager* m = AdManager::instance.get())
    if (Text* d = Desc.get(); d && !m->ShareDesc.empty()) d->text = m->ShareDesc;
  popup::enter(PopUp.get());
  popup::growCloseButton(CloseBtn.get());
}

void SharePage::ShareClick() {
  PrefKeys::set(PrefKeys::IsFBShared, "true");
  if (AdManager* m = AdManager::instance.get()) {
    // The reward passed here is 0 because ShareCoins is granted separately by the routine below,
    // which runs on the ad manager since this page is about to be hidden.
    m->FacebookShare(0);
    if (m->ShareCoins > 0) m->startRoutine(m->AddCoinsWithDelay(2.0f, m->ShareCoins, RewardDescType::Sharing));
  }
  Close();
}

void SharePage::Close() { object().setActive(false); }

}  // namespace nb
