/*
 * Runs the feed reader against a loopback server and checks what lands in the ad manager, the push
 * settings, the log and the server's request counts. A test puts its routes, addresses and limits
 * in place before start(), then runs frames until the log or the manager shows the outcome. Three
 * tables drive the wider cases: one changed piece of the common file, one misbehaving host, one
 * variant of the category file or its picture. Settings that a failed read did not reach are
 * expected to keep their built-in values.
 */
#include "services/XMLReader.h"

#include <gtest/gtest.h>

#include "feed_fixture.h"
#include "services/ServicePorts.h"

using namespace nb;
using namespace nb::test;
using B = LoopbackServer::Behaviour;

namespace {

using Ints = std::vector<int>;
using Slots = std::array<int, 6>;

struct FeedReaderTest : FeedTest {};

}  // namespace

TEST_F(FeedReaderTest, TheSampleFeedFillsTheAdManagerAndItsPictures) {
  start();
  // Files and pictures arrive on different frames, so the wait names three late results; stopping
  // at the first could leave the checks below reading half-filled lists.
  ASSERT_TRUE(frameUntil([&] { return createdLists > 0 && manager->menuAdImg && menuLoads > 0; }));
  EXPECT_EQ(manager->RatingPopInLevels, (Ints{2, 5, 9}));
  EXPECT_EQ(manager->SharingPopInLevels, (Ints{3, 7}));
  EXPECT_EQ(manager->RateCoins, 100);
  EXPECT_EQ(manager->ShareCoins, 50);
  // The list keeps the file's order, and the index below is the position of code 2 in it: 0 in {2,
  // 0, 1}, but 1 in the {0, 2} of the table further down.
  EXPECT_EQ(manager->RotationAdsList, (Ints{2, 0, 1}));
  EXPECT_EQ(manager->AdIndexAtRAdsList, 0) << "the rotation starts at code 2";
  EXPECT_EQ(manager->RotationVideoAdsList, (Ints{1, 2, 3}));
  EXPECT_EQ(manager->RateDesc, "Loving the ride? Give Nitro Brawl five stars!");
  EXPECT_EQ(manager->ShareDesc, "Race your friends: share Nitro Brawl!");
  EXPECT_FLOAT_EQ(manager->LcAdDelay, 1.5f);
  EXPECT_FLOAT_EQ(manager->LfAdDelay, 2.0f);
  EXPECT_FLOAT_EQ(manager->PreLfAdDelay, 0.5f);
  EXPECT_FLOAT_EQ(manager->LsAdDelay, 1.0f);
  EXPECT_EQ(manager->AdDelay, 60);
  // The negated AdDelay: at time 0 the distance to the last ad already equals the 60 above.
  EXPECT_FLOAT_EQ(manager->LastAdShownTime, -60.0f);
  EXPECT_EQ(manager->ShareUrl, "https://nitrobrawl.invalid/share");
  EXPECT_EQ(manager->AdInPages, (Slots{1, 2, 3, 4, 0, 6}));
  // The house ad and the native views' links come from the game's own element.
  EXPECT_EQ(manager->MenuAdImgLink, server.url("/ads2018/img/menuad.png"));
  EXPECT_EQ(manager->MenuAdLinkTo, "https://nitrobrawl.invalid/house-ad");
  EXPECT_EQ(manager->MgLink, "https://nitrobrawl.invalid/more");
  EXPECT_EQ(manager->ExitLink, "https://nitrobrawl.invalid/exit");
  ASSERT_TRUE(manager->menuAdImg->texture);
  EXPECT_EQ(manager->menuAdImg->texture->width, 640);
  EXPECT_EQ(manager->menuAdImg->texture->height, 360);
  EXPECT_EQ(pushStarts, 1);
  EXPECT_TRUE(Log::contains("---------- found"));
  EXPECT_TRUE(Log::contains("---------- OpenMenuScene from XML Reader is Menuloaded=false"));
  // Pictures 1, 2, 4 and 5 compact to four; four target links; the fifth address is the first's.
  EXPECT_EQ(manager->MgImgLinkList.size(), 4u);
  EXPECT_EQ(manager->MgLinkToList.size(), 4u);
  ASSERT_EQ(manager->MgImgList.size(), 4u);
  for (const auto& p : manager->MgImgList) EXPECT_TRUE(p);
  // The entries themselves are compared, and the single hit on mg1.png shows that no second
  // request went out.
  EXPECT_EQ(manager->MgImgList[3], manager->MgImgList[0]) << "an equal address reuses the picture";
  EXPECT_EQ(server.hits("/ads2018/img/mg1.png"), 1);
  EXPECT_EQ(createdLists, 1);
  EXPECT_EQ(createdCount, 4) << "made when the reused last picture is in";
  EXPECT_EQ(menuLoads, 1) << "the house-ad picture loads the menu at once";
}

