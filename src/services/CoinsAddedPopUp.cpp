/*
 * Opens through a ServicePorts hook that onCreated installs, so callers such as AddCoins don't
 * depend on the class. Open fills the texts and starts the entrance; WatchVideoClick leads back
 * into AddCoins with a reward kind that doesn't reopen the pop-up.
 */
#include "services/CoinsAddedPopUp.h"

#include <fmt/format.h>

#include "platform/ui/text.h"
#include "services/AdManager.h"
#include "services/CallbacksController.h"
#include "services/PopUpEntrance.h"
#include "services/ServicePorts.h"

namespace nb {

// An empty title blanks the line, whereas null makes Open keep the text already there.
const char* CoinsAddedPopUp::titleFor(RewardDescType kind) {
  switch (kind) {
    case RewardDescType::WatchVideo: return "Thank you for Watching!";
    case RewardDescType::Sharing: return "Thank you for Sharing!";
    case RewardDescType::Rating: return "Thank you for Rating!";
    case RewardDescType::Notification:
    case RewardDescType::Other: return "";
    case RewardDescType::WelcomeGift: return nullptr;
  }
  return nullptr;
}

void CoinsAddedPopUp::onCreated() {
  instance = this;
  object().setActive(false);
  ServicePorts::OpenCoinsAddedPopUp = [](int coins, RewardDescType kind) {
    if (CoinsAddedPopUp* p = instance.get()) p->Open(coins, kind);
  };
}

void CoinsAddedPopUp::onDestroyed() {
  // If a newer pop-up already holds the instance, the hook serves that one and must stay.
  if (instance.get() == this || !instance.valid()) ServicePorts::OpenCoinsAddedPopUp = nullptr;
}

void CoinsAddedPopUp::Open(int Coins, RewardDescType rewardType) {
  object().setActive(true);
  if (Text* d = Desc.get())
    if (const char* title = titleFor(rewardType)) d->text = title;
  if (Text* r = RewardDesc.get()) r->text = fmt::format("Your reward {} Coins", Coins);
  popup::enter(PopUp.get());
  popup::growCloseButton(CloseBtn.get());
}

void CoinsAddedPopUp::Close() { object().setActive(false); }

void CoinsAddedPopUp::WatchVideoClick() {
  AdManager* m = AdManager::instance.get();
  if (!m) return;
  // The video ends later, perhaps after the pop-up is destroyed, so the callback keeps a handle
  // and looks the services up again.
  Handle<CoinsAddedPopUp> self(this);
  m->ShowRewardVideoWithCallback([self](bool watched) {
    if (!watched) return;  // the pop-up stays, nothing granted
    AdManager* manager = AdManager::instance.get();
    // With no ad manager the grant is of 0 coins.
    const int n = manager ? manager->RewardToWatchAnotherVideo : 0;
    if (CallbacksController* c = CallbacksController::instance.get())
      c->AddCoins(n, RewardDescType::WatchVideo, RewardType::WatchVideoAgain);
    if (manager) manager->ShowToast(fmt::format("{} coins added successfully", n));
    if (CoinsAddedPopUp* p = self.get()) p->Close();
    if (manager) manager->ShowToast(fmt::format("{} Coins added successfully", n));
  });
}

}  // namespace nb
