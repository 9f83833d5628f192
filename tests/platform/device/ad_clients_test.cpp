// The simulated ad clients and the window's ads: each network's events in its own order, loads
// answering after their latency with the supply's fill, the window's cards and clip ended by the
// player (buttons and Escape, which the page beneath does not see), and the ad settings file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/state.h"
#include "platform/core/world.h"
#include "platform/device/ad_clients.h"
#include "platform/device/ad_settings.h"
#include "platform/device/ad_supply.h"
#include "platform/device/ad_window.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace nb {
namespace {

namespace fs = std::filesystem;

// Steps a World by hand in frames of 1/60 s and hands its real time to the ad clients, so tests
// wait out latencies and clips by counting frames. Handlers append a name to one shared events
// list, which is then compared with the exact sequence expected. The first tests script the
// outcome of an ad, the WindowAds ones install a supply that builds its ads as objects in the
// world, and the last ones need only the settings and the log. Clients, supply and settings are
// global, so the fixture puts them back around each test.
struct AdClientsTest : ::testing::Test {
  World world;
  InputSystem input;
  std::vector<std::string> events;
  AdClientsTest() {
    // Tests change ScriptedAds values such as latencySeconds without restoring them, so the
    // fixture leans on this reset, before and after each test.
    StateRegistry::resetAll();
    Log::setEcho(false);
    Input::reset();
    world.addSystem(&input);
  }
  ~AdClientsTest() override {
    // A derived fixture installs a supply that is its own member, so the global pointer must not
    // outlast the test.
    AdSupply::install(nullptr);
    // Members die in reverse order, input before world, so the world has to let go of its address
    // here.
    world.removeSystem(&input);
    world.clear();
    StateRegistry::resetAll();
    AdSettings::current() = AdSettings{};
  }
  void frames(int n) {
    // The clients are updated after the frame has moved the clock on. They get real time because a
    // clip sets the time scale to 0 and its waits must still run out.
    for (int i = 0; i < n; ++i) {
      world.frame(1.0f / 60.0f);
      AdClients::update(world.clock.realTime());
    }
  }
  // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole number does
  // not lose one: 0.9 s gives 54 frames.
  void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }
  auto record(const char* name) {
    // The generic second parameter lets one recorder fit events with different argument types.
    // Only the pointer to the name is kept, so pass a literal.
    return [this, name](Object*, const auto&) { events.push_back(name); };
  }
  // Handlers are added, not replaced. A test that calls this in a loop resets the clients first,
  // or each event would be recorded twice.
  void listenMediation() {
    MediationAds& m = AdClients::mediation();
    m.rewardedOpened.add(record("opened"));
    m.rewardedStarted.add(record("started"));
    m.rewardedEnded.add(record("ended"));
    m.rewardedRewarded.add(record("rewarded"));
    m.rewardedClosed.add(record("closed"));
    m.rewardedShowFailed.add(record("showFailed"));
  }
  void listenDirect() {
    DirectRewardVideoAd& d = AdClients::direct().rewardVideo();
    d.loaded.add(record("loaded"));
    d.failedToLoad.add(record("failedToLoad"));
    d.opening.add(record("opening"));
    d.started.add(record("started"));
    d.rewarded.add(record("rewarded"));
    d.closed.add(record("closed"));
  }
};

