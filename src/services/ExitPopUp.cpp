/*
 * Polls the back key each frame and sends it to BackKey, which toggles the game's own prompt or
 * hands over to the web view; quit requests go there too unless a prompt already shows.
 * isNativeExtiOpened records whether the own prompt shows: OpenExitPopUp and hidePrompt change it
 * together with the prompt object, and quitAsked reads it to tell a first request from a second.
 */
#include "services/ExitPopUp.h"

#include "platform/core/inspector.h"
#include "platform/core/world.h"
#include "platform/device/application.h"
#include "platform/input/input.h"
#include "platform/tween/tween.h"
#include "platform/ui/page_keys.h"
#include "services/AdManager.h"
#include "services/PopUpEntrance.h"
#include "services/WebViewController.h"

namespace nb {

namespace {

bool backKeyWentDown() {
  for (Key k : {Key::Escape, Key::PadB})
    if (Input::keyWentDown(k) && !PageKeys::tookKey(k)) return true;
  return false;
}

}  // namespace

void ExitPopUp::onCreated() {
  instance = this;
  if (Object* o = ExitInNoNet.get()) o->setActive(false);
}

void ExitPopUp::onEnabled() { Application::quitAsked.add<&ExitPopUp::quitAsked>(this); }

void ExitPopUp::onDisabled() { Application::quitAsked.remove<&ExitPopUp::quitAsked>(this); }

void ExitPopUp::onFrame() {
  if (backKeyWentDown()) BackKey();
}

void ExitPopUp::BackKey() {
  WebViewController* web = WebViewController::instance.get();
  const bool nativeShowing = web && (web->showWebView || web->showExitView);
  if (AdManager::isWifi_OR_Data_Availble() || nativeShowing) {
    const AdManager* m = AdManager::instance.get();
    // An open prompt is hidden before the exit link is considered, so the back key undoes it even
    // if the connection came back meanwhile.
    if (isNativeExtiOpened)
      hidePrompt();
    else if (m && !m->ExitLink.empty() && web)
      web->BackPressedAction();
    else
      OpenExitPopUp();
    return;
  }
  if (isNativeExtiOpened)
    hidePrompt();
  else
    OpenExitPopUp();
}

void ExitPopUp::OpenExitPopUp() {
  if (Object* o = ExitInNoNet.get()) o->setActive(true);
  Object* panel = PopUp.get();
  // Tweens left from an earlier opening would otherwise fight the new entrance over the panel.
  if (TweenSystem* tweens = world().system<TweenSystem>(); tweens && panel) tweens->stopAll(*panel);
  popup::enter(panel);
  // YES grows from 0.4 to 0.9 s and NO from 0.5 to 1.0 s, both after the panel's 0.4 s drop.
  popup::growCloseButton(YesBtn.get(), kButtonSeconds, kYesDelay);
  popup::growCloseButton(NoBtn.get(), kButtonSeconds, kNoDelay);
  isNativeExtiOpened = true;
}

void ExitPopUp::hidePrompt() {
  if (Object* o = ExitInNoNet.get()) o->setActive(false);
  isNativeExtiOpened = false;
}

void ExitPopUp::YesClick() { Application::quit(0); }

void ExitPopUp::NoClick() { hidePrompt(); }

void ExitPopUp::quitAsked() {
  WebViewController* web = WebViewController::instance.get();
  if (isNativeExtiOpened || (web && web->showExitView)) {
    Application::quit(0);
    return;
  }
  // The more-games view makes way for the prompt.
  if (web && web->showWebView) web->BackPressedAction();
  BackKey();
}

void ExitPopUp::inspect(Inspector& in) { in("isNativeExtiOpened", isNativeExtiOpened); }

}  // namespace nb
