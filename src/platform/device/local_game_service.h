#pragma once
// The desktop's game service: one local player, one machine. The player signs in by agreeing in
// a small dialog (game_service_window.h); the profile, the leaderboard's best scores with their
// dates and the achievements are kept in the data folder (game_service_store.h), and the two
// screens are drawn in the window. The account (the leaderboard's and achievements' ids and
// names) comes from GameServiceSettings.
//
// Signing in:
// - interactive, for a player who agreed before and has not signed out: signed in at once, with a
//   banner; otherwise the player is asked (ScriptedGameService.signIn says how: the dialog, or a
//   scripted answer). Agreeing makes the profile (first time) and remembers the agreement;
//   declining changes nothing. Asked again while the question is up, the one answer goes to both.
// - silent: succeeds only for a player who agreed before and has not signed out; never asks.
// A run starts signed out; signing out (a button on either screen) forgets the agreement.
//
// Reports: a score is kept when it is among the leaderboard's best; achievement progress never
// goes down, and reaching 100 unlocks it once, with its date and a banner. Both fail when signed
// out or for an id the account does not have. Every answer is delivered at the next update().
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "game_service.h"
#include "game_service_store.h"
#include "game_service_window.h"

namespace nb {

class LocalGameService final : public GameServiceClient {
 public:
  LocalGameService();
  ~LocalGameService() override;

  // Opens the files in `dataFolder` (empty: in memory only); signed out.
  void open(const std::string& dataFolder);
  void close();
  // Forgets this run: signed out, nothing waiting, nothing on screen, the files closed.
  void reset();

  void activate(const GameServiceConfig& config) override;
  void setDefaultLeaderboard(const std::string& leaderboardId) override;
  bool isAuthenticated() const override { return authenticated_; }
  void authenticate(bool silent, SignInFn done) override;
  void reportProgress(const std::string& achievementId, double percent, ReportFn done) override;
  void reportScore(int64_t score, const std::string& leaderboardId, ReportFn done) override;
  void showLeaderboardUI() override;
  void showAchievementsUI() override;
  void update(double realNow) override;

  void signOut();
  bool asking() const { return !waiting_.empty(); }

  GameServiceStore& store() { return store_; }
  GameServiceWindow& window() { return window_; }
  // The wall clock the dates are taken from (tests set it).
  std::function<std::time_t()> clock = [] { return std::time(nullptr); };

 private:
  void answer(bool accepted);
  void later(std::function<void()> fn) { due_.push_back(std::move(fn)); }
  std::string playerName() const;

  GameServiceStore store_;
  GameServiceWindow window_;
  std::vector<SignInFn> waiting_;           // interactive sign-ins waiting for the player
  std::vector<std::function<void()>> due_;  // answers delivered at the next update
  std::string defaultLeaderboard_;
  bool authenticated_ = false;
  bool debugLog_ = false;
};

}  // namespace nb
