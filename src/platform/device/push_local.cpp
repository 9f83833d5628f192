/*
 * Keeps posted notifications in one list, kept_, and moves them from pending to shown to opened.
 * postNotification() checks a payload and appends it, update() marks it shown once its send time
 * has come, and drawBanner() puts the newest shown one on screen, whose buttons call openShown()
 * and dismissShown(). Answers to the game are queued in answers_ and run by a later update(),
 * while arrivals go to the received handler from update() itself. New posts take rising ids and go
 * to the end of the list, so its order is the posting order, which the searches for the oldest and
 * the newest rely on. Changes to the list are written to the store by save().
 */
#include "push_local.h"

#include <algorithm>
#include <fmt/format.h>
#include <random>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/page_keys.h"
#include "platform/ui/ui_build.h"

namespace nb {

namespace {

using Json = nlohmann::json;

// The longest text the banner shows; a longer one ends in "...".
constexpr size_t kBannerChars = 110;

// A new 8-4-4-4-12 hexadecimal id, from the system's randomness (never the game's seeded random
// numbers, so a headless run replays the same with or without a push client).
std::string newUserId() {
  // Two 32-bit draws make one 64-bit seed: the first fills the upper half and the second is XORed
  // into the lower.
  std::random_device dev;
  std::mt19937_64 gen((static_cast<uint64_t>(dev()) << 32) ^ dev());
  const uint64_t a = gen(), b = gen();
  // The first three groups use up a (32, 16 and 16 bits) and the last two use up b (16 and 48
  // bits), so 128 bits give 32 hexadecimal digits. The zero padding keeps each group at its full
  // width even for small values.
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", a >> 32, (a >> 16) & 0xffff, a & 0xffff, b >> 48,
                     b & 0xffffffffffffULL);
}

// These two words are also the file format: load() drops an entry with any other state, so a
// change here must be made there too.
const char* stateName(LocalPush::State s) { return s == LocalPush::State::Pending ? "pending" : "shown"; }

}  // namespace

const char* pushDisplayName(PushDisplay d) {
  switch (d) {
    case PushDisplay::None: return "None";
    case PushDisplay::InAppAlert: return "InAppAlert";
    case PushDisplay::Notification: return "Notification";
  }
  return "None";
}

// With an empty folder the store is never opened, yet load() still runs, because it is what gives
// the client its user id and first notification number.
LocalPush::LocalPush(const std::string& folder) {
  if (!folder.empty()) store_.open(folder + "/" + kFolder);
  load();
}

LocalPush::~LocalPush() {
  // Opened but never handed to the game: back into the tray, for the next launch.
  for (Kept& k : unhanded_) {
    k.state = State::Shown;
    kept_.push_back(std::move(k));
  }
  // Those handed back were appended at the end, so sorting by id restores the posting order that
  // newestShown() needs after the next load.
  std::sort(kept_.begin(), kept_.end(), [](const Kept& a, const Kept& b) { return a.id < b.id; });
  save();
  // The banner's buttons capture this client, so the banner must not outlive it.
  if (Object* b = banner_.get()) b->world().destroy(*b);
}

