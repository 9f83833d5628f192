// The ad manager: the bounded rotation advance, the page reports and their delayed interstitials,
// the cool-down, rewarded videos through the rotation with their one-shot answers, the prompts
// after a completed level, the social actions and the forwards that find nothing installed.
#include "services/AdManager.h"

#include "race/StoreManager.h"
#include "services/ServicePorts.h"
#include "services_fixture.h"

namespace nb::test {
namespace {

// A list, the index before the advance, and the index and step count expected after it. A from of
// -1 stands before the first slot.
struct AdvanceCase {
  std::vector<int> list;
  int from;
  int index;  // where one advance rests
  int steps;
};

TEST(AdManagerRotation, OneAdvanceTakesAtMostThreeStepsPastEmptySlots) {
  // In {2, 0, 1} from 0, the first step lands on the empty slot 1 and the second on slot 2, so the
  // result is index 2 after 2 steps. In {0} each step wraps back to slot 0, and the limit of three
  // ends the advance there instead of letting it loop forever.
  const AdvanceCase cases[] = {
      {{1, 2, 3}, -1, 0, 1},
      {{1, 2, 3}, 2, 0, 1},           // wraps round
      {{2, 0, 1}, 0, 2, 2},           // skips the empty slot
      {{0, 0, 0}, -1, 2, 3},          // stops on an empty slot after three steps
      {{0, 0, 0, 0, 2}, -1, 2, 3},    // the network at 4 is out of reach of one advance
      {{0, 0, 0, 0, 2}, 2, 4, 2},     // and reached by the next
      {{0, 3}, -1, 1, 2},
      {{0}, -1, 0, 3},
  };
  for (const AdvanceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "list of " << c.list.size() << " from " << c.from);
    // Both are changed through references. The steps start from 0 for each case, so the number
    // read back belongs to this one advance.
    int index = c.from, steps = 0;
    AdManager::advanceIndex(c.list, index, steps);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(steps, c.steps);
  }
  int index = -1, steps = 0;
  AdManager::advanceIndex({}, index, steps);
  EXPECT_EQ(index, -1) << "an empty list has no position";
}

struct AdManagerTest : ServicesTest {
  std::vector<bool> answers;
  int rates = 0, shares = 0;
  std::vector<int> scores, achievements;
  // Puts recorders in place of the rating, sharing, score and achievement ports, so the tests can
  // count calls that would otherwise leave the program.
  AdManagerTest() {
    ServicePorts::OpenRatePage = [this] { ++rates; };
    ServicePorts::OpenSharePage = [this] { ++shares; };
    ServicePorts::SubmitScoreToLB = [this](int s) { scores.push_back(s); };
    ServicePorts::Check_UnlockAchievement = [this](int l) { achievements.push_back(l); };
  }
  // Lets every network have its ads loaded, as the menu's and the race start's reports do.
  void prepareAll() {
    // The controller is asked directly as well as through the manager, so that an ad is loaded
    // whichever code the rotation reaches next. Tests that show several ads call this again for
    // each round.
    manager->RequestAd();
    manager->RequestRewardVideo();
    controller->RequestDirectInterstitial();
    controller->LoadMediationInterstitial();
    frames(2);
  }
  // Gives a callback that appends to answers, so the length of the vector tells how often the
  // manager has answered.
  RewardVideoCallback listener() {
    return [this](bool r) { answers.push_back(r); };
  }
};

TEST_F(AdManagerTest, TheFeedFilesAreOnTheFeedHostTheSettingsName) {
  AdManager::FeedHost = "https://feed.example:8443";
  // The feed addresses are built when a manager is created. The fixture's manager already exists,
  // so a second one is needed to pick up the host set above.
  Object& other = world.create("Other");
  AdManager& second = other.add<AdManager>();
  EXPECT_EQ(second.AllCommonUrl, "https://feed.example:8443/ads2018/allcomman.xml");
  EXPECT_EQ(second.MenuAdUrl, "https://feed.example:8443/ads2018/Racing.xml");
}

TEST_F(AdManagerTest, AtCreationTheCoolDownHasPassedAndTheFeedFileFollowsTheCategory) {
  // With the default cool-down of 90 seconds, a last show at -90 means that the wait is already
  // over at time 0 and the first interstitial need not be held back.
  EXPECT_EQ(manager->LastAdShownTime, -90.0f);
  EXPECT_EQ(manager->MenuAdUrl, "") << "no feed host is set";
  EXPECT_EQ(manager->AllCommonUrl, "");
  EXPECT_EQ(std::string(menuAdPath(GameCategory::Other)), "/ads2018/Innovative.xml");
  // A category cast from the bare number 8 must give an empty path, not the file of some other
  // category.
  EXPECT_EQ(std::string(menuAdPath(static_cast<GameCategory>(8))), "");
  start();
  EXPECT_EQ(services->name, "AdManager");
  // Starting has already moved both indexes from before the list onto its first slot. A show
  // serves the slot it finds there and then advances, so the first ad comes from slot 0.
  EXPECT_EQ(manager->AdIndexAtRAdsList, 0);
  EXPECT_EQ(manager->AdIndexAtVideoRAdsList, 0);
}

TEST_F(AdManagerTest, DefaultRotationServesInterstitialsByCodes123Then1) {
  // With no cool-down the shows can follow one another directly; otherwise the second round would
  // be refused.
  manager->AdDelay = 0;
  start();
  for (int expected : {1, 2, 3, 1, 2}) {
    prepareAll();
    manager->ShowAd();
    frames(1);
    EXPECT_EQ(ScriptedAds::lastNetwork, expected);
    untilAdsEnd();
  }
  EXPECT_EQ(ScriptedAds::interstitialsShown, 5);
}

TEST_F(AdManagerTest, ARotationOfOnlyEmptySlotsStampsTheTimeButShowsNothing) {
  manager->RotationAdsList = {0, 0, 0};
  start();
  // The advance made at the start used its three steps, 0, 1 and 2, and rests on an empty slot
  // because there was nothing better to find.
  EXPECT_EQ(manager->AdIndexAtRAdsList, 2);
  run(1.0);
  manager->ShowAd();
  EXPECT_TRUE(logged(AdManager::kAdsNotActivated));
  EXPECT_NEAR(manager->LastAdShownTime, world.clock.time(), 1e-6);
  EXPECT_EQ(ScriptedAds::interstitialsShown, 0);
  // The next one waits for the cool-down.
  Log::clearMemory();
  manager->ShowAd();
  EXPECT_TRUE(logged(AdManager::kWaitForAdDelay));
}

TEST_F(AdManagerTest, RotationWithAnEmptySlotStartsAtCode2AndSkipsTheSlot) {
  manager->RotationAdsList = {2, 0, 1};
  manager->AdDelay = 0;
  start();
  EXPECT_EQ(manager->AdIndexAtRAdsList, 0);
  prepareAll();
  manager->ShowAd();
  frames(1);
  EXPECT_EQ(ScriptedAds::lastNetwork, 2);
  // The show served code 2 from slot 0 and then advanced: slot 1 is empty, so the index rests on
  // slot 2, whose code 1 is served next.
  EXPECT_EQ(manager->AdIndexAtRAdsList, 2);
  untilAdsEnd();
  prepareAll();
  manager->ShowAd();
  frames(1);
  EXPECT_EQ(ScriptedAds::lastNetwork, 1);
}

TEST_F(AdManagerTest, ALevelCompleteShowsAnInterstitialAfterItsDelayAndASecondWaitsForTheCoolDown) {
  manager->LcAdDelay = 2.0f;
  start();
  prepareAll();
  manager->RunActions(PageType::LC, 3, 0);
  // Together with the next run this brackets the 2 second delay: nothing at 1.9, one interstitial
  // at 2.1.
  run(1.9);
  EXPECT_EQ(ScriptedAds::interstitialsShown, 0);
  run(0.2);
  EXPECT_EQ(ScriptedAds::interstitialsShown, 1);
  EXPECT_EQ(manager->AdIndexAtRAdsList, 1);
  untilAdsEnd();
  Log::clearMemory();
  manager->RunActions(PageType::LC, 4, 0);
  // Longer than the page's own 2 second delay, so the second show is really attempted; it is the
  // cool-down, not a timer still running, that stops it.
  run(2.5);
  EXPECT_EQ(ScriptedAds::interstitialsShown, 1);
  EXPECT_TRUE(logged(AdManager::kWaitForAdDelay));
  EXPECT_EQ(manager->AdIndexAtRAdsList, 1) << "a refused show leaves the rotation where it was";
}

TEST_F(AdManagerTest, TheCoolDownExampleOfAHundredSeconds) {
  // Last interstitial at t = 100; a level complete at t = 130 with a 1 s delay is refused at 131;
  // a race start at t = 150 prepares the next one at 170, the midpoint of the remaining 40 s.
  manager->LcAdDelay = 1.0f;
  start();
  // A quarter of a second is exact in binary, so adding up hundreds of frames brings no drift, and
  // the checks can stand one frame either side of the expected moment.
  const float dt = 0.25f;
  run(100.0 - world.clock.time(), dt);
  // Stamped by hand in place of a real show, which fixes the start of the cool-down at t = 100 and
  // its end at 190.
  manager->LastAdShownTime = static_cast<float>(world.clock.time());
  run(30.0, dt);
  manager->RunActions(PageType::LC, 1, 0);
  // Stops at 130.75, just before the delayed attempt at 131; the next run goes to 131.25, just
  // after it.
  run(0.75, dt);
  EXPECT_FALSE(logged(AdManager::kWaitForAdDelay));
  run(0.5, dt);
  EXPECT_TRUE(logged(AdManager::kWaitForAdDelay));
  run(150.0 - world.clock.time(), dt);
  manager->RunActions(PageType::InGame, 1, 0);
  EXPECT_TRUE(manager->isInvoking<&AdManager::RequestAdWithDelay>());
  // Reaches 169.75 with the request still pending; the half second after it passes 170, when the
  // request must have fired.
  run(19.75, dt);
  EXPECT_TRUE(manager->isInvoking<&AdManager::RequestAdWithDelay>());
  run(0.5, dt);
  EXPECT_FALSE(manager->isInvoking<&AdManager::RequestAdWithDelay>());
  frames(2, dt);
  EXPECT_TRUE(AdClients::mediation().isInterstitialReady()) << "code 1 at the index: the mediation network loads";
}

struct PageCase {
  PageType page;
  int slot;  // the AdInPages slot that enables its interstitial
  int value;
  // A pointer to a member, so that the delay is read from the manager after the test has set its
  // own values.
  float AdManager::*delay;
};
struct PageReportTest : AdManagerTest, testing::WithParamInterface<PageCase> {};

TEST_P(PageReportTest, APageWithItsSlotEnabledShowsAnInterstitialAfterItsDelayOnly) {
  const PageCase& c = GetParam();
  // The four delays are all different, so a page that used the wrong one would show too early or
  // too late. For LF nothing may show at 3.9 seconds and one ad must at 4.1, while PreLF's delay
  // would bring it at 5.
  manager->LsAdDelay = 2.0f;
  manager->LcAdDelay = 3.0f;
  manager->LfAdDelay = 4.0f;
  manager->PreLfAdDelay = 5.0f;
  const float delay = manager->*c.delay;
  for (bool enabled : {false, true}) {
    SCOPED_TRACE(enabled ? "enabled" : "disabled");
    manager->AdInPages = {1, 2, 3, 4, 5, 6};
    // Clears the slot of this page and leaves the others filled: a page that looked at a
    // neighbour's slot would still show its ad and fail the disabled pass.
    if (!enabled) manager->AdInPages[static_cast<size_t>(c.slot)] = 0;
    // Moves the last show far into the past, so the cool-down cannot be what keeps an interstitial
    // back in either pass.
    manager->LastAdShownTime = -1000.0f;
    ScriptedAds::interstitialsShown = 0;
    // The loop runs twice in one world and the manager may be started once; the frame count is
    // still 0 in the first pass alone.
    if (world.clock.frameCount() == 0) start();
    prepareAll();
    manager->RunActions(c.page, 2, 0);
    run(delay - 0.1);
    EXPECT_EQ(ScriptedAds::interstitialsShown, 0);
    run(0.2);
    EXPECT_EQ(ScriptedAds::interstitialsShown, enabled ? 1 : 0);
    untilAdsEnd();
  }
}

// LvlSelection and Upgrade share one delay but have separate slots, 1 and 2, so either can be
// turned off without the other.
INSTANTIATE_TEST_SUITE_P(Pages, PageReportTest,
                         testing::Values(PageCase{PageType::LvlSelection, 1, 2, &AdManager::LsAdDelay},
                                         PageCase{PageType::Upgrade, 2, 3, &AdManager::LsAdDelay},
                                         PageCase{PageType::LC, 3, 4, &AdManager::LcAdDelay},
                                         PageCase{PageType::PreLF, 4, 5, &AdManager::PreLfAdDelay},
                                         PageCase{PageType::LF, 5, 6, &AdManager::LfAdDelay}));

struct PrepareCase {
  PageType page;
  // Indexed by slot, where 0 turns a page off. The menu looks ahead to slots 1 and 2, the race
  // start to slots 3, 4 and 5; filled slots outside its own group must not make a page prepare.
  std::array<int, 6> pages;
  bool prepares;
};
struct PrepareTest : AdManagerTest, testing::WithParamInterface<PrepareCase> {};

TEST_P(PrepareTest, TheMenuAndTheRaceStartShowNothingButPrepareWhenAPageAheadWillShow) {
  const PrepareCase& c = GetParam();
  manager->AdInPages = c.pages;
  start();
  manager->RunActions(c.page, 1, 0);
  frames(2);
  // The mediation network is the one to look at because the default rotation starts on code 1.
  EXPECT_EQ(AdClients::mediation().isInterstitialReady(), c.prepares);
  // A delayed show would break the rule as much as an immediate one, so the clock runs on before
  // the count is read.
  run(10.0);
  EXPECT_EQ(ScriptedAds::interstitialsShown, 0);
}

INSTANTIATE_TEST_SUITE_P(Pages, PrepareTest,
                         testing::Values(PrepareCase{PageType::Menu, {1, 0, 0, 4, 5, 6}, false},
                                         PrepareCase{PageType::Menu, {1, 2, 0, 0, 0, 0}, true},
                                         PrepareCase{PageType::Menu, {1, 0, 3, 0, 0, 0}, true},
                                         PrepareCase{PageType::InGame, {1, 2, 3, 0, 0, 0}, false},
                                         PrepareCase{PageType::InGame, {0, 0, 0, 4, 0, 0}, true},
                                         PrepareCase{PageType::InGame, {0, 0, 0, 0, 5, 0}, true},
                                         PrepareCase{PageType::InGame, {0, 0, 0, 0, 0, 6}, true}));

TEST_F(AdManagerTest, TheMenuSignsInAndTheLevelCompleteForwardsAchievementsAndTheScore) {
  int signIns = 0;
  ServicePorts::CheckAutoSignIn = [&] { ++signIns; };
  start();
  manager->RunActions(PageType::Menu, 1, 0);
  EXPECT_EQ(signIns, 1);
  // The arguments are the page, the level and the score: 7 goes to the achievement port and 4200
  // to the score port. The next report has a score of 0 and still forwards its level.
  manager->RunActions(PageType::LC, 7, 4200);
  manager->RunActions(PageType::LC, 8, 0);
  EXPECT_EQ(achievements, (std::vector<int>{7, 8}));
  EXPECT_EQ(scores, std::vector<int>{4200}) << "a score of 0 is not submitted";
}

TEST_F(AdManagerTest, PromptsAfterALevelRatingBeforeSharingOnlineAndOnlyUntilDone) {
  struct Case {
    bool online;
    bool rateLevel, rated, shareLevel, shared;
    int rates, shares;
  };
  // Each row reads online, level asks for a rating, already rated, level asks for sharing, already
  // shared, then the expected rating and share pages. In the third row the level asks for both but
  // the rating is done, so the share page opens instead. Offline, nothing opens.
  const Case cases[] = {
      {true, true, false, true, false, 1, 0},  {true, false, false, true, false, 0, 1},
      {true, true, true, true, false, 0, 1},   {true, true, true, true, true, 0, 0},
      {false, true, false, true, false, 0, 0}, {true, false, false, false, false, 0, 0},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.online << c.rateLevel << c.rated << c.shareLevel << c.shared);
    rates = shares = 0;
    connected = c.online;
    // Level 5 is the one completed below, so a list holding only 2 means that this level does not
    // ask for a rating.
    manager->RatingPopInLevels = c.rateLevel ? std::vector<int>{2, 5} : std::vector<int>{2};
    manager->SharingPopInLevels = c.shareLevel ? std::vector<int>{5} : std::vector<int>{};
    PrefKeys::set(PrefKeys::IsRated, c.rated ? "true" : "false");
    PrefKeys::set(PrefKeys::IsFBShared, c.shared ? "true" : "false");
    manager->RunActions(PageType::LC, 5, 0);
    // The choice is made at once and raises the flag, while the page itself opens about a second
    // later; the two runs below stand at 0.9 and 1.1 seconds.
    EXPECT_EQ(manager->isPopUpOpened, c.rates + c.shares > 0);
    run(0.9);
    EXPECT_EQ(rates + shares, 0) << "the prompt waits PopUpDelayTime";
    run(0.2);
    EXPECT_EQ(rates, c.rates);
    EXPECT_EQ(shares, c.shares);
  }
}

