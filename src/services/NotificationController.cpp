/*
 * Keeps a run of reminder notifications scheduled ahead through the push client, and grants the
 * coins an opened notification carries. Starting the client leads to GetTimeNSetNotification,
 * which compares the stored time of the last scheduled notification with the clock and decides how
 * many to add. These are posted one at a time in a chain: SetNotification, onIds, onPosted, then
 * SetNotification again until the count runs out. The chain shares lasttime, currentTime, nextTime
 * and NotificationIndex, so lasttime and currentTime must be set before SetNotification is called.
 */
#include "services/NotificationController.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/inspector.h"
#include "platform/core/log.h"
#include "platform/device/push_settings.h"
#include "platform/prefs/prefs.h"
#include "services/AdManager.h"
#include "services/CallbacksController.h"
#include "services/ServicePorts.h"

namespace nb {

namespace {

using Json = nlohmann::json;

// Hours beyond which a difference is only "very far": keeps every integer conversion in range.
constexpr double kFarHours = 1e9;

// The times as their stamps, for the driver and the inspector.
void registerTime(const char* name, DeviceClock::Time& t) {
  // The closures hold t by reference, so it must live as long as the registry; both callers pass
  // static members.
  StateRegistry::add({name, [&t] { t = DeviceClock::Time{}; }, [&t] { return DeviceClock::stamp(t); },
                      [&t](std::string_view s) {
                        const auto v = DeviceClock::parseStamp(s);
                        // An unreadable stamp leaves the time as it was and reports failure.
                        if (v) t = *v;
                        return v.has_value();
                      }});
}
// The initializer of this constant does the registering, before any controller exists.
const bool g_registered = [] {
  registerTime("NotificationController.lasttime", NotificationController::lasttime);
  registerTime("NotificationController.currentTime", NotificationController::currentTime);
  return true;
}();

// A duration as days.hours:minutes:seconds, negative with a leading minus.
std::string spanText(double hours) {
  // The bound is applied to seconds here, which keeps llround within range. For example, 26.5
  // hours are 95400 s, that is 1 day and 9000 s, printed as 1.02:30:00.
  const double secs = std::clamp(std::abs(hours) * 3600.0, 0.0, kFarHours);
  const auto s = static_cast<int64_t>(std::llround(secs));
  const int64_t days = s / 86400;
  std::string out = hours < 0 ? "-" : "";
  if (days > 0) out += fmt::format("{}.", days);
  out += fmt::format("{:02}:{:02}:{:02}", (s / 3600) % 24, (s / 60) % 60, s % 60);
  return out;
}

// A whole number, all of the text: an optional minus and decimal digits, within 32 bits.
bool strictInt(const std::string& text, int& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, out);
  // Parsing "12a" succeeds but stops at the letter, so the end pointer must be checked as well; a
  // number beyond 32 bits fails through the error code.
  return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

const char* NotificationController::builtInIdKind(GameCategory category) {
  switch (category) {
    case GameCategory::Driving: return "Driving";
    case GameCategory::Simulation: return "Simulation";
    case GameCategory::Action:
    case GameCategory::Tapping:
    case GameCategory::Other: return "Action";
    case GameCategory::Racing: return "Racing";
    case GameCategory::Casual: return "Casual";
    case GameCategory::Match3: return "Match3";
  }
  // Reached only by a value outside the listed categories; initPushLocally takes null as having no
  // id.
  return nullptr;
}

// Works out how to top up the run, where h is the hours until the last scheduled notification, D
// the hours between two and T the full number. D must be above 0, as it divides, and T not
// negative, as it is the upper bound of a clamp that starts at 0. Example with D = 24, T = 7, h =
// 50: remainder 2, extraTime 22, count (168 - 50) / 24 = 4, and lastFromNow 24 * 3 - 22 = 50, so
// the four new ones follow at 74, 98, 122 and 146 hours.
NotificationController::Plan NotificationController::scheduleFor(double h, int D, int T) {
  Plan p;
  // Strictly more than one spacing: with D = 24, an h of exactly 24 counts as Covered, and 0 or
  // less as Passed.
  if (h / D > 1.0) {
    p.branch = Plan::Branch::Ahead;
    p.rounded = roundToInt(h);
    p.remainder = p.rounded % D;
    p.extraTime = p.remainder != 0 ? D - p.remainder : 0;
    // Clamped while still a double, because converting an out-of-range double to an integer is
    // undefined.
    const auto whole = static_cast<int64_t>(std::trunc(std::clamp(static_cast<double>(D) * T - h, -kFarHours, kFarHours)));
    p.count = static_cast<int>(std::clamp<int64_t>(whole / D, 0, T));
    p.lastFromNow = static_cast<double>(D) * (T - p.count) - p.extraTime;
  } else if (h > 0.0) {
    p.branch = Plan::Branch::Covered;
  } else {
    p.branch = Plan::Branch::Passed;
  }
  return p;
}

void NotificationController::onCreated() {
  instance = this;
  ServicePorts::InitPushLocally = [] {
    if (NotificationController* c = instance.get()) c->initPushLocally();
  };
}

void NotificationController::onDestroyed() {
  // A later controller that holds the instance keeps the hook.
  if (instance.get() == this || !instance.valid()) ServicePorts::InitPushLocally = nullptr;
}

void NotificationController::onStart() {
  Log::error("-------------- DateNow=" + DeviceClock::stamp(DeviceClock::now()));
  PushClients::current().setLogLevel(PushLogLevel::Verbose, PushLogLevel::None);
}

void NotificationController::onFrame() { PushClients::current().update(); }

void NotificationController::initPushLocally() {
  if (pushStarted_) return;
  std::string appId = PushAppID;
  // An id set on the component wins; the game category is consulted only without one.
  if (appId.empty()) {
    AdManager* m = AdManager::instance.get();
    const char* kind = m ? builtInIdKind(m->Game_Category) : nullptr;
    if (!kind) {
      Log::error("---------- No push application id for this game's category: no push notifications");
      // pushStarted_ is still false here, so a later call can try again.
      return;
    }
    appId = PushSettings::current().appId(kind).value_or("");
  }
  initPushWithDisID(appId, GoogleProjectID);
}

void NotificationController::initPushWithDisID(const std::string& appID, const std::string& /*googleId*/) {
  if (pushStarted_) return;
  // Set before the client is touched, so a second call can't register the handlers twice.
  pushStarted_ = true;
  PushClient& client = PushClients::current();
  // The client may call back after this component is gone, so the handlers hold a handle and do
  // nothing once it no longer resolves.
  const Handle<NotificationController> self(this);
  client.startInit(appID);
  client.handleNotificationReceived([self](const PushNotification& n) {
    if (NotificationController* c = self.get()) c->HandleNotificationReceived(n);
  });
  client.handleNotificationOpened([self](const PushOpenedResult& r) {
    if (NotificationController* c = self.get()) c->HandleNotificationOpened(r);
  });
  client.endInit();
  client.setInFocusDisplaying(PushDisplay::Notification);
  client.observeState([](const std::string& what, const std::string& change) {
    Log::debugf("---------- push {} changed: {}", what, change);
  });
  const PushSubscriptionState state = client.permissionSubscriptionState();
  Log::debugf("---------- push subscribed={} userId={}", state.subscribed, state.userId);
  GetTimeNSetNotification();
}

// Chooses between a first run, which schedules the full number, and a later one, which tops up
// what is still pending. The spacing is checked first because scheduleFor divides by it.
void NotificationController::GetTimeNSetNotification() {
  const int D = duration;
  const int T = TotalNotivationsCount;
  if (D <= 0) {
    Log::errorf("---------- duration {} is not a number of hours above 0: nothing is scheduled", D);
    return;
  }
  // Only the presence of the key matters here; its value isn't read.
  if (!Prefs::hasKey(kFirstTimeKey)) {
    Log::debug("--------------- GetTimeNSetNotifications for firstTime");
    Prefs::setString(kFirstTimeKey, "false");
    NoOfNotificationsToSet = T;
    // Both times start at now, so the first notification falls one duration from now.
    lasttime = currentTime = DeviceClock::now();
    SetNotification(NoOfNotificationsToSet);
    // Gives the next launch a readable time even if the chain has not reached its own save by
    // then.
    Prefs::setString(keyy, DeviceClock::stamp(lasttime));
    return;
  }
  currentTime = DeviceClock::now();
  const std::string saved = Prefs::getString(keyy);
  const auto last = DeviceClock::parseStamp(saved);
  if (!last) {
    Log::errorf("---------- {} '{}' does not read as a date and time: nothing is scheduled", keyy, saved);
    return;
  }
  lasttime = *last;
  const double h = DeviceClock::hoursBetween(currentTime, lasttime);
  // Logs only the hours left over after whole days: 50.7 prints as 2.
  Log::debugf("hours={}", static_cast<int64_t>(std::trunc(std::clamp(h, -kFarHours, kFarHours))) % 24);
  Log::errorf("--------GetNSetNotifications diff={}::hours={}", spanText(h), h);
  const Plan p = scheduleFor(h, D, T);
  switch (p.branch) {
    case Plan::Branch::Ahead:
      Log::errorf("extraTime={}", p.extraTime);
      NoOfNotificationsToSet = p.count;
      Log::errorf("Notification setCount 22222={}", NoOfNotificationsToSet);
      // The chain counts on from lasttime, so it is moved to the end of the notifications still
      // pending before the first post.
      lasttime = DeviceClock::plusHours(currentTime, p.lastFromNow);
      SetNotification(NoOfNotificationsToSet);
      break;
    // At most one spacing is left but it has not run out, so nothing is posted and the stored time
    // stays.
    case Plan::Branch::Covered: break;
    case Plan::Branch::Passed:
      NoOfNotificationsToSet = T;
      // The run has ended, so it starts afresh from now with the full number.
      lasttime = currentTime = DeviceClock::now();
      SetNotification(NoOfNotificationsToSet);
      break;
  }
}

// One link of the chain: asks for the device's ids and carries the number still to post through
// the callback.
void NotificationController::SetNotification(int NotificationsCount) {
  const Handle<NotificationController> self(this);
  PushClients::current().idsAvailable([self, NotificationsCount](const PushIds& ids) {
    if (NotificationController* c = self.get()) c->onIds(NotificationsCount, ids);
  });
}

void NotificationController::onIds(int count, const PushIds& ids) {
  // Without a push token the chain ends before anything is posted or stored.
  if (ids.pushToken.empty()) {
    Log::debug("Error Device not recognised");
    return;
  }
  nextTime = DeviceClock::plusHours(lasttime, duration);
  // currentTime stays fixed along the chain while lasttime advances, so a fresh run with a
  // duration of 24 gives 24, 48, 72 and so on.
  const double tm = DeviceClock::hoursBetween(currentTime, nextTime);
  Log::errorf("SetNotification nextTime={}:::tm={}", DeviceClock::stamp(nextTime), tm);
  NotificationIndex = Prefs::getInt(kLastUsedKey, 0);
  if (LocalNotifications.empty()) {
    Log::error("---------- No notification texts: nothing is posted");
    return;
  }
  // The stored index may come from a longer list of texts. The sign is tested first, since a
  // negative number cast to size_t would turn huge.
  if (NotificationIndex < 0 || static_cast<size_t>(NotificationIndex) >= LocalNotifications.size()) {
    Log::errorf("---------- {} {} is not one of the {} texts: the first is used", kLastUsedKey, NotificationIndex,
                LocalNotifications.size());
    NotificationIndex = 0;
  }
  const auto i = static_cast<size_t>(NotificationIndex);
  // The post is addressed to this device's own id alone, and its send time is the present clock
  // plus tm, written in universal time.
  Json payload{{"contents", {{"en", LocalNotifications[i]}}},
               {"include_player_ids", Json::array({ids.userId})},
               {"send_after", DeviceClock::universal(DeviceClock::plusHours(DeviceClock::now(), tm))}};
  // A text without a reward kind of its own carries none.
  if (i < RewardTypeList.size() && RewardTypeList[i] == RewardType::Coins)
    payload["data"] = {{"coins", std::to_string(i < RewardCoins.size() ? RewardCoins[i] : 0)}};
  const Handle<NotificationController> self(this);
  PushClients::current().postNotification(
      payload,
      [self, count](const Json&) {
        if (NotificationController* c = self.get()) c->onPosted(count);
      },
      [self](const Json& answer) {
        if (NotificationController* c = self.get()) c->onPostFailed(answer);
      });
}

// Runs after a successful post, the only place where lasttime moves on to nextTime. A count of 3
// goes to 2 and 1, each asking for another post, then to 0, which stores the time of the last one.
void NotificationController::onPosted(int count) {
  GoToNextNotification();
  lasttime = nextTime;
  --count;
  Log::debugf("Notification Posted Successful NotificationCount={}", count);
  if (count > 0)
    SetNotification(count);
  else
    Prefs::setString(keyy, DeviceClock::stamp(lasttime));
}

void NotificationController::onPostFailed(const Json& answer) {
  Log::debug("Notification Falied to post");
  Log::debugf("---------- the push service answered {}", answer.dump());
  // The chain stops here. lasttime still names the last successful post, or the starting point if
  // there was none, so the next launch counts from there.
  Prefs::setString(keyy, DeviceClock::stamp(lasttime));
}

// Moves to the next text and stores the choice after each success, so the rotation goes on across
// launches. With 3 texts, index 2 becomes 3, which is past the end and wraps to 0.
void NotificationController::GoToNextNotification() {
  ++NotificationIndex;
  if (NotificationIndex >= 0 && static_cast<size_t>(NotificationIndex) < LocalNotifications.size()) {
    Prefs::setInt(kLastUsedKey, NotificationIndex);
  } else {
    NotificationIndex = 0;
    Prefs::setInt(kLastUsedKey, 0);
  }
}

void NotificationController::HandleNotificationOpened(const PushOpenedResult& result) {
  const PushNotification& n = result.notification;
  Log::debugf("---------- notification opened: {}", n.body);
  if (n.additionalData.is_object() && !n.additionalData.empty()) {
    Log::debugf("---------- additional data: {}", n.additionalData.dump());
    const auto coins = n.additionalData.find("coins");
    if (coins != n.additionalData.end()) {
      // onIds sends the amount as a string, but a bare JSON number is accepted too through its
      // text form, so "50" and 50 read alike.
      const std::string text = coins->is_string() ? coins->get<std::string>() : coins->dump();
      Log::debugf("coinsValue={}", text);
      int amount = 0;
      // The text must be a whole number in full; otherwise the handler returns before any coins
      // are given.
      if (!strictInt(text, amount)) {
        Log::errorf("---------- coins '{}' is not a whole number: nothing is granted", text);
        return;
      }
      if (CallbacksController* c = CallbacksController::instance.get())
        c->AddCoins(amount, RewardDescType::WatchVideo, nb::RewardType::Coins);
      else
        Log::error("---------- no reward dispatcher: the notification's coins are not granted");
      Log::debugf("coins={}", amount);
    }
  } else {
    Log::debug("[HandleNotificationOpened] Additional Data == null");
  }
  PushClients::current().clearNotifications();
}

// Arrival is only logged; coins are given when the notification is opened.
void NotificationController::HandleNotificationReceived(const PushNotification& n) {
  Log::debugf("---------- notification received: {} ({})", n.body, pushDisplayName(n.displayType));
  if (n.additionalData.is_object() && !n.additionalData.empty())
    Log::debugf("---------- additional data: {}", n.additionalData.dump());
  else
    Log::debug("[HandleNotificationReceived] Additional Data == null");
}

void NotificationController::inspect(Inspector& in) {
  in("duration", duration);
  in("NotificationIndex", NotificationIndex);
  in("NoOfNotificationsToSet", NoOfNotificationsToSet);
  in("TotalNotivationsCount", TotalNotivationsCount);
}

}  // namespace nb
