// The simulated ad clients: the three networks' clients over an AdSupply, each raising its events
// in the order its network does, and the scripted supply.
#include <algorithm>
#include <memory>
#include <vector>

#include "ad_clients.h"
#include "ad_supply.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace nb {

// Names used in logs and in the window's ad mark. A value outside the enum, such as a cast 0,
// falls past the switch to "unknown".
const char* adNetworkName(AdNetwork n) {
  switch (n) {
    case AdNetwork::Mediation: return "mediation";
    case AdNetwork::Direct: return "direct";
    case AdNetwork::Engine: return "engine";
  }
  return "unknown";
}

// ---------------------------------------------------------------- the cover

namespace {
// The depth counts ads that are up. The two saved values are written by the outermost begin() and
// read back by the end() that matches it.
struct Cover {
  int depth = 0;
  float timeScale = 1.0f;
  float volume = 1.0f;
};
Cover& cover() {
  static Cover c;
  return c;
}
}  // namespace

void AdCover::begin() {
  Cover& c = cover();
  // Only the outermost call saves and silences. With the volume at 0.8, the first ad saves 0.8 and
  // sets 0; if a second ad saved as well, it would store that 0 and the sound would never come
  // back.
  if (c.depth++ > 0) return;
  c.volume = AudioListener::volume;
  AudioListener::volume = 0.0f;
  if (World* w = World::currentOrNull()) {
    c.timeScale = w->clock.timeScale();
    w->clock.setTimeScale(0.0f);
  }
}

void AdCover::end() {
  Cover& c = cover();
  // An end() without a begin() is ignored, so the depth cannot go below 0. With two ads up, the
  // first end() takes the depth from 2 to 1 and restores nothing yet.
  if (c.depth <= 0) return;
  if (--c.depth > 0) return;
  AudioListener::volume = c.volume;
  if (World* w = World::currentOrNull()) w->clock.setTimeScale(c.timeScale);
}

int AdCover::depth() { return cover().depth; }

namespace {

// ---------------------------------------------------------------- the timeline

// Events waiting for their moment (a load's latency, or the next update for what a show starts).
struct Timeline {
  // `due` is an absolute real time, not a delay. `seq` is the order of asking, which decides
  // between items due at the same moment.
  struct Item {
    double due;
    uint64_t seq;
    std::function<void()> fn;
  };
  std::vector<Item> items, due;
  double now = 0.0;
  uint64_t seq = 0;