// One edit to the sample's common file and the state expected afterwards: settings read before the
// fault carry the file's values, the rest the built-in ones.
struct CommonCase {
  const char* what;
  // Has to occur in the sample, or sampleWith records a failure; only its first occurrence is
  // replaced.
  const char* from;
  const char* to;
  Ints rate, share;
  Ints rotation;
  int adIndex;  // AdIndexAtRAdsList after the read
  int rateCoins, shareCoins, adDelay;
  Slots pages;
  // Empty when the read stops before the push pair or at it.
  const char* push;  // NotificationController.PushAppID
  const char* stopLine;  // a piece of the log line that stops the file; "" when it is read whole
  // GoogleTest finds this by argument-dependent lookup and prints the description instead of the
  // struct's raw bytes.
  friend void PrintTo(const CommonCase& c, std::ostream* os) { *os << c.what; }
};

const Slots kBuiltIn{1, 0, 0, 4, 0, 6};
// The rows pin the reading order: levels, coins, rotation lists, delays, pages, push pair. A
// missing ShareCoins leaves the rotation at {1, 2, 3} and the delay at 90, while a seventh page
// comes late enough that the delay is 60 and six slots are filled. Values are stored entry by
// entry: "2_x_9" keeps the 2, and "0_0_0_4" leaves slots 4 and 5 at their built-in 0 and 6. The
// count 99999999999 exceeds the int maximum of 2147483647 and is refused, so RateCoins stays 0.
const CommonCase kCommonCases[] = {
      {"pages 0_0_0_4 writes slots 0 to 3", "pages=\"1_2_3_4_0_6\"", "pages=\"0_0_0_4\"", {2, 5, 9}, {3, 7}, {2, 0, 1},
       0, 100, 50, 60, {0, 0, 0, 4, 0, 6}, "sample-push-app", ""},
      {"seven pages stop at the seventh", "pages=\"1_2_3_4_0_6\"", "pages=\"1_2_3_4_5_6_7\"", {2, 5, 9}, {3, 7},
       {2, 0, 1}, 0, 100, 50, 60, {1, 2, 3, 4, 5, 6}, "", "more than 6 values"},
      {"a non-numeric level keeps the ones before", "RateInLvls=\"2_5_9\"", "RateInLvls=\"2_x_9\"", {2}, {}, {1, 2, 3}, 0,
       0, 0, 90, kBuiltIn, "", "entry 2 'x' is not a whole number"},
      {"a bad video list skips the index reset", "RotationType=\"2_0_1\" RotationRewardType=\"1_2_3\"",
       "RotationType=\"0_2\" RotationRewardType=\"1_q\"", {2, 5, 9}, {3, 7}, {0, 2}, 0, 100, 50, 90, kBuiltIn, "",
       "\"RotationRewardType\""},
      {"the index reset after both lists", "RotationType=\"2_0_1\"", "RotationType=\"0_2\"", {2, 5, 9}, {3, 7}, {0, 2},
       1, 100, 50, 60, {1, 2, 3, 4, 0, 6}, "sample-push-app", ""},
      {"a missing attribute", "ShareCoins=\"50\"", "", {2, 5, 9}, {3, 7}, {1, 2, 3}, 0, 100, 0, 90, kBuiltIn, "",
       "\"ShareCoins\": the attribute is missing"},
      {"a missing element", "<Coins RateCoins=\"100\" ShareCoins=\"50\"/>", "", {2, 5, 9}, {3, 7}, {1, 2, 3}, 0, 0, 0,
       90, kBuiltIn, "", "\"Coins\": the element is missing"},
      {"an empty list is an empty list", "ShareInLvls=\"3_7\"", "ShareInLvls=\"\"", {2, 5, 9}, {}, {2, 0, 1}, 0, 100, 50,
       60, {1, 2, 3, 4, 0, 6}, "sample-push-app", ""},
      {"a decimal comma", "lcaddelay=\"1.5\"", "lcaddelay=\"1,5\"", {2, 5, 9}, {3, 7}, {2, 0, 1}, 0, 100, 50, 90,
       kBuiltIn, "", "'1,5' is not a number"},
      {"a push pair without an underscore", "onesignal=\"sample-push-app_424242\"", "onesignal=\"justone\"", {2, 5, 9},
       {3, 7}, {2, 0, 1}, 0, 100, 50, 60, {1, 2, 3, 4, 0, 6}, "", "no '_' between the two parts"},
      {"a count past the int range", "RateCoins=\"100\"", "RateCoins=\"99999999999\"", {2, 5, 9}, {3, 7}, {1, 2, 3}, 0,
       0, 0, 90, kBuiltIn, "", "not a whole number"},
};

