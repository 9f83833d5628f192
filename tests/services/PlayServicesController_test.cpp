// The game-service controller through the ad manager's page reports: sign-in once per run
// (interactive, then silent once one succeeded), across runs on one data folder; achievements by
// the level's position in the list; scores above 0 only; the screens' signed-out paths.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/device/game_service.h"
#include "platform/device/game_service_settings.h"
#include "platform/device/local_game_service.h"
#include "platform/prefs/prefs_fixture.h"
#include "services/PlayServicesController.h"
#include "services_fixture.h"

namespace nb::test {
namespace {

// A game service that records what the game asked of it and answers sign-ins as told.
struct FakeGameService : GameServiceClient {
  bool authenticated = false;
  bool signInSucceeds = true;
  std::optional<GameServiceConfig> config;
  std::string defaultBoard;
  std::vector<bool> signIns;  // true: silent
  std::vector<std::pair<std::string, double>> progress;
  std::vector<std::pair<int64_t, std::string>> scores;
  int leaderboardShown = 0, achievementsShown = 0;
  // Answers wait here for the next update, so the game gets them after its call has returned and
  // not from within it.
  std::vector<std::function<void()>> due;

  void activate(const GameServiceConfig& c) override { config = c; }
  void setDefaultLeaderboard(const std::string& id) override { defaultBoard = id; }
  bool isAuthenticated() const override { return authenticated; }
  void authenticate(bool silent, SignInFn done) override {
    signIns.push_back(silent);
    due.push_back([this, done] {
      // A failed sign-in does not sign out a player who is signed in already. The outcome is read
      // when the answer is delivered.
      authenticated = authenticated || signInSucceeds;
      done(signInSucceeds);
    });
  }
  void reportProgress(const std::string& id, double percent, ReportFn done) override {
    progress.emplace_back(id, percent);
    due.push_back([done] { done(true); });
  }
  void reportScore(int64_t score, const std::string& board, ReportFn done) override {
    scores.emplace_back(score, board);
    due.push_back([done] { done(true); });
  }
  void showLeaderboardUI() override { ++leaderboardShown; }
  void showAchievementsUI() override { ++achievementsShown; }
  void update(double) override {
    // The list is moved out before the answers run, since an answer may queue another request.
    // That one goes into the emptied list and waits for the next update.
    auto now = std::move(due);
    due.clear();
    for (auto& fn : now) fn();
  }
};

struct PlayServicesTest : ServicesTest {
  FakeGameService fake;
  PlayServicesController* play = nullptr;

  // Installed before any controller exists, because the controller activates the client at its
  // start. The destructor uninstalls it, as fake is a member and goes away with this struct.
  PlayServicesTest() { GameService::install(&fake); }
  ~PlayServicesTest() override { GameService::install(nullptr); }

