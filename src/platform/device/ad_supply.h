#pragma once
// Where the simulated ad clients (ad_clients.h) get their ads: whether a load fills, how long it
// takes, and how a shown ad ends. Two supplies exist:
//
// - ScriptedAds, the default: every answer is a class-wide field, so a test or a driver script
//   decides each outcome (`set ScriptedAds.video skipped`). A shown ad stays up for
//   ScriptedAds.showSeconds of real time, then ends as scripted.
// - The window's supply (ad_window.h): fill rates and latencies from the ad settings, ads drawn in
//   the window, ended by the player.
//
// While any ad is up the race under it stands still (time scale 0) and the game's sound is down
// (AdCover); both come back as they were before the ad's events are raised, so a page that
// answers the ad (the resume page) sets the time scale it needs.
#include <functional>
#include <string>

#include "platform/core/state.h"

namespace nb {

enum class AdNetwork : int { Mediation = 1, Direct = 2, Engine = 3 };
enum class AdKind : int { Interstitial, RewardedVideo };
// How a shown ad ended: a video watched to the end or skipped, an interstitial closed, or an ad
// that could not be shown after all.
enum class AdEnding : int { Watched, Skipped, Closed, Failed };

const char* adNetworkName(AdNetwork n);

class AdSupply {
 public:
  using EndedFn = std::function<void(AdEnding)>;
  virtual ~AdSupply() = default;
  // Whether a load of `kind` from `network` fills.
  virtual bool fills(AdNetwork network, AdKind kind) = 0;
  // Real seconds a load of `network` takes to answer.
  virtual double latency(AdNetwork network) = 0;
  // Whether the engine ad service counts as supported on this device.
  virtual bool engineSupported() = 0;
  // Puts an ad up; `ended` is called once, from update(), when it is over.
  virtual void present(AdNetwork network, AdKind kind, EndedFn ended) = 0;
  // True while an ad it put up is still on screen.
  virtual bool presenting() const = 0;
  virtual void update(double realNow) = 0;
  // Drops an ad on screen without calling back (a fresh process state).
  virtual void clear() = 0;

  // The supply in use: the installed one, else ScriptedAds.
  static AdSupply& current();
  static void install(AdSupply* supply);
};

// The race stands still and the sound is down while at least one ad is up.
class AdCover {
 public:
  static void begin();
  static void end();
  static int depth();
};

// The scripted supply's answers. Fills are per network and kind; `video` and `interstitial` say
// how the next shown ones end ("watched", "skipped" or "failed"; "closed" or "failed").
class ScriptedAds {
 public:
  NB_STATIC(ScriptedAds, bool, mediationInterstitial, true);
  NB_STATIC(ScriptedAds, bool, mediationVideo, true);
  NB_STATIC(ScriptedAds, bool, directInterstitial, true);
  NB_STATIC(ScriptedAds, bool, directVideo, true);
  NB_STATIC(ScriptedAds, bool, engineInterstitial, true);
  NB_STATIC(ScriptedAds, bool, engineVideo, true);
  NB_STATIC(ScriptedAds, bool, engineSupported, true);
  NB_STATIC(ScriptedAds, std::string, video, "watched");
  NB_STATIC(ScriptedAds, std::string, interstitial, "closed");
  NB_STATIC(ScriptedAds, double, showSeconds, 1.0);
  NB_STATIC(ScriptedAds, double, latencySeconds, 0.0);
  // What was shown, for tests and scripts to read back.
  NB_STATIC(ScriptedAds, int, interstitialsShown, 0);
  NB_STATIC(ScriptedAds, int, videosShown, 0);
  NB_STATIC(ScriptedAds, int, lastNetwork, 0);  // code of the network of the last ad put up
  NB_STATIC(ScriptedAds, bool, showing, false);
};

}  // namespace nb
