#pragma once
// Where the ad manager reaches the services that other parts of the services layer provide: the
// game service (sign-in, leaderboard, achievements), the native bridge (toasts, more games, the
// share sheet), the social and more-games panels, and the prompt pages (house ad, rate, share,
// coins pop-up). Each is a slot those parts fill when they are created; a call that finds its slot
// empty logs once, under the operation's name, and does nothing.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace nb {

enum class RewardDescType : int;

struct ServicePorts {
  // --- the game service
  static inline std::function<void()> CheckAutoSignIn;
  static inline std::function<void()> ShowLeaderBoards;
  static inline std::function<void()> ShowAchievements;
  static inline std::function<void(int score)> SubmitScoreToLB;
  static inline std::function<void(int level)> Check_UnlockAchievement;
  // --- the native bridge
  static inline std::function<void()> ShowMoreGames;
  static inline std::function<void(const std::string& msg)> ShowToastMsg;
  static inline std::function<void(const std::string& className, const std::string& method,
                                   const std::vector<std::string>& args)>
      CallNative;
  static inline std::function<void()> LoadDummyUrls;
  // --- notifications
  static inline std::function<void()> InitPushLocally;
  // --- panels
  static inline std::function<void()> ShowSocialBtns, HideSocialBtns, ShowLCMoreGames, HideLCMoreGames;
  // The level-complete page's more-games tiles: made once, when the last picture is in.
  static inline std::function<bool()> IsCreatedMGList;
  static inline std::function<void(int count)> CreateMGList;
  // --- prompt pages
  static inline std::function<void()> OpenMenuAdPage, OpenRatePage, OpenSharePage;
  static inline std::function<void(int coins, RewardDescType desc)> OpenCoinsAddedPopUp;

  // Calls the slot when it is filled; else logs "<name>: nothing installed" once per name.
  template <class Fn, class... A>
  static void call(const Fn& slot, std::string_view name, A&&... args) {
    if (slot)
      slot(std::forward<A>(args)...);
    else
      missing(name);
  }
  static void missing(std::string_view name);
  // Empties every slot and forgets what was logged (a fresh process state does this too).
  static void clear();
};

}  // namespace nb
