// The services' panels in the scenes as built, with the sample feed served from a loopback host
// and the desktop's plug-in: the more-games tiles on the menu page in rotation with the feed's
// pictures, the follow panel, the back key online (the native exit view, closed by Escape, and
// its quit) and offline (the game's own prompt), and both panels on the level-complete page.
#include "content/SocialPanels.h"

#include <gtest/gtest.h>

#include "content/MenuScene.h"
#include "content/ServicesScene.h"
#include "content/THEME_CITY.h"
#include "menus/UIManager.h"
#include "platform/device/application.h"
#include "platform/device/web_views.h"
#include "platform/input/input.h"
#include "platform/net/http.h"
#include "platform/net/picture.h"
#include "platform/ui/image.h"
#include "platform/ui/ui.h"
#include "race/PrefKeys.h"
#include "race_scene_fixture.h"
#include "services/services.h"
#include "services/ExitPopUp.h"
#include "services/LCMoreGames.h"
#include "services/WebViewController.h"
#include "support/loopback_server.h"
#include "support/real_pace.h"

namespace nb::content {
namespace {

using test::LoopbackServer;

struct SocialPanelsTest : test::RaceSceneTest {
  InputSystem input;
  UISystem ui;
  HttpClient http;
  PictureDecoder pictures;
  LoopbackServer server;
  WindowWebViews views{services::kNativePluginClass, WebViewController::kObjectName};
  bool online = true;
  std::vector<std::string> opened;

  SocialPanelsTest() {
    Input::reset();
    world.addSystem(&input);
    world.addSystem(&ui);
    world.addSystem(&http);
    world.addSystem(&pictures);
    NativeBridge::install(&views);
    Application::setNetworkProbe([this] { return online; });
    Application::setLinkLauncher([this](const std::vector<std::string>& argv) {
      opened.push_back(argv.back());
      return true;
    });
    server.serveFolder(LoopbackServer::sampleFeed());
    AdManager::FeedHost = server.base();
    PrefKeys::set(PrefKeys::IsGotWelcomeGift, "true");
  }
  ~SocialPanelsTest() override {
    world.clear();
    world.removeSystem(&pictures);
    world.removeSystem(&http);
    world.removeSystem(&ui);
    world.removeSystem(&input);
    Input::reset();
  }
  AdManager& manager() { return *AdManager::instance.get(); }
  bool allPictures() {
    const AdManager* m = AdManager::instance.get();
    if (!m || m->MgImgList.empty()) return false;
    for (const SpritePtr& s : m->MgImgList)
      if (!s) return false;
    return true;
  }
  // Launches into the menu with the feed read and every more-games picture in; the house ad closed.
  void launchToMenu() {
    ASSERT_TRUE(world.loadScene(kServicesScene));
    ASSERT_TRUE(test::frameUntil(world, [&] { return world.sceneName() == kMenuScene && allPictures(); }));
    run(1.5);
    if (MenuAdPage* p = MenuAdPage::instance.get()) p->Close();
    frames(2);
  }
  void key(Key k) {
    Input::feedKey(k, true);
    frames(1);
    Input::feedKey(k, false);
    frames(1);
  }
  // The object called `name` when it shows (a scene has one of each name these tests look for).
  Object* shown(const std::string& name) const {
    Object* o = world.find(name);
    return o && o->activeInHierarchy() ? o : nullptr;
  }
  // The one tile of `panel` that shows, -1 for none.
  static int shownTile(const LCMoreGames& panel) {
    int s = -1;
    for (size_t i = 0; i < panel.MGList.size(); ++i)
      if (panel.MGList[i]->activeInHierarchy()) s = static_cast<int>(i);
    return s;
  }
};

TEST_F(SocialPanelsTest, TheMenuPageShowsOneOfTheMakersGamesAnOpeningInRotationWithTheFeedsPictures) {
  launchToMenu();
  LCMoreGames* mg = LCMoreGames::instance.get();
  ASSERT_NE(mg, nullptr);
  ASSERT_EQ(manager().MgImgList.size(), 4u) << "the sample lists four pictures";
  ASSERT_TRUE(mg->object().activeInHierarchy()) << "opened when the pictures came, the page already up";
  std::vector<int> seen{shownTile(*mg)};
  ASSERT_GE(seen[0], 0);
  EXPECT_EQ(mg->MGList[static_cast<size_t>(seen[0])]->get<Image>()->sprite, manager().MgImgList[static_cast<size_t>(seen[0])]);
  for (int i = 0; i < 4; ++i) {
    UIManager::Obj->ShowSettingPage();
    frames(1);
    EXPECT_FALSE(mg->object().activeInHierarchy());
    UIManager::Obj->ShowMenuPage();
    frames(1);
    seen.push_back(shownTile(*mg));
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0}));
  EXPECT_EQ(PrefKeys::get(PrefKeys::LastShownMGIndex), 0);
  UISystem::findButton(world, "MGBtnClick0")->click();
  EXPECT_EQ(opened.back(), "https://nitrobrawl.invalid/games/1");
  // The follow panel shows one network's button with its coins.
  ASSERT_NE(shown("SocialBtns"), nullptr);
  EXPECT_EQ(shown("SocialBtns")->parent()->name, "MenuPage");
  EXPECT_NE(shown("FacebookBtnClick"), nullptr);
  EXPECT_EQ(world.find("FBCoinsTxt")->get<Text>()->text, std::to_string(kFollowRewardCoins));
}