// The same three endings are told in three ways: mediation raises "ended" before "rewarded", the
// direct client has no "ended" at all, and the engine client gives a single result to a callback.
TEST_F(AdClientsTest, EachNetworkRaisesItsRewardedEventsInItsOwnOrder) {
  struct Case {
    const char* ending;
    std::vector<std::string> mediation, direct;
    std::vector<EngineAdResult> engine;
  };
  const Case cases[] = {
      {"watched", {"opened", "started", "ended", "rewarded", "closed"}, {"opening", "started", "rewarded", "closed"},
       {EngineAdResult::Finished}},
      {"skipped", {"opened", "started", "closed"}, {"opening", "started", "closed"}, {EngineAdResult::Skipped}},
      // A clip that breaks off after it opened: the mediation client says so, the direct one closes.
      {"failed", {"opened", "started", "showFailed"}, {"opening", "started", "closed"}, {EngineAdResult::Failed}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    AdClients::reset();
    events.clear();
    ScriptedAds::video = c.ending;
    AdClients::mediation().init("key", MediationAdUnit::RewardedVideo);
    AdClients::engine().initialize("game");
    AdClients::direct().rewardVideo().load("unit");
    listenMediation();
    frames(1);
    ASSERT_TRUE(AdClients::mediation().isRewardedVideoAvailable());
    AdClients::mediation().showRewardedVideo();
    // The extra 0.1 s is six frames of margin, so the closing events are in before the comparison.
    seconds(ScriptedAds::showSeconds + 0.1);
    EXPECT_EQ(events, c.mediation);

    events.clear();
    // The direct clip was loaded during the frame above, before anyone listened, so "loaded" is
    // not in the expected lists.
    listenDirect();
    ASSERT_TRUE(AdClients::direct().rewardVideo().isLoaded());
    AdClients::direct().rewardVideo().show();
    seconds(ScriptedAds::showSeconds + 0.1);
    EXPECT_EQ(events, c.direct);

    std::vector<EngineAdResult> results;
    AdClients::engine().show("rewardedVideo", [&](EngineAdResult r) { results.push_back(r); });
    seconds(ScriptedAds::showSeconds + 0.1);
    // Comparing the whole vector also proves that the callback ran exactly once.
    EXPECT_EQ(results, c.engine);
  }
}

TEST_F(AdClientsTest, ALoadAnswersAfterTheLatencyWithTheSuppliesFill) {
  // Set once before the loop: the value has to survive AdClients::reset, which each pass calls.
  ScriptedAds::latencySeconds = 1.0;
  for (bool fill : {true, false}) {
    SCOPED_TRACE(fill);
    AdClients::reset();
    events.clear();
    ScriptedAds::directVideo = fill;
    listenDirect();
    AdClients::direct().rewardVideo().load("unit");
    AdClients::direct().rewardVideo().load("unit");  // a repeat while in flight does nothing
    // 54 frames stay short of the 1 s latency; the 12 that follow bring the total to 66, or 1.1 s.
    // The single event then shows that the second load was not queued behind the first.
    seconds(0.9);
    EXPECT_TRUE(events.empty());
    seconds(0.2);
    EXPECT_EQ(events, std::vector<std::string>{fill ? "loaded" : "failedToLoad"});
    EXPECT_EQ(AdClients::direct().rewardVideo().isLoaded(), fill);
  }
}

TEST_F(AdClientsTest, ADestroyedDirectInterstitialRaisesNothingMore) {
  auto ad = AdClients::direct().createInterstitial("unit");
  ad->loaded.add(record("loaded"));
  ad->load();
  // Destroyed before any frame has run, so the load is still unanswered. The object itself stays
  // usable, as isLoaded is asked afterwards.
  ad->destroy();
  frames(2);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(ad->isLoaded());
}

// Puts the settings and the supply in place before the clients are reset and started, and adds the
// listeners only after that reset. With no latency and full fill, one frame is enough for both the
// rewarded clip and the interstitial to be ready.
struct WindowAdsTest : AdClientsTest {
  WindowAds ads;
  WindowAdsTest() {
    AdSettings s;
    s.mediation = s.direct = s.engine = AdNetworkSettings{0.0, 1.0, 1.0};
    s.closeButtonSeconds = 2.0;
    s.videoSeconds = 4.0;
    AdSettings::current() = s;
    AdSupply::install(&ads);
    AdClients::reset();
    AdClients::mediation().init("key", MediationAdUnit::RewardedVideo);
    AdClients::mediation().init("key", MediationAdUnit::Interstitial);
    AdClients::mediation().loadInterstitial();
    listenMediation();
    AdClients::mediation().interstitialClosed.add(record("interstitialClosed"));
    frames(1);
  }
  Button* button(const char* name) {
    // Null when the object is missing or has no Button, which the interstitial test uses to show
    // that the close button is not there yet.
    Object* o = world.find(name);
    return o ? o->get<Button>() : nullptr;
  }
  void escape() {
    // Press and release each get a frame of their own, so neither edge is lost.
    Input::feedKey(Key::Escape, true);
    frames(1);
    Input::feedKey(Key::Escape, false);
    frames(1);
  }
};

TEST_F(WindowAdsTest, TheClipCountsDownAndEndsAsWatchedOrSkipped) {
  enum class End { Watch, SkipButton, Escape };
  for (End end : {End::Watch, End::SkipButton, End::Escape}) {
    SCOPED_TRACE(static_cast<int>(end));
    events.clear();
    // Later passes need another clip after the last one closed; a frame brings it without a new
    // init or load call.
    frames(1);
    ASSERT_TRUE(AdClients::mediation().isRewardedVideoAvailable());
    AdClients::mediation().showRewardedVideo();
    frames(2);
    ASSERT_NE(world.find("RewardedAd"), nullptr);
    EXPECT_EQ(world.clock.timeScale(), 0.0f) << "the game stands still under the clip";
    // The countdown rounds up: two frames into the 4 s clip about 3.97 s are left, shown as 4.
    // After 1.5 s more about 2.47 s are left, shown as 3.
    EXPECT_EQ(world.find("Countdown")->get<Text>()->text, "REWARD IN 4");
    seconds(1.5);
    EXPECT_EQ(world.find("Countdown")->get<Text>()->text, "REWARD IN 3");
    if (end == End::SkipButton) button("SkipAd")->click();
    if (end == End::Escape) escape();
    // About 1.53 s have passed, so 2.6 s more reach 4.13 s, just beyond the clip's end.
    if (end == End::Watch) seconds(2.6);
    frames(2);
    EXPECT_EQ(world.find("RewardedAd"), nullptr);
    EXPECT_EQ(world.clock.timeScale(), 1.0f);
    const std::vector<std::string> watched{"opened", "started", "ended", "rewarded", "closed"};
    const std::vector<std::string> skipped{"opened", "started", "closed"};
    EXPECT_EQ(events, end == End::Watch ? watched : skipped);
  }
}

TEST_F(WindowAdsTest, AnInterstitialsCloseButtonAppearsAfterItsWaitAndEscapeClosesItAtAnyTime) {
  ASSERT_TRUE(AdClients::mediation().isInterstitialReady());
  AdClients::mediation().showInterstitial();
  frames(2);
  ASSERT_NE(world.find("InterstitialAd"), nullptr);
  EXPECT_EQ(button("CloseAd"), nullptr) << "no close button at first";
  // Together with the two frames above this makes about 2.13 s, past the 2 s wait for the button.
  seconds(2.1);
  ASSERT_NE(button("CloseAd"), nullptr);
  button("CloseAd")->click();
  frames(2);
  EXPECT_EQ(world.find("InterstitialAd"), nullptr);
  EXPECT_EQ(events, std::vector<std::string>{"interstitialClosed"});

  events.clear();
  // The interstitial is asked for again before its second showing, whereas the rewarded test shows
  // three clips without a load call.
  AdClients::mediation().loadInterstitial();
  frames(1);
  AdClients::mediation().showInterstitial();
  frames(2);
  // The key stays down while the ad goes away, two frames in and long before the close button is
  // due. The release then comes with no ad on screen, the moment at which the page could mistake
  // it for its own.
  Input::feedKey(Key::Escape, true);
  frames(2);
  EXPECT_EQ(world.find("InterstitialAd"), nullptr);
  Input::feedKey(Key::Escape, false);
  frames(1);
  EXPECT_FALSE(Input::keyWentUp(Key::Escape)) << "the page beneath never sees the press that closed the ad";
  EXPECT_EQ(events, std::vector<std::string>{"interstitialClosed"});
}

TEST_F(WindowAdsTest, AFillRateOfNothingNeverLoads) {
  AdSettings::current().direct.videoFill = 0.0;
  events.clear();
  listenDirect();
  // Each failure has to end its request, since a load during an unanswered one does nothing and
  // the count would fall short of 20. Repeating it also catches a fill that only happens now and
  // then.
  for (int i = 0; i < 20; ++i) {
    AdClients::direct().rewardVideo().load("unit");
    frames(1);
  }
  EXPECT_EQ(events, std::vector<std::string>(20, "failedToLoad"));
}

size_t errorsSince(uint64_t seq) {
  size_t n = 0;
  // The sequence number comes from Log::nextSeq before the action, so the entry that bears it is
  // already part of the action, hence >= and not >.
  for (const LogEntry& e : Log::entries())
    if (e.seq >= seq && e.level == LogLevel::Error) ++n;
  return n;
}

TEST(AdSettings, ReadsWhatIsGivenAndKeepsTheDefaultsForTheRest) {
  struct Case {
    const char* json;
    bool parses;
    std::string appKey;
    double directLatency, directFill, videoSeconds;
    std::string feedHost;
    size_t errors;  // error lines logged
  };
  // Expected values are taken from a default object, so changing a default does not break the
  // table. The error count separates refusal from clamping: in the third row the key 7 and the
  // latency "slow" log one error each, while a fill of 3 becomes 1 and -4 seconds become 0
  // silently.
  const AdSettings d;
  const Case cases[] = {
      {"{}", true, d.MediationAppKey, d.direct.latencySeconds, d.direct.videoFill, d.videoSeconds, "", 0},
      {R"({"MediationAppKey": "0badf00d", "direct": {"latencySeconds": 2.5, "videoFill": 0.25}, "videoSeconds": 9})", true,
       "0badf00d", 2.5, 0.25, 9.0, "", 0},
      // Wrong kinds keep their defaults; numbers out of range are clamped.
      {R"({"MediationAppKey": 7, "direct": {"latencySeconds": "slow", "videoFill": 3}, "videoSeconds": -4})", true,
       d.MediationAppKey, d.direct.latencySeconds, 1.0, 0.0, "", 2},
      {R"({"MediationAppKey": "", "direct": [1, 2]})", true, d.MediationAppKey, d.direct.latencySeconds, d.direct.videoFill,
       d.videoSeconds, "", 2},
      // An empty feed host is no feed, as a first run's file has it; only a wrong kind is refused.
      {R"({"FeedHost": ""})", true, d.MediationAppKey, d.direct.latencySeconds, d.direct.videoFill, d.videoSeconds, "", 0},
      {R"({"FeedHost": "https://h:8443"})", true, d.MediationAppKey, d.direct.latencySeconds, d.direct.videoFill,
       d.videoSeconds, "https://h:8443", 0},
      {R"({"FeedHost": 7})", true, d.MediationAppKey, d.direct.latencySeconds, d.direct.videoFill, d.videoSeconds, "", 1},
      {"[1, 2, 3]", false, d.MediationAppKey, d.direct.latencySeconds, d.direct.videoFill, d.videoSeconds, "", 0},
      {"{\"MediationAppKey\": ", false, d.MediationAppKey, d.direct.latencySeconds, d.direct.videoFill, d.videoSeconds, "", 0},
  };
  Log::setEcho(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    AdSettings s;
    const uint64_t seq = Log::nextSeq();
    // The fields are checked even when parsing fails, because s must then still hold its defaults.
    EXPECT_EQ(AdSettings::parse(c.json, s), c.parses);
    EXPECT_EQ(errorsSince(seq), c.errors);
    EXPECT_EQ(s.MediationAppKey, c.appKey);
    EXPECT_DOUBLE_EQ(s.direct.latencySeconds, c.directLatency);
    EXPECT_DOUBLE_EQ(s.direct.videoFill, c.directFill);
    EXPECT_DOUBLE_EQ(s.videoSeconds, c.videoSeconds);
    EXPECT_EQ(s.FeedHost, c.feedHost);
  }
}

TEST(AdSettings, AMissingFileIsWrittenWithTheDefaultsAndABrokenOneIsLeftAlone) {
  Log::setEcho(false);
  // The process id keeps parallel runs out of each other's directory; remove_all clears what an
  // earlier run with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("nb-ad-settings-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / AdSettings::kFileName;
  EXPECT_TRUE(AdSettings::load(dir.string()));
  ASSERT_TRUE(fs::exists(file));
  AdSettings back;
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Emptied so that the search for the feed host message below covers only what is logged from
  // here on.
  Log::clearMemory();
  // The next launch reads the written file as it is, without a complaint on the terminal.
  const uint64_t seq = Log::nextSeq();
  EXPECT_TRUE(AdSettings::load(dir.string()));
  EXPECT_EQ(errorsSince(seq), 0u);
  ASSERT_TRUE(AdSettings::parse(text, back));
  // Comparing the JSON of both objects covers every field that toJson writes, without naming them
  // here.
  EXPECT_EQ(back.toJson(), AdSettings{}.toJson());
  // The defaults' empty feed host (none) reads back as a value, not as a fault.
  EXPECT_FALSE(Log::contains("ads.json: 'FeedHost' is not a non-empty text; the default is kept"));

  {
    // The inner scope closes the stream, which flushes the text to disk before load reads it.
    std::ofstream out(file, std::ios::trunc);
    out << R"({"EngineAdsGameID": "edited"})";
  }
  EXPECT_TRUE(AdSettings::load(dir.string()));
  EXPECT_EQ(AdSettings::current().EngineAdsGameID, "edited");

  {
    std::ofstream out(file, std::ios::trunc);
    out << "not json";
  }
  EXPECT_FALSE(AdSettings::load(dir.string()));
  // A broken file brings the defaults back; "edited" from the previous load must not linger.
  EXPECT_EQ(AdSettings::current().EngineAdsGameID, AdSettings{}.EngineAdsGameID);
  std::ifstream again(file);
  std::string kept((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
  // The text is left as it was, so a player's slip in editing does not cost them the rest of the
  // file.
  EXPECT_EQ(kept, "not json");
  // There is no fixture here to restore the global settings, so the test does it itself.
  AdSettings::current() = AdSettings{};
  fs::remove_all(dir);
}

}  // namespace
}  // namespace nb
