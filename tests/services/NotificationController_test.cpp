/*
 * Runs the reminder controller through simulated launches, with a recording push client and a
 * clock that the test moves, and checks what is posted, what is saved and what an opened reminder
 * pays. The usual order is launch(), then feedRead(), which starts the client and lets one
 * scheduling pass and its answers run over several frames. The saved time and text index carry
 * over from launch to launch and decide what the next pass does. The schedule arithmetic is also
 * checked directly, without a world. The last test replaces the recording client with the desktop
 * one, to follow a reminder from posting to payment.
 */
#include "services/NotificationController.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>

#include "platform/device/push_local.h"
#include "platform/device/push_settings.h"
#include "platform/prefs/prefs_fixture.h"
#include "platform/ui/text.h"
#include "race/StoreManager.h"
#include "services/CoinsAddedPopUp.h"
#include "services/ServicePorts.h"
#include "services_fixture.h"

namespace nb {
namespace {

using Json = nlohmann::json;
using namespace std::chrono;
using Plan = NotificationController::Plan;
using Branch = Plan::Branch;

// Fixed, so that expected times can be written out in full: 48 hours later is the Monday, nine
// o'clock, that the first test spells out.
const DeviceClock::Time kStart = DeviceClock::Time{sys_days{year{2026} / 12 / 26} + hours{9}};

// Counts from kStart, not from the current launch: in a launch at 50 hours, after(98) means 48
// hours ahead.
DeviceClock::Time after(double h) { return DeviceClock::plusHours(kStart, h); }

// A push service that answers as a test tells it: with or without a push token, posts that
// succeed or fail. Answers come at the next update, as a real client's do.
struct FakePush : PushClient {
  bool token = true;
  bool postsSucceed = true;
  std::string appId;
  bool isStarted = false;
  int starts = 0, clears = 0;
  std::vector<Json> posts;
  // Answers waiting for the next update. The lambdas read token and postsSucceed when they run,
  // not when they are queued, so a test may still change either until then.
  std::deque<std::function<void()>> due;
  PushClient::ReceivedFn received;
  PushClient::OpenedFn opened;

  void setLogLevel(PushLogLevel, PushLogLevel) override {}
  void startInit(const std::string& id) override { appId = id; }
  void handleNotificationReceived(ReceivedFn fn) override { received = std::move(fn); }
  void handleNotificationOpened(OpenedFn fn) override { opened = std::move(fn); }
  void endInit() override {
    isStarted = true;
    ++starts;
  }
  bool started() const override { return isStarted; }
  void setInFocusDisplaying(PushDisplay) override {}
  void observeState(StateObserver) override {}
  // The same subscribed user whatever token says. A missing token shows only in the answer of
  // idsAvailable.
  PushSubscriptionState permissionSubscriptionState() const override { return {true, true, "user-1"}; }
  void idsAvailable(IdsFn fn) override {
    due.emplace_back([this, fn] { fn(PushIds{"user-1", token ? "token-1" : ""}); });
  }
  // The payload is recorded at once, before its answer, so posts also counts those that are going
  // to fail.
  void postNotification(const Json& payload, AnswerFn ok, AnswerFn failed) override {
    posts.push_back(payload);
    due.emplace_back([this, ok, failed] { postsSucceed ? ok(Json{{"id", "x"}}) : failed(Json{{"errors", {"no"}}}); });
  }
  void clearNotifications() override { ++clears; }
  void update() override {
    // The size is taken before the loop, so an answer that queues another request leaves it for
    // the next update. That is why a pass of ids, post and answer needs several frames.
    for (size_t n = due.size(); n > 0; --n) {
      // Taken out of the queue before it is called, since the call may itself add to the queue.
      auto fn = std::move(due.front());
      due.pop_front();
      fn();
    }
  }
};

const char* kTexts[] = {"zero", "one", "two"};

struct NotificationTest : test::ServicesTest {
  FakePush fake;
  DeviceClock::Time now = kStart;
  NotificationController* notes = nullptr;
  std::vector<std::pair<int, RewardDescType>> popUps;