struct CommonFileTest : FeedTest, ::testing::WithParamInterface<CommonCase> {};

TEST_P(CommonFileTest, IsReadInOrderUpToItsFirstFault) {
  const CommonCase& c = GetParam();
  {
    FeedTest& t = *this;
    t.serveCommon(sampleWith(c.from, c.to));
    // The sample's category file carries a push pair of its own, which could replace the PushAppID
    // checked below.
    t.server.serve("/ads2018/Racing.xml", "<games/>");  // this test reads the common file only
    t.start();
    // A file logs one ending line whether it was read or failed, so two of them mean both fetches
    // are over.
    ASSERT_TRUE(t.frameUntil([&] { return t.ended() == 2; }));
    AdManager& m = *t.manager;
    EXPECT_EQ(m.RatingPopInLevels, c.rate);
    EXPECT_EQ(m.SharingPopInLevels, c.share);
    EXPECT_EQ(m.RotationAdsList, c.rotation);
    EXPECT_EQ(m.AdIndexAtRAdsList, c.adIndex);
    EXPECT_EQ(m.RateCoins, c.rateCoins);
    EXPECT_EQ(m.ShareCoins, c.shareCoins);
    EXPECT_EQ(m.AdDelay, c.adDelay);
    EXPECT_EQ(m.AdInPages, c.pages);
    EXPECT_EQ(NotificationController::PushAppID, c.push);
    bool stopped = false;
    // The prefix picks out the line that reports a stop, and the rest of it must name the fault.
    // An empty stopLine matches any text, so for rows read whole the check after the loop decides.
    for (const LogEntry& e : Log::entries())
      if (e.text.rfind("---------- allcomman.xml stops at", 0) == 0) {
        stopped = true;
        EXPECT_NE(e.text.find(c.stopLine), std::string::npos) << e.text;
      }
    // Without this, a faulty file read to its end would log no stop and pass the loop unchecked.
    EXPECT_EQ(stopped, *c.stopLine != '\0');
  }
}

