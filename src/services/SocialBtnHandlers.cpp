/*
 * Binds one ad manager action to a button's click. The base class registers the click and does the
 * checks, and each subclass's act() forwards to one ad manager method.
 */
#include "services/SocialBtnHandlers.h"

#include "platform/core/inspector.h"
#include "platform/ui/button.h"
#include "services/AdManager.h"

namespace nb {

void ButtonActionHandler::onStart() {
  Button* b = object().get<Button>();
  if (!b || bound_) return;
  bound_ = true;
  // Everything is checked at click time: the handle covers a destroyed handler, and a disabled
  // handler or an absent ad manager makes the click do nothing.
  b->onClick([h = Handle<ButtonActionHandler>(this)] {
    ButtonActionHandler* self = h.get();
    AdManager* m = AdManager::instance.get();
    if (self && m && self->isActiveAndEnabled()) self->act(*m);
  });
}

void RewardHandler::inspect(Inspector& in) { in("RewardCoins", RewardCoins); }

void FBLikeHandler::act(AdManager& m) { m.FBLike(RewardCoins); }
void FBShareHandler::act(AdManager& m) { m.FacebookShare(RewardCoins); }
void TwitterFollowHandler::act(AdManager& m) { m.TwitterFollow(RewardCoins); }
void YoutubeSubscribeHandler::act(AdManager& m) { m.YoutubeSubscribe(RewardCoins); }
void InstagramFollowHandler::act(AdManager& m) { m.InstagramFollow(RewardCoins); }
void ShowLBHandler::act(AdManager& m) { m.ShowLeaderBoards(); }
void ShowAchHandler::act(AdManager& m) { m.ShowAchievements(); }

}  // namespace nb
