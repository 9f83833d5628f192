#pragma once
// The ad network facade: the three ad networks behind the operations the ad manager calls by
// network code (1 the mediation network, 2 the direct network, 3 the engine's ad service). Every
// "show" tries its own network first and falls back to the others, so a rotation slot rarely
// yields no ad; every rewarded video's outcome, whichever network played it, reaches
// AdManager::VideoWatchedSuccessfully once, when the video closes.
//
// Hooks:
//   onCreated  instance = this
//   onStart    the networks are set up, in order: the flags cleared, the direct network
//              initialised and its rewarded-video object's seven events subscribed, the mediation
//              network's fourteen events subscribed, the engine service initialised when
//              supported, the mediation client initialised for rewarded videos and then for
//              interstitials, its network-state tracking on
//   onEnabled/onDisabled  follows the window's focus (OnApplicationPause)
//   onFrame    the clients deliver the events that are due (they arrive on the main thread only)
//   onDestroyed the clients' events are left
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "platform/core/state.h"
#include "platform/device/ad_clients.h"
#include "platform/device/app_focus.h"

namespace nb {

class AdController : public Component {
 public:
  NB_COMPONENT(AdController)
  NB_STATIC(AdController, Handle<AdController>, instance);

  // --- editor fields (the ids come from the ad settings, AdSettings)
  std::unique_ptr<DirectInterstitialAd> DirectInterstitial;  // destroyed after it closes or fails
  DirectRewardVideoAd* DirectRewardVideo = nullptr;           // the shared object, set at start
  std::string DirectAdUnitID;  // also the id the direct network is initialised with
  std::string DirectRewardID;
  std::string EngineAdsGameID;
  std::string EnginePlacementId = "rewardedVideo";
  std::string MediationAppKey;

  // --- state
  bool IsEngineAdRequested = false;      // an engine interstitial is showing
  bool IsEngineVideoRequested = false;   // an engine rewarded video is showing
  bool IsRequestedDirectRewardVideo = false;  // a direct rewarded load is in flight or loaded
  bool IsRewardVideoRequested = false;   // some rewarded video is showing: more are refused
  bool IsVideoRewarded = false;          // the showing video has granted its reward
  bool IsEnableEngineInterstitial = false;
  bool IsEnableEngineReward = false;
  int RequestCount = 0;                  // reloads after a direct rewarded load failure (at most 1)

  // --- preparation
  void RequestDirectInterstitial();
  void RequestDirectRewardVideo();
  void LoadMediationInterstitial();

  // --- interstitials
  void ShowDirectInterstitial();
  void ShowMediationInterstitial();
  void ShowEngineInterstitial();
  void AdCallbackhandler(EngineAdResult result);

  // --- rewarded videos
  void ShowDirectRewardVideo();
  void ShowMediationRewardVideo();
  void ShowEngineRewardVideo();
  void VideoAdCallbackhandler(EngineAdResult result);

  // The application was paused or resumed (the window lost or got the focus).
  void OnApplicationPause(bool isPaused);

  void onCreated() override;
  void onEnabled() override;
  void onDisabled() override;
  void onStart() override;
  void onFrame() override;
  void onDestroyed() override;
  void inspect(Inspector& in) override;

 private:
  bool directInterstitialLoaded() const { return DirectInterstitial && DirectInterstitial->isLoaded(); }
  void subscribeDirectInterstitial();
  void unsubscribe();
  // Direct interstitial events.
  void OnDirectInterstitialLoaded();
  void OnDirectInterstitialFailedToLoad();
  void OnDirectInterstitialOpening();
  void OnDirectInterstitialClosed();
  void OnDirectInterstitialLeftApplication();
  // Direct rewarded-video events.
  void OnDirectVideoLoaded();
  void OnDirectVideoFailedToLoad();
  void OnDirectVideoOpening();
  void OnDirectVideoStarted();
  void OnDirectVideoRewarded();
  void OnDirectVideoClosed();
  void OnDirectVideoLeftApplication();
  // Mediation events.
  void OnMediationInterstitialReady();
  void OnMediationInterstitialLoadFailed();
  void OnMediationInterstitialOpened();
  void OnMediationInterstitialShowSucceeded();
  void OnMediationInterstitialShowFailed();
  void OnMediationInterstitialClicked();
  void OnMediationInterstitialClosed();
  void OnMediationVideoOpened();
  void OnMediationVideoClosed();
  void OnMediationVideoAvailabilityChanged(Object*, const AvailabilityChange& change);
  void OnMediationVideoStarted();
  void OnMediationVideoEnded();
  void OnMediationVideoRewarded();
  void OnMediationVideoShowFailed();
  void destroyDirectInterstitial();
  void focusChanged(Object*, const FocusChange& change);
  void showMediationVideoDirectly();

  MediationAds* mediation_ = nullptr;
  DirectAds* direct_ = nullptr;
  EngineAds* engine_ = nullptr;
};

}  // namespace nb
