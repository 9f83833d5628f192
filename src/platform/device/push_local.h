#pragma once
// The desktop's push client. A phone's push service keeps a posted notification until its send
// time and then puts it in the device's tray; here the client does both itself:
//
// - A post is checked (the payload's form, a send time it can read, addressed to this device's
//   user id) and kept, with its JSON payload, in "push/prefs.json" in the data folder (the
//   preference store's safe writes), so it survives until a later launch.
// - A kept notification whose send time has come (on DeviceClock, so a test or a developer run can
//   move days) goes into the tray. Those already due when the game starts wait there from the
//   first frame; one that comes due while the game runs is also handed to the received handler.
// - The newest notification in the tray is drawn as a banner at the top of the window: its text,
//   OPEN ("OpenNotification", also Return) and a dismiss button ("DismissNotification", also
//   Escape). Opening takes it out of
//   the tray and hands it to the opened handler, at once when the client is started, else when it
//   starts; one still unhanded when the client goes away goes back into the tray.
// - clearNotifications() empties the tray.
//
// The user id is made once and kept; the push token is there once the client is started. The
// application id is kept in memory only and never written or logged.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/device_clock.h"
#include "platform/prefs/prefs.h"
#include "push_client.h"

namespace nb {

class Object;
class Text;

class LocalPush final : public PushClient {
 public:
  // Keeps its notifications in `folder` (empty: in memory only).
  explicit LocalPush(const std::string& folder = {});
  ~LocalPush() override;

  void setLogLevel(PushLogLevel log, PushLogLevel alerts) override;
  void startInit(const std::string& appId) override;
  void handleNotificationReceived(ReceivedFn fn) override { received_ = std::move(fn); }
  void handleNotificationOpened(OpenedFn fn) override { opened_ = std::move(fn); }
  void endInit() override;
  bool started() const override { return started_; }
  // The application id the client was started with.
  const std::string& appId() const { return appId_; }
  void setInFocusDisplaying(PushDisplay display) override { display_ = display; }
  void observeState(StateObserver fn) override { observer_ = std::move(fn); }
  PushSubscriptionState permissionSubscriptionState() const override;
  void idsAvailable(IdsFn fn) override;
  void postNotification(const nlohmann::json& payload, AnswerFn posted, AnswerFn failed) override;
  void clearNotifications() override;
  void update() override;

  // --- the banner's buttons (also what a click on them does)
  void openShown();
  void dismissShown();

  // --- for tests and the inspector
  enum class State { Pending, Shown };
  struct Kept {
    int id = 0;
    State state = State::Pending;
    DeviceClock::Time sendAfter;
    nlohmann::json payload;
  };
  const std::vector<Kept>& kept() const { return kept_; }
  int trayCount() const;
  const std::string& userId() const { return userId_; }

  // The store's folder inside the data folder, and its keys.
  static constexpr const char* kFolder = "push";
  static constexpr const char* kNotificationsKey = "notifications";
  static constexpr const char* kUserIdKey = "userId";
  static constexpr const char* kNextIdKey = "nextId";
  // At most this many notifications are kept; a post beyond it drops the oldest pending one.
  static constexpr size_t kMaxKept = 64;
  // The sort order of the banner's canvas: over the game's pages and the device's own dialogs and
  // panels (900: the game service's sign-in, the web views), under an ad (1000).
  static constexpr int kSortOrder = 950;

  // The payload's problem, or empty when a post of it can be kept for `userId`.
  static std::string checkPayload(const nlohmann::json& payload, const std::string& userId, DeviceClock::Time& sendAfter);
  static PushNotification notificationOf(const Kept& k);

 private:
  void load();
  void save();
  void drawBanner();
  Kept* newestShown();

  PrefStore store_;
  std::vector<Kept> kept_;
  std::deque<std::function<void()>> answers_;  // handed out at the next update
  std::vector<Kept> unhanded_;                 // opened before the client started
  std::vector<PushNotification> arrived_;      // came due in this update
  ReceivedFn received_;
  OpenedFn opened_;
  StateObserver observer_;
  PushDisplay display_ = PushDisplay::Notification;
  std::string appId_, userId_;
  int nextId_ = 1;
  bool initing_ = false, started_ = false, firstUpdate_ = true;
  int shownId_ = 0;  // the notification the banner shows (0: none)
  int shownOthers_ = 0;
  Handle<Object> banner_;
  Handle<Text> bannerBody_, bannerMore_;
};

}  // namespace nb
