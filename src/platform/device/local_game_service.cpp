/*
 * Signs the player in, records scores and achievements, and reports each result through a callback
 * queued in due_ and run from update(), so callers don't hear back inside their own call.
 * GameService::client() gives the installed client, or the single local instance when none is
 * installed. Requests look at authenticated_, change the store if allowed, then queue their
 * result. Interactive sign-ins that need the player's choice are held in waiting_ until answer()
 * settles them together.
 */
#include "local_game_service.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <cmath>
#include <random>

#include "game_service_settings.h"
#include "platform/core/log.h"

namespace nb {

namespace {

// Not owned: null selects the local service, and an installed client must outlive its time here.
GameServiceClient* g_installed = nullptr;

// A new player's id: 16 hexadecimal digits from the system's random source (not the game's
// seeded one, which replays races).
std::string newPlayerId() {
  std::random_device rd;
  static const char* const kHex = "0123456789abcdef";
  std::string id;
  // 16 divides the range of an unsigned int evenly, so the remainder favours no digit.
  for (int i = 0; i < 16; ++i) id += kHex[rd() % 16];
  return id;
}

// Initialising this constant runs the registrations at program start; its value carries nothing.
// Resetting the session entry uninstalls the client first, so later calls reach the local service,
// which is then reset too.
const bool g_registered = [] {
  StateRegistry::add({"GameService.session",
                      [] {
                        GameService::install(nullptr);
                        GameService::local().reset();
                      },
                      [] { return std::string(GameService::local().isAuthenticated() ? "signed in" : "signed out"); },
                      [](std::string_view) { return false; }});
  // Script hooks: report as the game would, to the client in use and under its rules (a
  // signed-out player's reports are refused). "set GameService.reportScore 5400" posts a score to
  // the account's leaderboard; "set GameService.unlockAchievement 3" reports achievement 3 (0..9)
  // at 100 percent.
  StateRegistry::add({"GameService.reportScore", [] {}, [] { return std::string(); },
                      [](std::string_view text) {
                        int64_t score = 0;
                        auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), score);
                        // The whole text has to be one number: "5400" is reported, while "5400m",
                        // " 5400" and an empty text return false.
                        if (ec != std::errc() || p != text.data() + text.size()) return false;
                        GameService::client().reportScore(score, GameServiceSettings::current().LeaderboardId, nullptr);
                        return true;
                      }});
  StateRegistry::add({"GameService.unlockAchievement", [] {}, [] { return std::string(); },
                      [](std::string_view text) {
                        int i = -1;
                        // Has to pass before i is used as an index below.
                        if (!parseValue(text, i) || i < 0 || i >= static_cast<int>(GameServiceSettings::kAchievementCount))
                          return false;
                        GameService::client().reportProgress(GameServiceSettings::current().Achievements[i].id, 100.0,
                                                             nullptr);
                        return true;
                      }});
  return true;
}();

}  // namespace

// ------------------------------------------------------------------ the accessor

GameServiceClient& GameService::client() { return g_installed ? *g_installed : local(); }

// Built on first use, so callers don't depend on the order in which source files initialise their
// statics.
LocalGameService& GameService::local() {
  static LocalGameService s;
  return s;
}

void GameService::install(GameServiceClient* client) { g_installed = client; }

void GameService::open(const std::string& dataFolder) {
  GameServiceSettings::load(dataFolder);
  local().open(dataFolder);
}

void GameService::close() { local().close(); }

// ------------------------------------------------------------------ the local client

LocalGameService::LocalGameService() = default;
LocalGameService::~LocalGameService() = default;

// The reset comes first, so callbacks queued under the previous folder are dropped rather than
// delivered after the switch.
void LocalGameService::open(const std::string& dataFolder) {
  reset();
  store_.open(dataFolder);
}

// Unlike reset(), this leaves waiting_ and due_ alone: results already queued still go out at a
// later update().
void LocalGameService::close() {
  authenticated_ = false;
  store_.close();
}