TEST_F(AdManagerTest, VideosFollowTheirRotationAtEveryRequestAndAnswerTheAskingPageOnce) {
  start();
  prepareAll();
  for (int expected : {1, 2, 3}) {
    manager->ShowRewardVideoWithCallback(listener());
    frames(2);
    EXPECT_EQ(ScriptedAds::lastNetwork, expected);
    untilAdsEnd();
    prepareAll();
  }
  EXPECT_EQ(answers, (std::vector<bool>{true, true, true}));
  // The callback is dropped once it has answered; if it stayed, the next video would answer a page
  // that did not ask for it.
  EXPECT_FALSE(manager->RewardSuccessEvent);
  // A further video with no callback answers nobody.
  manager->ShowRewardVideo(0, RewardType::Resume);
  untilAdsEnd();
  EXPECT_EQ(answers.size(), 3u);
}

TEST_F(AdManagerTest, ASecondRequestWhileAVideoShowsIsRefusedAndKeepsTheFirstAnswer) {
  start();
  prepareAll();
  std::vector<bool> second;
  manager->ShowRewardVideoWithCallback(listener());
  frames(2);
  // Taken after the first request has moved the rotation, so an equal value later proves that the
  // refused request did not use up a turn.
  const int index = manager->AdIndexAtVideoRAdsList;
  manager->ShowRewardVideoWithCallback([&](bool r) { second.push_back(r); });
  EXPECT_EQ(manager->AdIndexAtVideoRAdsList, index);
  untilAdsEnd();
  EXPECT_EQ(ScriptedAds::videosShown, 1);
  EXPECT_EQ(answers, std::vector<bool>{true});
  // The refused callback is neither called nor stored, so it cannot take the place of the first
  // page's.
  EXPECT_TRUE(second.empty());
}