// Returns the first problem found and stops there, testing each type before the value is read.
// sendAfter is written only once the text and the address have passed, so a caller may use it only
// when the result is empty.
std::string LocalPush::checkPayload(const Json& p, const std::string& userId, DeviceClock::Time& sendAfter) {
  if (!p.is_object()) return "the notification is not a JSON object";
  const auto contents = p.find("contents");
  if (contents == p.end() || !contents->is_object()) return "the notification has no \"contents\"";
  const auto en = contents->find("en");
  if (en == contents->end() || !en->is_string() || en->get_ref<const std::string&>().empty())
    return "the notification has no English text (\"contents\"/\"en\")";
  const auto to = p.find("include_player_ids");
  if (to == p.end() || !to->is_array() || to->empty()) return "the notification names no device (\"include_player_ids\")";
  bool here = false;
  for (const Json& id : *to) {
    if (!id.is_string()) return "a device in \"include_player_ids\" is not a text";
    // The loop goes on after a match, so a list holding this device's id followed by a number is
    // still refused.
    here = here || id.get_ref<const std::string&>() == userId;
  }
  if (!here) return "the notification is not addressed to this device";
  const auto when = p.find("send_after");
  if (when != p.end()) {
    if (!when->is_string()) return "\"send_after\" is not a text";
    const auto t = DeviceClock::parseUniversal(when->get_ref<const std::string&>());
    if (!t) return "\"send_after\" is not a date and time this service reads";
    sendAfter = *t;
  } else {
    // A post without a send time is due at once: the next update() that reads the same or a later
    // time shows it.
    sendAfter = DeviceClock::now();
  }
  const auto data = p.find("data");
  if (data != p.end() && !data->is_object()) return "\"data\" is not an object";
  return {};
}

// Reads the text with at(), which throws when a key is missing, so it must only be given payloads
// that passed checkPayload(). load() and postNotification() both check before they keep one. The
// display type stays at its default here.
PushNotification LocalPush::notificationOf(const Kept& k) {
  PushNotification n;
  n.id = std::to_string(k.id);
  n.body = k.payload.at("contents").at("en").get<std::string>();
  const auto data = k.payload.find("data");
  // An empty "data" object is turned into null, so the game sees the same thing as when none was
  // sent.
  n.additionalData = data != k.payload.end() && !data->empty() ? *data : Json();
  return n;
}

// The order matters: the user id and the next number are read first, because each kept entry is
// then checked against both.
void LocalPush::load() {
  userId_ = store_.getString(kUserIdKey);
  if (userId_.empty()) {
    userId_ = newUserId();
    store_.setString(kUserIdKey, userId_);
  }
  nextId_ = std::max(1, store_.getInt(kNextIdKey, 1));
  kept_.clear();
  if (!store_.hasKey(kNotificationsKey)) return;
  // The false argument turns off exceptions: text that is not JSON gives a discarded value, which
  // fails the is_array() test below.
  const Json list = Json::parse(store_.getString(kNotificationsKey), nullptr, false);
  if (!list.is_array()) {
    Log::error("Push: the kept notifications do not read as a list; none are kept");
    // Writes an empty list over the unreadable text, so the same error is not logged at each
    // launch.
    save();
    return;
  }
  size_t dropped = 0;
  for (const Json& e : list) {
    Kept k;
    DeviceClock::Time ignored;
    const auto id = e.is_object() ? e.find("id") : e.end();
    const auto state = e.is_object() ? e.find("state") : e.end();
    const auto sendAfter = e.is_object() ? e.find("sendAfter") : e.end();
    const auto payload = e.is_object() ? e.find("payload") : e.end();
    // The tests run from left to right and stop at the first failure, so no iterator is read
    // before it is known to point at a value.
    const bool whole = e.is_object() && id != e.end() && id->is_number_integer() && state != e.end() &&
                       state->is_string() && sendAfter != e.end() && sendAfter->is_string() && payload != e.end();
    std::optional<DeviceClock::Time> at = whole ? DeviceClock::parseStamp(sendAfter->get_ref<const std::string&>()) : std::nullopt;
    // An id must have been given out already: with a next number of 5, only 1 to 4 are accepted.
    // This keeps a new post from taking the id of a loaded one, and as nextId_ is an int it also
    // keeps the narrowing to int below in range. The payload is checked again because the file may
    // have been edited or belong to another user id.
    if (!whole || !at || id->get<int64_t>() < 1 || id->get<int64_t>() >= nextId_ ||
        (*state != "pending" && *state != "shown") || !checkPayload(*payload, userId_, ignored).empty()) {
      ++dropped;
      continue;
    }
    k.id = id->get<int>();
    k.state = *state == "pending" ? State::Pending : State::Shown;
    k.sendAfter = *at;
    k.payload = *payload;
    kept_.push_back(std::move(k));
    // Reading stops at the limit, and the entries after it are not counted as dropped.
    if (kept_.size() >= kMaxKept) break;
  }
  if (dropped > 0) {
    Log::errorf("Push: {} kept notification(s) did not read and were dropped", dropped);
    save();
  }
}

