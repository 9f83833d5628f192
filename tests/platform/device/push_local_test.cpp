/*
 * Plays the local push client through several launches and checks what it keeps, shows and hands
 * to the game. Each launch builds a new client over the same data folder, so whatever carries over
 * went through disk, while a replaced device clock moves time forward without waiting. A posted
 * notification stays pending until its time, then goes to the tray and appears as a banner, from
 * where it is opened, dismissed or cleared. Results are looked at after update(), which carries
 * the client's work forward. The last tests cover the settings file that holds the app ids.
 */
#include "platform/device/push_local.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/device/push_settings.h"
#include "platform/prefs/prefs_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/test_world.h"

namespace nb {
namespace {

using Json = nlohmann::json;
using namespace std::chrono;

const DeviceClock::Time kStart = DeviceClock::Time{sys_days{year{2026} / 12 / 26} + hours{9}};

// A LocalPush over a data folder that outlives it, so a test plays several launches; the device's
// date is the test's.
struct LocalPushTest : test::WorldTest {
  test::TempDir data;
  DeviceClock::Time now = kStart;
  std::unique_ptr<LocalPush> push;
  std::vector<PushNotification> received, opened;
  std::vector<Json> posted, failed;

  // The source reads now each time it is asked, so assigning to now moves the device's date at
  // once.
  LocalPushTest() { DeviceClock::setSource([this] { return now; }); }
  ~LocalPushTest() override {
    // The client goes first and the clock source last: the source refers to this fixture, and
    // anything that asks for the time while being torn down still gets the test's date.
    push.reset();
    world.clear();
    DeviceClock::setSource({});
  }

  // A new launch: the client reads the data folder again; started unless told otherwise.
  LocalPush& launch(double hoursLater, bool start = true) {
    // The old client is destroyed before the new one opens the same folder. Clearing the world as
    // well means that a banner seen later belongs to the new launch.
    push.reset();
    world.clear();
    // Hours count from kStart, not from the previous launch: launch(10) followed by launch(49)
    // stands 49 hours in, not 59. The ratio of 3600 seconds lets fractions of an hour through.
    now = kStart + duration_cast<system_clock::duration>(duration<double, std::ratio<3600>>(hoursLater));
    push = std::make_unique<LocalPush>(data.path());
    push->handleNotificationReceived([this](const PushNotification& n) { received.push_back(n); });
    push->handleNotificationOpened([this](const PushOpenedResult& r) { opened.push_back(r.notification); });
    if (start) startClient();
    return *push;
  }
  void startClient() {
    push->startInit("32d40e00-1dc8-4e9e-aba8-739afe27eb22");
    push->endInit();
  }
  void update(int n = 1) {
    for (int i = 0; i < n; ++i) {
      push->update();
      world.frame(1.0f / 60.0f);
    }
  }
  Json payload(double sendInHours, const std::string& text = "Come back!", Json data = nullptr) const {
    // The send time is counted from the current now, not from kStart, and the user id is read from
    // the live client, so this can be called only after launch().
    Json p{{"contents", {{"en", text}}},
           {"include_player_ids", {push->userId()}},
           {"send_after", DeviceClock::universal(DeviceClock::plusHours(now, sendInHours))}};
    if (!data.is_null()) p["data"] = data;
    return p;
  }
  void post(const Json& p) {
    push->postNotification(
        p, [this](const Json& a) { posted.push_back(a); }, [this](const Json& a) { failed.push_back(a); });
    update();
  }
  bool bannerShown() {
    Object* o = world.find("OpenNotification");
    // The object can be present while switched off, so finding it is not enough.
    return o && o->activeInHierarchy();
  }
  std::string bannerText() {
    Object* o = world.find("NotificationBody");
    return o && o->get<Text>() ? o->get<Text>()->text : std::string();
  }
};

TEST_F(LocalPushTest, APostedNotificationWaitsInTheDataFolderUntilItsTime) {
  launch(0);
  post(payload(48, "Your bike misses you", {{"coins", "250"}}));
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_TRUE(failed.empty());
  const std::string user = push->userId();

  launch(10);  // before its time: still pending, nothing shown
  EXPECT_EQ(push->userId(), user);
  ASSERT_EQ(push->kept().size(), 1u);
  update(3);
  EXPECT_EQ(push->trayCount(), 0);
  EXPECT_FALSE(bannerShown());

  launch(49);  // after it: in the tray from the first frame, as a banner; not "received"
  update();
  EXPECT_EQ(push->trayCount(), 1);
  EXPECT_TRUE(bannerShown());
  EXPECT_EQ(bannerText(), "Your bike misses you");
  // Its time passed between two launches, so it goes to the tray without the received callback,
  // which is for those that come due while the game runs.
  EXPECT_TRUE(received.empty());
  EXPECT_TRUE(opened.empty());
}

TEST_F(LocalPushTest, OpeningHandsTheNotificationAndItsDataToTheGameOnce) {
  launch(0);
  post(payload(1, "Coins inside", {{"coins", "250"}}));
  launch(2);
  update();
  push->openShown();
  // The tray count drops within the call itself, while the opened callback is looked for only
  // after the next update().
  EXPECT_EQ(push->trayCount(), 0);
  update();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].body, "Coins inside");
  EXPECT_EQ(opened[0].additionalData, (Json{{"coins", "250"}}));
  update(2);
  EXPECT_FALSE(bannerShown());
  // A further launch over the same folder shows that the opened notification is gone from disk too
  // and is not handed over twice.
  launch(3);
  update();
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_TRUE(push->kept().empty());
}

