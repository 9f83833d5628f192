/*
 * Connects the services layer to the platform's game service client. On creation the component
 * fills five ServicePorts slots, and calls through them reach the live instance's sign-in, screen,
 * score and achievement methods. onStart must run before ids are used, since it activates the
 * client and copies the leaderboard and achievement ids from the account settings. Requests are
 * answered later through callbacks, which depend on onFrame updating the client.
 */
#include "services/PlayServicesController.h"

#include <algorithm>

#include "platform/core/inspector.h"
#include "platform/core/log.h"
#include "platform/device/game_service.h"
#include "platform/device/game_service_settings.h"
#include "race/PrefKeys.h"
#include "services/ServicePorts.h"

namespace nb {

namespace {
const char* boolText(bool b) { return b ? "true" : "false"; }
}  // namespace

// The slot lambdas capture nothing and look up `instance` on each call, so a slot called after the
// component is gone does nothing instead of using a dead pointer.
void PlayServicesController::onCreated() {
  instance = this;
  IsCheckedSignIn = false;
  ServicePorts::CheckAutoSignIn = [] {
    if (PlayServicesController* c = instance.get()) c->CheckAutoSignIn();
  };
  ServicePorts::ShowLeaderBoards = [] {
    if (PlayServicesController* c = instance.get()) c->ShowLeaderBoards();
  };
  ServicePorts::ShowAchievements = [] {
    if (PlayServicesController* c = instance.get()) c->ShowAchievements();
  };
  ServicePorts::SubmitScoreToLB = [](int score) {
    if (PlayServicesController* c = instance.get()) c->SubmitScoreToLB(score);
  };
  ServicePorts::Check_UnlockAchievement = [](int level) {
    if (PlayServicesController* c = instance.get()) c->Check_UnlockAchievement(level);
  };
}

void PlayServicesController::onDestroyed() {
  // When another live controller has taken over `instance`, the slots now serve that one and must
  // stay filled. They are emptied if this is the current instance or none is valid.
  if (instance.get() != this && instance.valid()) return;
  ServicePorts::CheckAutoSignIn = nullptr;
  ServicePorts::ShowLeaderBoards = nullptr;
  ServicePorts::ShowAchievements = nullptr;
  ServicePorts::SubmitScoreToLB = nullptr;
  ServicePorts::Check_UnlockAchievement = nullptr;
}

void PlayServicesController::onStart() {
  GameServiceClient& client = GameService::client();
  GameServiceConfig config;
  config.debugLog = true;
  client.activate(config);
  const GameServiceSettings& account = GameServiceSettings::current();
  LeaderboardId = account.LeaderboardId;
  // Follows activate(), and uses the id just copied from the settings, which replaces whatever the
  // scene held in LeaderboardId.
  client.setDefaultLeaderboard(LeaderboardId);
  Log::debugf("---------- play services authenticated={}", boolText(client.isAuthenticated()));
  for (size_t i = 0; i < kAchievementCount; ++i) AchievementIds[i] = account.Achievements[i].id;
}

void PlayServicesController::onFrame() { GameService::client().update(world().clock.realTime()); }

void PlayServicesController::CheckAutoSignIn() {
  if (IsCheckedSignIn) return;
  // Only the stored text "false" leads to the interactive sign-in; every other value takes the
  // silent path, where `true` is passed to authenticate().
  if (PrefKeys::get(PrefKeys::IsGoogleAuthenticate) == "false") {
    SignIn();
  } else {
    Log::debug("------------ Google Authenticating in background");
    // The answer may arrive after this component is destroyed, so the callback holds a handle and
    // checks it before use.
    Handle<PlayServicesController> self(this);
    GameService::client().authenticate(true, [self](bool success) {
      if (PlayServicesController* c = self.get()) c->SignInCallback(success);
    });
  }
  // Set as soon as the attempt is made, not when it succeeds, so a failed sign-in is not repeated
  // automatically in this run. ShowLeaderBoards and ShowAchievements can still start one.
  IsCheckedSignIn = true;
}

void PlayServicesController::SignIn() {
  GameServiceClient& client = GameService::client();
  if (client.isAuthenticated()) return;
  Handle<PlayServicesController> self(this);
  client.authenticate(false, [self](bool success) {
    if (PlayServicesController* c = self.get()) c->SignInCallback(success);
  });
}

// Shared by the silent and the interactive sign-in. A failure leaves the stored preference as it
// was, so the next run chooses its path as before.
void PlayServicesController::SignInCallback(bool success) {
  if (success) {
    Log::debug(" Signed in!");
    PrefKeys::set(PrefKeys::IsGoogleAuthenticate, "true");
  } else {
    Log::debug("Sign-in failed");
  }
}

void PlayServicesController::ShowLeaderBoards() {
  Log::debug("ShowLeaderBoards called");
  showScreen(&GameServiceClient::showLeaderboardUI, "Cannot show leaderboard: not authenticated");
}

void PlayServicesController::ShowAchievements() {
  Log::debug("ShowAchievements called");
  showScreen(&GameServiceClient::showAchievementsUI, "Cannot show Achievements, not logged in");
}

// Takes the client method to call as a member pointer, so both screens share one signed-in check.
void PlayServicesController::showScreen(void (GameServiceClient::*show)(), const char* cannot) {
  GameServiceClient& client = GameService::client();
  if (client.isAuthenticated()) {
    (client.*show)();
    return;
  }
  // Signed out: a sign-in, and the player taps again once signed in.
  SignIn();
  Log::debug(cannot);
}

void PlayServicesController::Check_UnlockAchievement(int LvlNo) {
  Log::debugf("Check_UnlockAchievement level {}", LvlNo);
  // The position in the list picks the achievement: with levels {5, 10, 15}, level 10 is at
  // position 1 and unlocks AchievementIds[1]. A level listed twice uses its first position.
  auto it = std::find(UnlockAchievementsInLvls.begin(), UnlockAchievementsInLvls.end(), LvlNo);
  if (it == UnlockAchievementsInLvls.end()) return;
  const size_t i = static_cast<size_t>(it - UnlockAchievementsInLvls.begin());
  Log::debugf("Check_UnlockAchievement position {}", i);
  if (i >= kAchievementCount) {
    // Only positions 0 to 9 have an achievement.
    Log::errorf("UnlockAchievementsInLvls: level {} is at position {}, which has no achievement", LvlNo, i);
    return;
  }
  GameServiceClient& client = GameService::client();
  if (!client.isAuthenticated()) return;
  client.reportProgress(AchievementIds[i], 100.0,
                        [](bool result) { Log::debugf("Achievement unlocked {}", boolText(result)); });
}

void PlayServicesController::SubmitScoreToLB(int score) {
  // Zero and negative scores are dropped before the client is asked anything.
  if (score <= 0) return;
  GameServiceClient& client = GameService::client();
  if (!client.isAuthenticated()) return;
  client.reportScore(static_cast<int64_t>(score), LeaderboardId,
                     [](bool result) { Log::debugf("Score submitted to LB {}", boolText(result)); });
}

void PlayServicesController::inspect(Inspector& in) {
  in("IsCheckedSignIn", IsCheckedSignIn);
  in("LeaderboardId", LeaderboardId);
  in("UnlockAchievementsInLvls", UnlockAchievementsInLvls);
}

}  // namespace nb