// Test names allow only letters, digits and underscores, so the cases go by index, and PrintTo
// supplies the description.
INSTANTIATE_TEST_SUITE_P(Feed, CommonFileTest, ::testing::ValuesIn(kCommonCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

// An answer given for both files. A failed transfer ends in the error line; a complete body that
// is no usable feed still ends in the loaded line.
struct Hostile {
  const char* what;
  LoopbackServer::Route route;
  const char* line;  // the log line the file ends with
  friend void PrintTo(const Hostile& h, std::ostream* os) { *os << h.what; }
};

// Well-formed XML of 100,000 opening and 100,000 closing tags, 10 and 11 characters each:
// 2,100,000 bytes. A parser that recurses per level would need 100,000 nested calls.
std::string deepDocument() {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<GameData>";
  for (int i = 0; i < 100000; ++i) deep += "</GameData>";
  return deep;
}

// The first five rows fail in the transfer, the last two deliver a full body. The trickle would
// need 200 seconds against the fixture's limit of 1.5, and the redirect leads to the common file's
// own path, which redirects again.
const Hostile kHostile[] = {
      {"accepts and never answers", {B::Silent}, "---------- error DoSomething"},
      {"trickles a byte a second", {B::Trickle, std::string(200, ' ')}, "---------- error DoSomething"},
      {"sends 100 MB", {B::Endless, "", 200, 100ull * 1024 * 1024}, "---------- error DoSomething"},
      {"resets in the middle of the body", {B::ResetMidBody, std::string(8000, ' ')}, "---------- error DoSomething"},
      {"redirects in a loop", {B::Redirect, "/ads2018/allcomman.xml"}, "---------- error DoSomething"},
      {"a body that is not XML", {B::Serve, "{\"GameData\": 1}"}, "------------------------ loaded"},
      {"XML nested 100,000 deep", {B::Serve, deepDocument()}, "------------------------ loaded"},
};

struct HostileHostTest : FeedTest, ::testing::WithParamInterface<Hostile> {};

TEST_P(HostileHostTest, LeavesTheBuiltInValues) {
  const Hostile& h = GetParam();
  {
    FeedTest& t = *this;
    // Under the fixture's 64 KB the deep document would end as a failed transfer and not reach the
    // parser. The 100 MB answer still exceeds the raised limit.
    t.reader->FileLimits.maxBytes = 4 * 1024 * 1024;  // the deep document is 2 MB
    t.server.route("/ads2018/allcomman.xml", h.route);
    t.server.route("/ads2018/Racing.xml", h.route);
    t.start();
    ASSERT_TRUE(t.frameUntil([&] { return t.ended() == 2; }));
    EXPECT_TRUE(Log::contains(h.line));
    AdManager& m = *t.manager;
    EXPECT_EQ(m.RotationAdsList, (Ints{1, 2, 3}));
    EXPECT_EQ(m.AdDelay, 90);
    EXPECT_EQ(m.AdInPages, (Slots{1, 0, 0, 4, 0, 6}));
    EXPECT_EQ(m.RateCoins, 0);
    EXPECT_TRUE(m.RatingPopInLevels.empty());
    EXPECT_TRUE(m.MenuAdImgLink.empty());
    EXPECT_FALSE(m.menuAdImg);
    EXPECT_EQ(t.http.running(), 0u);
    EXPECT_FALSE(Log::contains("---------- ReadingXmlData ------------") && m.RateCoins != 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Feed, HostileHostTest, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return "case" + std::to_string(info.index); });

TEST_F(FeedReaderTest, AHostWithACertificateThatDoesNotVerifyIsNotRead) {
  LoopbackServer tls(/*tls=*/true);
  tls.serveFolder(LoopbackServer::sampleFeed());
  manager->AllCommonUrl = tls.url("/ads2018/allcomman.xml");
  manager->MenuAdUrl = tls.url("/ads2018/Racing.xml");
  start();
  ASSERT_TRUE(frameUntil([&] { return ended() == 2; }));
  EXPECT_TRUE(Log::contains("---------- error DoSomething"));
  EXPECT_EQ(manager->RotationAdsList, (Ints{1, 2, 3}));
  // The server counts a request after the handshake, so 0 shows that the client broke off before
  // sending one.
  EXPECT_EQ(tls.hits("/ads2018/allcomman.xml"), 0);
  EXPECT_EQ(pushStarts, 0) << "a category file that cannot be fetched leaves the push client unstarted";
}

TEST_F(FeedReaderTest, OfflineNeitherFileIsFetched) {
  connected = false;
  start();
  // With no fetch there is no ending line to wait for; a fixed run of frames gives an unwanted
  // request time to show up.
  frames(30);
  EXPECT_TRUE(Log::contains("No Internet Connection to get XML data"));
  EXPECT_EQ(server.hits("/ads2018/allcomman.xml"), 0);
  EXPECT_EQ(server.hits("/ads2018/Racing.xml"), 0);
}

TEST_F(FeedReaderTest, WithNoFeedHostNothingIsFetched) {
  manager->AllCommonUrl.clear();
  manager->MenuAdUrl.clear();
  start();
  frames(30);
  EXPECT_EQ(server.hits("/ads2018/allcomman.xml"), 0);
  EXPECT_EQ(manager->RotationAdsList, (Ints{1, 2, 3}));
}

struct MenuAdCase {
  const char* what;
  // Null leaves the sample's category file in place; "" has the test serve one that holds only the
  // common element.
  const char* element;  // the category file's elements
  const char* picture;  // the body served as the picture, or null for the sample's
  bool pictureArrives;
  const char* line;
  const char* push;
  friend void PrintTo(const MenuAdCase& c, std::ostream* os) { *os << c.what; }
};

std::string hugePngHeader() {
  // A PNG signature and header chunk, 33 bytes in all with no pixel data. The lengths are passed
  // explicitly because the literals hold zero bytes, where a plain conversion would stop.
  std::string huge("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  // Width and height go most significant byte first, as PNG stores them: 60000 becomes 00 00 EA
  // 60. At four bytes a pixel the picture would take 14.4 GB, so the claim must be refused from
  // the header.
  for (uint32_t v : {60000u, 60000u})
    for (int i = 3; i >= 0; --i) huge += static_cast<char>((v >> (8 * i)) & 0xff);
  huge += std::string("\x08\x06\0\0\0\0\0\0\0", 9);
  return huge;
}

const MenuAdCase kMenuAdCases[] = {
      {"the game's own element", nullptr, nullptr, true, "---------- found", "nitrobrawl-push_777"},
      {"only the common element", "", nullptr, true, "not found", ""},
      {"a picture that is not an image", nullptr, "<html>not here</html>", false, "menuAd not loaded=not a picture", "nitrobrawl-push_777"},
      {"a picture claiming 60,000 x 60,000", nullptr, "HUGE", false, "menuAd not loaded=the picture claims 60000 x 60000", "nitrobrawl-push_777"},
};

struct MenuAdFileTest : FeedTest, ::testing::WithParamInterface<MenuAdCase> {};

TEST_P(MenuAdFileTest, ChoosesTheGamesElementAndFetchesItsPicture) {
  const MenuAdCase& c = GetParam();
  // Names the same picture path as the game's own element, so the picture arrives whichever is
  // chosen; the log line and the push pair tell them apart.
  const std::string other = R"(<common mimg="@HOST@/ads2018/img/menuad.png" linkto="https://c.invalid" MgLink="https://m.invalid" exitLink="https://e.invalid"/>)";
  {
    FeedTest& t = *this;
    // A common file without settings, so the push pair checked below can come only from the
    // category file.
    t.serveCommon("<GameData/>");
    if (c.element) t.serveMenuAd(std::string("<games>") + other + "</games>");
    if (c.picture) t.server.serve("/ads2018/img/menuad.png", std::string(c.picture) == "HUGE" ? hugePngHeader() : c.picture);
    t.start();
    // A failed picture leaves no object to wait for, so its log line ends the wait too.
    ASSERT_TRUE(t.frameUntil([&] {
      return t.pushStarts > 0 && (t.manager->menuAdImg || logHas("menuAd not loaded="));
    }));
    EXPECT_TRUE(logHas(c.line)) << c.line;
    EXPECT_EQ(static_cast<bool>(t.manager->menuAdImg), c.pictureArrives);
    EXPECT_EQ(t.pushStarts, 1);
    std::string push = NotificationController::PushAppID;
    if (!NotificationController::GoogleProjectID.empty()) push += "_" + NotificationController::GoogleProjectID;
    EXPECT_EQ(push, c.push);
    // Without a picture the hand-over waits its 8 s; with one it is at once.
    EXPECT_EQ(t.menuLoads, c.pictureArrives ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Feed, MenuAdFileTest, ::testing::ValuesIn(kMenuAdCases),
                         [](const auto& info) { return "case" + std::to_string(info.index); });