// Rewrites the whole list along with the next number. The two belong together, since load()
// refuses entries whose id is not below the stored number.
void LocalPush::save() {
  Json list = Json::array();
  for (const Kept& k : kept_)
    list.push_back({{"id", k.id}, {"state", stateName(k.state)}, {"sendAfter", DeviceClock::stamp(k.sendAfter)},
                    {"payload", k.payload}});
  store_.setString(kNotificationsKey, list.dump());
  store_.setInt(kNextIdKey, nextId_);
  store_.flush();
}

void LocalPush::setLogLevel(PushLogLevel log, PushLogLevel alerts) {
  Log::debugf("Push: log level {}, alert level {}", static_cast<int>(log), static_cast<int>(alerts));
}

// Only notes the id and opens the start sequence; nothing counts as started until endInit().
void LocalPush::startInit(const std::string& appId) {
  appId_ = appId;
  initing_ = true;
}

void LocalPush::endInit() {
  // The start needs both a startInit() since the last successful endInit() and an id that is not
  // empty.
  if (!initing_ || appId_.empty()) {
    Log::error("Push: the client was not started (no application id)");
    return;
  }
  initing_ = false;
  // Repeating the sequence on a running client replaces the application id but announces nothing a
  // second time.
  if (started_) return;
  started_ = true;
  Log::debug("Push: started");
  // The observer is tested now to decide whether to queue, and again when the answer runs, as it
  // may have been replaced by an empty one in between.
  if (observer_)
    answers_.emplace_back([this] {
      if (observer_) observer_("subscription", "subscribed");
    });
  // What the player opened before the client was started is handed over now.
  for (const Kept& k : unhanded_)
    answers_.emplace_back([this, n = notificationOf(k)] {
      if (opened_) opened_(PushOpenedResult{n});
    });
  // Their copies are in the queue now; left here, the destructor would put them back in the tray
  // as well.
  unhanded_.clear();
}

// Permission and subscription both follow started_, as there is no separate permission to ask for
// here.
PushSubscriptionState LocalPush::permissionSubscriptionState() const { return {started_, started_, userId_}; }

// The ids are read when the answer runs, not when it is asked for: a request made just before
// endInit() still gets the push token if the client has started by the next update().
void LocalPush::idsAvailable(IdsFn fn) {
  answers_.emplace_back([this, fn = std::move(fn)] {
    if (fn) fn(PushIds{userId_, started_ ? "local-" + userId_ : std::string()});
  });
}

void LocalPush::postNotification(const Json& payload, AnswerFn posted, AnswerFn failed) {
  DeviceClock::Time sendAfter;
  // sendAfter has no value of its own yet, and the check sets it only on the way to success, so it
  // is not read before the return below.
  std::string problem = started_ ? checkPayload(payload, userId_, sendAfter) : "the push client is not started";
  if (!problem.empty()) {
    answers_.emplace_back([failed = std::move(failed), problem] {
      if (failed) failed(Json{{"errors", {problem}}});
    });
    return;
  }
  if (kept_.size() >= kMaxKept) {
    // The first pending one in the list is the oldest by posting order, whatever its send time.
    // When all 64 are already in the tray, the front one goes instead.
    auto oldest = std::find_if(kept_.begin(), kept_.end(), [](const Kept& k) { return k.state == State::Pending; });
    if (oldest == kept_.end()) oldest = kept_.begin();
    Log::errorf("Push: {} notifications are kept; the oldest, number {}, is dropped", kMaxKept, oldest->id);
    kept_.erase(oldest);
  }
  Kept k;
  k.id = nextId_++;
  k.sendAfter = sendAfter;
  k.payload = payload;
  // Kept as a copy because k.id is still needed for the log and the answer.
  kept_.push_back(k);
  save();
  Log::debugf("Push: notification {} kept until {}", k.id, DeviceClock::stamp(sendAfter));
  answers_.emplace_back([posted = std::move(posted), id = k.id] {
    if (posted) posted(Json{{"id", std::to_string(id)}, {"recipients", 1}});
  });
}

