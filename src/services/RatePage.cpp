/*
 * Runs the rating prompt. The ad manager opens it through a ServicePorts slot, a star click
 * decides which of two buttons appears, and either button stores the answer, raises
 * RateSuccessCallBack and closes the page.
 */
#include "services/RatePage.h"

#include "platform/device/application.h"
#include "platform/ui/text.h"
#include "race/PrefKeys.h"
#include "services/AdManager.h"
#include "services/PopUpEntrance.h"
#include "services/ServicePorts.h"

namespace nb {

namespace {
void show(const Handle<Object>& o, bool on) {
  if (Object* p = o.get()) p->setActive(on);
}
}  // namespace

void RatePage::onCreated() {
  instance = this;
  object().setActive(false);
  ServicePorts::OpenRatePage = [] {
    if (RatePage* p = instance.get()) p->Open();
  };
}

void RatePage::onDestroyed() {
  // Leaves the slot alone when another live page has become `instance`.
  if (instance.get() == this || !instance.valid()) ServicePorts::OpenRatePage = nullptr;
}

void RatePage::Open() {
  object().setActive(true);
  for (auto& star : FillStars) show(star, false);
  show(ThankYouBtn, false);
  show(RateBtn, false);
  if (AdManager* m = AdManager::instance.get())
    if (Text* d = Desc.get(); d && !m->RateDesc.empty()) d->text = m->RateDesc;
  popup::enter(PopUp.get());
}

void RatePage::StarClick(int StarCount) {
  // Both buttons are hidden first, so changing from 5 stars to 2 swaps the store button for the
  // thank-you button. A count outside 1 to 5 shows neither.
  show(RateBtn, false);
  show(ThankYouBtn, false);
  for (size_t i = 0; i < FillStars.size(); ++i)
    if (static_cast<int>(i) < StarCount) show(FillStars[i], true);
  if (StarCount == 4 || StarCount == 5) show(RateBtn, true);
  if (StarCount >= 1 && StarCount <= 3) show(ThankYouBtn, true);
}

void RatePage::RateClick() {
  PrefKeys::set(PrefKeys::IsRated, "true");
  Application::openURL(std::string(services::kStorePagePrefix) + services::kApplicationId);
  // The delayed grant runs as a routine on the ad manager, not on this page, which Close()
  // deactivates a few lines below.
  if (AdManager* m = AdManager::instance.get(); m && m->RateCoins > 0)
    m->startRoutine(m->AddCoinsWithDelay(2.0f, m->RateCoins, RewardDescType::Rating));
  if (!RateSuccessCallBack.empty()) RateSuccessCallBack.raise();
  Close();
}

void RatePage::ThankYouClick() {
  PrefKeys::set(PrefKeys::IsRated, "true");
  if (!RateSuccessCallBack.empty()) RateSuccessCallBack.raise();
  Close();
}

void RatePage::Close() { object().setActive(false); }

}  // namespace nb