  // Even a delay of 0 does not call `fn` here: it waits for an update(), so the caller finishes
  // first. A 0.8 s load asked at 10.0 is due at 10.8 and runs in the first update at or after that
  // time.
  void after(double seconds, std::function<void()> fn) {
    items.push_back({clockNow() + seconds, ++seq, std::move(fn)});
  }
  // The world's real time when there is a world (an update may not have run yet this frame).
  double clockNow() {
    // The later of the two times wins, so the timeline's clock does not step backwards when the
    // world's clock reads lower than the last update.
    if (World* w = World::currentOrNull()) now = std::max(now, w->clock.realTime());
    return now;
  }
  void update(double realNow) {
    now = std::max(now, realNow);
    // Calls may add items: take the due ones out first, then call them in order.
    due.clear();
    for (auto it = items.begin(); it != items.end();) {
      if (it->due <= now) {
        due.push_back(std::move(*it));
        it = items.erase(it);
      } else {
        ++it;
      }
    }
    // std::sort does not keep the order of equal elements, so `seq` has to break ties; events due
    // together then run in the order they were asked for.
    std::sort(due.begin(), due.end(), [](const Item& a, const Item& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    // The calls run from a local list, so a callback that calls clear() does not destroy the
    // function it is running in. Items a callback adds go into `items` and wait for the next
    // update, even with a delay of 0.
    std::vector<Item> calling = std::move(due);
    due.clear();
    for (auto& i : calling) i.fn();
  }
  void clear() {
    items.clear();
    due.clear();
    // Since the clock is otherwise only raised, it has to go back to 0 here, or a new world whose
    // time starts lower would not be followed.
    now = 0.0;
  }
};

Timeline& timeline() {
  static Timeline t;
  return t;
}

// Puts an ad up under the cover; the cover comes off before `ended` runs.
void presentCovered(AdNetwork network, AdKind kind, AdSupply::EndedFn ended) {
  AdCover::begin();
  AdSupply::current().present(network, kind, [ended = std::move(ended)](AdEnding e) {
    // If the cover came off after `ended`, it would overwrite a time scale that a handler had just
    // set.
    AdCover::end();
    ended(e);
  });
}

// A load of `kind` answers after the network's latency with the supply's fill.
void answerLoad(AdNetwork network, AdKind kind, std::function<void(bool)> answer) {
  AdSupply& s = AdSupply::current();
  // The latency is read when the load is asked for, the fill only when it answers. A script that
  // changes the fill while a load is under way therefore changes that load's answer.
  timeline().after(s.latency(network), [network, kind, answer = std::move(answer)] {
    answer(AdSupply::current().fills(network, kind));
  });
}

// ---------------------------------------------------------------- the mediation network

class SimMediation final : public MediationAds {
 public:
  // The two units start differently. The first init for rewarded video starts loading by itself,
  // and later ones do nothing; init for interstitials only allows loadInterstitial() to work.
  void init(const std::string&, MediationAdUnit unit) override {
    if (unit == MediationAdUnit::RewardedVideo && !videoInited_) {
      videoInited_ = true;
      loadVideo();
    }
    if (unit == MediationAdUnit::Interstitial) interstitialInited_ = true;
  }
  void shouldTrackNetworkState(bool) override {}
  void loadInterstitial() override {
    // Ignored calls raise no event. A caller that asks again during a load hears the answer of the
    // first one, and one that asks when an ad is ready should check isInterstitialReady().
    if (!interstitialInited_ || loadingInterstitial_ || interstitialReady_) return;
    loadingInterstitial_ = true;
    answerLoad(AdNetwork::Mediation, AdKind::Interstitial, [this](bool filled) {
      loadingInterstitial_ = false;
      // The flags are settled before the event is raised, so a handler can show the ad, or ask for
      // another load after a failure, from inside the event.
      interstitialReady_ = filled;
      (filled ? interstitialReady : interstitialLoadFailed).raise();
    });
  }
  bool isInterstitialReady() const override { return interstitialReady_; }
  void showInterstitial() override {
    if (!interstitialReady_) {
      // The failure is raised by the next update instead of inside this call, so a caller sees it
      // arrive in the same way as any other answer.
      timeline().after(0.0, [this] { interstitialShowFailed.raise(); });
      return;
    }
    // Used up before the ad is on screen, so a second show during it fails. No new interstitial is
    // loaded afterwards; the game has to call loadInterstitial() again.
    interstitialReady_ = false;
    timeline().after(0.0, [this] {
      interstitialOpened.raise();
      interstitialShowSucceeded.raise();
    });
    presentCovered(AdNetwork::Mediation, AdKind::Interstitial, [this](AdEnding e) {
      (e == AdEnding::Failed ? interstitialShowFailed : interstitialClosed).raise();
    });
  }
  bool isRewardedVideoAvailable() const override { return videoAvailable_; }
  void showRewardedVideo() override {
    if (!videoAvailable_) {
      timeline().after(0.0, [this] { rewardedShowFailed.raise(); });
      return;
    }
    // This raises the availability change at once, inside the show call, before the cover goes up;
    // the opened and started events follow in an update.
    setAvailable(false);
    timeline().after(0.0, [this] {
      rewardedOpened.raise();
      rewardedStarted.raise();
    });
    presentCovered(AdNetwork::Mediation, AdKind::RewardedVideo, [this](AdEnding e) {
      if (e == AdEnding::Failed) {
        rewardedShowFailed.raise();
      } else {
        // The reward depends on Watched alone. A skipped video raises only the closed event, while
        // a watched one raises ended, rewarded and closed in that order.
        if (e == AdEnding::Watched) {
          rewardedEnded.raise();
          rewardedRewarded.raise();
        }
        rewardedClosed.raise();
      }
      // The next video is asked for after the events, whether the ad was shown or failed. The
      // answer comes through the timeline, so handlers of those events still see no video
      // available.
      loadVideo();
    });
  }
  void onApplicationPause(bool isPaused) override { Log::debugf("Mediation client paused: {}", isPaused); }

 private:
  void loadVideo() {
    if (loadingVideo_) return;
    loadingVideo_ = true;
    answerLoad(AdNetwork::Mediation, AdKind::RewardedVideo, [this](bool filled) {
      loadingVideo_ = false;
      setAvailable(filled);
      // No fill: the network tries again after a while, as a real one keeps looking.
      if (!filled) timeline().after(kRetrySeconds, [this] { loadVideo(); });
    });
  }
  void setAvailable(bool on) {
    // Only a real change raises the event: repeated loads without a fill leave the value false and
    // stay silent.
    if (videoAvailable_ == on) return;
    videoAvailable_ = on;
    rewardedAvailabilityChanged.raise(nullptr, AvailabilityChange{on});
  }
  // Counted from the failed answer, not from the request. With a latency of 0.8 s, a load asked at
  // 10.0 fails at about 10.8, is asked again at 40.8 and answers at 41.6.
  static constexpr double kRetrySeconds = 30.0;
  bool videoInited_ = false, interstitialInited_ = false;
  bool loadingInterstitial_ = false, interstitialReady_ = false;
  bool loadingVideo_ = false, videoAvailable_ = false;
};

// ---------------------------------------------------------------- the direct network

class SimDirectInterstitial final : public DirectInterstitialAd {
 public:
  // The game owns this object and may drop it while a load or a show is pending. The callbacks
  // hold a weak pointer to this flag and check it before they touch `this`.
  SimDirectInterstitial() : alive_(std::make_shared<bool>(true)) {}
  ~SimDirectInterstitial() override { *alive_ = false; }
  void load() override {
    if (loading_ || loaded_ || !*alive_) return;
    loading_ = true;
    std::weak_ptr<bool> alive = alive_;
    answerLoad(AdNetwork::Direct, AdKind::Interstitial, [this, alive](bool filled) {
      if (!isAlive(alive)) return;
      loading_ = false;
      loaded_ = filled;
      (filled ? loaded : failedToLoad).raise();
    });
  }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    if (!loaded_ || !*alive_) return;
    loaded_ = false;
    std::weak_ptr<bool> alive = alive_;
    timeline().after(0.0, [this, alive] {
      if (isAlive(alive)) opening.raise();
    });
    // The cover is taken off by presentCovered() before this check, so the game resumes even when
    // the ad object has gone in the meantime; only the closed event is dropped.
    presentCovered(AdNetwork::Direct, AdKind::Interstitial, [this, alive](AdEnding) {
      if (isAlive(alive)) closed.raise();
    });
  }
  // After this the object still exists but does nothing: load() and show() return at once, and
  // pending callbacks find the flag false.
  void destroy() override {
    *alive_ = false;
    loaded_ = false;
  }

 private:
  static bool isAlive(const std::weak_ptr<bool>& a) {
    // Two cases count as dead: the lock fails once the object is deleted, and the flag reads false
    // after destroy() on an object that is still held.
    auto p = a.lock();
    return p && *p;
  }
  std::shared_ptr<bool> alive_;
  bool loading_ = false, loaded_ = false;
};

// It needs no alive flag as the interstitial does: it is a member of SimDirect, which the registry
// keeps until reset(), and reset() clears the waiting callbacks first.
class SimDirectRewardVideo final : public DirectRewardVideoAd {
 public:
  void load(const std::string&) override {
    if (loading_ || loaded_) return;
    loading_ = true;
    answerLoad(AdNetwork::Direct, AdKind::RewardedVideo, [this](bool filled) {
      loading_ = false;
      loaded_ = filled;
      (filled ? loaded : failedToLoad).raise();
    });
  }
  bool isLoaded() const override { return loaded_; }
  void show() override {
    if (!loaded_) return;
    loaded_ = false;
    timeline().after(0.0, [this] {
      opening.raise();
      started.raise();
    });
    presentCovered(AdNetwork::Direct, AdKind::RewardedVideo, [this](AdEnding e) {
      // The reward comes before the closed event, so a handler of closed already knows whether it
      // was earned. The closed event follows every ending.
      if (e == AdEnding::Watched) rewarded.raise();
      closed.raise();
    });
  }