// Pending notifications stay, and the store is written only when something was removed.
void LocalPush::clearNotifications() {
  const size_t before = kept_.size();
  std::erase_if(kept_, [](const Kept& k) { return k.state == State::Shown; });
  if (kept_.size() != before) save();
}

int LocalPush::trayCount() const {
  return static_cast<int>(std::count_if(kept_.begin(), kept_.end(), [](const Kept& k) { return k.state == State::Shown; }));
}

// Newest means posted last, not due last: if number 7 came due before number 5, the banner still
// shows 7. The pointer leads into kept_, so it is valid only until that list changes.
LocalPush::Kept* LocalPush::newestShown() {
  for (auto it = kept_.rbegin(); it != kept_.rend(); ++it)
    if (it->state == State::Shown) return &*it;
  return nullptr;
}

void LocalPush::openShown() {
  Kept* k = newestShown();
  if (!k) return;
  // A copy, because erasing from kept_ invalidates the pointer.
  Kept opened = *k;
  Log::debugf("Push: notification {} opened", opened.id);
  std::erase_if(kept_, [id = opened.id](const Kept& e) { return e.id == id; });
  // The banner itself is left alone here and redrawn by the next update(), so a click on OPEN does
  // not destroy the button it came from.
  save();
  if (started_)
    answers_.emplace_back([this, n = notificationOf(opened)] {
      if (opened_) opened_(PushOpenedResult{n});
    });
  else
    unhanded_.push_back(std::move(opened));
}

void LocalPush::dismissShown() {
  if (Kept* k = newestShown()) {
    // The id is copied into the lambda before the erase starts, since k points into the list being
    // changed.
    std::erase_if(kept_, [id = k->id](const Kept& e) { return e.id == id; });
    save();
  }
}

void LocalPush::update() {
  // Answers first: one may post again (the next notification of a chain), whose answer waits for
  // the next update.
  for (size_t n = answers_.size(); n > 0 && !answers_.empty(); --n) {
    std::function<void()> fn = std::move(answers_.front());
    // Taken off the queue before it runs, as the call may add to the queue. With two answers
    // waiting and the first one posting again, the loop still runs just two and leaves the new
    // one.
    answers_.pop_front();
    fn();
  }
  const DeviceClock::Time now = DeviceClock::now();
  bool changed = false;
  arrived_.clear();
  for (Kept& k : kept_) {
    // A send time equal to now counts as due.
    if (k.state != State::Pending || k.sendAfter > now) continue;
    k.state = State::Shown;
    changed = true;
    // One that comes due while the game runs also reaches the game; those that came due while it
    // was closed wait in the tray.
    if (!firstUpdate_ && started_ && received_) {
      arrived_.push_back(notificationOf(k));
      // Overrides the default with what setInFocusDisplaying() chose, as this one arrives while
      // the game runs.
      arrived_.back().displayType = display_;
    }
  }
  // Cleared only after the scan, so what was already due at the first update() is not reported as
  // an arrival.
  firstUpdate_ = false;
  if (changed) save();
  // Handed over once the list is settled: a handler may post or clear.
  for (const PushNotification& n : arrived_)
    if (received_) received_(n);
  drawBanner();
}

