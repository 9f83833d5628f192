#pragma once
// What the local game service draws in the window, laid out for 1280x720 and kept whole in a
// window of any shape, over every page of the game and under the ads:
//
// - the sign-in dialog "SignInDialog": a small panel asking the player to sign in, with
//   "SignInAccept" and "SignInDecline" (Return accepts, Escape declines);
// - the leaderboard screen "LeaderboardScreen": the player's best scores with their dates;
// - the achievements screen "AchievementsScreen": the ten achievements, locked or unlocked;
// - a banner "GameServiceBanner" along the top for a few seconds (signed in, an achievement
//   unlocked).
//
// Both screens close with their "CloseScreen" button, Escape or the pad's B (the shared page
// keys), and have a "SignOut" button. Everything is made in the current world and survives scene
// loads; the objects go when closed.
#include <functional>
#include <string>
#include <vector>

#include "game_service_store.h"
#include "platform/core/object.h"

namespace nb {

struct AchievementRow {
  std::string name;
  std::string description;
  AchievementState state;
};

class GameServiceWindow {
 public:
  // The sort order of the service's canvas: over the pages and pop-ups, under the ads.
  static constexpr int kSortOrder = 900;
  static constexpr double kBannerSeconds = 3.0;

  ~GameServiceWindow();

  // Puts up the dialog; `answer` is called once, with the player's choice. False when there is
  // no world to draw in.
  bool showSignIn(std::function<void(bool accepted)> answer);
  bool signInShowing() const { return dialog_.valid(); }

  void showLeaderboard(const std::string& title, const std::string& player, const std::vector<ScoreEntry>& scores,
                       std::function<void()> signOut);
  void showAchievements(const std::string& player, const std::vector<AchievementRow>& rows,
                        std::function<void()> signOut);
  bool screenShowing() const { return screen_.valid(); }
  void closeScreen();

  // Queues a banner; banners show one after another, kBannerSeconds each.
  void banner(const std::string& title, const std::string& line);

  // Ends banners that are over; a dialog gone with its world counts as declined.
  void update(double realNow);
  // Drops everything on screen without answering.
  void clear();

 private:
  Object* canvas();
  Object* canvas(Handle<Object>& handle, const char* name, int sortOrder);
  // A screen's dimmed root, its panel of `size` with the title, the player's name and the
  // sign-out and close buttons; returns the panel.
  Object& screenFrame(const char* name, const char* title, const Vec2& size, const std::string& player,
                      std::function<void()> signOut);

  Handle<Object> canvas_, bannerCanvas_, dialog_, screen_, banner_;
  std::function<void(bool)> answer_;
  std::vector<std::pair<std::string, std::string>> banners_;  // waiting to show
  double bannerEnds_ = 0.0, now_ = 0.0;
};

// A date of the stores (universal time) as the screens show it: "26 DEC 2026".
std::string shownDate(const std::string& universal);

}  // namespace nb
