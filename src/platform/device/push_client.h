#pragma once
// The push-notification client the game's notification controller talks to: it is started with
// the push service's application id, tells the game when a notification arrives while the game
// runs and when the player opens one, knows the device's push ids, posts notifications addressed
// to a device with a send-after time, and clears the game's notifications from the tray. A phone
// build would wrap the push service's own package behind it.
//
// The payload of a post is the push service's post-notification dictionary:
//   {"contents": {"en": TEXT}, "include_player_ids": [USER ID], "send_after": TIME,
//    "data": {...}}   ("data" optional; TIME in DeviceClock's universal form)
//
// Every answer (ids, a post's success or failure, a received or opened notification) comes from
// update(), once a frame on the main thread, never inside the call that asked for it.
//
// On a desktop the client is LocalPush (push_local.h), which keeps the posted notifications in the
// data folder and shows a due one in the window.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace nb {

enum class PushLogLevel : int { None = 0, Fatal, Error, Warn, Info, Debug, Verbose };
// How a notification that arrives while the game is in front is shown.
enum class PushDisplay : int { None = 0, InAppAlert = 1, Notification = 2 };
const char* pushDisplayName(PushDisplay d);

struct PushNotification {
  std::string id;
  std::string body;
  PushDisplay displayType = PushDisplay::Notification;
  nlohmann::json additionalData;  // an object, or null when the notification carries none
};

struct PushOpenedResult {
  PushNotification notification;
  std::string action = "Opened";
};

struct PushIds {
  std::string userId;
  std::string pushToken;  // empty while the device is not registered with the service
};

struct PushSubscriptionState {
  bool permitted = false;
  bool subscribed = false;
  std::string userId;
};

class PushClient {
 public:
  using ReceivedFn = std::function<void(const PushNotification&)>;
  using OpenedFn = std::function<void(const PushOpenedResult&)>;
  using IdsFn = std::function<void(const PushIds&)>;
  using AnswerFn = std::function<void(const nlohmann::json& answer)>;
  // What changed ("permission", "subscription", "email subscription") and how, in words.
  using StateObserver = std::function<void(const std::string& what, const std::string& change)>;

  virtual ~PushClient() = default;
  virtual void setLogLevel(PushLogLevel log, PushLogLevel alerts) = 0;
  // startInit, the handlers, then endInit: the client is started from endInit on.
  virtual void startInit(const std::string& appId) = 0;
  virtual void handleNotificationReceived(ReceivedFn fn) = 0;
  virtual void handleNotificationOpened(OpenedFn fn) = 0;
  virtual void endInit() = 0;
  virtual bool started() const = 0;
  virtual void setInFocusDisplaying(PushDisplay display) = 0;
  virtual void observeState(StateObserver fn) = 0;
  virtual PushSubscriptionState permissionSubscriptionState() const = 0;
  // Asks for the device's ids; `fn` answers from a later update().
  virtual void idsAvailable(IdsFn fn) = 0;
  // Posts `payload`; `posted` or `failed` answers from a later update().
  virtual void postNotification(const nlohmann::json& payload, AnswerFn posted, AnswerFn failed) = 0;
  // Removes the game's notifications from the tray.
  virtual void clearNotifications() = 0;
  // Delivers what is due; once a frame.
  virtual void update() = 0;
};

// The client in use. Until one is installed, a LocalPush kept in memory only. A fresh process
// state (StateRegistry::resetAll) drops the installed client and starts a new in-memory one.
class PushClients {
 public:
  static PushClient& current();
  // Installs a client (the app's LocalPush over the data folder, a test's fake); null puts the
  // in-memory one back.
  static void install(PushClient* client);
  static void reset();
};

}  // namespace nb