  NotificationTest() {
    PushClients::install(&fake);
    DeviceClock::setSource([this] { return now; });
    // The port for the pop-up gets a recorder, so a test can see the amount and the reward type
    // without the pop-up itself.
    ServicePorts::OpenCoinsAddedPopUp = [this](int coins, RewardDescType d) { popUps.emplace_back(coins, d); };
    start();
  }
  ~NotificationTest() override {
    // The world is emptied while fake and now still exist, because they are members of this struct
    // and are gone by the time the base class is destroyed. The clock source captures this struct
    // too and is therefore dropped here.
    world.clear();
    DeviceClock::setSource({});
  }

  // The services scene's controller at a launch `hours` after the first one (the saved keys stay).
  NotificationController& launch(double hours, int texts = 3) {
    // The old controller is destroyed and given a frame before the clock moves, so it never sees
    // the new launch's time.
    if (notes) world.destroy(notes->object());
    frames(1);
    now = after(hours);
    fake.posts.clear();
    notes = &world.create("Notifications").add<NotificationController>();
    // The three lists go together by index. Text 0 carries 250 coins and the others no reward, so
    // a payload shows through its data which kind of text was used. They are filled before the
    // controller's first frame.
    for (int i = 0; i < texts; ++i) {
      notes->LocalNotifications.emplace_back(kTexts[i]);
      notes->RewardTypeList.push_back(i == 0 ? NotificationController::RewardType::Coins
                                             : NotificationController::RewardType::None);
      notes->RewardCoins.push_back(i == 0 ? 250 : 0);
    }
    frames(1);
    return *notes;
  }
  // The category file has been read: the client starts and one pass runs; its answers arrive.
  void feedRead() {
    ServicePorts::call(ServicePorts::InitPushLocally, "NotificationController.initPushLocally");
    frames(4);
  }
  // Here and in text(), at() throws when the post or the field is missing, so the test fails there
  // instead of comparing an empty value.
  std::string sendAfter(size_t i) const { return fake.posts.at(i).at("send_after").get<std::string>(); }
  std::string text(size_t i) const { return fake.posts.at(i).at("contents").at("en").get<std::string>(); }
};

TEST_F(NotificationTest, OneReminderStaysPendingAcrossLaunches) {
  // The first launch: text 0 for 48 hours later.
  launch(0);
  feedRead();
  ASSERT_EQ(fake.posts.size(), 1u);
  // The whole payload is compared, so an additional field would fail as well. The coins travel as
  // a string, not as a number.
  EXPECT_EQ(fake.posts[0],
            (Json{{"contents", {{"en", "zero"}}},
                  {"include_player_ids", {"user-1"}},
                  {"send_after", "Monday, 28 December 2026 09:00:00"},
                  {"data", {{"coins", "250"}}}}));
  EXPECT_EQ(Prefs::getString("NotificationTime"), "2026-12-28T09:00:00Z");
  // The key holds the index of the text to use next, not of the one just sent: 1 after text 0, and
  // 2 after text 1 further down.
  EXPECT_EQ(Prefs::getInt("LastUsedNotificationID", -1), 1);
  EXPECT_EQ(Prefs::getString("firstTime"), "false");
  EXPECT_TRUE(logged("--------------- GetTimeNSetNotifications for firstTime"));
  EXPECT_TRUE(logged("Notification Posted Successful NotificationCount=0"));

  // 10 hours later: 38 hours still ahead, not above one spacing: nothing.
  launch(10);
  feedRead();
  EXPECT_TRUE(fake.posts.empty());
  EXPECT_TRUE(logged("--------GetNSetNotifications diff=1.14:00:00::hours=38"));
  EXPECT_EQ(Prefs::getString("NotificationTime"), "2026-12-28T09:00:00Z");

  // 50 hours after the first: passed 2 hours ago; text 1, without data, for 48 hours after now.
  launch(50);
  feedRead();
  ASSERT_EQ(fake.posts.size(), 1u);
  EXPECT_EQ(text(0), "one");
  EXPECT_FALSE(fake.posts[0].contains("data"));
  // The new time counts from this launch, 50 + 48 = 98, and not from the saved time that has
  // passed, which would give 48 + 48 = 96.
  EXPECT_EQ(sendAfter(0), DeviceClock::universal(after(98)));
  EXPECT_EQ(Prefs::getString("NotificationTime"), DeviceClock::stamp(after(98)));
  EXPECT_EQ(Prefs::getInt("LastUsedNotificationID", -1), 2);
}

TEST_F(NotificationTest, TheClockSetBackPostsWhereTheArithmeticSays) {
  struct Case {
    double ahead;         // hours the saved time lies ahead of this launch
    const char* extra;    // the logged extraTime
    double posted;        // hours from now of the notification posted
  };
  // The new base time is 48 hours minus extraTime from now, and the post comes one spacing after
  // it. For 60 hours ahead: 60 % 48 = 12, extraTime 48 - 12 = 36, base 48 - 36 = 12, posted at 12
  // + 48 = 60. With remainder 0, extraTime stays 0 instead of becoming 48, so the base is 48 and
  // the post comes at 96.
  const Case cases[] = {
      {60.0, "extraTime=36", 60.0},   // r 60, m 12: lasttime now + 12, posted for now + 60
      {100.5, "extraTime=44", 52.0},  // r 100 (half to even), m 4: lasttime now + 4
      {96.0, "extraTime=0", 96.0},    // m 0: no extra time
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ahead);
    // Rows must not inherit the time saved by the one before. The two keys written next imitate a
    // game that has run already, since without firstTime the pass would take the path of a first
    // launch.
    Prefs::deleteAll();
    Prefs::setString("firstTime", "false");
    Prefs::setString("NotificationTime", DeviceClock::stamp(after(c.ahead)));
    Log::clearMemory();
    launch(0);
    feedRead();
    EXPECT_TRUE(logged(c.extra));
    EXPECT_TRUE(logged("Notification setCount 22222=0"));
    ASSERT_EQ(fake.posts.size(), 1u);
    EXPECT_EQ(sendAfter(0), DeviceClock::universal(after(c.posted)));
    EXPECT_EQ(Prefs::getString("NotificationTime"), DeviceClock::stamp(after(c.posted)));
  }
}

// scheduleFor() is a static function of the hours to the saved time (h), the spacing in hours (D)
// and the number to keep pending (T), so it needs neither fixture nor clock.
TEST(NotificationPlan, TheScheduleForEachGapFollowsItsBranch) {
  struct Case {
    double h;
    int D, T;
    Branch branch;
    int rounded, remainder, extra, count;
    double lastFromNow;
  };
  // At or below 0 hours the time has passed, up to and including one spacing it is covered, and
  // above that the arithmetic applies. With a count of 0 the last time lies D - extra from now, as
  // in 48 - 36 = 12; with a count above 0 it is the saved time itself, as in the row of 50 hours.
  // The count does not go negative: (48 - 100) / 48 is -1, but 0 is expected. In the last row the
  // hours stop at the largest int, whose remainder is 31, giving an extra of 17.
  const Case cases[] = {
      {38.0, 48, 1, Branch::Covered, 0, 0, 0, 0, 0.0},
      {48.0, 48, 1, Branch::Covered, 0, 0, 0, 0, 0.0},  // exactly one spacing: not above it
      {0.0, 48, 1, Branch::Passed, 0, 0, 0, 0, 0.0},
      {-2.0, 48, 1, Branch::Passed, 0, 0, 0, 0, 0.0},
      {60.0, 48, 1, Branch::Ahead, 60, 12, 36, 0, 12.0},
      {100.5, 48, 1, Branch::Ahead, 100, 4, 44, 0, 4.0},
      {99.5, 48, 1, Branch::Ahead, 100, 4, 44, 0, 4.0},   // half to even, upwards
      {96.4, 48, 1, Branch::Ahead, 96, 0, 0, 0, 48.0},
      {50.0, 48, 3, Branch::Ahead, 50, 2, 46, 1, 50.0},   // (144 - 50) / 48 = 1
      {25.0, 24, 3, Branch::Ahead, 25, 1, 23, 1, 25.0},   // (72 - 25) / 24 = 1
      {30.0, 12, 5, Branch::Ahead, 30, 6, 6, 2, 30.0},    // (60 - 30) / 12 = 2
      {1e12, 48, 1, Branch::Ahead, INT32_MAX, INT32_MAX % 48, 48 - INT32_MAX % 48, 0, 48.0 - (48 - INT32_MAX % 48)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "h=" << c.h << " D=" << c.D << " T=" << c.T);
    const Plan p = NotificationController::scheduleFor(c.h, c.D, c.T);
    EXPECT_EQ(p.branch, c.branch);
    // The zeros in the Covered and Passed rows are placeholders: for these branches only the
    // branch itself is compared.
    if (c.branch != Branch::Ahead) continue;
    EXPECT_EQ(p.rounded, c.rounded);
    EXPECT_EQ(p.remainder, c.remainder);
    EXPECT_EQ(p.extraTime, c.extra);
    EXPECT_EQ(p.count, c.count);
    EXPECT_DOUBLE_EQ(p.lastFromNow, c.lastFromNow);
  }
}

TEST_F(NotificationTest, SeveralToKeepArePostedOneSpacingApartInTheTextCycle) {
  // The count is set after the controller's first frame but before the feed is read, which is when
  // the pass that uses it runs.
  launch(0, 2).TotalNotivationsCount = 3;
  feedRead();
  // More frames than feedRead() gives, because the three posts and their answers follow one
  // another over several updates.
  frames(4);
  ASSERT_EQ(fake.posts.size(), 3u);
  const char* texts[] = {"zero", "one", "zero"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(text(i), texts[i]);
    EXPECT_EQ(sendAfter(i), DeviceClock::universal(after(48.0 * static_cast<double>(i + 1))));
  }
  EXPECT_TRUE(logged("Notification Posted Successful NotificationCount=2"));
  // The saved time is that of the last of the three, 3 * 48 = 144 hours. The next launch therefore
  // measures its gap from the end of the series, not from its first reminder.
  EXPECT_EQ(Prefs::getString("NotificationTime"), DeviceClock::stamp(after(144)));
  EXPECT_EQ(Prefs::getInt("LastUsedNotificationID", -1), 1);
}

TEST_F(NotificationTest, ASavedTextIndexOutsideTheListUsesTheFirstText) {
  // With two texts the valid indexes are 0 and 1. The 7 falls back to 0, and once that text is
  // posted the key holds 1, so the bad value does not last.
  Prefs::setInt("LastUsedNotificationID", 7);
  launch(0, 2);
  feedRead();
  ASSERT_EQ(fake.posts.size(), 1u);
  EXPECT_EQ(text(0), "zero");
  EXPECT_EQ(Prefs::getInt("LastUsedNotificationID", -1), 1);
}

TEST_F(NotificationTest, WithoutAPushTokenNothingIsPostedAndTheNextLaunchTriesAgain) {
  fake.token = false;
  launch(0);
  feedRead();
  EXPECT_TRUE(fake.posts.empty());
  EXPECT_TRUE(logged("Error Device not recognised"));
  // The time of the launch is saved although nothing was posted, and the text index is not
  // written. One hour later that time has passed, so the next launch posts at once, for 1 + 48 =
  // 49 hours.
  EXPECT_EQ(Prefs::getString("NotificationTime"), DeviceClock::stamp(kStart));
  EXPECT_EQ(Prefs::getInt("LastUsedNotificationID", -1), -1);
  fake.token = true;
  launch(1);
  feedRead();
  ASSERT_EQ(fake.posts.size(), 1u);
  EXPECT_EQ(text(0), "zero");
  EXPECT_EQ(Prefs::getString("NotificationTime"), DeviceClock::stamp(after(49)));
}

TEST_F(NotificationTest, AFailedPostKeepsTheTimeFromBeforeItAndTheText) {
  launch(0);
  feedRead();
  // Changed only after the first launch has posted successfully, so a saved time and text index
  // exist for the failure to leave alone or replace.
  fake.postsSucceed = false;
  launch(50);
  feedRead();
  ASSERT_EQ(fake.posts.size(), 1u);
  EXPECT_TRUE(logged("Notification Falied to post"));
  // Not 98, the time of the post that failed. With 50 saved, a later launch finds the time passed
  // and tries again, and the index of 1 makes it use the same text.
  EXPECT_EQ(Prefs::getString("NotificationTime"), DeviceClock::stamp(after(50)));  // this pass's start
  EXPECT_EQ(Prefs::getInt("LastUsedNotificationID", -1), 1);
}

TEST_F(NotificationTest, ASavedTimeThatDoesNotReadSchedulesNothing) {
  Prefs::setString("firstTime", "false");
  // A date in another format than the stamp the controller writes. The pass posts nothing and
  // leaves the key as it was, rather than treating the time as passed and scheduling from now.
  Prefs::setString("NotificationTime", "12/28/2026 9:00:00 AM");
  launch(0);
  feedRead();
  EXPECT_TRUE(fake.posts.empty());
  EXPECT_EQ(Prefs::getString("NotificationTime"), "12/28/2026 9:00:00 AM");
}

TEST_F(NotificationTest, TheApplicationIdIsTheFeedsElseTheCategorysBuiltInOne) {
  const PushSettings ids;
  struct Case {
    const char* feed;
    int category;
    std::string expected;  // empty: no client started
  };
  // Categories 5 and 7 share the id of Action. The values 8 and -1 lie outside the built-in ones,
  // so without an id from the feed no client starts and nothing is posted; with one, the category
  // does not matter.
  const Case cases[] = {
      {"", 0, *ids.appId("Driving")},  {"", 1, *ids.appId("Simulation")}, {"", 2, *ids.appId("Action")},
      {"", 3, *ids.appId("Racing")},   {"", 4, *ids.appId("Casual")},     {"", 5, *ids.appId("Action")},
      {"", 6, *ids.appId("Match3")},   {"", 7, *ids.appId("Action")},     {"", 8, ""},
      {"", -1, ""},                    {"feed-app", 3, "feed-app"},       {"feed-app", 8, "feed-app"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.feed << " " << c.category);
    Prefs::deleteAll();
    // The fake serves all rows, so its start count and id are reset by hand, while launch() clears
    // the posts.
    fake.starts = 0;
    fake.appId.clear();
    NotificationController::PushAppID = c.feed;
    manager->Game_Category = static_cast<GameCategory>(c.category);
    launch(0);
    feedRead();
    feedRead();  // the client starts at most once in a launch
    EXPECT_EQ(fake.starts, c.expected.empty() ? 0 : 1);
    EXPECT_EQ(fake.appId, c.expected);
    EXPECT_EQ(fake.posts.size(), c.expected.empty() ? 0u : 1u);
  }
}

TEST_F(NotificationTest, OpeningGrantsTheCoinsOfAWholeNumberOnly) {
  struct Case {
    Json data;
    std::optional<int> granted;  // nothing: no coins, no pop-up
    bool clearsTray;
  };
  // Three outcomes: a whole number that fits an int pays and clears the tray, coins that cannot be
  // read do neither, and data without coins clears the tray but pays nothing. A JSON 250.0 is
  // refused although its value is whole, and 99999999999 because it does not fit.
  const Case cases[] = {
      {{{"coins", "250"}}, 250, true},
      {{{"coins", 250}}, 250, true},
      {{{"coins", "-30"}}, -30, true},  // a whole number, as the push service's console may send
      {{{"coins", "25x"}}, {}, false},
      {{{"coins", "2.5"}}, {}, false},
      {{{"coins", 250.0}}, {}, false},
      {{{"coins", " 250"}}, {}, false},
      {{{"coins", "+250"}}, {}, false},
      {{{"coins", ""}}, {}, false},
      {{{"coins", "99999999999"}}, {}, false},
      {{{"coins", true}}, {}, false},
      {{{"coins", nullptr}}, {}, false},
      {{{"other", "1"}}, {}, true},
      {Json(), {}, true},
      {Json::object(), {}, true},
  };
  launch(0);
  // The opened handler is registered when the client starts, and that waits for the feed. Before
  // this call fake.opened would be empty and calling it would throw.
  feedRead();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data.dump());
    StoreManager::SET_COINS(1000);
    popUps.clear();
    fake.clears = 0;
    Log::clearMemory();
    PushOpenedResult r;
    r.notification.body = "Come back";
    r.notification.additionalData = c.data;
    fake.opened(r);
    EXPECT_EQ(StoreManager::GET_COINS(), 1000 + c.granted.value_or(0));
    ASSERT_EQ(popUps.size(), c.granted ? 1u : 0u);
    if (c.granted) {
      EXPECT_EQ(popUps[0], std::make_pair(*c.granted, RewardDescType::WatchVideo));
    }
    EXPECT_EQ(fake.clears, c.clearsTray ? 1 : 0);
    // empty() is true for null and for an object without fields, so both log the same line. An
    // object whose coins are null has a field and does not count as empty.
    EXPECT_EQ(logged("[HandleNotificationOpened] Additional Data == null"), c.data.empty());
  }
}