 private:
  bool loading_ = false, loaded_ = false;
};

class SimDirect final : public DirectAds {
 public:
  void init(const std::string&) override {}
  std::unique_ptr<DirectInterstitialAd> createInterstitial(const std::string&) override {
    return std::make_unique<SimDirectInterstitial>();
  }
  DirectRewardVideoAd& rewardVideo() override { return video_; }

 private:
  SimDirectRewardVideo video_;
};

// ---------------------------------------------------------------- the engine ad service

class SimEngine final : public EngineAds {
 public:
  bool isSupported() const override { return AdSupply::current().engineSupported(); }
  void initialize(const std::string&) override {
    if (inited_) return;
    inited_ = true;
    checkReady();
  }
  // An empty placement means the interstitial, whose load state is kept in ready_. A named
  // placement stands for the rewarded video and keeps no state: the supply is asked on each call.
  bool isReady(const std::string& placement) const override {
    if (!inited_) return false;
    return placement.empty() ? ready_ : AdSupply::current().fills(AdNetwork::Engine, AdKind::RewardedVideo);
  }
  void show(const std::string& placement, ResultCallback callback) override {
    const AdKind kind = placement.empty() ? AdKind::Interstitial : AdKind::RewardedVideo;
    const bool canShow = inited_ && (kind == AdKind::Interstitial ? ready_ : AdSupply::current().fills(AdNetwork::Engine, kind));
    if (!canShow) {
      timeline().after(0.0, [callback] { callback(EngineAdResult::Failed); });
      return;
    }
    if (kind == AdKind::Interstitial) ready_ = false;
    presentCovered(AdNetwork::Engine, kind, [this, kind, callback](AdEnding e) {
      // The next load is asked for before the callback runs, but its answer waits in the timeline,
      // so ready_ is still false inside the callback.
      if (kind == AdKind::Interstitial) checkReady();
      // The service has no separate result for a closed interstitial: Closed and Watched both come
      // out as Finished.
      callback(e == AdEnding::Failed ? EngineAdResult::Failed
               : e == AdEnding::Skipped ? EngineAdResult::Skipped
                                        : EngineAdResult::Finished);
    });
  }

