#pragma once
// The game service client: the player's sign-in, one leaderboard and percentage achievements, and
// the service's own two screens (the leaderboard and the achievements). The game configures and
// activates it once, asks it each time whether the player is signed in, and reports scores and
// achievement progress to it. A phone build would wrap the platform's game-service package behind
// this interface.
//
// On a desktop (and in tests) the client is the local one (local_game_service.h): it keeps the
// player's profile, scores and achievements in the data folder and draws its sign-in dialog and
// screens inside the window.
//
// Every answer (a sign-in, a report) is delivered from update(), which the game calls once a
// frame: never inside the call that asked for it.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/state.h"

namespace nb {

struct GameServiceConfig {
  bool debugLog = false;  // the client logs what it does
};

class GameServiceClient {
 public:
  using SignInFn = std::function<void(bool success)>;
  using ReportFn = std::function<void(bool success)>;
  virtual ~GameServiceClient() = default;

  // Configures the client and makes it the active one.
  virtual void activate(const GameServiceConfig& config) = 0;
  // The leaderboard the leaderboard screen opens on.
  virtual void setDefaultLeaderboard(const std::string& leaderboardId) = 0;
  // Whether the player is signed in in this run.
  virtual bool isAuthenticated() const = 0;
  // Interactive: may ask the player. Silent: never asks; succeeds only for a player who has
  // signed in on this machine before and has not signed out.
  virtual void authenticate(bool silent, SignInFn done) = 0;
  // Progress of an achievement in percent (100 unlocks it). Fails when not signed in or for an id
  // the service does not know.
  virtual void reportProgress(const std::string& achievementId, double percent, ReportFn done) = 0;
  // A score for a leaderboard. Fails when not signed in or for an unknown leaderboard.
  virtual void reportScore(int64_t score, const std::string& leaderboardId, ReportFn done) = 0;
  // The service's screens; they need a signed-in player (else nothing is shown).
  virtual void showLeaderboardUI() = 0;
  virtual void showAchievementsUI() = 0;
  // Delivers the answers that are due.
  virtual void update(double realNow) = 0;
};

class LocalGameService;

class GameService {
 public:
  // The client in use: the installed one, else the local client.
  static GameServiceClient& client();
  static LocalGameService& local();
  // Installs a client (a test's fake); null puts the local one back.
  static void install(GameServiceClient* client);
  // Reads the settings and opens the local client's files in `dataFolder` (empty: in memory only).
  static void open(const std::string& dataFolder);
  // Writes and closes the local client's files.
  static void close();
};

// How the local client answers an interactive sign-in when the player has not agreed yet: "ask"
// puts up the dialog in the window and waits for the player; "accept" and "decline" answer at once,
// for headless runs and scripts (`set ScriptedGameService.signIn ask`). The window sets "ask".
class ScriptedGameService {
 public:
  NB_STATIC(ScriptedGameService, std::string, signIn, "decline");
  // How many times the player was asked (dialogs put up, or scripted answers given).
  NB_STATIC(ScriptedGameService, int, prompts, 0);
};

}  // namespace nb
