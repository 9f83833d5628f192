/*
 * Shows one of four follow buttons at a time on a panel that other code reaches through two
 * ServicePorts hooks, installed on creation and cleared on destruction. Opening fills in the coin
 * labels, then GetBtnDisplay walks from the stored position to the first network still unused,
 * shows its button and stores the position after it. A click passes the reward to the ad manager
 * and runs the same walk again.
 */
#include "services/SocialBtnsController.h"

#include <string>

#include "platform/core/inspector.h"
#include "platform/ui/text.h"
#include "race/PrefKeys.h"
#include "services/AdManager.h"
#include "services/ServicePorts.h"

namespace nb {

namespace {

const PrefKey<std::string_view>& usedKey(int network) {
  switch (network) {
    case SocialBtnsController::SocialPage: return PrefKeys::FacebookUsed;
    case SocialBtnsController::VideoChannel: return PrefKeys::YoutubeUsed;
    case SocialBtnsController::ShortMessage: return PrefKeys::TwitterUsed;
    default: return PrefKeys::InstagramUsed;
  }
}

// Only the exact text "false" counts as not yet followed; any other stored text makes the walk
// skip that network.
bool used(int network) { return PrefKeys::get(usedKey(network)) != "false"; }

void setText(const Handle<Text>& t, int coins) {
  if (Text* x = t.get()) x->text = std::to_string(coins);
}

}  // namespace

void SocialBtnsController::onCreated() {
  instance = this;
  ServicePorts::ShowSocialBtns = [] {
    if (SocialBtnsController* c = instance.get()) c->Open();
  };
  ServicePorts::HideSocialBtns = [] {
    if (SocialBtnsController* c = instance.get()) c->Close();
  };
}

void SocialBtnsController::onDestroyed() {
  // When instance already refers to another live panel, the hooks belong to that one, and clearing
  // them here would cut it off.
  if (instance.get() != this && instance.valid()) return;
  ServicePorts::ShowSocialBtns = nullptr;
  ServicePorts::HideSocialBtns = nullptr;
}

void SocialBtnsController::onEnabled() {
  if (!opening_) Open();
}

void SocialBtnsController::Open() {
  // Showing the panel enables it: that must not open it a second time.
  opening_ = true;
  object().setActive(true);
  opening_ = false;
  setText(FBCoinsTxt, FBRewardCoins);
  setText(YoutubeCoinsTxt, YoutubeRewardCoins);
  setText(TwitterCoinsTxt, TwitterRewardCoins);
  setText(InstagramCoinsTxt, InstagramRewardCoins);
  BtnType = PrefKeys::get(PrefKeys::ScocialBtnType);
  hideAll();
  GetBtnDisplay();
}

void SocialBtnsController::Close() { object().setActive(false); }

void SocialBtnsController::hideAll() {
  for (const Handle<Object>* b : {&FacebookBtn, &YoutubeBtn, &TwitterBtn, &InstagramBtn})
    if (Object* o = b->get()) o->setActive(false);
}

void SocialBtnsController::GetBtnDisplay() {
  const Handle<Object>* buttons[kNetworks] = {&FacebookBtn, &YoutubeBtn, &TwitterBtn, &InstagramBtn};
  hideAll();
  IsFoundPossibility = false;
  bool anyLeft = false;
  // Leaving before the walk keeps the stored position as it is when all four are used; the loop
  // below would rewrite it on each pass.
  for (int n = 0; n < kNetworks; ++n) anyLeft = anyLeft || !used(n);
  if (!anyLeft) return;
  // Read again here because a click reaches this method without going through Open.
  BtnType = PrefKeys::get(PrefKeys::ScocialBtnType);
  // One pass per network at most, plus one for a stored value outside the cycle.
  for (int pass = 0; pass <= kNetworks; ++pass) {
    if (BtnType >= 0 && BtnType < kNetworks && !used(BtnType)) {
      if (Object* o = buttons[BtnType]->get()) o->setActive(true);
      IsFoundPossibility = true;
      // BtnType stays on the network shown; only the stored value moves on. Stored 2 with network
      // 2 used and 3 free: the first pass moves to 3, the second shows it and stores 4, and the
      // next call turns 4 into 0.
      PrefKeys::set(PrefKeys::ScocialBtnType, BtnType + 1);
      return;
    }
    // On to the next network, round to the first after the last; any value outside the cycle (a
    // saved one can be anything) starts it again.
    BtnType = BtnType >= 0 && BtnType < kNetworks - 1 ? BtnType + 1 : 0;
    PrefKeys::set(PrefKeys::ScocialBtnType, BtnType);
  }
}

void SocialBtnsController::follow(void (AdManager::*action)(int), int coins) {
  // The stored position already lies past the clicked network, so the walk starts with the one
  // after it. The button is chosen anew even without an ad manager.
  if (AdManager* m = AdManager::instance.get()) (m->*action)(coins);
  GetBtnDisplay();
}

void SocialBtnsController::FacebookBtnClick() { follow(&AdManager::FBLike, FBRewardCoins); }
void SocialBtnsController::YoutubeBtnClick() { follow(&AdManager::YoutubeSubscribe, YoutubeRewardCoins); }
void SocialBtnsController::TwitterBtnClick() { follow(&AdManager::TwitterFollow, TwitterRewardCoins); }
void SocialBtnsController::InstagramBtnClick() { follow(&AdManager::InstagramFollow, InstagramRewardCoins); }

void SocialBtnsController::inspect(Inspector& in) {
  in("BtnType", BtnType);
  in("IsFoundPossibility", IsFoundPossibility);
}

}  // namespace nb
