#pragma once
// The three ad network clients the game's ad facade talks to: the mediation network, the direct
// network and the engine's ad service. Each is an interface with the operations and events the game
// uses; a phone build would wrap the networks' own packages behind them.
//
// On a desktop and in tests all three are simulated by one set of clients (ad_simulation.h) that
// ask an AdSupply whether an ad fills and how a shown ad ends: the scripted supply answers from
// class-wide fields a test or a driver script sets (ScriptedAds.*), the window's supply draws the
// ads inside the window and lets the player watch, skip or close them (ad_window.h).
//
// Every event is raised on the main thread, from AdClients::update(), which the ad facade calls
// once a frame: a load answers in a later frame, never inside the call that asked for it.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/event.h"

namespace nb {

// Which unit of the mediation network an initialisation is for.
enum class MediationAdUnit { RewardedVideo, Interstitial };
// How an engine ad service placement ended.
enum class EngineAdResult { Finished, Skipped, Failed };

struct AvailabilityChange {
  bool available = false;
};

// Code 1: the mediation network.
class MediationAds {
 public:
  virtual ~MediationAds() = default;
  virtual void init(const std::string& appKey, MediationAdUnit unit) = 0;
  virtual void shouldTrackNetworkState(bool on) = 0;
  virtual void loadInterstitial() = 0;
  virtual bool isInterstitialReady() const = 0;
  virtual void showInterstitial() = 0;
  virtual bool isRewardedVideoAvailable() const = 0;
  virtual void showRewardedVideo() = 0;
  virtual void onApplicationPause(bool isPaused) = 0;

  Event<> interstitialReady, interstitialLoadFailed, interstitialOpened, interstitialShowSucceeded,
      interstitialShowFailed, interstitialClicked, interstitialClosed;
  Event<> rewardedOpened, rewardedClosed;
  Event<AvailabilityChange> rewardedAvailabilityChanged;
  Event<> rewardedStarted, rewardedEnded, rewardedRewarded, rewardedShowFailed;
};

// Code 2: the direct network. One interstitial object per load, destroyed by its owner after it
// closed or failed; one shared rewarded-video object.
class DirectInterstitialAd {
 public:
  virtual ~DirectInterstitialAd() = default;
  // Loads with a default request.
  virtual void load() = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;
  // Drops the ad: no event of it is raised any more.
  virtual void destroy() = 0;

  Event<> loaded, failedToLoad, opening, closed, leftApplication;
};

class DirectRewardVideoAd {
 public:
  virtual ~DirectRewardVideoAd() = default;
  // Loads with a default request for the reward ad-unit id.
  virtual void load(const std::string& adUnitId) = 0;
  virtual bool isLoaded() const = 0;
  virtual void show() = 0;

  Event<> loaded, failedToLoad, opening, started, rewarded, closed, leftApplication;
};

class DirectAds {
 public:
  virtual ~DirectAds() = default;
  virtual void init(const std::string& appId) = 0;
  virtual std::unique_ptr<DirectInterstitialAd> createInterstitial(const std::string& adUnitId) = 0;
  virtual DirectRewardVideoAd& rewardVideo() = 0;
};

// Code 3: the engine's ad service.
class EngineAds {
 public:
  using ResultCallback = std::function<void(EngineAdResult)>;
  virtual ~EngineAds() = default;
  virtual bool isSupported() const = 0;
  virtual void initialize(const std::string& gameId) = 0;
  // An empty placement is the default (interstitial) placement.
  virtual bool isReady(const std::string& placement = {}) const = 0;
  virtual void show(const std::string& placement, ResultCallback callback) = 0;
};

// The clients in use. Until something is installed, the simulated clients over the current
// AdSupply (scripted unless the window installed its own). A fresh process state
// (StateRegistry::resetAll) drops installed clients and starts new simulated ones.
class AdClients {
 public:
  static MediationAds& mediation();
  static DirectAds& direct();
  static EngineAds& engine();
  // Installs clients (a phone build, a test's fakes); null puts the simulated one back.
  static void install(MediationAds* m);
  static void install(DirectAds* d);
  static void install(EngineAds* e);
  // Delivers the events that are due and lets a shown ad follow the player; once a frame.
  static void update(double realNow);
  // Runs `fn` at the next update (an ad object freed there, not inside its own event).
  static void later(std::function<void()> fn);
  // Drops the simulated clients (with their loads and ads in flight) and makes new ones.
  static void reset();
};

}  // namespace nb