 private:
  void checkReady() {
    answerLoad(AdNetwork::Engine, AdKind::Interstitial, [this](bool filled) { ready_ = filled; });
  }
  bool inited_ = false, ready_ = false;
};

// ---------------------------------------------------------------- the scripted supply

class ScriptedSupply final : public AdSupply {
 public:
  bool fills(AdNetwork n, AdKind k) override {
    const bool video = k == AdKind::RewardedVideo;
    switch (n) {
      case AdNetwork::Mediation: return video ? ScriptedAds::mediationVideo : ScriptedAds::mediationInterstitial;
      case AdNetwork::Direct: return video ? ScriptedAds::directVideo : ScriptedAds::directInterstitial;
      case AdNetwork::Engine: return video ? ScriptedAds::engineVideo : ScriptedAds::engineInterstitial;
    }
    return false;
  }
  // A negative latency from a script counts as 0, which still means an answer in an update and not
  // inside the load call.
  double latency(AdNetwork) override { return std::max(0.0, ScriptedAds::latencySeconds); }
  bool engineSupported() override { return ScriptedAds::engineSupported; }
  void present(AdNetwork n, AdKind k, EndedFn ended) override {
    const bool video = k == AdKind::RewardedVideo;
    (video ? ScriptedAds::videosShown : ScriptedAds::interstitialsShown) += 1;
    ScriptedAds::lastNetwork = static_cast<int>(n);
    // The ending is fixed when the ad goes up. Changing ScriptedAds.video while a video is showing
    // affects the next one only.
    const AdEnding e = video ? videoEnding() : interstitialEnding();
    if (World* w = World::currentOrNull()) now_ = std::max(now_, w->clock.realTime());
    // With the clock at 20.0 and showSeconds at 1.0, the ad is due at 21.0. The world's time is
    // taken in just above because the last update may be older than this call.
    shown_.push_back({now_ + std::max(0.0, ScriptedAds::showSeconds), e, std::move(ended)});
    ScriptedAds::showing = true;
    Log::debugf("Scripted {} {} up", adNetworkName(n), video ? "rewarded video" : "interstitial");
  }
  bool presenting() const override { return !shown_.empty(); }
  void update(double realNow) override {
    now_ = std::max(now_, realNow);
    // The search starts over after each ending, because the callback may put up another ad or
    // clear the list, and either would invalidate an iterator. The entry is moved out and erased
    // before its callback runs for the same reason.
    while (true) {
      auto it = std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.due <= now_; });
      if (it == shown_.end()) break;
      Shown s = std::move(*it);
      shown_.erase(it);
      ScriptedAds::showing = !shown_.empty();
      s.ended(s.ending);
    }
  }
  void clear() override {
    shown_.clear();
    now_ = 0.0;
  }

