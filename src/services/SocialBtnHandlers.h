#pragma once
// Components that give any button one social or game-service action. Each registers the action on
// the button of its own object when it starts; the button stays active after use, and every click
// repeats the action (with its reward, where the action has one: a scene gives a repeatable
// button no reward).
//
//   FBLikeHandler            the ad manager's FBLike(RewardCoins)
//   FBShareHandler           FacebookShare(RewardCoins): the share sheet
//   TwitterFollowHandler     TwitterFollow(RewardCoins)
//   YoutubeSubscribeHandler  YoutubeSubscribe(RewardCoins)
//   InstagramFollowHandler   InstagramFollow(RewardCoins)
//   ShowLBHandler            ShowLeaderBoards()
//   ShowAchHandler           ShowAchievements()
//
// The seven are one small family, so they share this header.
#include "platform/core/object.h"

namespace nb {

class AdManager;

// What the seven share: the click registered once, at start, on the object's own button.
class ButtonActionHandler : public Component {
 public:
  void onStart() override;
  // The click's action (the ad manager is there).
  virtual void act(AdManager& m) = 0;

 private:
  bool bound_ = false;
};

// The follow and share handlers, which pay RewardCoins.
class RewardHandler : public ButtonActionHandler {
 public:
  int RewardCoins = 0;
  void inspect(Inspector& in) override;
};

class FBLikeHandler : public RewardHandler {
 public:
  NB_COMPONENT(FBLikeHandler)
  void act(AdManager& m) override;
};

class FBShareHandler : public RewardHandler {
 public:
  NB_COMPONENT(FBShareHandler)
  void act(AdManager& m) override;
};

class TwitterFollowHandler : public RewardHandler {
 public:
  NB_COMPONENT(TwitterFollowHandler)
  void act(AdManager& m) override;
};

class YoutubeSubscribeHandler : public RewardHandler {
 public:
  NB_COMPONENT(YoutubeSubscribeHandler)
  void act(AdManager& m) override;
};

class InstagramFollowHandler : public RewardHandler {
 public:
  NB_COMPONENT(InstagramFollowHandler)
  void act(AdManager& m) override;
};

class ShowLBHandler : public ButtonActionHandler {
 public:
  NB_COMPONENT(ShowLBHandler)
  void act(AdManager& m) override;
};

class ShowAchHandler : public ButtonActionHandler {
 public:
  NB_COMPONENT(ShowAchHandler)
  void act(AdManager& m) override;
};

}  // namespace nb
