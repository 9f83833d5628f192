/*
 * Keeps a rate button in step with the stored answer: onStart reads it once, and while enabled the
 * button hears RatePage's event, so an answer given during play disables it at once.
 */
#include "services/RateBtnHandler.h"

#include "platform/ui/button.h"
#include "race/PrefKeys.h"
#include "services/AdManager.h"
#include "services/RatePage.h"

namespace nb {

void RateBtnHandler::onEnabled() { RatePage::RateSuccessCallBack.add<&RateBtnHandler::RateSuccessCheck>(this); }

void RateBtnHandler::onDisabled() { RatePage::RateSuccessCallBack.remove<&RateBtnHandler::RateSuccessCheck>(this); }

void RateBtnHandler::onStart() {
  Button* b = object().get<Button>();
  if (!b) return;
  if (PrefKeys::get(PrefKeys::IsRated) == "true") {
    b->interactable = false;
    return;
  }
  b->interactable = true;
  // Guards against adding a second click handler, which would open the prompt twice per click,
  // should onStart run again.
  if (!bound_) {
    b->onClick([] {
      if (AdManager* m = AdManager::instance.get()) m->ShowRatePopUp();
    });
    bound_ = true;
  }
}

void RateBtnHandler::RateSuccessCheck() {
  Button* b = object().get<Button>();
  if (!b) return;
  b->interactable = false;
  if (b->isSelected()) b->setSelected(false);
}

}  // namespace nb