// Callbacks in waiting_ and due_ are discarded uncalled, so a caller from before the reset gets no
// answer.
void LocalGameService::reset() {
  window_.clear();
  waiting_.clear();
  due_.clear();
  defaultLeaderboard_.clear();
  authenticated_ = false;
  debugLog_ = false;
  store_.close();
}

void LocalGameService::activate(const GameServiceConfig& config) {
  debugLog_ = config.debugLog;
  if (debugLog_) Log::debug("game service: activated (local player, data folder)");
}

void LocalGameService::setDefaultLeaderboard(const std::string& leaderboardId) { defaultLeaderboard_ = leaderboardId; }

std::string LocalGameService::playerName() const {
  const GameServiceProfile p = store_.profile();
  return p.displayName.empty() ? std::string("PLAYER") : p.displayName;
}

// A saved agreement (profile.signedIn) or a sign-in from this run succeeds without a question.
// Otherwise a silent request fails, and an interactive one joins waiting_ until answer() runs.
void LocalGameService::authenticate(bool silent, SignInFn done) {
  const GameServiceProfile profile = store_.profile();
  if (authenticated_ || profile.signedIn) {
    // Agreed before: no question, interactive or silent.
    const bool wasIn = authenticated_;
    authenticated_ = true;
    // Only the call that changes the state shows the banner; repeating an interactive sign-in
    // while signed in stays quiet.
    if (!wasIn && !silent) window_.banner("SIGNED IN", "WELCOME BACK, " + playerName());
    if (debugLog_) Log::debugf("game service: {} sign-in of {} succeeded", silent ? "silent" : "interactive", playerName());
    later([done] {
      if (done) done(true);
    });
    return;
  }
  if (silent) {
    if (debugLog_) Log::debug("game service: silent sign-in failed: the player has not agreed on this machine");
    later([done] {
      if (done) done(false);
    });
    return;
  }
  // Queued before asking, because a scripted choice calls answer() within this function and it
  // serves only what is already in waiting_. An empty callback is queued as well, since the list's
  // size also marks that a question is open.
  waiting_.push_back(std::move(done));
  if (waiting_.size() > 1) return;  // the question is already up
  // Counts questions, not requests: two sign-ins sharing one dialog add 1.
  ++ScriptedGameService::prompts;
  const std::string& how = ScriptedGameService::signIn;
  // When the dialog can't be shown, "ask" falls through to answer(false), so the callers get a
  // refusal instead of waiting forever.
  if (how == "ask" && window_.showSignIn([this](bool accepted) { answer(accepted); })) return;
  if (how != "accept" && how != "decline" && how != "ask")
    Log::errorf("game service: ScriptedGameService.signIn '{}' is not ask, accept or decline: declined", how);
  answer(how == "accept");
}

void LocalGameService::answer(bool accepted) {
  if (accepted) {
    GameServiceProfile p = store_.profile();
    // An empty id marks a first agreement. Later ones keep the id, name and start date, so signing
    // out and in again returns the same player.
    if (p.playerId.empty()) {
      p.playerId = newPlayerId();
      // An id starting "3fa9" gives the name "RIDER-3FA9".
      std::string tag = p.playerId.substr(0, 4);
      // The unsigned char parameter matters: toupper() is undefined for negative values other than
      // EOF.
      std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
      p.displayName = "RIDER-" + tag;
      p.since = universalDate(clock());
    }
    p.signedIn = true;
    store_.setProfile(p);
    authenticated_ = true;
    window_.banner("SIGNED IN", "WELCOME, " + p.displayName);
  }
  if (debugLog_) Log::debugf("game service: the player {} the sign-in", accepted ? "accepted" : "declined");
  std::vector<SignInFn> waiting = std::move(waiting_);
  // A moved-from vector has no guaranteed content; clearing it makes asking() false and lets the
  // next sign-in open a new question.
  waiting_.clear();
  for (SignInFn& fn : waiting)
    later([fn = std::move(fn), accepted] {
      if (fn) fn(accepted);
    });
}

