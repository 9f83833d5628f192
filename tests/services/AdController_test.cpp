// The ad network facade: each network's "show" and its fallbacks, the rewarded outcomes of all
// three networks funnelled into one answer, the refusal of a second video, the direct network's
// reload rules, and the race and sound standing still under an ad.
#include "services/AdController.h"

#include "platform/audio/audio_listener.h"
#include "services_fixture.h"

namespace nb::test {
namespace {

// The network a case asks first. The network expected to serve is held apart from it, because a
// fallback can make the two differ.
enum class Show { Direct, Mediation, Engine };

// The brace order is mediation, direct, engine, which is not the order of the Show enumerators. So
// {true, false, true} means that the direct network alone has nothing to show.
struct Readiness {
  bool mediation, direct, engine;
};

struct FacadeTest : ServicesTest {
  // Stays empty until listen() has been called, so a test that compares it must listen before it
  // shows a video.
  std::vector<bool> answers;
  FacadeTest() {
    // No page's video: the answers go to the test.
    manager->RotationAdsList.clear();
  }
  // Gets each network into the given state: the mediation network's interstitial and video
  // loaded, the direct network's loaded, the engine service allowed and filling.
  void prepare(Readiness r, bool video) {
    // The readiness is scripted before start() and before the requests below, so that the loads
    // meet the state the case asks for.
    ScriptedAds::mediationInterstitial = r.mediation;
    ScriptedAds::mediationVideo = r.mediation;
    ScriptedAds::directInterstitial = r.direct;
    ScriptedAds::directVideo = r.direct;
    ScriptedAds::engineInterstitial = r.engine;
    ScriptedAds::engineVideo = r.engine;
    start();
    // One kind of ad is requested per call. The engine network gets no load request here; its flag
    // on the controller decides whether it may be used.
    if (video) {
      controller->RequestDirectRewardVideo();
      controller->IsEnableEngineReward = r.engine;
    } else {
      controller->RequestDirectInterstitial();
      controller->LoadMediationInterstitial();
      controller->IsEnableEngineInterstitial = r.engine;
    }
    // The frames let the loads report their result before anything is shown. The log is cleared
    // last, so logged() finds nothing that the preparation wrote.
    frames(2);
    Log::clearMemory();
  }
  // Sets the manager's answer callback directly, without going through its rotation, so the
  // controller's result arrives here unchanged. A test that compares the whole vector checks the
  // number of answers as well as their values.
  void listen() {
    manager->RewardSuccessEvent = [this](bool rewarded) { answers.push_back(rewarded); };
  }
};

struct InterstitialCase {
  Show show;
  Readiness ready;
  // The codes are 1 for mediation, 2 for direct and 3 for engine, as the cases with everything
  // ready show.
  int network;  // 0: nothing shown
};
struct InterstitialShowTest : FacadeTest, testing::WithParamInterface<InterstitialCase> {};

// The direct show falls back to mediation and then to the engine; the mediation show falls back to
// direct and then to the engine. The engine's interstitial has no fallback: with {true, true,
// false} the expected network is 0 although two others are ready.
TEST_P(InterstitialShowTest, TriesItsOwnNetworkThenFallsBack) {
  const InterstitialCase& c = GetParam();
  prepare(c.ready, false);
  switch (c.show) {
    case Show::Direct: controller->ShowDirectInterstitial(); break;
    case Show::Mediation: controller->ShowMediationInterstitial(); break;
    case Show::Engine: controller->ShowEngineInterstitial(); break;
  }
  frames(1);
  // The count and the last network belong together: a chain that went on after its first success
  // could end on the right network and still show two ads.
  EXPECT_EQ(ScriptedAds::interstitialsShown, c.network ? 1 : 0);
  EXPECT_EQ(ScriptedAds::lastNetwork, c.network);
  if (c.show == Show::Mediation && c.network == 0) {
    EXPECT_TRUE(logged("------- Interstital ads not ready to display"));
  }
  // The flag is read after the ad has ended, and in the cases where nothing was shown as well, so
  // a failed show may not leave it raised.
  untilAdsEnd();
  EXPECT_FALSE(controller->IsEngineAdRequested);
}

INSTANTIATE_TEST_SUITE_P(Facade, InterstitialShowTest,
                         testing::Values(InterstitialCase{Show::Direct, {true, true, true}, 2},
                                         InterstitialCase{Show::Direct, {true, false, true}, 1},
                                         InterstitialCase{Show::Direct, {false, false, true}, 3},
                                         InterstitialCase{Show::Direct, {false, false, false}, 0},
                                         InterstitialCase{Show::Mediation, {true, true, true}, 1},
                                         InterstitialCase{Show::Mediation, {false, true, true}, 2},
                                         InterstitialCase{Show::Mediation, {false, false, true}, 3},
                                         InterstitialCase{Show::Mediation, {false, false, false}, 0},
                                         InterstitialCase{Show::Engine, {true, true, true}, 3},
                                         InterstitialCase{Show::Engine, {true, true, false}, 0}));

struct VideoCase {
  Show show;
  Readiness ready;
  int network;
  const char* toast;  // when nothing could be shown
};
struct VideoShowTest : FacadeTest, testing::WithParamInterface<VideoCase> {};

// The direct and mediation chains run in the same order as for interstitials, but here the engine
// show does fall back, to the mediation video.
TEST_P(VideoShowTest, TriesItsOwnNetworkThenFallsBackOrSaysSo) {
  const VideoCase& c = GetParam();
  prepare(c.ready, true);
  listen();
  switch (c.show) {
    case Show::Direct: controller->ShowDirectRewardVideo(); break;
    case Show::Mediation: controller->ShowMediationRewardVideo(); break;
    case Show::Engine: controller->ShowEngineRewardVideo(); break;
  }
  frames(2);
  EXPECT_EQ(ScriptedAds::videosShown, c.network ? 1 : 0);
  EXPECT_EQ(ScriptedAds::lastNetwork, c.network);
  // A null toast means that some network is expected to serve; the test then makes no check on
  // toasts.
  if (c.toast) {
    EXPECT_TRUE(logged(c.toast));
  }
  untilAdsEnd();
  // Watched to the end: one true answer; nothing shown: no answer at all.
  EXPECT_EQ(answers, c.network ? std::vector<bool>{true} : std::vector<bool>{});
  EXPECT_FALSE(controller->IsRewardVideoRequested);
}

// The expected texts differ by the show that was called: the direct one has a dashed prefix, the
// other two do not. A fallback chain that ends empty therefore reports in the words of the show it
// began with.
INSTANTIATE_TEST_SUITE_P(
    Facade, VideoShowTest,
    testing::Values(VideoCase{Show::Direct, {true, true, true}, 2, nullptr},
                    VideoCase{Show::Direct, {true, false, true}, 1, nullptr},
                    VideoCase{Show::Direct, {false, false, true}, 3, nullptr},
                    VideoCase{Show::Direct, {false, false, false}, 0, "Toast: --------- Video not ready to display"},
                    VideoCase{Show::Mediation, {true, true, true}, 1, nullptr},
                    VideoCase{Show::Mediation, {false, true, true}, 2, nullptr},
                    VideoCase{Show::Mediation, {false, false, true}, 3, nullptr},
                    VideoCase{Show::Mediation, {false, false, false}, 0, "Toast: Video not ready to display"},
                    VideoCase{Show::Engine, {true, true, true}, 3, nullptr},
                    // The engine's placement fails to show: the mediation video plays instead.
                    VideoCase{Show::Engine, {true, true, false}, 1, nullptr},
                    VideoCase{Show::Engine, {false, false, false}, 0, "Toast: Video not ready to display"}));

struct OutcomeCase {
  Show show;
  // Handed to ScriptedAds::video as the way the video ends; "watched" is the ending that must give
  // a true answer.
  const char* ending;
};
struct VideoOutcomeTest : FacadeTest, testing::WithParamInterface<OutcomeCase> {};

TEST_P(VideoOutcomeTest, EveryNetworkAnswersOnceWithWhetherTheVideoWasWatched) {
  const OutcomeCase& c = GetParam();
  ScriptedAds::video = c.ending;
  prepare({true, true, true}, true);
  listen();
  if (c.show == Show::Direct) controller->ShowDirectRewardVideo();
  if (c.show == Show::Mediation) controller->ShowMediationRewardVideo();
  if (c.show == Show::Engine) controller->ShowEngineRewardVideo();
  // Read before a frame has run, so the flag has to go up inside the show call itself, for each of
  // the three networks.
  EXPECT_TRUE(controller->IsRewardVideoRequested);
  untilAdsEnd();
  // Comparing with a one-element vector fixes both the count and the value: a skipped video must
  // answer {false}, not stay silent.
  EXPECT_EQ(answers, std::vector<bool>{std::string(c.ending) == "watched"});
  EXPECT_FALSE(controller->IsRewardVideoRequested);
}

INSTANTIATE_TEST_SUITE_P(Facade, VideoOutcomeTest,
                         testing::Values(OutcomeCase{Show::Direct, "watched"}, OutcomeCase{Show::Direct, "skipped"},
                                         OutcomeCase{Show::Mediation, "watched"}, OutcomeCase{Show::Mediation, "skipped"},
                                         OutcomeCase{Show::Engine, "watched"}, OutcomeCase{Show::Engine, "skipped"}));

TEST_F(FacadeTest, ASecondVideoRequestWhileOneShowsIsRefused) {
  prepare({true, true, true}, true);
  listen();
  controller->ShowMediationRewardVideo();
  frames(2);
  // Both of these networks have a video ready, so the refusal can come from nothing but the one
  // already on screen.
  controller->ShowDirectRewardVideo();
  controller->ShowEngineRewardVideo();
  frames(2);
  EXPECT_EQ(ScriptedAds::videosShown, 1);
  EXPECT_TRUE(logged("------- A rewarded video is already showing"));
  untilAdsEnd();
  // The refused requests must not answer either, not even with false: the single true belongs to
  // the first video.
  EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(FacadeTest, AFailedEngineVideoFallsBackWithoutMarkingAVideoAsShowing) {
  ScriptedAds::engineVideo = false;
  prepare({true, false, true}, true);
  // Set again because prepare() has just written its engine readiness, true, over the line above.
  // That true is still needed: it leaves the engine enabled, so its show is attempted and fails
  // instead of being passed over.
  ScriptedAds::engineVideo = false;
  listen();
  controller->ShowEngineRewardVideo();
  frames(2);
  EXPECT_EQ(ScriptedAds::lastNetwork, 1);
  // Read with the mediation video chosen and not yet ended: after this fallback both flags are
  // down, and the answer below must still arrive exactly once.
  EXPECT_FALSE(controller->IsRewardVideoRequested);
  EXPECT_FALSE(controller->IsEngineVideoRequested);
  untilAdsEnd();
  EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(FacadeTest, AFailedDirectVideoLoadIsRetriedOnceUntilTheNextSuccess) {
  prepare({false, false, false}, false);
  controller->RequestDirectRewardVideo();
  frames(3);  // the load fails, the retry fails
  // The first failure spends the one retry and raises the count to 1; the failure of the retry
  // must neither raise it again nor start another load.
  EXPECT_EQ(controller->RequestCount, 1);
  EXPECT_FALSE(controller->IsRequestedDirectRewardVideo);
  // The network would fill now, but nobody asks again: no third load.
  ScriptedAds::directVideo = true;
  frames(3);
  EXPECT_FALSE(controller->DirectRewardVideo->isLoaded());
  // A page's request loads it, and a watched video clears the count and preloads the next.
  controller->RequestDirectRewardVideo();
  frames(2);
  ASSERT_TRUE(controller->DirectRewardVideo->isLoaded());
  controller->ShowDirectRewardVideo();
  untilAdsEnd();
  EXPECT_EQ(controller->RequestCount, 0);
  frames(2);
  EXPECT_TRUE(controller->DirectRewardVideo->isLoaded());
}

TEST_F(FacadeTest, TheDirectInterstitialIsDroppedAfterItClosesOrFailsToLoad) {
  prepare({false, true, false}, false);
  ASSERT_TRUE(controller->DirectInterstitial);
  // prepare() has already made an interstitial that is still held, so this request must log and
  // leave it alone.
  controller->RequestDirectInterstitial();
  EXPECT_TRUE(logged("------- Direct interstitial already requested"));
  controller->ShowDirectInterstitial();
  untilAdsEnd();
  // Letting go of the closed ad is what makes room for a new one, since a request is turned down
  // while one is held.
  EXPECT_FALSE(controller->DirectInterstitial);

  ScriptedAds::directInterstitial = false;
  controller->RequestDirectInterstitial();
  // The object exists as soon as it is requested; the failed load takes it away in the frames that
  // follow.
  EXPECT_TRUE(controller->DirectInterstitial);
  frames(2);
  EXPECT_FALSE(controller->DirectInterstitial);
  // The next request makes a new one.
  ScriptedAds::directInterstitial = true;
  controller->RequestDirectInterstitial();
  frames(2);
  ASSERT_TRUE(controller->DirectInterstitial);
  EXPECT_TRUE(controller->DirectInterstitial->isLoaded());
}

TEST_F(FacadeTest, TheRaceAndTheSoundStandStillUnderAnAdAndComeBackAsTheyWere) {
  prepare({true, true, true}, true);
  // Neither value is 1, so code that put back a fixed 1 after the ad, in place of the saved
  // values, would fail here.
  world.clock.setTimeScale(0.5f);
  AudioListener::volume = 0.8f;
  controller->ShowMediationRewardVideo();
  frames(1);
  EXPECT_EQ(world.clock.timeScale(), 0.0f);
  EXPECT_EQ(AudioListener::volume, 0.0f);
  const double gameTime = world.clock.time();
  frames(20);
  EXPECT_EQ(world.clock.time(), gameTime);
  untilAdsEnd();
  EXPECT_EQ(world.clock.timeScale(), 0.5f);
  EXPECT_EQ(AudioListener::volume, 0.8f);
}

}  // namespace
}  // namespace nb::test
