#include "services/WelcomeGiftPage.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "services/AdManager.h"
#include "services/CallbacksController.h"

namespace nb {

void WelcomeGiftPage::onCreated() {
  instance = this;
  object().setActive(false);
}

void WelcomeGiftPage::Open() {
  Log::error("----------- welcomegift open");
  object().setActive(true);
  if (Object* panel = PopUp.get()) {
    panel->setLocalPosition(Vec3(0.0f));
    if (TweenSystem* tweens = world().system<TweenSystem>()) {
      TweenOptions opt;
      opt.time = kEntranceSeconds;
      opt.ease = Ease::Spring;
      opt.space = TweenSpace::Local;
      tweens->moveFrom(*panel, Vec3(0.0f, kEntranceFromY, 0.0f), opt);
    }
  }
}

void WelcomeGiftPage::claimBtnClick() {
  AdManager* m = AdManager::instance.get();
  CallbacksController* c = CallbacksController::instance.get();
  if (m && c) c->AddCoins(m->WelcomeGiftReward, RewardDescType::WelcomeGift, RewardType::WelcomeGift);
  if (Button* b = ClaimBtn.get()) b->interactable = false;
  Close();
}

void WelcomeGiftPage::Close() {
  object().setActive(false);
  if (AdManager* m = AdManager::instance.get()) m->LoadFirstScene();
}

}  // namespace nb
