// The menu scene as built: the page manager wired to its pages and buttons, every page's buttons
// on screen and apart at several window sizes, the level row showing the highest open level, the
// garage's bike in each bike's skins, and the way from a race's result page back to the menu.
#include "content/MenuScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/THEME_CITY.h"
#include "menus/LevelselectionPage.h"
#include "menus/LoadingPage.h"
#include "menus/MenuPage.h"
#include "menus/SettingPage.h"
#include "menus/StorePage.h"
#include "menus/UIManager.h"
#include "menus/UpgradePage.h"
#include "missions/InGameUIManager.h"
#include "missions/LevelCompletePage.h"
#include "missions/LevelFailPage.h"
#include "platform/audio/audio_listener.h"
#include "platform/device/application.h"
#include "platform/prefs/desktop_settings.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui.h"
#include "race/LoopManager.h"
#include "race/PrefKeys.h"
#include "race/StoreManager.h"
#include "race_scene_fixture.h"
#include "riding/playerBIKEControl.h"

namespace nb::content {
namespace {

// The fixture drives the menu through a real UISystem, so presses and hit tests use laid-out
// rectangles. The system is a member here while the world comes from the base class, and C++
// destroys derived members first, so the world must let go of it before the fixture is torn down.
struct MenuSceneTest : test::RaceSceneTest {
  UISystem ui;
  // Set by load() and good only while that menu scene lives. A test that goes to a race and back
  // has to read UIManager::Obj again.
  UIManager* m = nullptr;

  MenuSceneTest() { world.addSystem(&ui); }
  // The scene is cleared while its UI system is still registered, and the system is taken out
  // next, before the member dies. The screen size is static state that outlives the test, so it
  // goes back to the default for the tests that follow.
  ~MenuSceneTest() override {
    world.clear();
    world.removeSystem(&ui);
    Screen::setSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
  }
  // A failed ASSERT here leaves only this helper, not the test that called it.
  void load() {
    ASSERT_TRUE(world.loadScene(kMenuScene));
    frames(1);
    m = UIManager::Obj.get();
    ASSERT_NE(m, nullptr);
  }
  Button& button(const std::string& name) {
    Button* b = UISystem::findButton(world, name);
    EXPECT_NE(b, nullptr) << name;
    return *b;
  }
  // The buttons a player can click now, as the last layout placed them.
  std::vector<Button*> clickable() {
    // Page changes and Screen::setSize move rectangles without a frame having run, so the layout
    // is redone before any centre is hit-tested.
    ui.layout(world);
    std::vector<Button*> out;
    std::vector<Button*> all;
    world.findComponents(all);
    // Being clickable is not enough: the hit test at the button's centre must give back that same
    // button, which drops one whose centre is covered by another.
    for (Button* b : all)
      if (b->clickable() && ui.buttonAt(b->screenCenter()) == b) out.push_back(b);
    return out;
  }
  // Half a pixel of slack on each edge absorbs rounding from scaled layouts: on a 1280 wide screen
  // a right edge at 1280.4 passes and one at 1281 fails.
  static bool inside(const PixelRect& inner, const PixelRect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.w <= outer.x + outer.w + 0.5f &&
           inner.y + inner.h <= outer.y + outer.h + 0.5f;
  }
  // The comparisons are strict, so buttons that merely touch are apart: one spanning x 0 to 100
  // and one starting at x 100 fail 100 < 100 and do not overlap.
  static bool overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  }
};

TEST_F(MenuSceneTest, TheManagerHasEveryPageOfTheMenuAndTheGarageItsSetAndBike) {
  load();
  EXPECT_TRUE(m->_menupage);
  EXPECT_TRUE(m->_levelselectionpage);
  EXPECT_TRUE(m->_settingpage);
  EXPECT_TRUE(m->_upgradepage);
  EXPECT_TRUE(m->_storepage);
  EXPECT_TRUE(m->_loadingpage);
  // The race's result pages live in the race scene.
  EXPECT_FALSE(m->_levelcompletepage);
  EXPECT_FALSE(m->_levelfailpage);
  EXPECT_TRUE(m->_menupage->object().activeSelf());
  UpgradePage& garage = *m->_upgradepage;
  EXPECT_EQ(garage.AllBikeMat.size(), 10u);
  EXPECT_EQ(garage.AllBikerMat.size(), 10u);
  ASSERT_TRUE(garage.MainBike);
  // The bike hangs under the set, so switching UpgradeSet on or off shows or hides both together.
  EXPECT_TRUE(garage.MainBike->isDescendantOf(garage.UpgradeSet.get()));
  EXPECT_TRUE(garage.Bike && garage.Biker);
  EXPECT_FALSE(garage.UpgradeSet->activeSelf());
  EXPECT_EQ(m->_storepage->AllAnims.size(), 2u);

  Object* list = m->_levelselectionpage->LevelsParent.get();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->childCount(), 15u);
  // Child order is part of the contract: index i holds level i + 1, so child 0 is SelectLevel1 and
  // child 14 is SelectLevel15.
  for (size_t i = 0; i < 15; ++i) {
    Object* tile = list->child(i);
    EXPECT_EQ(tile->name, "SelectLevel" + std::to_string(i + 1));
    EXPECT_NE(tile->findChild("LevelNo"), nullptr);
    EXPECT_NE(tile->findChild("Lock"), nullptr);
  }
}