 private:
  static AdEnding videoEnding() {
    const std::string& v = ScriptedAds::video;
    if (v == "skipped") return AdEnding::Skipped;
    if (v == "failed") return AdEnding::Failed;
    // A misspelt word is logged and counts as watched, so a typo in a script does not stop the
    // run.
    if (v != "watched") Log::errorf("ScriptedAds.video '{}' is not watched, skipped or failed: watched", v);
    return AdEnding::Watched;
  }
  static AdEnding interstitialEnding() {
    const std::string& v = ScriptedAds::interstitial;
    if (v == "failed") return AdEnding::Failed;
    if (v != "closed") Log::errorf("ScriptedAds.interstitial '{}' is not closed or failed: closed", v);
    return AdEnding::Closed;
  }
  struct Shown {
    double due;
    AdEnding ending;
    EndedFn ended;
  };
  std::vector<Shown> shown_;
  double now_ = 0.0;
};

// ---------------------------------------------------------------- the registry

struct Registry {
  ScriptedSupply scripted;
  // This and the installed clients below are borrowed pointers: whoever installs one must keep it
  // alive until it is replaced. Null selects the scripted supply or the simulated client.
  AdSupply* supply = nullptr;
  std::unique_ptr<SimMediation> mediation = std::make_unique<SimMediation>();
  std::unique_ptr<SimDirect> direct = std::make_unique<SimDirect>();
  std::unique_ptr<SimEngine> engine = std::make_unique<SimEngine>();
  MediationAds* installedMediation = nullptr;
  DirectAds* installedDirect = nullptr;
  EngineAds* installedEngine = nullptr;
};

Registry& registry() {
  static Registry r;
  return r;
}

// Reset goes through AdClients::reset(). The state reads "injected" as soon as one client is
// installed, and the last function refuses any text, since a client pointer cannot be rebuilt from
// one.
const bool g_registered = [] {
  StateRegistry::add({"AdClients.installed", [] { AdClients::reset(); },
                      [] { return std::string(registry().installedMediation || registry().installedDirect ||
                                                      registry().installedEngine
                                                  ? "injected"
                                                  : "simulated"); },
                      [](std::string_view) { return false; }});
  return true;
}();

}  // namespace

AdSupply& AdSupply::current() {
  Registry& r = registry();
  return r.supply ? *r.supply : r.scripted;
}

// A supply that is replaced is cleared first, so it keeps no ads on screen. Installing the same
// one again leaves its ads up.
void AdSupply::install(AdSupply* supply) {
  Registry& r = registry();
  if (r.supply && r.supply != supply) r.supply->clear();
  r.supply = supply;
}

// A reference to a simulated client lasts until reset(), which builds new ones; fetch it again
// after that instead of storing it.
MediationAds& AdClients::mediation() {
  Registry& r = registry();
  return r.installedMediation ? *r.installedMediation : *r.mediation;
}
DirectAds& AdClients::direct() {
  Registry& r = registry();
  return r.installedDirect ? *r.installedDirect : *r.direct;
}
EngineAds& AdClients::engine() {
  Registry& r = registry();
  return r.installedEngine ? *r.installedEngine : *r.engine;
}
void AdClients::install(MediationAds* m) { registry().installedMediation = m; }
void AdClients::install(DirectAds* d) { registry().installedDirect = d; }
void AdClients::install(EngineAds* e) { registry().installedEngine = e; }

void AdClients::update(double realNow) {
  // The timeline goes first, so for an ad put up before this update the opening events are raised
  // before its ending, even if both are due now.
  timeline().update(realNow);
  AdSupply::current().update(realNow);
}

void AdClients::later(std::function<void()> fn) { timeline().after(0.0, std::move(fn)); }

// The order matters: waiting callbacks point into the simulated clients, so the timeline and the
// supplies are emptied before the clients are replaced. Dropped ads never call back, so the cover
// is unwound by hand to bring back sound and time scale. An installed supply is cleared but stays
// installed.
void AdClients::reset() {
  Registry& r = registry();
  timeline().clear();
  r.scripted.clear();
  if (r.supply) r.supply->clear();
  while (AdCover::depth() > 0) AdCover::end();
  r.mediation = std::make_unique<SimMediation>();
  r.direct = std::make_unique<SimDirect>();
  r.engine = std::make_unique<SimEngine>();
  r.installedMediation = nullptr;
  r.installedDirect = nullptr;
  r.installedEngine = nullptr;
}

}  // namespace nb
