/*
 * Shows the page in two steps: Open starts a delayed routine on the ad manager, or with no manager
 * goes straight on, and showMenuAd then activates the page, fades the picture in and grows the
 * close button. The ServicePorts hook leads to Open on whichever page holds the instance.
 */
#include "services/MenuAdPage.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/device/application.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "services/AdManager.h"
#include "services/PopUpEntrance.h"
#include "services/ServicePorts.h"

namespace nb {

void MenuAdPage::onCreated() {
  instance = this;
  object().setActive(false);
  ServicePorts::OpenMenuAdPage = [] {
    if (MenuAdPage* p = instance.get()) p->Open();
  };
}

void MenuAdPage::onDestroyed() {
  // A page that has since taken over the instance keeps its hook.
  if (instance.get() == this || !instance.valid()) ServicePorts::OpenMenuAdPage = nullptr;
}

void MenuAdPage::Open() {
  AdManager* m = AdManager::instance.get();
  if (m)
    m->startRoutine(showAfter(this, m->menuAdDelay));
  else
    showMenuAd();
}

Routine MenuAdPage::showAfter(Handle<MenuAdPage> page, float seconds) {
  co_await WaitSeconds{seconds};
  // The page may be destroyed during the wait, so the handle is resolved only afterwards.
  if (MenuAdPage* p = page.get()) p->showMenuAd();
}

void MenuAdPage::showMenuAd() {
  object().setActive(true);
  TweenSystem* tweens = world().system<TweenSystem>();
  // Alpha drops to 0 only if a tween system is there to raise it again; otherwise the picture
  // would stay invisible.
  if (Image* img = MenuAdImg.get(); img && tweens) {
    // The fade runs on real time: the picture comes in even while the game clock stands still.
    img->color.a = 0.0f;
    TweenOptions opt;
    opt.time = kFadeSeconds;
    opt.clock = TweenClock::Real;
    opt.ease = Ease::Linear;
    tweens->fadeTo(img->object(), ColorRef::of(img->color, *img), 1.0f, opt);
  }
  popup::growCloseButton(CloseBtn.get(), kCloseGrowSeconds);
}

void MenuAdPage::MenuAdClick() {
  AdManager* m = AdManager::instance.get();
  const std::string link = m ? m->MenuAdLinkTo : std::string();
  Log::debugf("MenuAdLink={}", link);
  Application::openURL(link);
  Close();
}

void MenuAdPage::SetMenuAdTexture() {
  AdManager* m = AdManager::instance.get();
  if (Image* img = MenuAdImg.get(); img && m) img->sprite = m->menuAdImg;
}

void MenuAdPage::Close() { object().setActive(false); }

}  // namespace nb
