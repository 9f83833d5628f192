// The button handlers: each gives its button its action, the reward paid 2 s later where it has
// one, and the same again on every click; and the object that survives scene loads.
#include "services/SocialBtnHandlers.h"

#include "platform/ui/button.h"
#include "race/StoreManager.h"
#include "services/DontDestroyOnLoad.h"
#include "services/ServicePorts.h"
#include "services_fixture.h"

namespace nb::test {
namespace {

struct HandlersTest : ServicesTest {
  std::vector<std::string> calls;  // what reached the game service and the native bridge
  HandlersTest() {
    ServicePorts::ShowLeaderBoards = [this] { calls.push_back("leaderboard"); };
    ServicePorts::ShowAchievements = [this] { calls.push_back("achievements"); };
    ServicePorts::CallNative = [this](const std::string&, const std::string& m, const std::vector<std::string>& a) {
      calls.push_back(m + " " + (a.empty() ? "" : a[0]));
    };
  }
  template <class H>
  Button& buttonWith(int reward, H*& handler) {
    Object& o = world.create("HandlerButton");
    o.keepOnLoad = true;  // the hand-over to the menu comes 8 s in
    Button& b = o.add<Button>();
    handler = &o.add<H>();
    if constexpr (std::is_base_of_v<RewardHandler, H>) handler->RewardCoins = reward;
    return b;
  }
};

template <class H>
struct Expect {
  const char* link;     // opened in the browser, or ""
  const char* usedKey;  // set to "true", or ""
  const char* call;     // reached the game service or the bridge, or ""
  int coins;            // paid per click
};

template <class H>
void checkHandler(HandlersTest& t, const Expect<H>& e, int reward) {
  SCOPED_TRACE(typeid(H).name());
  t.opened.clear();
  t.calls.clear();
  H* h = nullptr;
  Button& b = t.buttonWith<H>(reward, h);
  t.frames(1);  // the handler starts and registers its click
  const int before = StoreManager::GET_COINS();
  for (int click = 1; click <= 2; ++click) {
    b.click();
    t.run(2.1);
    EXPECT_EQ(StoreManager::GET_COINS(), before + click * e.coins) << "click " << click;
  }
  const std::vector<std::string> links = *e.link ? std::vector<std::string>{e.link, e.link} : std::vector<std::string>{};
  EXPECT_EQ(t.opened, links);
  const std::vector<std::string> calls = *e.call ? std::vector<std::string>{e.call, e.call} : std::vector<std::string>{};
  EXPECT_EQ(t.calls, calls);
  if (*e.usedKey) {
    EXPECT_EQ(Prefs::getString(e.usedKey, "false"), "true");
  }
  EXPECT_EQ(b.bindingCount(), 1u) << "registered once";
  t.world.destroy(b.object());
  t.frames(1);
}

TEST_F(HandlersTest, EachHandlerGivesItsButtonItsActionOnEveryClick) {
  start();
  checkHandler<FBLikeHandler>(*this, {manager->FacebookPageLink.c_str(), "FacebookUsed", "", 25}, 25);
  checkHandler<TwitterFollowHandler>(*this, {manager->TwitterLink.c_str(), "TwitterUsed", "", 30}, 30);
  checkHandler<YoutubeSubscribeHandler>(*this, {manager->YoutubeChannelLink.c_str(), "YoutubeUsed", "", 35}, 35);
  checkHandler<InstagramFollowHandler>(*this, {manager->InstagramLink.c_str(), "InstagramUsed", "", 40}, 40);
  const std::string share = "FBShare " + manager->ShareUrl;
  checkHandler<FBShareHandler>(*this, {"", "", share.c_str(), 45}, 45);
  checkHandler<FBShareHandler>(*this, {"", "", share.c_str(), 0}, 0);  // a share button that pays nothing
  checkHandler<ShowLBHandler>(*this, {"", "", "leaderboard", 0}, 0);
  checkHandler<ShowAchHandler>(*this, {"", "", "achievements", 0}, 0);
}

TEST_F(HandlersTest, ThePageItSitsOnSurvivesSceneLoads) {
  start();
  Object& kept = world.create("WebViewController");
  Object& child = world.create("Child", &kept);
  child.add<DontDestroyOnLoad>();
  Object& plain = world.create("Plain");
  Handle<Object> keptH(&kept), childH(&child), plainH(&plain);
  EXPECT_TRUE(kept.keepOnLoad) << "the root of its tree is what survives";
  ASSERT_TRUE(world.loadScene("Menu"));
  frames(2);
  EXPECT_TRUE(keptH.valid());
  EXPECT_TRUE(childH.valid());
  EXPECT_FALSE(plainH.valid());
}

}  // namespace
}  // namespace nb::test