  // The levels are assigned right after the controller is added and before a frame runs, so they
  // are in place when it starts.
  void addController(std::vector<int> levels = {1, 8, 16}) {
    play = &services->add<PlayServicesController>();
    play->UnlockAchievementsInLvls = std::move(levels);
  }
  // Goes through the ad manager's page report instead of calling the controller, so the link
  // between the two is tested as well. The frames give the queued answers time to arrive.
  void report(PageType page, int level = 0, int score = 0) {
    manager->RunActions(page, level, score);
    frames(2);
  }
};

TEST_F(PlayServicesTest, StartUpActivatesTheClientAndTakesTheAccountsIds) {
  addController();
  start();
  ASSERT_TRUE(fake.config.has_value());
  EXPECT_TRUE(fake.config->debugLog);
  const GameServiceSettings& account = GameServiceSettings::current();
  // The fake and the controller are both compared with the account settings, so the board id in
  // use and the controller's own copy cannot differ unnoticed.
  EXPECT_EQ(fake.defaultBoard, account.LeaderboardId);
  EXPECT_EQ(play->LeaderboardId, account.LeaderboardId);
  for (size_t i = 0; i < PlayServicesController::kAchievementCount; ++i)
    EXPECT_EQ(play->AchievementIds[i], account.Achievements[i].id) << i;
  EXPECT_TRUE(logged("---------- play services authenticated=false"));
  EXPECT_EQ(PlayServicesController::instance.get(), play);
}

TEST_F(PlayServicesTest, TheFirstMenuVisitOfARunSignsInOnceInteractiveOrSilentByTheStoredKey) {
  struct Case {
    const char* stored;
    bool succeeds;
    bool silent;
    const char* after;
  };
  const std::vector<Case> cases = {
      {"false", false, false, "false"},
      {"false", true, false, "true"},
      {"true", true, true, "true"},
      {"true", false, true, "true"},  // a failed silent sign-in changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + (c.succeeds ? ", succeeds" : ", fails"));
    // The mark that sign-in was tried is kept on the controller, so a new controller stands for a
    // new run of the game. The stored key is what survives between runs.
    if (play) world.destroy(*play);
    frames(1);
    // Assigned in place, not replaced by another object, so the pointer installed in the
    // constructor stays valid.
    fake = FakeGameService{};
    fake.signInSucceeds = c.succeeds;
    PrefKeys::set(PrefKeys::IsGoogleAuthenticate, c.stored);
    Log::clearMemory();
    addController();
    frames(2);
    // Starting up alone does not sign in; the first menu report does.
    EXPECT_FALSE(play->IsCheckedSignIn);
    // Two visits to the menu with another page between them, yet one sign-in is expected: a failed
    // attempt is not repeated within the run either.
    report(PageType::Menu);
    report(PageType::LvlSelection);
    report(PageType::Menu);
    EXPECT_EQ(fake.signIns, std::vector<bool>{c.silent});
    EXPECT_TRUE(play->IsCheckedSignIn);
    // Only an interactive success changes the key, from false to true. After a failed silent
    // attempt it stays true, so the next run is silent again.
    EXPECT_EQ(PrefKeys::get(PrefKeys::IsGoogleAuthenticate), c.after);
    EXPECT_EQ(logged("------------ Google Authenticating in background"), c.silent);
    EXPECT_EQ(logged(" Signed in!"), c.succeeds);
  }
}

TEST_F(PlayServicesTest, AnAchievementIsReportedByTheLevelsPositionInTheList) {
  struct Case {
    const char* name;
    std::vector<int> levels;
    int completed;
    bool signedIn;
    std::optional<size_t> achievement;
  };
  // One level more than there are achievements. Level 30 is at position 9, the last that has one,
  // and level 31 at position 10 has none, which is logged rather than read past the end of the
  // achievements.
  std::vector<int> eleven = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
  const std::vector<Case> cases = {
      {"level 8 of {1, 8, 16}", {1, 8, 16}, 8, true, 1},
      {"level 1 of {1, 8, 16}", {1, 8, 16}, 1, true, 0},
      {"level 16 of {1, 8, 16}", {1, 8, 16}, 16, true, 2},
      {"a level not listed", {1, 8, 16}, 5, true, std::nullopt},
      {"listed twice: the first position", {4, 9, 4}, 4, true, 0},
      {"signed out", {1, 8, 16}, 8, false, std::nullopt},
      {"the tenth position", eleven, 30, true, 9},
      {"past the tenth position", eleven, 31, true, std::nullopt},
  };
  addController();
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.progress.clear();
    fake.authenticated = c.signedIn;
    play->UnlockAchievementsInLvls = c.levels;
    // A score of 0 is not submitted, so this report exercises the achievement alone.
    report(PageType::LC, c.completed, 0);
    if (!c.achievement) {
      EXPECT_TRUE(fake.progress.empty());
      continue;
    }
    ASSERT_EQ(fake.progress.size(), 1u);
    // The position in the list selects the achievement, not the level number: level 8 in {1, 8,
    // 16} is at position 1 and unlocks the second one.
    EXPECT_EQ(fake.progress[0].first, GameServiceSettings::current().Achievements[*c.achievement].id);
    // 100 percent unlocks the achievement in one step, with no partial progress reported before
    // it.
    EXPECT_DOUBLE_EQ(fake.progress[0].second, 100.0);
    EXPECT_TRUE(logged("Achievement unlocked true"));
  }
  EXPECT_TRUE(logged("UnlockAchievementsInLvls: level 31 is at position 10, which has no achievement"));
}

TEST_F(PlayServicesTest, OnlyAScoreAboveZeroOfASignedInPlayerIsSubmitted) {
  struct Case {
    int score;
    bool signedIn;
    bool submitted;
  };
  // 0 and 1 stand on either side of the limit, the largest int must reach the service unchanged in
  // its 64-bit score, and 500 is held back only because the player is signed out.
  const std::vector<Case> cases = {
      {0, true, false}, {-40, true, false}, {1, true, true}, {2147483647, true, true}, {500, false, false},
  };
  addController();
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    fake.scores.clear();
    fake.authenticated = c.signedIn;
    report(PageType::LC, 4, c.score);
    play->SubmitScoreToLB(c.score);  // the same rule when called directly
    frames(2);
    if (!c.submitted) {
      EXPECT_TRUE(fake.scores.empty());
      continue;
    }
    // Expected twice: once through the page report and once through the direct call.
    const std::pair<int64_t, std::string> once{c.score, GameServiceSettings::current().LeaderboardId};
    EXPECT_EQ(fake.scores, (std::vector<std::pair<int64_t, std::string>>{once, once}));
    EXPECT_TRUE(logged("Score submitted to LB true"));
  }
}