TEST_F(NotificationTest, AReceivedNotificationIsLoggedWithItsData) {
  launch(0);
  feedRead();
  PushNotification n;
  n.body = "hello";
  n.additionalData = Json{{"coins", "5"}};
  fake.received(n);
  EXPECT_TRUE(logged("---------- additional data: {\"coins\":\"5\"}"));
  // Receiving only logs. The 5 coins in the data are not paid, since payment belongs to opening
  // the notification.
  EXPECT_EQ(StoreManager::GET_COINS(), 0);
  n.additionalData = nullptr;
  fake.received(n);
  EXPECT_TRUE(logged("[HandleNotificationReceived] Additional Data == null"));
}

// The desktop client end to end: posted at one launch, opened from the window at the next.
TEST_F(NotificationTest, AReminderWithCoinsOpenedAtTheNextLaunchPaysThem) {
  test::TempDir data;
  auto local = std::make_unique<LocalPush>(data.path());
  PushClients::install(local.get());
  launch(0);
  feedRead();
  ASSERT_EQ(local->kept().size(), 1u);

  // The controller goes before the client it uses. Setting notes to null then keeps launch() from
  // destroying the same object again.
  world.destroy(notes->object());
  notes = nullptr;
  // A new client on the same folder stands for a new process: it knows the reminder only from what
  // the first one kept there. It has to be installed straight after, because the client installed
  // until now has just been destroyed.
  local = std::make_unique<LocalPush>(data.path());
  PushClients::install(local.get());
  // The reminder was due at 48 hours, so one hour later the desktop client shows it in the window.
  launch(49);
  frames(1);
  Object* open = world.find("OpenNotification");
  ASSERT_TRUE(open && open->activeInHierarchy());
  EXPECT_EQ(world.find("NotificationBody")->get<Text>()->text, "zero");
  StoreManager::SET_COINS(500);
  // Opened before the client has started. The opening is held back, and it reaches the controller
  // once feedRead() has started the client, which takes the coins from 500 to 750.
  local->openShown();
  frames(2);
  EXPECT_EQ(StoreManager::GET_COINS(), 500);  // the client is not started until the feed is read
  feedRead();
  EXPECT_EQ(StoreManager::GET_COINS(), 750);
  ASSERT_EQ(popUps.size(), 1u);
  EXPECT_EQ(popUps[0].first, 250);
  EXPECT_STREQ(CoinsAddedPopUp::titleFor(popUps[0].second), "Thank you for Watching!");
  // This launch's pass posted the next text for 48 hours after it.
  ASSERT_EQ(local->kept().size(), 1u);
  // One entry again: the opened reminder is gone and text 1 has taken its place, for 49 + 48 = 97
  // hours.
  EXPECT_EQ(LocalPush::notificationOf(local->kept()[0]).body, "one");
  EXPECT_EQ(local->kept()[0].sendAfter, after(97));
  // The local client ends with this function, before the fixture's destructor runs. The controller
  // and the installed pointer are therefore removed first, so that nothing later reaches a
  // destroyed client.
  world.destroy(notes->object());
  frames(1);
  PushClients::install(nullptr);
}

}  // namespace
}  // namespace nb