void LocalGameService::signOut() {
  authenticated_ = false;
  GameServiceProfile p = store_.profile();
  // Writes the profile only when there is an agreement to withdraw; the id and name stay in it.
  if (p.signedIn) {
    p.signedIn = false;
    store_.setProfile(p);
  }
  Log::debug("game service: signed out");
}

void LocalGameService::reportProgress(const std::string& achievementId, double percent, ReportFn done) {
  auto answerWith = [this, done](bool ok) {
    later([done, ok] {
      if (done) done(ok);
    });
  };
  const AchievementInfo* info = GameServiceSettings::current().achievement(achievementId);
  // NaN is refused here because clamp() would pass it through and every comparison below would be
  // false.
  if (!authenticated_ || !info || std::isnan(percent)) {
    if (debugLog_)
      Log::debugf("game service: progress for '{}' refused ({})", achievementId,
                  !authenticated_ ? "signed out" : (!info ? "no such achievement" : "not a number"));
    answerWith(false);
    return;
  }
  AchievementState state = store_.achievement(achievementId);
  const double p = std::clamp(percent, 0.0, 100.0);
  // With 40 stored, a report of 30 changes nothing and 250 is clamped to 100 and unlocks. The
  // second condition covers a stored 100 that isn't unlocked yet, which the first would skip.
  if (p > state.percent || (p >= 100.0 && !state.unlocked())) {
    state.percent = std::max(state.percent, p);
    if (state.percent >= 100.0 && !state.unlocked()) {
      state.unlockedAt = universalDate(clock());
      window_.banner("ACHIEVEMENT UNLOCKED", info->name);
    }
    store_.setAchievement(achievementId, state);
  }
  // True also when the stored progress was already higher: the report was accepted, though nothing
  // changed.
  answerWith(true);
}

void LocalGameService::reportScore(int64_t score, const std::string& leaderboardId, ReportFn done) {
  const bool known = leaderboardId == GameServiceSettings::current().LeaderboardId;
  // Only the account's own leaderboard id counts, whatever setDefaultLeaderboard() chose for
  // display. The result says the report was accepted, not that the score ranks among the best.
  const bool ok = authenticated_ && known;
  if (ok)
    store_.addScore(leaderboardId, ScoreEntry{score, universalDate(clock())});
  else if (debugLog_)
    Log::debugf("game service: score for '{}' refused ({})", leaderboardId, !authenticated_ ? "signed out" : "no such leaderboard");
  later([done, ok] {
    if (done) done(ok);
  });
}

void LocalGameService::showLeaderboardUI() {
  if (!authenticated_) {
    Log::debug("game service: the leaderboard needs a signed-in player");
    return;
  }
  const GameServiceSettings& s = GameServiceSettings::current();
  const std::string& id = defaultLeaderboard_.empty() ? s.LeaderboardId : defaultLeaderboard_;
  // The settings name only their own leaderboard, so another id is shown as its own title.
  const std::string title = id == s.LeaderboardId ? s.LeaderboardName : id;
  window_.showLeaderboard(title, playerName(), store_.scores(id), [this] { signOut(); });
}

void LocalGameService::showAchievementsUI() {
  if (!authenticated_) {
    Log::debug("game service: the achievements need a signed-in player");
    return;
  }
  // Rows follow the order of the settings, each joined with its stored state by id.
  std::vector<AchievementRow> rows;
  for (const AchievementInfo& a : GameServiceSettings::current().Achievements)
    rows.push_back(AchievementRow{a.name, a.description, store_.achievement(a.id)});
  window_.showAchievements(playerName(), rows, [this] { signOut(); });
}

void LocalGameService::update(double realNow) {
  // Goes first, so a choice the window passes to answer() during this step is delivered below in
  // the same update.
  window_.update(realNow);
  // An answer may ask again (a sign-in callback that reports at once): it waits for the next one.
  std::vector<std::function<void()>> due = std::move(due_);
  // Callbacks that call later() append to due_, not to the local vector being looped over, whose
  // iterators would otherwise be invalidated.
  due_.clear();
  for (auto& fn : due) fn();
}

}  // namespace nb
