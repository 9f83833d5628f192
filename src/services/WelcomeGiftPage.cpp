/*
 * Shows the welcome gift over the scene, pays it out on a claim and then lets the ad manager load
 * the first scene.
 */
#include "services/WelcomeGiftPage.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "services/AdManager.h"
#include "services/CallbacksController.h"
#include "services/PopUpEntrance.h"

namespace nb {

void WelcomeGiftPage::onCreated() {
  instance = this;
  object().setActive(false);
}

void WelcomeGiftPage::Open() {
  Log::error("----------- welcomegift open");
  object().setActive(true);
  popup::enter(PopUp.get());
}

void WelcomeGiftPage::claimBtnClick() {
  AdManager* m = AdManager::instance.get();
  CallbacksController* c = CallbacksController::instance.get();
  // Coins need both objects, but the page closes either way, so a missing one does not hold up the
  // start.
  if (m && c) c->AddCoins(m->WelcomeGiftReward, RewardDescType::WelcomeGift, RewardType::WelcomeGift);
  // Open does not make the button clickable again.
  if (Button* b = ClaimBtn.get()) b->interactable = false;
  Close();
}

void WelcomeGiftPage::Close() {
  object().setActive(false);
  if (AdManager* m = AdManager::instance.get()) m->LoadFirstScene();
}

}  // namespace nb