TEST_F(MenuSceneTest, EveryPagesButtonsAreOnScreenAndApartAtEachWindowSize) {
  struct Size {
    int w, h;
  };
  // Two 16:9 sizes, two 4:3 sizes, one wider than 2:1 and one portrait, so anchoring is tried with
  // either side as the short one.
  const Size sizes[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {800, 600}, {1600, 720}, {640, 1136}};
  struct Page {
    const char* name;
    void (*open)(UIManager&);
    size_t buttons;  // clickable buttons besides the level tiles
  };
  const Page pages[] = {
      // PLAY, GARAGE, SETTINGS, STORE, WORLD TOUR, one network's follow button, the share button
      // (the more-games panel stays hidden without the feed's pictures), LEADERBOARD and
      // ACHIEVEMENTS.
      {"main menu", [](UIManager& u) { u.ShowMenuPage(); }, 9},
      {"levels", [](UIManager& u) { u.ShowLevelSelectionPage(); }, 1},
      {"settings", [](UIManager& u) { u.ShowSettingPage(); }, 7},
      {"garage", [](UIManager& u) { u.ShowUpgradePage(); }, 4},
      {"store", [](UIManager& u) { u.ShowStorePage(); }, 2},
  };
  load();
  for (const Size& s : sizes) {
    Screen::setSize(s.w, s.h);
    const PixelRect screen{0.0f, 0.0f, static_cast<float>(s.w), static_cast<float>(s.h)};
    for (const Page& p : pages) {
      SCOPED_TRACE(std::string(p.name) + " at " + std::to_string(s.w) + "x" + std::to_string(s.h));
      // Each page is opened from the main menu, as a player would reach it, so the result does not
      // depend on which page the previous round left open.
      m->ShowMenuPage();
      p.open(*m);
      run(0.6);  // the store's entrance
      std::vector<Button*> buttons;
      // rfind with position 0 matches only at the start of the name, which makes this a prefix
      // test. Level tiles are left out because how many of them can be hit depends on how much of
      // the row the window shows.
      for (Button* b : clickable())
        if (b->object().name.rfind("SelectLevel", 0) != 0) buttons.push_back(b);
      std::string names;
      for (Button* b : buttons) names += b->object().name + " ";
      EXPECT_EQ(buttons.size(), p.buttons) << names;
      for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_TRUE(inside(buttons[i]->screenRect(), screen)) << buttons[i]->object().name;
        // The least height follows the window's shorter side: 24 pixels at 1280x720, 20 at 800x600
        // and about 21.3 at 640x1136.
        EXPECT_GT(buttons[i]->screenRect().h, std::min(s.w, s.h) / 30.0f) << buttons[i]->object().name << " big enough to hit";
        // Starting at i + 1 compares each pair once and keeps a button from being tested against
        // itself.
        for (size_t j = i + 1; j < buttons.size(); ++j)
          EXPECT_FALSE(overlap(buttons[i]->screenRect(), buttons[j]->screenRect()))
              << buttons[i]->object().name << " and " << buttons[j]->object().name;
      }
    }
  }
}

TEST_F(MenuSceneTest, TheLevelRowShowsTheHighestOpenLevelAtItsScrollPosition) {
  load();
  const RectTransform* view = world.find("Levels", true)->get<RectTransform>();
  // The count runs one past the 15 tiles, because winning the last level stores 16.
  for (int count = 1; count <= 16; ++count) {
    SCOPED_TRACE(count);
    // Stored before the page opens, so it is the opening that has to bring the row to the right
    // place.
    PrefKeys::set(PrefKeys::LEVELSUNLOCK, count);
    m->ShowLevelSelectionPage();
    ui.layout(world);
    // 16 has no tile of its own, so the row is expected to rest on level 15, just as it does for
    // 15.
    const int shownLevel = count > 15 ? 15 : count;
    Button& tile = button("SelectLevel" + std::to_string(shownLevel));
    EXPECT_TRUE(inside(tile.screenRect(), view->screenRect()));
    EXPECT_EQ(ui.buttonAt(tile.screenCenter()), &tile) << "a tap reaches it";
  }
}

