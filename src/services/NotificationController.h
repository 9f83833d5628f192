#pragma once
// Brings lapsed players back. Instead of a local alarm the game posts, through the push client, a
// notification addressed to its own device with a send time `duration` hours ahead, and keeps
// exactly one pending: a launch before the pending send time posts nothing, a launch after it posts
// the next text for `duration` hours after that launch. The texts and their rewards are scene
// lists used in a cycle that survives restarts; a notification that carries coins grants them when
// the player opens it (with the coins pop-up). Notifications the maker sends from the push
// service's console arrive through the same client and are handled the same way.
//
// The push client is started once per launch, when the category file of the configuration feed
// has been read (XMLReader calls initPushLocally through ServicePorts): offline, nothing starts and
// nothing is scheduled. The application id is the feed's, else the built-in one of the game's
// category (PushSettings, "push.json"); it is never logged.
//
// Saved: "firstTime" (only its presence matters), "NotificationTime" (the send time of the last
// notification scheduled, in DeviceClock's stamp form, which does not depend on the system's
// locale) and "LastUsedNotificationID" (the text to use next).
//
// Hooks:
//   onCreated   instance = this; ServicePorts::InitPushLocally reaches initPushLocally
//   onStart     logs the date and time; the client's log verbose, its alerts off
//   onFrame     the push client delivers what is due (answers, a due notification, the banner)
//   onDestroyed the slot is emptied
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/state.h"
#include "platform/core/device_clock.h"
#include "platform/device/push_client.h"

namespace nb {

enum class GameCategory : int;

class NotificationController : public Component {
 public:
  NB_COMPONENT(NotificationController)
  // What a notification carries.
  enum class RewardType : int { None = 0, Coins = 1 };

  NB_STATIC(NotificationController, Handle<NotificationController>, instance);
  // The push service's application id and project number as the configuration feed delivers
  // them; an empty id selects the built-in one.
  NB_STATIC(NotificationController, std::string, PushAppID);
  NB_STATIC(NotificationController, std::string, GoogleProjectID);
  // The preference key of the last scheduled send time.
  NB_STATIC(NotificationController, std::string, keyy, "NotificationTime");
  // The send time of the last notification scheduled, and the moment of the current pass
  // (registered by hand: "NotificationController.lasttime" reads as a stamp).
  static inline DeviceClock::Time lasttime{};
  static inline DeviceClock::Time currentTime{};

  static constexpr const char* kFirstTimeKey = "firstTime";
  static constexpr const char* kLastUsedKey = "LastUsedNotificationID";

  // --- editor fields
  std::vector<std::string> LocalNotifications;  // the texts, in rotation
  std::vector<RewardType> RewardTypeList;       // per text: what its notification carries
  std::vector<int> RewardCoins;                 // per text: the coins of a Coins notification
  int duration = 48;                            // hours between scheduled notifications

  // --- state
  int NotificationIndex = 0;
  DeviceClock::Time nextTime{};
  int NoOfNotificationsToSet = 0;
  int TotalNotivationsCount = 1;

  // Chooses the application id (the feed's, else the category's built-in one; a category outside
  // the enumeration starts nothing) and starts the client. At most once per launch.
  void initPushLocally();
  // Starts the push client with `appID`, then runs one scheduling pass.
  void initPushWithDisID(const std::string& appID, const std::string& googleId);
  // One scheduling pass (see the class comment); its arithmetic is scheduleFor().
  void GetTimeNSetNotification();
  // Posts one notification, then, through the post's answer, the next `NotificationsCount` - 1.
  void SetNotification(int NotificationsCount);
  void GoToNextNotification();
  void HandleNotificationOpened(const PushOpenedResult& result);
  void HandleNotificationReceived(const PushNotification& notification);

  // A later pass's decision for h hours still ahead (negative: passed), spacing D, T kept pending.
  struct Plan {
    enum class Branch { Ahead, Covered, Passed } branch = Branch::Passed;
    int rounded = 0;    // r: h to the nearest whole hour, halves to even
    int remainder = 0;  // m = r mod D, with the sign of r
    int extraTime = 0;  // D - m, or 0 when m is 0
    int count = 0;      // notifications to post
    double lastFromNow = 0.0;  // hours from now to the new lasttime (Ahead only)
  };
  static Plan scheduleFor(double h, int D, int T);
  // The built-in id's kind in PushSettings for a category; null outside the enumeration.
  static const char* builtInIdKind(GameCategory category);

  void onCreated() override;
  void onStart() override;
  void onFrame() override;
  void onDestroyed() override;
  void inspect(Inspector& in) override;

 private:
  void onIds(int count, const PushIds& ids);
  void onPosted(int count);
  void onPostFailed(const nlohmann::json& answer);
  bool pushStarted_ = false;
};

}  // namespace nb