TEST_F(LocalPushTest, ANotificationWithoutDataOpensWithNone) {
  launch(0);
  post(payload(1));
  launch(2);
  update();
  push->openShown();
  update();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(opened[0].additionalData.is_null());
}

TEST_F(LocalPushTest, OpenedBeforeTheClientStartsReachesTheGameWhenItStartsOrStaysInTheTray) {
  launch(0);
  post(payload(1, "first"));
  post(payload(1, "second"));
  // Not started yet: an open made now is held back, not lost, and goes to the handler once
  // startClient() has run.
  launch(2, false);
  update();
  ASSERT_EQ(push->trayCount(), 2);
  push->openShown();  // the newest, "second"
  update(3);
  EXPECT_TRUE(opened.empty());
  startClient();
  update();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].body, "second");

  // Opened, and the launch ends before the client starts (offline): back in the tray next time.
  launch(3, false);
  update();
  push->openShown();
  update();
  launch(4);
  update();
  EXPECT_EQ(push->trayCount(), 1);
  EXPECT_EQ(bannerText(), "first");
  // "first" was opened in a launch that never started its client, so the handler has not seen it;
  // the count is still the 1 from "second".
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(LocalPushTest, ThoseThatComeDueWhileTheGameRunsAreAlsoReceived) {
  launch(0);
  post(payload(0.5, "soon", {{"coins", "10"}}));
  post(payload(0.5, "soon too"));
  // A handler may post in turn while the client is going through what came due.
  push->handleNotificationReceived([this](const PushNotification& n) {
    received.push_back(n);
    // Posting here adds to the kept list while the client is going through it, so that pass must
    // not rely on references which growth would invalidate. Two received notifications post 8
    // each: 16 pending and the 2 in the tray make the 18 checked below.
    for (int i = 0; i < 8; ++i) push->postNotification(payload(100, "next"), nullptr, nullptr);
  });
  update();
  EXPECT_TRUE(received.empty());
  // The posts are due after half an hour, so 31 minutes puts both one minute past their time.
  now += minutes(31);
  update();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].body, "soon");
  EXPECT_EQ(received[0].displayType, PushDisplay::Notification);
  EXPECT_EQ(received[0].additionalData, (Json{{"coins", "10"}}));
  EXPECT_TRUE(received[1].additionalData.is_null());
  update(3);
  EXPECT_EQ(received.size(), 2u);
  EXPECT_TRUE(bannerShown());
  EXPECT_EQ(push->kept().size(), 18u);
}

TEST_F(LocalPushTest, ClearingTheTrayKeepsWhatIsStillPendingAndDismissTakesOneAway) {
  launch(0);
  post(payload(1, "a"));
  post(payload(1, "b"));
  post(payload(1, "c"));
  post(payload(100, "later"));
  launch(2);
  update();
  ASSERT_EQ(push->trayCount(), 3);
  EXPECT_EQ(bannerText(), "c");
  // The banner shows the newest of the three in the tray, which leaves 2 for the counter.
  EXPECT_EQ(world.find("NotificationMore")->get<Text>()->text, "+2 MORE");
  push->dismissShown();
  update();
  EXPECT_EQ(bannerText(), "b");
  push->clearNotifications();
  update();
  EXPECT_EQ(push->trayCount(), 0);
  EXPECT_FALSE(bannerShown());
  launch(3);
  ASSERT_EQ(push->kept().size(), 1u);
  EXPECT_EQ(LocalPush::notificationOf(push->kept()[0]).body, "later");
}