TEST_F(MenuSceneTest, EachStoreEntranceEndsWithThePanelWholeAndInPlace) {
  load();
  Object* panel = world.find("StorePage", true)->findDescendant("Panel");
  ASSERT_NE(panel, nullptr);
  // The resting look is read before the store is first opened, so that no entrance has touched it
  // yet. The check below makes sure the reference is itself a visible panel, since matching a
  // transparent one would prove little.
  const float restAlpha = panel->get<Image>()->color.a;
  ASSERT_GT(restAlpha, 0.5f);
  const Vec3 restAt = panel->position();
  // Repeating the entrance catches drift, such as one that starts from wherever the last one
  // stopped and ends a little fainter or further off each time.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    m->ShowStorePage();
    run(0.8);
    EXPECT_FLOAT_EQ(panel->get<Image>()->color.a, restAlpha);
    EXPECT_EQ(panel->position(), restAt);
    EXPECT_EQ(panel->lossyScale(), Vec3(1.0f));
    m->_storepage->Close();
  }
}

TEST_F(MenuSceneTest, ButtonsReachTheirPages) {
  load();
  struct Step {
    const char* button;
    const char* shows;
  };
  // The steps are one walk, not separate cases: each button is pressed on the page the step before
  // it opened, so a step cannot be moved or removed alone.
  const Step steps[] = {{"ShowSettingPage", "SettingPage"},      {"ShowMenu", "MenuPage"},
                        {"ShowUpgradePage", "UpgradePage"},      {"ShowMenuPage", "MenuPage"},
                        {"ShowStorePage", "StorePage"},          {"Close", "MenuPage"},
                        {"ShowLevelSelectionPage", "LevelselectionPage"}, {"ShowMenu", "MenuPage"}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.button);
    button(s.button).click();
    frames(1);
    Object* page = world.find(s.shows);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->activeInHierarchy());
  }
}

TEST_F(MenuSceneTest, TheDesktopSettingsStepInTenthsAndAreSavedApartFromTheGame) {
  load();
  m->ShowSettingPage();
  struct Step {
    const char* button;
    const char* music;
    const char* effects;
    const char* full;
  };
  // Each row gives all three labels after its click, and the values carry over: two MusicDown
  // presses take 100% to 80%, and EffectsDown then leaves the music at 80%. No frame runs between
  // click and reading, so the click itself must refresh the labels.
  const Step steps[] = {
      {"MusicDown", "90%", "100%", "OFF"},  {"MusicDown", "80%", "100%", "OFF"},
      {"EffectsDown", "80%", "90%", "OFF"}, {"MusicUp", "90%", "90%", "OFF"},
      {"MusicUp", "100%", "90%", "OFF"},    {"MusicUp", "100%", "90%", "OFF"},  // already full
      {"ToggleFullScreen", "100%", "90%", "ON"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.button);
    button(s.button).click();
    std::string music, effects, full;
    ASSERT_TRUE(UISystem::textOf(world, "MusicVolume", music));
    ASSERT_TRUE(UISystem::textOf(world, "EffectsVolume", effects));
    ASSERT_TRUE(UISystem::textOf(world, "FullScreenTxt", full));
    EXPECT_EQ(music, s.music);
    EXPECT_EQ(effects, s.effects);
    EXPECT_EQ(full, s.full);
  }
  // The value in use and the saved value are checked separately, since either could be changed
  // without the other.
  EXPECT_FLOAT_EQ(AudioListener::effectsVolume, 0.9f);
  EXPECT_FLOAT_EQ(DesktopSettings::effectsVolume(), 0.9f);
  EXPECT_TRUE(Application::fullScreen);
  EXPECT_TRUE(DesktopSettings::fullScreen());
  // From 0.9, nine presses reach silence and the other three must change nothing. The comparison
  // with zero is exact, so repeated steps of a tenth may not leave a rounding remainder.
  for (int i = 0; i < 12; ++i) button("EffectsDown").click();
  EXPECT_EQ(AudioListener::effectsVolume, 0.0f);  // down to silence, no further
  EXPECT_FALSE(Prefs::hasKey("effectsVolume"));
  button("ToggleFullScreen").click();
  EXPECT_FALSE(DesktopSettings::fullScreen());
  // This store is reached statically and is separate from the game's, so it is emptied here to
  // keep these settings out of later tests.
  DesktopSettings::store().deleteAll();
}