TEST_F(AdManagerTest, WithNoVideoAnywhereTheCallbackWaitsForTheNextFinishedVideo) {
  ScriptedAds::mediationVideo = ScriptedAds::directVideo = ScriptedAds::engineVideo = false;
  start();
  manager->RequestRewardVideo();
  frames(2);
  manager->ShowRewardVideoWithCallback(listener());
  run(2.0);
  EXPECT_TRUE(answers.empty());
  // A show that finds no video gives no answer and leaves the callback registered, ready for
  // whichever video finishes next.
  EXPECT_TRUE(manager->RewardSuccessEvent);
  // The other two networks still have nothing, so this video must be the one that plays, wherever
  // the rotation stands.
  ScriptedAds::directVideo = true;
  manager->RequestRewardVideo();
  frames(2);
  manager->ShowRewardVideo(50, RewardType::Coins);
  untilAdsEnd();
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(StoreManager::GET_COINS(), 0) << "the registered callback took the answer, not the coin path";
}

TEST_F(AdManagerTest, ACoinVideoWithNoCallbackPaysOnlyWhenWatched) {
  // The balance carries over from one pass to the next: paying for both endings would leave 240,
  // so 120 at the end proves that one of them paid nothing.
  for (const char* ending : {"skipped", "watched"}) {
    SCOPED_TRACE(ending);
    ScriptedAds::video = ending;
    if (world.clock.frameCount() == 0) start();
    prepareAll();
    manager->ShowRewardVideo(120, RewardType::Coins);
    untilAdsEnd();
  }
  EXPECT_EQ(StoreManager::GET_COINS(), 120);
}

