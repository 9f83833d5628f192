#pragma once
// The follow panel: one button at a time for the four networks the maker is on (its social network
// page, video channel, short-message account and photo-sharing account), taken in that order across
// openings and launches ("ScocialBtnType") and skipping the ones the player already followed
// ("FacebookUsed", ...). A click follows (the ad manager opens the page, marks the network used and
// pays its coins 2 s later) and the next network's button takes its place at once. With all four
// followed the panel shows no button.
//
// Hooks:
//   onCreated  instance = this; the ad manager's ShowSocialBtns and HideSocialBtns come here
//   onEnabled  Open (the panel shows with its page)
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class AdManager;
class Text;

class SocialBtnsController : public Component {
 public:
  NB_COMPONENT(SocialBtnsController)
  NB_STATIC(SocialBtnsController, Handle<SocialBtnsController>, instance);
  // The networks, in the order of BtnType.
  enum Network : int { SocialPage = 0, VideoChannel = 1, ShortMessage = 2, PhotoSharing = 3 };
  static constexpr int kNetworks = 4;

  Handle<Object> FacebookBtn, YoutubeBtn, TwitterBtn, InstagramBtn;
  Handle<Text> FBCoinsTxt, YoutubeCoinsTxt, TwitterCoinsTxt, InstagramCoinsTxt;
  int FBRewardCoins = 0, YoutubeRewardCoins = 0, TwitterRewardCoins = 0, InstagramRewardCoins = 0;
  int BtnType = 0;                  // the network to try next
  bool IsFoundPossibility = false;  // the last pass showed a button

  void Open();
  void Close();
  // Shows the next network not yet followed, from "ScocialBtnType" on, and stores where the
  // cycle goes on from.
  void GetBtnDisplay();
  void FacebookBtnClick();
  void YoutubeBtnClick();
  void TwitterBtnClick();
  void InstagramBtnClick();

  void onCreated() override;
  void onEnabled() override;
  void onDestroyed() override;
  void inspect(Inspector& in) override;

 private:
  void hideAll();
  // The ad manager's follow action for a network (it opens the page, marks the network used and
  // pays later), then the next network's button.
  void follow(void (AdManager::*action)(int), int coins);
  bool opening_ = false;
};

}  // namespace nb