TEST_F(PlayServicesTest, AScreenAskedForSignedOutSignsInAndOpensOnlyAtTheNextTap) {
  struct Case {
    const char* name;
    std::function<void()> tap;
    // Points at the fake's counter for this screen, so one loop body can check both screens and
    // reset the counter afterwards.
    int* shown;
    const char* cannot;
  };
  const std::vector<Case> cases = {
      {"leaderboard", [this] { manager->ShowLeaderBoards(); }, &fake.leaderboardShown,
       "Cannot show leaderboard: not authenticated"},
      {"achievements", [this] { manager->ShowAchievements(); }, &fake.achievementsShown,
       "Cannot show Achievements, not logged in"},
  };
  addController();
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.authenticated = false;
    fake.signIns.clear();
    Log::clearMemory();
    c.tap();
    frames(2);
    EXPECT_TRUE(logged(c.cannot));
    // A tap is a request by the player, so this sign-in is interactive; false in the list means
    // not silent.
    EXPECT_EQ(fake.signIns, std::vector<bool>{false});
    EXPECT_TRUE(fake.authenticated);
    // The sign-in succeeded, but the screen does not open by itself afterwards. It takes the
    // second tap, which finds the player signed in and asks for nothing more.
    EXPECT_EQ(*c.shown, 0);
    c.tap();
    frames(2);
    EXPECT_EQ(*c.shown, 1);
    EXPECT_EQ(fake.signIns.size(), 1u);  // signed in: no second sign-in
    *c.shown = 0;
  }
  EXPECT_TRUE(logged("ShowAchievements called"));
}

// ------------------------------------------------------------------ across runs, on disk

// Runs of the game on one data folder, with the local client: each run has its own controller,
// the game's store and the service's files opened from the folder and closed at the end.
struct AcrossRunsTest : ServicesTest {
  TempDir dir;
  // The body of the destructor runs before dir is destroyed, so the local service and the store
  // have let go of the folder by then, even when a test stopped in the middle of a run.
  ~AcrossRunsTest() override {
    GameService::local().reset();
    Prefs::close();
  }
  struct Seen {
    int prompts;
    std::string key;
    bool signedIn;
  };
  // One whole run: open both stores, add a new controller, visit the menu, complete level 8 with
  // 1500 points, then close everything. Only what was written to the folder reaches the next run.
  Seen runOnce(const char* answer, int menuVisits) {
    Prefs::open(dir.path());
    GameService::open(dir.path());
    // The prompt count is static, so without this reset the second run would report 2 instead of
    // 1.
    ScriptedGameService::prompts = 0;
    ScriptedGameService::signIn = answer;
    Object& run = world.create("Run");
    PlayServicesController& c = run.add<PlayServicesController>();
    c.UnlockAchievementsInLvls = {1, 8, 16};
    frames(2);
    for (int i = 0; i < menuVisits; ++i) {
      manager->RunActions(PageType::Menu, 0, 0);
      frames(2);
    }
    manager->RunActions(PageType::LC, 8, 1500);
    frames(2);
    // Read while the stores are still open, since the key and the sign-in state are no longer
    // available after the closes below.
    Seen seen{ScriptedGameService::prompts, PrefKeys::get(PrefKeys::IsGoogleAuthenticate),
              GameService::local().isAuthenticated()};
    // The controller is destroyed, and given a frame, before the service and the store it uses are
    // closed.
    world.destroy(run);
    frames(1);
    GameService::close();
    Prefs::close();
    return seen;
  }
};

TEST_F(AcrossRunsTest, DeclinedOnTheFirstRunAskedAgainOnTheNextAcceptedThenSilent) {
  start();
  // Two menu visits and one prompt: after a refusal the player is not asked again in the same run.
  // The key stays false, so the next run asks interactively once more.
  const Seen first = runOnce("decline", 2);
  EXPECT_EQ(first.prompts, 1);
  EXPECT_EQ(first.key, "false");
  EXPECT_FALSE(first.signedIn);
  const Seen second = runOnce("accept", 2);
  EXPECT_EQ(second.prompts, 1);
  EXPECT_EQ(second.key, "true");
  EXPECT_TRUE(second.signedIn);
  // Silent from now on: the scripted answer would decline, but nobody is asked.
  const Seen third = runOnce("decline", 1);
  EXPECT_EQ(third.prompts, 0);
  EXPECT_TRUE(third.signedIn);

  // The second and third runs completed level 8 signed in: achievement 1 once, two scores.
  GameServiceStore store;
  // Opened on the folder after the last run has closed its files, so the checks below read what
  // was saved and not a state still in memory.
  store.open(dir.path());
  const GameServiceSettings& account = GameServiceSettings::current();
  EXPECT_TRUE(store.achievement(account.Achievements[1].id).unlocked());
  EXPECT_FALSE(store.achievement(account.Achievements[0].id).unlocked());
  // Three runs reported 1500 points, but the first was signed out and its score was not submitted.
  // The two equal scores are kept as separate entries.
  EXPECT_EQ(store.scores(account.LeaderboardId).size(), 2u);
}

}  // namespace
}  // namespace nb::test