TEST_F(SocialPanelsTest, TheBackKeyOnlineOpensTheNativeExitViewThatEscapeClosesAndQuitEnds) {
  launchToMenu();
  WebViewController* web = WebViewController::instance.get();
  ASSERT_NE(web, nullptr);
  EXPECT_EQ(views.exitPage(), manager().ExitLink) << "preloaded from the feed";
  key(Key::Escape);
  ASSERT_NE(shown("ExitView"), nullptr);
  EXPECT_TRUE(web->showExitView);
  EXPECT_EQ(shown("ExitInNoNet"), nullptr) << "one prompt, not two";
  key(Key::Escape);  // the view's own way back: STAY
  frames(1);
  EXPECT_EQ(shown("ExitView"), nullptr);
  EXPECT_FALSE(web->showExitView);
  EXPECT_NE(shown("MenuPage"), nullptr);
  key(Key::Escape);
  ASSERT_NE(shown("ExitView"), nullptr);
  UISystem::findButton(world, "WebViewQuit")->click();
  frames(1);
  EXPECT_TRUE(Application::quitRequested);
  EXPECT_EQ(Application::exitCode, 0);
}

TEST_F(SocialPanelsTest, TheBackKeyOfflineOpensTheGamesOwnPromptAndTheSeeAllButtonTheMoreGamesView) {
  launchToMenu();
  UISystem::findButton(world, "ShowMoreGames")->click();
  frames(1);
  ASSERT_NE(shown("MoreGamesView"), nullptr);
  EXPECT_TRUE(WebViewController::instance->showWebView);
  online = false;
  key(Key::Escape);  // the view takes it: closed
  frames(1);
  EXPECT_EQ(shown("MoreGamesView"), nullptr);
  EXPECT_FALSE(WebViewController::instance->showWebView);
  key(Key::Escape);
  EXPECT_EQ(shown("ExitView"), nullptr);
  ASSERT_NE(shown("ExitInNoNet"), nullptr);
  EXPECT_TRUE(ExitPopUp::instance->isNativeExtiOpened);
  key(Key::Escape);
  EXPECT_EQ(shown("ExitInNoNet"), nullptr);
  EXPECT_FALSE(Application::quitRequested);
}

TEST_F(SocialPanelsTest, TheLevelCompletePageHasTheFollowAndMoreGamesPanels) {
  launchToMenu();
  PrefKeys::set(PrefKeys::LastShownMGIndex, 1);
  PrefKeys::set(PrefKeys::ScocialBtnType, 2);
  ASSERT_TRUE(world.loadScene(kThemeCityScene));
  frames(2);
  Object* page = world.find("LevelCompletePage", true);
  ASSERT_NE(page, nullptr);
  page->setActive(true);
  frames(2);
  LCMoreGames* mg = LCMoreGames::instance.get();
  ASSERT_NE(mg, nullptr);
  EXPECT_EQ(mg->object().parent(), page);
  ASSERT_EQ(shownTile(*mg), 2);
  EXPECT_EQ(mg->MGList[2]->get<Image>()->sprite, manager().MgImgList[2]);
  ASSERT_NE(shown("TwitterBtnClick"), nullptr);
  EXPECT_EQ(shown("TwitterBtnClick")->parent()->parent(), page);
  page->setActive(false);
  frames(1);
  EXPECT_FALSE(mg->object().activeSelf()) << "closed with its page";
}

}  // namespace
}  // namespace nb::content