TEST_F(AdManagerTest, FollowingTheMakerOpensThePageMarksItUsedAndPaysTwoSecondsLater) {
  struct Case {
    std::function<void(AdManager&, int)> action;
    std::string link;
    std::string_view key;
  };
  const Case cases[] = {
      {[](AdManager& m, int n) { m.FBLike(n); }, services::kFacebookPage, PrefKeys::FacebookUsed.name},
      {[](AdManager& m, int n) { m.YoutubeSubscribe(n); }, services::kYoutubeChannel, PrefKeys::YoutubeUsed.name},
      {[](AdManager& m, int n) { m.TwitterFollow(n); }, services::kTwitterAccount, PrefKeys::TwitterUsed.name},
      {[](AdManager& m, int n) { m.InstagramFollow(n); }, services::kInstagramAccount, PrefKeys::InstagramUsed.name},
  };
  start();
  int expectedCoins = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    opened.clear();
    // The page and the stored mark are checked before a frame has run, so both must happen within
    // the call; the coins are the part that waits.
    c.action(*manager, 75);
    EXPECT_EQ(opened, std::vector<std::string>{c.link});
    EXPECT_EQ(Prefs::getString(c.key), "true");
    run(1.9);
    EXPECT_EQ(StoreManager::GET_COINS(), expectedCoins);
    run(0.2);
    // A running total, 75, 150, 225 and 300, because the balance is never cleared between the four
    // actions.
    expectedCoins += 75;
    EXPECT_EQ(StoreManager::GET_COINS(), expectedCoins);
  }
  // No reward asked: the page opens, nothing is paid.
  manager->FBLike(0);
  // Well past the two seconds after which a reward would have been paid.
  run(3.0);
  EXPECT_EQ(StoreManager::GET_COINS(), expectedCoins);
}