TEST_F(MenuSceneTest, TheGaragesBikeAndTheRaceWearTheChosenBikesSkins) {
  load();
  StoreManager::SET_COINS(5000);
  m->ShowUpgradePage();
  UpgradePage& garage = *m->_upgradepage;
  EXPECT_EQ(garage.Bike->material(), garage.AllBikeMat[0]);
  button("Next").click();
  EXPECT_EQ(garage.Bike->material(), garage.AllBikeMat[1]);
  EXPECT_EQ(garage.Biker->material(), garage.AllBikerMat[1]);
  button("ShowLevelSelection").click();  // buys
  button("ShowLevelSelection").click();  // chooses
  // Bike numbers count from 0 while skin names count from 1, so choice 1 is the second bike:
  // BikeSpeed[1], BikeSkin2 and BikerSkin2 in the race.
  ASSERT_EQ(UpgradePage::SelecetedBikeNo, 1);
  button("SelectLevel1").click();
  // The race replaces the menu here, so m and garage refer to a scene that is gone and are not
  // used below.
  frames(2);
  ASSERT_EQ(world.sceneName(), kThemeCityScene);
  Object* player = world.findWithTag("Player");
  ASSERT_NE(player, nullptr);
  playerBIKEControl* bike = player->get<playerBIKEControl>();
  EXPECT_EQ(bike->carSpeed, bike->BikeSpeed[1]);
  EXPECT_EQ(bike->Bike->material()->name, "BikeSkin2");
  EXPECT_EQ(bike->Biker->material()->name, "BikerSkin2");
}

TEST_F(MenuSceneTest, WinningLevel15OpensEveryLevelAndNextReturnsToTheGarage) {
  PrefKeys::set(PrefKeys::LEVELSUNLOCK, 15);
  LevelselectionPage::CurrentLevel = 15;
  // 15 % 3 is 0, the theme that goes with level 15. Level and theme are both set before the scene
  // is loaded.
  LoopManager::ThemeIndex = 0;
  ASSERT_TRUE(world.loadScene(kThemeCityScene));
  frames(1);
  InGameUIManager* race = InGameUIManager::Obj.get();
  ASSERT_NE(race, nullptr);
  EXPECT_TRUE(InGameUIManager::isFromIngame);
  race->ShowLevelCompletePage();
  // 16 is one past the last level and stands for all 15 being won. It is also what leaves no lock
  // showing in the loop further down.
  EXPECT_EQ(PrefKeys::get(PrefKeys::LEVELSUNLOCK), 16);
  button("Next").click();
  frames(2);
  ASSERT_EQ(world.sceneName(), kMenuScene);
  m = UIManager::Obj.get();
  ASSERT_NE(m, nullptr);
  // isFromIngame was still true when Next was pressed, and the menu answers by opening the garage
  // in place of the main page. The flag must then be cleared, or a later visit could open the
  // garage again.
  EXPECT_TRUE(m->_upgradepage->object().activeSelf());
  EXPECT_TRUE(m->_upgradepage->UpgradeSet->activeSelf());
  EXPECT_FALSE(m->_menupage->object().activeSelf());
  EXPECT_FALSE(InGameUIManager::isFromIngame);
  m->ShowLevelSelectionPage();
  Object* list = m->_levelselectionpage->LevelsParent.get();
  // Each lock's own flag is read, so a lock hidden merely because a parent is off would not pass.
  for (size_t i = 0; i < list->childCount(); ++i) EXPECT_FALSE(list->child(i)->findChild("Lock")->activeSelf()) << i;

  // Home, from a race given up, opens the main menu.
  button("SelectLevel15").click();
  frames(2);
  ASSERT_EQ(world.sceneName(), kThemeCityScene);
  InGameUIManager::Obj->ShowLevelFailPage();
  button("Home").click();
  frames(2);
  ASSERT_EQ(world.sceneName(), kMenuScene);
  // The manager is read afresh through Obj, because m belonged to the menu scene that the second
  // race replaced.
  EXPECT_TRUE(UIManager::Obj->_menupage->object().activeSelf());
  EXPECT_FALSE(UIManager::Obj->_upgradepage->object().activeSelf());
}

}  // namespace
}  // namespace nb::content
