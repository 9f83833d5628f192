/*
 * Maps the profile, the scores and the achievements onto string entries in three preference
 * stores. Reading is strict: an entry must split at exactly one space and both halves must parse,
 * else it is logged and treated as absent. Each setter flushes its store before returning, so a
 * change does not wait for close(). Scores are read as a whole list, changed, and written back
 * over all their rank keys.
 */
#include "game_service_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>

#include "platform/core/log.h"

namespace nb {

namespace {

constexpr const char* kPlayerId = "playerId";
constexpr const char* kDisplayName = "displayName";
constexpr const char* kSince = "since";
constexpr const char* kSignedIn = "signedIn";
constexpr std::string_view kNoDate = "-";

// Rank 0 of board "abc" is stored under "abc#0".
std::string scoreKey(const std::string& leaderboardId, size_t rank) { return leaderboardId + "#" + std::to_string(rank); }

bool readInt64(std::string_view s, int64_t& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The number must use up the whole text: "12" reads, "12x" does not. An overflowing number sets
  // `ec` and fails too.
  return ec == std::errc() && p == s.data() + s.size();
}

bool readPercent(std::string_view s, double& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // from_chars also accepts "inf" and "nan", hence the isfinite test.
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out) && out >= 0.0 && out <= 100.0;
}

// "<first> <second>" split at its only space.
bool splitPair(std::string_view s, std::string_view& first, std::string_view& second) {
  const size_t space = s.find(' ');
  if (space == std::string_view::npos || s.find(' ', space + 1) != std::string_view::npos) return false;
  first = s.substr(0, space);
  second = s.substr(space + 1);
  return true;
}

std::string percentText(double percent) {
  char buf[32];
  // Without a precision to_chars writes the shortest text that reads back as the same double, and
  // with a point in any locale, as readPercent expects.
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, percent);
  return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

}  // namespace

std::string universalDate(std::time_t t) {
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// Checks the shape only, not the ranges: a month of 13 passes here, so shownDate tests the month
// itself.
bool isUniversalDate(std::string_view s) {
  constexpr std::string_view kForm = "dddd-dd-ddTdd:dd:ddZ";
  if (s.size() != kForm.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (kForm[i] == 'd' ? (s[i] < '0' || s[i] > '9') : s[i] != kForm[i]) return false;
  }
  return true;
}

void GameServiceStore::open(const std::string& dataFolder) {
  const std::string folder = dataFolder.empty() ? std::string() : (std::filesystem::path(dataFolder) / kFolder).string();
  profile_.open(folder, "profile.json");
  leaderboard_.open(folder, "leaderboard.json");
  achievements_.open(folder, "achievements.json");
}

void GameServiceStore::close() {
  profile_.close();
  leaderboard_.close();
  achievements_.close();
}

GameServiceProfile GameServiceStore::profile() const {
  GameServiceProfile p;
  p.playerId = profile_.getString(kPlayerId);
  p.displayName = profile_.getString(kDisplayName);
  p.since = profile_.getString(kSince);
  // A signed-in flag without a player id counts as signed out.
  p.signedIn = profile_.getInt(kSignedIn, 0) == 1 && !p.playerId.empty();
  return p;
}

void GameServiceStore::setProfile(const GameServiceProfile& p) {
  profile_.setString(kPlayerId, p.playerId);
  profile_.setString(kDisplayName, p.displayName);
  profile_.setString(kSince, p.since);
  profile_.setInt(kSignedIn, p.signedIn ? 1 : 0);
  profile_.flush();
}

std::vector<ScoreEntry> GameServiceStore::scores(const std::string& leaderboardId) const {
  std::vector<ScoreEntry> out;
  // Looks at each rank rather than stopping at the first gap, so a missing or unreadable entry
  // does not hide those below it.
  for (size_t rank = 0; rank < kKeptScores; ++rank) {
    const std::string key = scoreKey(leaderboardId, rank);
    if (!leaderboard_.hasKey(key)) continue;
    const std::string value = leaderboard_.getString(key);
    std::string_view score, date;
    ScoreEntry e;
    if (!splitPair(value, score, date) || !readInt64(score, e.score) || !isUniversalDate(date)) {
      Log::errorf("game service: the leaderboard entry '{}' does not read; it is left out", key);
      continue;
    }
    e.date = std::string(date);
    out.push_back(std::move(e));
  }
  // Sorted again because the ranks in the file are not relied on. Dates of this form compare as
  // text in time order.
  std::stable_sort(out.begin(), out.end(), [](const ScoreEntry& a, const ScoreEntry& b) {
    return a.score != b.score ? a.score > b.score : a.date < b.date;
  });
  return out;
}

bool GameServiceStore::addScore(const std::string& leaderboardId, const ScoreEntry& entry) {
  std::vector<ScoreEntry> list = scores(leaderboardId);
  // After the entries it does not beat, so an equal score keeps the earlier one above it.
  auto at = std::upper_bound(list.begin(), list.end(), entry,
                             [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
  // With ten kept scores that are all equal or better, `at` is the end, index 10, and nothing is
  // written. With scores 50, 40, 30, a new 40 goes in at index 2.
  if (static_cast<size_t>(at - list.begin()) >= kKeptScores) return false;
  list.insert(at, entry);
  if (list.size() > kKeptScores) list.resize(kKeptScores);
  // All ranks are rewritten, since an insertion shifts those below it; keys past the end of the
  // list are deleted so that no old entry is read again.
  for (size_t rank = 0; rank < kKeptScores; ++rank) {
    const std::string key = scoreKey(leaderboardId, rank);
    if (rank < list.size())
      leaderboard_.setString(key, std::to_string(list[rank].score) + " " + list[rank].date);
    else
      leaderboard_.deleteKey(key);
  }
  leaderboard_.flush();
  return true;
}

AchievementState GameServiceStore::achievement(const std::string& id) const {
  AchievementState a;
  if (!achievements_.hasKey(id)) return a;
  const std::string value = achievements_.getString(id);
  std::string_view percent, date;
  if (!splitPair(value, percent, date) || !readPercent(percent, a.percent) ||
      (date != kNoDate && !isUniversalDate(date))) {
    Log::errorf("game service: the achievement entry '{}' does not read; it counts as locked", id);
    // A fresh state, because readPercent may already have filled in a.percent before the date
    // failed.
    return AchievementState{};
  }
  if (date != kNoDate) a.unlockedAt = std::string(date);
  return a;
}

void GameServiceStore::setAchievement(const std::string& id, const AchievementState& state) {
  // The date alone decides what is unlocked: 100 percent with an empty unlockedAt is stored with
  // "-" and reads back as locked.
  const std::string date = state.unlocked() ? state.unlockedAt : std::string(kNoDate);
  achievements_.setString(id, percentText(state.percent) + " " + date);
  achievements_.flush();
}

}  // namespace nb