// Brings the banner in line with the tray: removes it when the tray is empty or the current world
// is another one, builds it when needed, then rewrites its texts if they changed.
void LocalPush::drawBanner() {
  Kept* top = newestShown();
  World* w = World::currentOrNull();
  Object* banner = banner_.get();
  if (banner && (!top || &banner->world() != w)) {
    banner->world().destroy(*banner);
    banner_ = nullptr;
    banner = nullptr;
    // No notification has the id 0, so the texts are sure to be filled in when a new banner is
    // built.
    shownId_ = 0;
  }
  if (!top || !w) return;
  if (!banner) {
    Object& root = w->create("PushNotification");
    root.keepOnLoad = true;
    root.add<Canvas>().sortOrder = kSortOrder;
    Object& card = ui::rect(root, "NotificationCard", {0.5f, 1.0f}, {0.0f, -90.0f}, {900.0f, 140.0f});
    ui::image(card, Vec4(0.96f, 0.96f, 0.98f, 0.97f), "rounded").setRaycastTarget(true);
    Object& icon = ui::rect(card, "NotificationIcon", {0.0f, 0.5f}, {70.0f, 0.0f}, {84.0f, 84.0f});
    ui::image(icon, Vec4(1.0f, 0.82f, 0.15f, 1.0f), "rounded");
    ui::label(icon, "NotificationIconMark", "NB", 34.0f, {0.0f, 0.0f}, {84.0f, 84.0f}).color = Vec4(0.1f, 0.1f, 0.12f, 1.0f);
    ui::label(card, "NotificationApp", "NITRO BRAWL", 22.0f, {-60.0f, 42.0f}, {560.0f, 30.0f}, TextAnchor::MiddleLeft)
        .color = Vec4(0.35f, 0.35f, 0.4f, 1.0f);
    Text& body = ui::label(card, "NotificationBody", "", 26.0f, {-60.0f, -8.0f}, {560.0f, 70.0f}, TextAnchor::MiddleLeft);
    body.color = Vec4(0.08f, 0.08f, 0.1f, 1.0f);
    Text& more = ui::label(card, "NotificationMore", "", 20.0f, {-60.0f, -52.0f}, {560.0f, 26.0f}, TextAnchor::MiddleLeft);
    more.color = Vec4(0.35f, 0.35f, 0.4f, 1.0f);
    Button& open = ui::button(card, "OpenNotification", "OPEN", {330.0f, 0.0f}, {150.0f, 70.0f},
                              Vec4(0.2f, 0.7f, 0.3f, 0.95f), 28.0f);
    open.onClick([this] { openShown(); });
    Button& dismiss = ui::button(card, "DismissNotification", "X", {425.0f, 45.0f}, {44.0f, 44.0f},
                                 Vec4(0.5f, 0.5f, 0.55f, 0.9f), 22.0f);
    dismiss.onClick([this] { dismissShown(); });
    // Over every page, so it takes the keys while it shows: Return opens it, Escape dismisses it.
    PageKeys& keys = root.add<PageKeys>();
    keys.defaultButton = &open;
    keys.backButton = &dismiss;
    keys.navigate = false;
    banner_ = &root;
    bannerBody_ = &body;
    bannerMore_ = &more;
    banner = &root;
  }
  // Not negative, since top is itself in the tray.
  const int others = trayCount() - 1;
  // The count is compared too, because it can change under the same top: when number 5 comes due
  // while 7 shows, 7 stays and the line becomes "+1 MORE".
  if (shownId_ == top->id && shownOthers_ == others) return;
  shownId_ = top->id;
  shownOthers_ = others;
  std::string text = notificationOf(*top).body;
  // The limit counts bytes, not characters. A 200-byte plain English text is cut at 107 and gets
  // three dots, 110 in all.
  if (text.size() > kBannerChars) {
    size_t cut = kBannerChars - 3;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    text = text.substr(0, cut) + "...";
  }
  if (Text* b = bannerBody_.get()) b->text = text;
  if (Text* m = bannerMore_.get()) m->text = others > 0 ? fmt::format("+{} MORE", others) : "";
}

}  // namespace nb
