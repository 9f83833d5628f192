#pragma once
// The game's link to the game service: signs the player in (once per run from the first menu
// visit: interactively until one sign-in has succeeded on this machine, silently from then on),
// unlocks an achievement when one of the listed levels is completed, submits level-complete scores
// to the leaderboard and opens the service's leaderboard and achievement screens. The ad manager
// reaches it through ServicePorts. Achievements and scores earned while signed out are lost, not
// queued.
//
// Hooks:
//   onCreated    instance = this; IsCheckedSignIn = false; fills the game-service ServicePorts slots
//   onStart      configures and activates the client, sets the default leaderboard, logs the
//                signed-in state and fills AchievementIds from the account settings
//   onFrame      lets the client deliver its answers (sign-in, reports) on the main thread
//   onDestroyed  empties the slots it filled
#include <array>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class GameServiceClient;

class PlayServicesController : public Component {
 public:
  NB_COMPONENT(PlayServicesController)
  NB_STATIC(PlayServicesController, Handle<PlayServicesController>, instance);
  static constexpr size_t kAchievementCount = 10;

  // Level numbers that unlock an achievement: position i unlocks achievement i (scene).
  std::vector<int> UnlockAchievementsInLvls;
  // The ten achievement ids, in order (filled at start).
  std::array<std::string, kAchievementCount> AchievementIds;
  // The leaderboard scores go to (filled at start).
  std::string LeaderboardId;
  // The automatic sign-in was tried in this run.
  bool IsCheckedSignIn = false;

  void CheckAutoSignIn();
  void SignIn();
  void SignInCallback(bool success);
  void ShowLeaderBoards();
  void ShowAchievements();
  void Check_UnlockAchievement(int LvlNo);
  void SubmitScoreToLB(int score);

  void onCreated() override;
  void onStart() override;
  void onFrame() override;
  void onDestroyed() override;
  void inspect(Inspector& in) override;

 private:
  void showScreen(void (GameServiceClient::*show)(), const char* cannot);
};

}  // namespace nb
