/*
 * Puts three ad clients, direct, mediation and engine, behind one set of request and show calls.
 * onStart fetches the clients, attaches the handlers and then initialises them; onFrame keeps them
 * running. A show call tries its preferred source first and falls back to the others. For rewarded
 * videos, IsRewardVideoRequested blocks a second show while one is outstanding, and
 * IsVideoRewarded carries the reward event forward to the close event, where the outcome is
 * reported to AdManager. Engine ads report through a single result callback instead.
 */
#include "services/AdController.h"

#include "platform/core/inspector.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "services/AdManager.h"

namespace nb {

namespace {

// The single exit for a video's outcome; without an AdManager the result is dropped.
void watched(bool isRewarded) {
  if (AdManager* m = AdManager::instance.get()) m->VideoWatchedSuccessfully(isRewarded);
}

void toast(const char* msg) {
  if (AdManager* m = AdManager::instance.get())
    m->ShowToast(msg);
  else
    Log::debug(msg);
}

}  // namespace

// The most recently created controller becomes the shared instance.
void AdController::onCreated() { instance = this; }

void AdController::onEnabled() { ApplicationFocus::focusChanged.add<&AdController::focusChanged>(this); }

void AdController::onDisabled() { ApplicationFocus::focusChanged.remove<&AdController::focusChanged>(this); }

// Losing focus is treated as a pause, so the flag is inverted: focused = false arrives as isPaused
// = true.
void AdController::focusChanged(Object*, const FocusChange& change) { OnApplicationPause(!change.focused); }

void AdController::onStart() {
  IsRequestedDirectRewardVideo = false;
  IsRewardVideoRequested = false;
  mediation_ = &AdClients::mediation();
  direct_ = &AdClients::direct();
  engine_ = &AdClients::engine();

  // The client is given its ID before its rewarded video is fetched. That video is one long-lived
  // object reused for every load, unlike the interstitial, which is created anew for each request.
  direct_->init(DirectAdUnitID);
  DirectRewardVideo = &direct_->rewardVideo();
  DirectRewardVideo->loaded.add<&AdController::OnDirectVideoLoaded>(this);
  DirectRewardVideo->failedToLoad.add<&AdController::OnDirectVideoFailedToLoad>(this);
  DirectRewardVideo->opening.add<&AdController::OnDirectVideoOpening>(this);
  DirectRewardVideo->started.add<&AdController::OnDirectVideoStarted>(this);
  DirectRewardVideo->rewarded.add<&AdController::OnDirectVideoRewarded>(this);
  DirectRewardVideo->closed.add<&AdController::OnDirectVideoClosed>(this);
  DirectRewardVideo->leftApplication.add<&AdController::OnDirectVideoLeftApplication>(this);

  // The handlers are attached before the init calls below, so an event raised during
  // initialisation already finds them.
  MediationAds& m = *mediation_;
  m.interstitialReady.add<&AdController::OnMediationInterstitialReady>(this);
  m.interstitialLoadFailed.add<&AdController::OnMediationInterstitialLoadFailed>(this);
  m.interstitialOpened.add<&AdController::OnMediationInterstitialOpened>(this);
  m.interstitialShowSucceeded.add<&AdController::OnMediationInterstitialShowSucceeded>(this);
  m.interstitialShowFailed.add<&AdController::OnMediationInterstitialShowFailed>(this);
  m.interstitialClicked.add<&AdController::OnMediationInterstitialClicked>(this);
  m.interstitialClosed.add<&AdController::OnMediationInterstitialClosed>(this);
  m.rewardedOpened.add<&AdController::OnMediationVideoOpened>(this);
  m.rewardedClosed.add<&AdController::OnMediationVideoClosed>(this);
  m.rewardedAvailabilityChanged.add<&AdController::OnMediationVideoAvailabilityChanged>(this);
  m.rewardedStarted.add<&AdController::OnMediationVideoStarted>(this);
  m.rewardedEnded.add<&AdController::OnMediationVideoEnded>(this);
  m.rewardedRewarded.add<&AdController::OnMediationVideoRewarded>(this);
  m.rewardedShowFailed.add<&AdController::OnMediationVideoShowFailed>(this);

  // On a platform the engine ads do not support, only initialisation is skipped; engine_ stays
  // set, so later code cannot take a non-null pointer to mean that engine ads work.
  if (engine_->isSupported()) engine_->initialize(EngineAdsGameID);
  m.init(MediationAppKey, MediationAdUnit::RewardedVideo);
  m.init(MediationAppKey, MediationAdUnit::Interstitial);
  m.shouldTrackNetworkState(true);
}

void AdController::onFrame() { AdClients::update(world().clock.realTime()); }

void AdController::onDestroyed() { unsubscribe(); }

void AdController::unsubscribe() {
  // The handlers are keyed by this component; the events skip them once it is freed anyway, but
  // a client that outlives the facade should not keep dead entries.
  if (DirectRewardVideo) {
    DirectRewardVideo->loaded.remove<&AdController::OnDirectVideoLoaded>(this);
    DirectRewardVideo->failedToLoad.remove<&AdController::OnDirectVideoFailedToLoad>(this);
    DirectRewardVideo->opening.remove<&AdController::OnDirectVideoOpening>(this);
    DirectRewardVideo->started.remove<&AdController::OnDirectVideoStarted>(this);
    DirectRewardVideo->rewarded.remove<&AdController::OnDirectVideoRewarded>(this);
    DirectRewardVideo->closed.remove<&AdController::OnDirectVideoClosed>(this);
    DirectRewardVideo->leftApplication.remove<&AdController::OnDirectVideoLeftApplication>(this);
  }
  // Both client pointers are set in onStart, so a component destroyed before its start has nothing
  // to remove and skips these blocks.
  if (MediationAds* m = mediation_) {
    m->interstitialReady.remove<&AdController::OnMediationInterstitialReady>(this);
    m->interstitialLoadFailed.remove<&AdController::OnMediationInterstitialLoadFailed>(this);
    m->interstitialOpened.remove<&AdController::OnMediationInterstitialOpened>(this);
    m->interstitialShowSucceeded.remove<&AdController::OnMediationInterstitialShowSucceeded>(this);
    m->interstitialShowFailed.remove<&AdController::OnMediationInterstitialShowFailed>(this);
    m->interstitialClicked.remove<&AdController::OnMediationInterstitialClicked>(this);
    m->interstitialClosed.remove<&AdController::OnMediationInterstitialClosed>(this);
    m->rewardedOpened.remove<&AdController::OnMediationVideoOpened>(this);
    m->rewardedClosed.remove<&AdController::OnMediationVideoClosed>(this);
    m->rewardedAvailabilityChanged.remove<&AdController::OnMediationVideoAvailabilityChanged>(this);
    m->rewardedStarted.remove<&AdController::OnMediationVideoStarted>(this);
    m->rewardedEnded.remove<&AdController::OnMediationVideoEnded>(this);
    m->rewardedRewarded.remove<&AdController::OnMediationVideoRewarded>(this);
    m->rewardedShowFailed.remove<&AdController::OnMediationVideoShowFailed>(this);
  }
  // The interstitial's handlers are not removed one by one, because the ad object they hang on is
  // itself destroyed here.
  destroyDirectInterstitial();
}

void AdController::OnApplicationPause(bool isPaused) {
  // Focus events are heard from onEnabled on, which can be before onStart has fetched the
  // mediation client.
  if (mediation_) mediation_->onApplicationPause(isPaused);
}

// ------------------------------------------------------------------ preparation

void AdController::RequestDirectInterstitial() {
  if (!direct_) return;
  // Holds one direct interstitial at a time, whether it is loading, loaded or showing. A new
  // request is accepted only after a failed load or a close has released the old one.
  if (DirectInterstitial) {
    Log::debug("------- Direct interstitial already requested");
    return;
  }
  DirectInterstitial = direct_->createInterstitial(DirectAdUnitID);
  // Subscribing comes before load, so a result reported during the load call is not lost.
  subscribeDirectInterstitial();
  DirectInterstitial->load();
}

void AdController::subscribeDirectInterstitial() {
  DirectInterstitialAd& d = *DirectInterstitial;
  d.loaded.add<&AdController::OnDirectInterstitialLoaded>(this);
  d.failedToLoad.add<&AdController::OnDirectInterstitialFailedToLoad>(this);
  d.opening.add<&AdController::OnDirectInterstitialOpening>(this);
  d.closed.add<&AdController::OnDirectInterstitialClosed>(this);
  d.leftApplication.add<&AdController::OnDirectInterstitialLeftApplication>(this);
}

void AdController::destroyDirectInterstitial() {
  // Makes repeated calls harmless, for instance a close event followed by the component's own
  // destruction.
  if (!DirectInterstitial) return;
  DirectInterstitial->destroy();
  // An event handler may be what destroys it: free it only once that raise has ended.
  std::shared_ptr<DirectInterstitialAd> dying(DirectInterstitial.release());
  AdClients::later([dying] {});
}

void AdController::RequestDirectRewardVideo() {
  // The flag means a load is in flight or its video has not been used up yet, so repeated requests
  // cost nothing.
  if (!DirectRewardVideo || IsRequestedDirectRewardVideo) return;
  // Set before load: if the failure were reported from inside that call, its handler would clear
  // the flag, and setting it afterwards would block every later request.
  IsRequestedDirectRewardVideo = true;
  DirectRewardVideo->load(DirectRewardID);
}

void AdController::LoadMediationInterstitial() {
  // Skips the load when an interstitial is already waiting to be shown.
  if (mediation_ && !mediation_->isInterstitialReady()) mediation_->loadInterstitial();
}

// ------------------------------------------------------------------ interstitials

void AdController::ShowDirectInterstitial() {
  // The order is direct, mediation, engine. With nothing ready and the engine fallback switched
  // off, the call ends without showing anything.
  if (directInterstitialLoaded()) {
    DirectInterstitial->show();
  } else if (mediation_ && mediation_->isInterstitialReady()) {
    ShowMediationInterstitial();
  } else if (IsEnableEngineInterstitial) {
    ShowEngineInterstitial();
  }
}

void AdController::ShowMediationInterstitial() {
  // The same sources with mediation first. The two methods cannot bounce between each other,
  // because this one shows the direct ad itself instead of calling ShowDirectInterstitial.
  if (mediation_ && mediation_->isInterstitialReady()) {
    mediation_->showInterstitial();
  } else if (directInterstitialLoaded()) {
    DirectInterstitial->show();
  } else if (IsEnableEngineInterstitial) {
    ShowEngineInterstitial();
  } else {
    Log::debug("------- Interstital ads not ready to display");
  }
}

void AdController::ShowEngineInterstitial() {
  // A call made while an engine interstitial is still outstanding is ignored; AdCallbackhandler
  // lifts that block.
  if (IsEngineAdRequested || !engine_ || !engine_->isReady()) return;
  // The callback holds a handle instead of a raw pointer, because the result may arrive after this
  // component has been destroyed; get() then yields null and the result is ignored.
  Handle<AdController> self(this);
  engine_->show({}, [self](EngineAdResult r) {
    if (AdController* c = self.get()) c->AdCallbackhandler(r);
  });
  IsEngineAdRequested = true;
}

void AdController::AdCallbackhandler(EngineAdResult result) {
  IsEngineAdRequested = false;
  switch (result) {
    case EngineAdResult::Finished: Log::debug("------- Engine interstitial finished"); break;
    case EngineAdResult::Skipped: Log::debug("------- Engine interstitial skipped"); break;
    // A failure tries only the other two sources, never the engine again, so a failing engine
    // cannot cause an endless chain of attempts.
    case EngineAdResult::Failed:
      if (directInterstitialLoaded())
        DirectInterstitial->show();
      else if (mediation_ && mediation_->isInterstitialReady())
        ShowMediationInterstitial();
      else
        Log::debug("------- Engine interstitial failed; no other interstitial ready");
      break;
  }
}

// ------------------------------------------------------------------ rewarded videos

void AdController::ShowDirectRewardVideo() {
  // The guard covers all three sources: a video started through one of them also blocks the other
  // two.
  if (IsRewardVideoRequested) {
    Log::debug("------- A rewarded video is already showing");
    return;
  }
  if (DirectRewardVideo && DirectRewardVideo->isLoaded()) {
    // Marked before show, so that if the close event came from within the call, its clearing of
    // the flag would not be overwritten.
    IsRewardVideoRequested = true;
    DirectRewardVideo->show();
  } else if (mediation_ && mediation_->isRewardedVideoAvailable()) {
    IsRewardVideoRequested = true;
    mediation_->showRewardedVideo();
  } else if (IsEnableEngineReward) {
    // The flag is deliberately not set in this branch. ShowEngineRewardVideo tests it first and
    // would return without showing a video; it sets the flag itself.
    ShowEngineRewardVideo();
  } else {
    toast("--------- Video not ready to display");
  }
}

void AdController::ShowMediationRewardVideo() {
  if (IsRewardVideoRequested) {
    Log::debug("------- A rewarded video is already showing");
    return;
  }
  // Mirrors ShowDirectRewardVideo with mediation ahead of direct; the flag handling is the same in
  // each branch.
  if (mediation_ && mediation_->isRewardedVideoAvailable()) {
    IsRewardVideoRequested = true;
    mediation_->showRewardedVideo();
  } else if (DirectRewardVideo && DirectRewardVideo->isLoaded()) {
    IsRewardVideoRequested = true;
    DirectRewardVideo->show();
  } else if (IsEnableEngineReward) {
    ShowEngineRewardVideo();
  } else {
    toast("Video not ready to display");
  }
}

void AdController::ShowEngineRewardVideo() {
  if (IsRewardVideoRequested) {
    Log::debug("------- A rewarded video is already showing");
    return;
  }
  // Unlike the interstitial, readiness is not asked for beforehand; a video that cannot play comes
  // back as Failed and is dealt with in VideoAdCallbackhandler.
  if (IsEngineVideoRequested || !engine_) return;
  Handle<AdController> self(this);
  engine_->show(EnginePlacementId, [self](EngineAdResult r) {
    if (AdController* c = self.get()) c->VideoAdCallbackhandler(r);
  });
  IsEngineVideoRequested = true;
  IsRewardVideoRequested = true;
}

void AdController::VideoAdCallbackhandler(EngineAdResult result) {
  // Both flags are cleared before the result is handled, so code reached through watched() may
  // already ask for another video.
  IsEngineVideoRequested = false;
  IsRewardVideoRequested = false;
  switch (result) {
    case EngineAdResult::Finished: watched(true); break;
    case EngineAdResult::Skipped: watched(false); break;
    // Nothing is reported to AdManager for the failure itself. If a fallback video plays, its own
    // close event delivers the outcome.
    case EngineAdResult::Failed:
      // The fallback plays without marking a video as showing.
      if (mediation_ && mediation_->isRewardedVideoAvailable())
        mediation_->showRewardedVideo();
      else if (DirectRewardVideo && DirectRewardVideo->isLoaded())
        DirectRewardVideo->show();
      else
        toast("Video not ready to display");
      break;
  }
}

// ------------------------------------------------------------------ direct interstitial events

void AdController::OnDirectInterstitialLoaded() { Log::debug("------- Direct interstitial loaded"); }
void AdController::OnDirectInterstitialFailedToLoad() {
  Log::debug("------- Direct interstitial failed to load");
  // Releasing the failed ad is what allows the next RequestDirectInterstitial; no new load is
  // started from here.
  destroyDirectInterstitial();
}
void AdController::OnDirectInterstitialOpening() { Log::debug("------- Direct interstitial opening"); }
void AdController::OnDirectInterstitialClosed() {
  Log::debug("------- Direct interstitial closed");
  destroyDirectInterstitial();
}
void AdController::OnDirectInterstitialLeftApplication() { Log::debug("------- Direct interstitial left the game"); }

// ------------------------------------------------------------------ direct rewarded-video events

void AdController::OnDirectVideoLoaded() { Log::debug("------- Direct rewarded video loaded"); }

void AdController::OnDirectVideoFailedToLoad() {
  Log::debug("------- Direct rewarded video failed to load");
  // Must come before the retry, since RequestDirectRewardVideo returns at once while the flag is
  // set.
  IsRequestedDirectRewardVideo = false;
  // Allows one automatic retry. The first failure finds 0, requests again and sets 1; a second
  // failure only clears the in-flight flag. The count returns to 0 when a video is rewarded or
  // closed.
  if (RequestCount == 0) {
    RequestDirectRewardVideo();
    RequestCount = 1;
  }
}

// Forgets the reward of an earlier video, so one that is closed early is reported as not rewarded.
void AdController::OnDirectVideoOpening() { IsVideoRewarded = false; }
void AdController::OnDirectVideoStarted() { IsVideoRewarded = false; }

void AdController::OnDirectVideoRewarded() {
  // Only remembered here; AdManager hears of it from OnDirectVideoClosed, so a rewarded video is
  // not reported twice.
  IsVideoRewarded = true;
  RequestCount = 0;
  RequestDirectRewardVideo();  // nothing yet: the in-flight flag is still set
  IsRequestedDirectRewardVideo = false;
  IsRewardVideoRequested = false;
}

void AdController::OnDirectVideoClosed() {
  watched(IsVideoRewarded);
  RequestCount = 0;
  IsRequestedDirectRewardVideo = false;
  IsRewardVideoRequested = false;
  // Loads the next video as soon as this one is closed. It has to follow the clearing of the
  // in-flight flag, or the request would be ignored.
  RequestDirectRewardVideo();
}

void AdController::OnDirectVideoLeftApplication() { Log::debug("------- Direct rewarded video left the game"); }

// ------------------------------------------------------------------ mediation events

void AdController::OnMediationInterstitialReady() { Log::debug("------- Mediation interstitial ready"); }
void AdController::OnMediationInterstitialLoadFailed() { Log::debug("------- Mediation interstitial failed to load"); }
void AdController::OnMediationInterstitialOpened() { Log::debug("------- Mediation interstitial opened"); }
void AdController::OnMediationInterstitialShowSucceeded() { Log::debug("------- Mediation interstitial shown"); }
void AdController::OnMediationInterstitialShowFailed() { Log::debug("------- Mediation interstitial failed to show"); }
void AdController::OnMediationInterstitialClicked() { Log::debug("------- Mediation interstitial clicked"); }
void AdController::OnMediationInterstitialClosed() { Log::debug("------- Mediation interstitial closed"); }

void AdController::OnMediationVideoOpened() { IsVideoRewarded = false; }

void AdController::OnMediationVideoClosed() {
  // Lifted before the report, so another video can be started from within it. Unlike the direct
  // close handler, this one requests no new load.
  IsRewardVideoRequested = false;
  watched(IsVideoRewarded);
}

// Only logged: the show methods ask the client for availability at the moment they need it, so no
// copy is kept that could go stale.
void AdController::OnMediationVideoAvailabilityChanged(Object*, const AvailabilityChange& change) {
  Log::debugf("------- Mediation rewarded video available: {}", change.available);
}
void AdController::OnMediationVideoStarted() { Log::debug("------- Mediation rewarded video started"); }
void AdController::OnMediationVideoEnded() { Log::debug("------- Mediation rewarded video ended"); }

void AdController::OnMediationVideoRewarded() {
  // Kept until OnMediationVideoClosed passes it on; OnMediationVideoOpened resets it for the next
  // video.
  IsVideoRewarded = true;
  IsRewardVideoRequested = false;
}

void AdController::OnMediationVideoShowFailed() { Log::debug("------- Mediation rewarded video failed to show"); }

void AdController::inspect(Inspector& in) {
  in("DirectAdUnitID", DirectAdUnitID);
  in("DirectRewardID", DirectRewardID);
  in("EngineAdsGameID", EngineAdsGameID);
  in("EnginePlacementId", EnginePlacementId);
  // Read together, these flags tell what is outstanding: an engine video sets both
  // IsEngineVideoRequested and IsRewardVideoRequested, while a direct or mediation video sets only
  // the latter.
  in("IsEngineAdRequested", IsEngineAdRequested);
  in("IsEngineVideoRequested", IsEngineVideoRequested);
  in("IsRequestedDirectRewardVideo", IsRequestedDirectRewardVideo);
  in("IsRewardVideoRequested", IsRewardVideoRequested);
  in("IsVideoRewarded", IsVideoRewarded);
  in("IsEnableEngineInterstitial", IsEnableEngineInterstitial);
  in("IsEnableEngineReward", IsEnableEngineReward);
  in("RequestCount", RequestCount);
}

}  // namespace nb
