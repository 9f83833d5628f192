// The local game service: its three files across restarts and against torn or corrupt bytes, the
// best-scores list, the account settings, sign-in (asked, scripted, silent), reports and the two
// screens.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/game_service.h"
#include "platform/device/game_service_settings.h"
#include "platform/device/game_service_store.h"
#include "platform/device/local_game_service.h"
#include "platform/prefs/prefs_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

namespace nb::test {
namespace {

constexpr std::time_t kDec26 = 1798278000;  // 2026-12-26T09:40:00Z
// The ids come from default-constructed settings and not from literals, so the tests follow the
// built-in ids. kFirst and kSecond are those at index 0 and 1, which the achievements screen shows
// as Achievement1 and Achievement2.
const std::string kBoard = GameServiceSettings{}.LeaderboardId;
const std::string kFirst = GameServiceSettings{}.Achievements[0].id;
const std::string kSecond = GameServiceSettings{}.Achievements[1].id;

std::string fileOf(const TempDir& dir, const std::string& name) {
  return dir.path() + "/" + GameServiceStore::kFolder + "/" + name;
}

std::vector<int64_t> scoreValues(const std::vector<ScoreEntry>& list) {
  std::vector<int64_t> v;
  for (const ScoreEntry& e : list) v.push_back(e.score);
  return v;
}

// A store with a profile, three scores and one unlocked and one started achievement.
void fill(GameServiceStore& s) {
  s.setProfile({"0123456789abcdef", "RIDER-0123", "2026-12-20T08:00:00Z", true});
  // The scores go in out of order, 1200, 5400, 300, so a list that comes back as 5400, 1200, 300
  // has been sorted and not just kept.
  s.addScore(kBoard, {1200, "2026-12-21T10:00:00Z"});
  s.addScore(kBoard, {5400, "2026-12-22T11:30:00Z"});
  s.addScore(kBoard, {300, "2026-12-23T12:00:00Z"});
  s.setAchievement(kFirst, {100.0, "2026-12-21T10:00:01Z"});
  s.setAchievement(kSecond, {40.0, ""});
}

TEST(GameServiceStore, EverythingComesBackAfterARestart) {
  TempDir dir;
  {
    // The inner block ends the first store before the second opens the same folder, so what the
    // second one returns can only have come from disk.
    GameServiceStore s;
    s.open(dir.path());
    fill(s);
    s.close();
  }
  GameServiceStore s;
  s.open(dir.path());
  const GameServiceProfile p = s.profile();
  EXPECT_EQ(p.playerId, "0123456789abcdef");
  EXPECT_EQ(p.displayName, "RIDER-0123");
  EXPECT_EQ(p.since, "2026-12-20T08:00:00Z");
  EXPECT_TRUE(p.signedIn);
  const std::vector<ScoreEntry> scores = s.scores(kBoard);
  EXPECT_EQ(scoreValues(scores), (std::vector<int64_t>{5400, 1200, 300}));
  ASSERT_EQ(scores.size(), 3u);
  EXPECT_EQ(scores[0].date, "2026-12-22T11:30:00Z");
  EXPECT_EQ(s.achievement(kFirst).unlockedAt, "2026-12-21T10:00:01Z");
  EXPECT_DOUBLE_EQ(s.achievement(kSecond).percent, 40.0);
  EXPECT_FALSE(s.achievement(kSecond).unlocked());
}

// One file spoilt on disk between two runs: that file starts empty (its bytes kept aside), the
// other two load whole, and the spoilt one is written again from then on.
TEST(GameServiceStore, ASpoiltFileLosesOnlyItselfAndIsKeptAside) {
  struct Case {
    const char* file;
    const char* how;
    std::function<std::string(const std::string&)> spoil;  // the good bytes -> the bad ones
  };
  const std::vector<Case> cases = {
      {"leaderboard.json", "torn in half", [](const std::string& b) { return b.substr(0, b.size() / 2); }},
      {"leaderboard.json", "not JSON", [](const std::string&) { return std::string("\x01\xff garbage {{{"); }},
      {"achievements.json", "empty", [](const std::string&) { return std::string(); }},
      {"achievements.json", "zeros", [](const std::string& b) { return std::string(b.size(), '\0'); }},
      {"profile.json", "a value of the wrong kind", [](const std::string&) {
         return std::string(R"({"playerId": {"int": 1.5}})");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.how);
    TempDir dir;
    {
      GameServiceStore s;
      s.open(dir.path());
      fill(s);
    }
    const std::string path = fileOf(dir, c.file);
    // The good bytes are read only after the filling store has gone out of scope, so its data has
    // reached the file. The bad bytes are kept for comparison with the file set aside.
    const std::string bad = c.spoil(readBytes(path));
    {
      std::ofstream f(path, std::ios::binary | std::ios::trunc);
      f << bad;
    }
    GameServiceStore s;
    s.open(dir.path());
    const std::string file = c.file;
    // Only the spoilt file's data may be missing. With leaderboard.json spoilt, for instance, the
    // scores drop from 3 to 0 while the player id and the unlock are still there.
    EXPECT_EQ(s.profile().playerId, file == "profile.json" ? "" : "0123456789abcdef");
    EXPECT_EQ(s.scores(kBoard).size(), file == "leaderboard.json" ? 0u : 3u);
    EXPECT_EQ(s.achievement(kFirst).unlocked(), file != "achievements.json");
    int asideCount = 0;
    for (const auto& e : fs::directory_iterator(dir.path() + "/" + GameServiceStore::kFolder)) {
      const std::string name = e.path().filename().string();
      // rfind() with start position 0 can match only at the beginning, so this is a prefix test;
      // what follows the prefix in the name is left open.
      if (name.rfind(file + ".broken-", 0) == 0) {
        ++asideCount;
        EXPECT_EQ(readBytes(e.path().string()), bad);
      }
    }
    EXPECT_EQ(asideCount, 1);
    // Written again, and read back after one more restart.
    s.addScore(kBoard, {9000, "2026-12-26T09:40:00Z"});
    s.setAchievement(kSecond, {100.0, "2026-12-26T09:40:00Z"});
    s.setProfile({"feedfacefeedface", "RIDER-FEED", "2026-12-26T09:40:00Z", true});
    s.close();
    GameServiceStore again;
    again.open(dir.path());
    // 9000 exceeds the 5400 from fill(), so it heads the list whether or not the old scores
    // survived.
    EXPECT_EQ(again.scores(kBoard).front().score, 9000);
    EXPECT_TRUE(again.achievement(kSecond).unlocked());
    EXPECT_EQ(again.profile().playerId, "feedfacefeedface");
  }
}

// An entry that does not read is left out; its neighbours in the same file are kept.
TEST(GameServiceStore, AnEntryThatDoesNotReadIsLeftOutAndTheRestKept) {
  struct Case {
    const char* value;
    bool reads;
  };
  // An entry is a number, one space and a date in the universal form. The twenty-digit number
  // exceeds the int64_t range (about 9.2e18) and is refused, not clipped; two spaces are refused
  // as well, while a negative score reads.
  const std::vector<Case> scoreCases = {
      {"700 2026-12-24T10:00:00Z", true},   {"seven 2026-12-24T10:00:00Z", false},
      {"700 yesterday", false},             {"700  2026-12-24T10:00:00Z", false},
      {"700", false},                       {"99999999999999999999 2026-12-24T10:00:00Z", false},
      {"-5 2026-12-24T10:00:00Z", true},
  };
  for (const Case& c : scoreCases) {
    SCOPED_TRACE(c.value);
    GameServiceStore s;
    s.addScore(kBoard, {1200, "2026-12-21T10:00:00Z"});
    s.addScore(kBoard, {300, "2026-12-23T12:00:00Z"});
    // Writes an entry straight into the underlying store, past the ordering done by addScore().
    // Key #2 stands beside the two scores added above and replaces neither: 3 entries come back if
    // it reads, 2 if not. 700 lies between 1200 and 300, so the front stays 1200 either way.
    s.leaderboardStore().setString(kBoard + "#2", c.value);
    EXPECT_EQ(s.scores(kBoard).size(), c.reads ? 3u : 2u);
    EXPECT_EQ(s.scores(kBoard).front().score, 1200);
  }
  // An achievement is a percent from 0 to 100, one space, and either a date or a dash for not
  // unlocked yet. 150, -1 and nan are not in that range, and a number without its second part does
  // not read.
  const std::vector<Case> achievementCases = {
      {"100 2026-12-24T10:00:00Z", true}, {"40 -", true},     {"150 -", false}, {"nan -", false},
      {"-1 -", false},                    {"50 soon", false}, {"50", false},    {"", false},
  };
  for (const Case& c : achievementCases) {
    SCOPED_TRACE(c.value);
    GameServiceStore s;
    s.setAchievement(kFirst, {100.0, "2026-12-21T10:00:01Z"});
    s.achievementStore().setString(kSecond, c.value);
    // An entry that does not read gives percent 0, and the readable cases here are 100 and 40, so
    // a value above zero means it was read.
    EXPECT_EQ(s.achievement(kSecond).percent > 0.0, c.reads);
    EXPECT_TRUE(s.achievement(kFirst).unlocked());
  }
}

TEST(GameServiceStore, KeepsTheTenBestScoresBestFirstAndEqualOnesInTheirOrder) {
  GameServiceStore s;
  // Scores 100 to 1200 are dated 11 to 22 December. Each new one is the best so far and is
  // accepted, but only ten places exist, so 100 and 200 fall out and 300 ends up last.
  for (int i = 1; i <= 12; ++i) {
    const std::string date = "2026-12-" + std::to_string(10 + i) + "T10:00:00Z";
    EXPECT_TRUE(s.addScore(kBoard, {i * 100, date}));
  }
  EXPECT_EQ(scoreValues(s.scores(kBoard)),
            (std::vector<int64_t>{1200, 1100, 1000, 900, 800, 700, 600, 500, 400, 300}));
  EXPECT_FALSE(s.addScore(kBoard, {300, "2026-12-30T10:00:00Z"}));  // ties the last, came later
  EXPECT_FALSE(s.addScore(kBoard, {50, "2026-12-30T10:00:00Z"}));
  // 1100 now stands twice, which pushes 300 out and leaves 400 last: 1200, 1100, 1100, 1000 and so
  // on down to 400.
  EXPECT_TRUE(s.addScore(kBoard, {1100, "2026-12-30T10:00:00Z"}));
  const std::vector<ScoreEntry> list = s.scores(kBoard);
  ASSERT_EQ(list.size(), 10u);
  EXPECT_EQ(list[1].date, "2026-12-21T10:00:00Z");  // the earlier 1100 stays above the new one
  EXPECT_EQ(list[2].date, "2026-12-30T10:00:00Z");
  EXPECT_EQ(list.back().score, 400);
  EXPECT_TRUE(s.scores("SomeOtherBoard").empty());
}

TEST(GameServiceSettings, AValueOfTheWrongFormKeepsItsDefault) {
  const GameServiceSettings defaults;
  struct Case {
    const char* json;
    bool parses;
    std::string board;
    std::string first;
    std::string firstName;
    std::string last;
  };
  const std::string d0 = defaults.Achievements[0].id, d9 = defaults.Achievements[9].id;
  const std::string n0 = defaults.Achievements[0].name;
  // Each field is judged by itself, and a bad value falls back to its own default. The second
  // "Same" keeps its default id, since two achievements may not share one. In the list of eleven
  // the empty objects hold their places, so "Tenth" lands at index 9 and "Eleventh" has no slot.
  const std::vector<Case> cases = {
      {R"({"LeaderboardId": "Lb_123"})", true, "Lb_123", d0, n0, d9},
      {R"({"LeaderboardId": "has space"})", true, defaults.LeaderboardId, d0, n0, d9},
      {R"({"LeaderboardId": "../../etc"})", true, defaults.LeaderboardId, d0, n0, d9},
      {R"({"LeaderboardId": 7})", true, defaults.LeaderboardId, d0, n0, d9},
      {R"({"Achievements": [{"id": "A1", "name": "FIRST"}]})", true, defaults.LeaderboardId, "A1", "FIRST", d9},
      {R"({"Achievements": [{"id": ""}, 5]})", true, defaults.LeaderboardId, d0, n0, d9},
      {R"({"Achievements": [{"id": "Same"}, {"id": "Same"}]})", true, defaults.LeaderboardId, "Same", n0, d9},
      {R"({"Achievements": [{},{},{},{},{},{},{},{},{},{"id": "Tenth"},{"id": "Eleventh"}]})", true,
       defaults.LeaderboardId, d0, n0, "Tenth"},
      {R"({"Achievements": "none"})", true, defaults.LeaderboardId, d0, n0, d9},
      {R"([1, 2])", false, "", "", "", ""},
      {R"({"LeaderboardId": )", false, "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    GameServiceSettings s;
    // A marker with two uses. After a failed parse it must still be there; after a successful one
    // it must be gone, even where the JSON gives no valid board id, because the default is then
    // filled in.
    s.LeaderboardId = "untouched";
    EXPECT_EQ(GameServiceSettings::parse(c.json, s), c.parses);
    if (!c.parses) {
      EXPECT_EQ(s.LeaderboardId, "untouched");
      continue;
    }
    EXPECT_EQ(s.LeaderboardId, c.board);
    EXPECT_EQ(s.Achievements[0].id, c.first);
    EXPECT_EQ(s.Achievements[0].name, c.firstName);
    EXPECT_EQ(s.Achievements[9].id, c.last);
    // Compares slot 0 with each of the others; the two entries called "Same" are the case where a
    // duplicate could arise.
    for (size_t i = 1; i < GameServiceSettings::kAchievementCount; ++i)
      EXPECT_NE(s.Achievements[i].id, s.Achievements[0].id) << i;
  }
}

TEST(GameServiceSettings, AMissingFileIsWrittenWithTheDefaultsAndReadBack) {
  TempDir dir;
  // Set to something else first, so that the default seen after load() must have been put there by
  // load() itself.
  GameServiceSettings::current().LeaderboardId = "changed";
  EXPECT_TRUE(GameServiceSettings::load(dir.path()));
  EXPECT_EQ(GameServiceSettings::current().LeaderboardId, GameServiceSettings{}.LeaderboardId);
  GameServiceSettings edited;
  edited.LeaderboardId = "EditedBoard";
  {
    std::ofstream f(dir / GameServiceSettings::kFileName, std::ios::trunc);
    f << edited.toJson();
  }
  EXPECT_TRUE(GameServiceSettings::load(dir.path()));
  EXPECT_EQ(GameServiceSettings::current().LeaderboardId, "EditedBoard");
  // current() is shared by the whole program, so the edited board id is undone for tests that run
  // later.
  GameServiceSettings::current() = GameServiceSettings{};
}

// ------------------------------------------------------------------ the local client

struct LocalServiceTest : WorldTest {
  LocalGameService& service = GameService::local();
  std::vector<bool> answers;

  LocalServiceTest() { service.clock = [] { return kDec26; }; }
  ~LocalServiceTest() override { service.clock = [] { return std::time(nullptr); }; }

  GameServiceClient::SignInFn record() {
    return [this](bool ok) { answers.push_back(ok); };
  }
  void update() { service.update(world.clock.realTime()); }
  // Signs in through the scripted answer, without a dialog. The ASSERT at the end leaves only this
  // helper when it fails, not the test that called it.
  void signIn() {
    ScriptedGameService::signIn = "accept";
    service.authenticate(false, nullptr);
    update();
    ASSERT_TRUE(service.isAuthenticated());
  }
  // The text of the object at `path` (names below one another, "Panel/Score1/Value").
  std::string textAt(const std::string& root, const std::vector<std::string>& path) {
    Object* o = world.find(root);
    for (const std::string& name : path) o = o ? o->findDescendant(name) : nullptr;
    Text* t = o ? o->get<Text>() : nullptr;
    return t ? t->text : std::string("<none>");
  }
  void click(const std::string& root, const std::string& button) {
    Object* r = world.find(root);
    Object* b = r ? r->findDescendant(button) : nullptr;
    ASSERT_NE(b, nullptr) << root << "/" << button;
    b->get<Button>()->click();
  }
};

TEST_F(LocalServiceTest, SignInByHowThePlayerAnswersAndWhetherTheyAgreedBefore) {
  struct Case {
    const char* name;
    bool agreedBefore;
    bool silent;
    const char* scripted;
    bool success;
    int prompts;
    bool agreedAfter;
  };
  // A silent request never prompts, so a scripted "accept" does not help it. A player who agreed
  // before is not prompted either, so a scripted "decline" does not stop the sign-in.
  const std::vector<Case> cases = {
      {"first time, declined", false, false, "decline", false, 1, false},
      {"first time, accepted", false, false, "accept", true, 1, true},
      {"first time, silent", false, true, "accept", false, 0, false},
      {"agreed before, silent", true, true, "decline", true, 0, true},
      {"agreed before, interactive", true, false, "decline", true, 0, true},
      {"an unknown scripted answer declines", false, false, "maybe", false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The service and the prompt counter are shared between rounds, so both start over here. The
    // profile of a player who agreed before has to be stored after the reset, or it would be wiped
    // again.
    service.reset();
    answers.clear();
    ScriptedGameService::prompts = 0;
    if (c.agreedBefore) service.store().setProfile({"0123456789abcdef", "RIDER-0123", "2026-12-20T08:00:00Z", true});
    ScriptedGameService::signIn = c.scripted;
    service.authenticate(c.silent, record());
    EXPECT_TRUE(answers.empty()) << "answered inside the call";
    update();
    EXPECT_EQ(answers, std::vector<bool>{c.success});
    EXPECT_EQ(service.isAuthenticated(), c.success);
    EXPECT_EQ(ScriptedGameService::prompts, c.prompts);
    EXPECT_EQ(service.store().profile().signedIn, c.agreedAfter);
  }
}

TEST_F(LocalServiceTest, TheDialogAsksOnceForTwoRequestsAndGoesWithTheAnswer) {
  for (bool accept : {false, true}) {
    SCOPED_TRACE(accept ? "accepted" : "declined");
    service.reset();
    answers.clear();
    ScriptedGameService::prompts = 0;
    ScriptedGameService::signIn = "ask";
    service.authenticate(false, record());
    // The second request joins the one already waiting: there is one prompt, and the single click
    // answers both callbacks with the same value.
    service.authenticate(false, record());
    frames(1);
    update();
    ASSERT_NE(world.find("SignInDialog"), nullptr);
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(ScriptedGameService::prompts, 1);
    click("SignInDialog", accept ? "SignInAccept" : "SignInDecline");
    frames(1);
    update();
    EXPECT_EQ(world.find("SignInDialog"), nullptr);
    EXPECT_EQ(answers, (std::vector<bool>{accept, accept}));
    EXPECT_EQ(service.store().profile().signedIn, accept);
    if (accept) {
      EXPECT_EQ(service.store().profile().since, "2026-12-26T09:40:00Z");
      EXPECT_EQ(service.store().profile().displayName.rfind("RIDER-", 0), 0u);
    }
  }
}

TEST_F(LocalServiceTest, ADialogThatGoesWithoutAnAnswerCountsAsDeclined) {
  ScriptedGameService::signIn = "ask";
  service.authenticate(false, record());
  frames(1);
  Object* dialog = world.find("SignInDialog");
  ASSERT_NE(dialog, nullptr);
  // The dialog goes without either button being pressed. Two updates follow, so the single
  // expected answer also shows that the decline is delivered once and not repeated.
  world.destroy(*dialog);
  frames(1);
  update();
  update();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_FALSE(service.isAuthenticated());
}

TEST_F(LocalServiceTest, ReportsNeedASignedInPlayerAndAKnownId) {
  std::vector<bool> results;
  auto rec = [&results](bool ok) { results.push_back(ok); };
  // Both reports are valid in themselves, so the two refusals come from the missing sign-in alone,
  // and nothing may be stored.
  service.reportProgress(kFirst, 100.0, rec);
  service.reportScore(500, kBoard, rec);
  update();
  EXPECT_EQ(results, (std::vector<bool>{false, false}));
  EXPECT_FALSE(service.store().achievement(kFirst).unlocked());
  EXPECT_TRUE(service.store().scores(kBoard).empty());

  signIn();
  results.clear();
  service.reportProgress("NoSuchAchievement", 100.0, rec);
  service.reportScore(500, "NoSuchBoard", rec);
  // NaN compares false with every number, so limiting the percent to a range would not be enough
  // to catch it; it needs a refusal of its own.
  service.reportProgress(kFirst, std::nan(""), rec);
  service.reportProgress(kFirst, 100.0, rec);
  service.reportScore(500, kBoard, rec);
  update();
  // Answers come in the order of the calls: the unknown achievement, the unknown board and NaN
  // fail, the last two succeed.
  EXPECT_EQ(results, (std::vector<bool>{false, false, false, true, true}));
  EXPECT_EQ(service.store().achievement(kFirst).unlockedAt, "2026-12-26T09:40:00Z");
  ASSERT_EQ(service.store().scores(kBoard).size(), 1u);
  EXPECT_EQ(service.store().scores(kBoard)[0].date, "2026-12-26T09:40:00Z");
}

TEST_F(LocalServiceTest, ProgressNeverGoesDownAndAnUnlockKeepsItsFirstDate) {
  signIn();
  struct Step {
    double percent;
    std::time_t at;
    double expectPercent;
    std::string expectDate;
  };
  // The steps build on one another, as the stored value is carried from row to row. 20 after 40
  // leaves 40, 250 is limited to 100 and sets the date, and 100 a day later (86400 seconds) keeps
  // that first date.
  const std::vector<Step> steps = {
      {40.0, kDec26, 40.0, ""},
      {20.0, kDec26, 40.0, ""},
      {250.0, kDec26, 100.0, "2026-12-26T09:40:00Z"},
      {100.0, kDec26 + 86400, 100.0, "2026-12-26T09:40:00Z"},
      {10.0, kDec26 + 86400, 100.0, "2026-12-26T09:40:00Z"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.percent);
    // Captures the time by value, so the service's clock does not depend on the loop variable.
    service.clock = [t = s.at] { return t; };
    service.reportProgress(kSecond, s.percent, nullptr);
    update();
    EXPECT_DOUBLE_EQ(service.store().achievement(kSecond).percent, s.expectPercent);
    EXPECT_EQ(service.store().achievement(kSecond).unlockedAt, s.expectDate);
  }
}

TEST_F(LocalServiceTest, TheScreensShowTheStoredScoresAndAchievementsAndSignOut) {
  // Nobody is signed in yet, so neither call may open its screen.
  service.showLeaderboardUI();
  service.showAchievementsUI();
  frames(1);
  EXPECT_EQ(world.find("LeaderboardScreen"), nullptr);
  EXPECT_EQ(world.find("AchievementsScreen"), nullptr);

  signIn();
  fill(service.store());
  service.store().setProfile({"0123456789abcdef", "RIDER-0123", "2026-12-20T08:00:00Z", true});
  service.showLeaderboardUI();
  frames(1);
  ASSERT_NE(world.find("LeaderboardScreen"), nullptr);
  EXPECT_EQ(textAt("LeaderboardScreen", {"Player"}), "SIGNED IN AS RIDER-0123");
  // Rows count from 1 and exist only for stored scores: three scores give Score1 to Score3, and
  // Score4 is absent, not blank.
  EXPECT_EQ(textAt("LeaderboardScreen", {"Score1", "Value"}), "5400");
  EXPECT_EQ(textAt("LeaderboardScreen", {"Score1", "Date"}), "22 DEC 2026");
  EXPECT_EQ(textAt("LeaderboardScreen", {"Score3", "Value"}), "300");
  EXPECT_EQ(textAt("LeaderboardScreen", {"Score4", "Value"}), "<none>");

  // Opening the other screen replaces this one.
  service.showAchievementsUI();
  frames(1);
  EXPECT_EQ(world.find("LeaderboardScreen"), nullptr);
  // fill() unlocked only kFirst, so 40 percent does not count towards the total. An achievement
  // that was never started shows as locked and not as 0%.
  EXPECT_EQ(textAt("AchievementsScreen", {"Unlocked"}), "1 OF 10 UNLOCKED");
  EXPECT_EQ(textAt("AchievementsScreen", {"Achievement1", "Status"}), "UNLOCKED\n21 DEC 2026");
  EXPECT_EQ(textAt("AchievementsScreen", {"Achievement2", "Status"}), "40%");
  EXPECT_EQ(textAt("AchievementsScreen", {"Achievement3", "Status"}), "LOCKED");

  // Signing out closes the screen, ends the session and withdraws the stored agreement. The last
  // of these is what makes the silent sign-in below fail.
  click("AchievementsScreen", "SignOut");
  frames(1);
  EXPECT_EQ(world.find("AchievementsScreen"), nullptr);
  EXPECT_FALSE(service.isAuthenticated());
  EXPECT_FALSE(service.store().profile().signedIn);
  answers.clear();
  service.authenticate(true, record());
  update();
  EXPECT_EQ(answers, std::vector<bool>{false});  // silent sign-in no longer works
}

TEST(GameServiceDates, TheScreensShowADayMonthAndYear) {
  struct Case {
    const char* universal;
    const char* shown;
  };
  // The day loses its leading zero, 03 becoming 3. A month of 13, or a text that is no date, gives
  // an empty string and not an approximate date.
  for (const Case& c : std::vector<Case>{{"2026-12-26T09:40:00Z", "26 DEC 2026"},
                                         {"2027-01-03T00:00:00Z", "3 JAN 2027"},
                                         {"2027-13-03T00:00:00Z", ""},
                                         {"yesterday", ""}}) {
    EXPECT_EQ(shownDate(c.universal), c.shown) << c.universal;
  }
  EXPECT_EQ(universalDate(kDec26), "2026-12-26T09:40:00Z");
}

}  // namespace
}  // namespace nb::test