TEST_F(LocalPushTest, PostsTheServiceWouldRefuseFailAndKeepNothing) {
  launch(0);
  const std::string me = push->userId();
  struct Case {
    const char* what;
    Json payload;
  };
  const std::string later = DeviceClock::universal(DeviceClock::plusHours(now, 48));
  const Case cases[] = {
      {"not an object", Json::array({1, 2})},
      {"no contents", {{"include_player_ids", {me}}, {"send_after", later}}},
      {"contents not an object", {{"contents", "hi"}, {"include_player_ids", {me}}}},
      {"empty text", {{"contents", {{"en", ""}}}, {"include_player_ids", {me}}}},
      {"no device", {{"contents", {{"en", "hi"}}}, {"send_after", later}}},
      {"no devices", {{"contents", {{"en", "hi"}}}, {"include_player_ids", Json::array()}}},
      {"a device not a text", {{"contents", {{"en", "hi"}}}, {"include_player_ids", {7}}}},
      {"another device", {{"contents", {{"en", "hi"}}}, {"include_player_ids", {"someone-else"}}}},
      {"a locale's date", {{"contents", {{"en", "hi"}}}, {"include_player_ids", {me}}, {"send_after", "12/28/2026 9:40:00 AM"}}},
      {"data not an object", {{"contents", {{"en", "hi"}}}, {"include_player_ids", {me}}, {"data", "coins"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so the one failure belongs to this payload. posted is left to add up
    // and must still be empty after the last case.
    failed.clear();
    post(c.payload);
    EXPECT_EQ(failed.size(), 1u);
  }
  EXPECT_TRUE(posted.empty());
  EXPECT_TRUE(push->kept().empty());

  launch(1, false);  // not started: refused too
  failed.clear();
  // A started client accepts this same payload in other tests, so the refusal comes from the
  // missing start alone.
  post(payload(1));
  EXPECT_EQ(failed.size(), 1u);
  EXPECT_TRUE(push->kept().empty());
}

TEST_F(LocalPushTest, TheDeviceHasAPushTokenOnlyOnceStarted) {
  launch(0, false);
  std::vector<PushIds> ids;
  push->idsAvailable([&](const PushIds& i) { ids.push_back(i); });
  EXPECT_TRUE(ids.empty());  // answered later, never inside the call
  update();
  startClient();
  // The same question before and after the start: the user id is there from the beginning, the
  // token only in the second answer.
  push->idsAvailable([&](const PushIds& i) { ids.push_back(i); });
  update();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[0].userId, push->userId());
  EXPECT_TRUE(ids[0].pushToken.empty());
  EXPECT_FALSE(ids[1].pushToken.empty());
  EXPECT_TRUE(push->permissionSubscriptionState().subscribed);
}

TEST_F(LocalPushTest, KeptNotificationsThatDoNotReadAreDroppedAndTheRestKept) {
  launch(0);
  post(payload(1, "good"));
  const std::string user = push->userId();
  // The client is gone before the folder is edited, so it cannot write its own list over the
  // changes.
  push.reset();
  {
    PrefStore store;
    store.open(data / LocalPush::kFolder);
    Json list = Json::parse(store.getString(LocalPush::kNotificationsKey));
    ASSERT_EQ(list.size(), 1u);
    Json entry = list[0];
    // One good entry and five spoilt ones: a bare text, and four copies with a single field
    // changed. That gives the 5 dropped in the log and the 1 kept.
    Json bad = Json::array();
    bad.push_back(entry);
    bad.push_back("text");
    Json e = entry;
    e["state"] = "opened";
    bad.push_back(e);
    e = entry;
    e["sendAfter"] = "tomorrow";
    bad.push_back(e);
    e = entry;
    e["id"] = 999;  // never given out
    bad.push_back(e);
    e = entry;
    e["payload"]["include_player_ids"] = {"someone-else"};
    bad.push_back(e);
    store.setString(LocalPush::kNotificationsKey, bad.dump());
    store.flush();
  }
  launch(2);
  EXPECT_EQ(push->userId(), user);
  ASSERT_EQ(push->kept().size(), 1u);
  EXPECT_TRUE(Log::contains("Push: 5 kept notification(s) did not read and were dropped"));
  {
    PrefStore store;
    store.open(data / LocalPush::kFolder);
    store.setString(LocalPush::kNotificationsKey, "{not json");
    store.flush();
  }
  launch(3);
  EXPECT_TRUE(push->kept().empty());
  update();
  EXPECT_FALSE(bannerShown());
}

TEST_F(LocalPushTest, TheOldestPendingNotificationMakesRoomPastTheLimit) {
  launch(0);
  // The <= posts one more than the limit. "n0" is the oldest and makes room, so the list runs from
  // "n1" to the last one posted.
  for (size_t i = 0; i <= LocalPush::kMaxKept; ++i) post(payload(1, "n" + std::to_string(i)));
  ASSERT_EQ(push->kept().size(), LocalPush::kMaxKept);
  EXPECT_EQ(LocalPush::notificationOf(push->kept().front()).body, "n1");
  EXPECT_EQ(LocalPush::notificationOf(push->kept().back()).body, "n" + std::to_string(LocalPush::kMaxKept));
}

TEST_F(LocalPushTest, ALongTextIsCutOnACharacterForTheBanner) {
  launch(0);
  // The letter takes two bytes in UTF-8, so 200 bytes are 100 characters, and a cut after an odd
  // number of bytes would split one of them.
  std::string text;
  while (text.size() < 200) text += "é";
  post(payload(1, text));
  launch(2);
  update();
  const std::string shown = bannerText();
  ASSERT_GT(shown.size(), 3u);
  EXPECT_LT(shown.size(), text.size());
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  const std::string kept = shown.substr(0, shown.size() - 3);
  EXPECT_EQ(kept.size() % 2, 0u);  // whole two-byte characters only
  EXPECT_EQ(text.compare(0, kept.size(), kept), 0);
}

struct IdCase {
  const char* id;
  bool valid;
};

TEST(PushSettings, OnlyIdsOfTheGroupFormAreTakenFromTheFile) {
  // The form is groups of 8, 4, 4, 4 and 12 hex digits in either case, joined by dashes. Refused
  // are one digit short, one too many, an x for a dash and letters beyond f.
  const IdCase cases[] = {{"32d40e00-1dc8-4e9e-aba8-739afe27eb22", true},
                          {"32D40E00-1DC8-4E9E-ABA8-739AFE27EB22", true},
                          {"32d40e00-1dc8-4e9e-aba8-739afe27eb2", false},
                          {"32d40e00-1dc8-4e9e-aba8-739afe27eb222", false},
                          {"32d40e00x1dc8-4e9e-aba8-739afe27eb22", false},
                          {"32d40e00-1dc8-4e9e-aba8-739afe27ebzz", false},
                          {"", false}};
  Log::setEcho(false);
  for (const IdCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(PushSettings::isAppId(c.id), c.valid);
    PushSettings s;
    ASSERT_TRUE(PushSettings::parse(Json{{"appIds", {{"Racing", c.id}}}}.dump(), s));
    // A refused id does not fail the parse: Racing keeps its built-in id, and Casual, which the
    // JSON does not name, is unaffected in either case.
    EXPECT_EQ(*s.appId("Racing"), c.valid ? c.id : PushSettings{}.appId("Racing").value());
    EXPECT_EQ(s.appId("Casual"), PushSettings{}.appId("Casual"));
  }
  PushSettings s;
  EXPECT_FALSE(PushSettings::parse("[1]", s));
  EXPECT_FALSE(s.appId("Tapping"));  // shares the Action id: no id of its own
  for (const std::string& id : PushSettings{}.appIds) EXPECT_TRUE(PushSettings::isAppId(id)) << id;
}

TEST(PushSettings, AMissingFileIsWrittenWithTheBuiltInIdsAndReadBack) {
  Log::setEcho(false);
  test::TempDir dir;
  EXPECT_TRUE(PushSettings::load(dir.path()));
  PushSettings back;
  ASSERT_TRUE(PushSettings::parse(test::readBytes(dir / PushSettings::kFileName), back));
  EXPECT_EQ(back.appIds, PushSettings{}.appIds);
  test::writeBytes(dir / PushSettings::kFileName,
                   R"({"appIds": {"Racing": "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee"}})");
  EXPECT_TRUE(PushSettings::load(dir.path()));
  EXPECT_EQ(PushSettings::current().appId("Racing"), "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
  test::writeBytes(dir / PushSettings::kFileName, "not json");
  // A file that does not parse makes load() fail and brings back the built-in ids, not the Racing
  // id loaded just before.
  EXPECT_FALSE(PushSettings::load(dir.path()));
  EXPECT_EQ(PushSettings::current().appIds, PushSettings{}.appIds);
  EXPECT_EQ(test::readBytes(dir / PushSettings::kFileName), "not json");  // left alone
}

}  // namespace
}  // namespace nb
