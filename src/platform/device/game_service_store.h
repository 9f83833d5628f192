#pragma once
// What the local game service remembers between launches, in the folder "gameservice" of the data
// folder, as three stores written the way the game's own store is (a new temporary file, synced,
// renamed over the old one, so a crash leaves the old or the new file, never half of one):
//
//   profile.json       the player: "playerId", "displayName", "since" (when they first signed
//                      in), "signedIn" (1 while they have agreed to sign in and not signed out)
//   leaderboard.json   per leaderboard, its best scores with their dates, "<id>#<rank>" holding
//                      "<score> <date>", rank 0 the best
//   achievements.json  per achievement id, "<percent> <date unlocked or ->"
//
// Dates are universal time, "2026-12-26T09:40:00Z". The three files stand alone: one that is torn
// or corrupt is moved aside by its store (its bytes kept as "<name>.broken-<time>", logged) and
// starts empty, and the other two load as they are. Inside a file, an entry that does not read
// is skipped (logged) and the others are kept.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/prefs.h"

namespace nb {

struct GameServiceProfile {
  std::string playerId;
  std::string displayName;
  std::string since;
  bool signedIn = false;
};

struct ScoreEntry {
  int64_t score = 0;
  std::string date;
};

struct AchievementState {
  double percent = 0.0;    // 0..100
  std::string unlockedAt;  // empty while locked
  bool unlocked() const { return !unlockedAt.empty(); }
};

class GameServiceStore {
 public:
  static constexpr const char* kFolder = "gameservice";
  // The best scores kept per leaderboard.
  static constexpr size_t kKeptScores = 10;

  // Opens the three stores in `dataFolder`/kFolder (empty: kept in memory only).
  void open(const std::string& dataFolder);
  void close();

  GameServiceProfile profile() const;
  void setProfile(const GameServiceProfile& p);

  // The kept scores of a leaderboard, best first (an equal score: the earlier one first).
  std::vector<ScoreEntry> scores(const std::string& leaderboardId) const;
  // Adds a score; the list keeps its best kKeptScores. True when the score was kept.
  bool addScore(const std::string& leaderboardId, const ScoreEntry& entry);

  AchievementState achievement(const std::string& id) const;
  void setAchievement(const std::string& id, const AchievementState& state);

  PrefStore& profileStore() { return profile_; }
  PrefStore& leaderboardStore() { return leaderboard_; }
  PrefStore& achievementStore() { return achievements_; }

 private:
  PrefStore profile_, leaderboard_, achievements_;
};

// `t` as universal time in the stores' form.
std::string universalDate(std::time_t t);
// Whether `s` is a date in that form.
bool isUniversalDate(std::string_view s);

}  // namespace nb