TEST_F(AdManagerTest, SharingCallsTheNativeShareWithTheShareLink) {
  std::vector<std::string> calls;
  ServicePorts::CallNative = [&](const std::string& cls, const std::string& method, const std::vector<std::string>& args) {
    // Class, method and first argument are joined into one string, so a single comparison covers
    // the whole call and the number of calls too.
    calls.push_back(cls + " " + method + " " + (args.empty() ? "" : args[0]));
  };
  start();
  manager->FacebookShare(0);
  EXPECT_EQ(calls, std::vector<std::string>{std::string(services::kNativePluginClass) + " FBShare " + manager->ShareUrl});
}

TEST_F(AdManagerTest, AForwardWithNothingInstalledLogsOnceAndDoesNothing) {
  start();
  manager->ShowLeaderBoards();
  manager->ShowLeaderBoards();
  manager->ShowMoreGames();
  size_t leaderboard = 0;
  // The entries are counted by hand because logged() tells whether a line is there, not how often,
  // and the forward was called twice.
  for (const LogEntry& e : Log::entries())
    if (e.text == "PlayServicesController.ShowLeaderBoards: nothing installed") ++leaderboard;
  EXPECT_EQ(leaderboard, 1u);
  EXPECT_TRUE(logged("WebViewController.ShowMoreGames: nothing installed"));
}

TEST_F(AdManagerTest, TheRacePagesReportHereAndTheResumePageAsksForVideosHereWhileTheManagerLives) {
  start();
  EXPECT_TRUE(AdSeam::adManagerExists());
  prepareAll();
  bool answered = false;
  // The request goes through the shared entry point and does not name the manager. The true it
  // returns says that the request was taken; whether the video was watched comes later, through
  // the callback.
  EXPECT_TRUE(RewardedVideo::current().ShowRewardVideoWithCallback([&](bool r) { answered = r; }));
  untilAdsEnd();
  EXPECT_TRUE(answered);
  world.destroy(*services);
  frames(1);
  EXPECT_FALSE(AdSeam::adManagerExists());
  // With the manager gone the same call must return false, so that the asking page learns that no
  // answer will come.
  EXPECT_FALSE(RewardedVideo::current().ShowRewardVideoWithCallback([](bool) {}));
}

}  // namespace
}  // namespace nb::test
