// The page manager: one full page at a time, the store and loading pages over the current one,
// the scene's start on the main menu or (after a race's Next) on the garage, and the nitrous gift.
#include "menus/UIManager.h"

#include <functional>

#include "menus/LevelselectionPage.h"
#include "menus/LoadingPage.h"
#include "menus/MenuPage.h"
#include "menus/NitrousGift.h"
#include "menus/SettingPage.h"
#include "menus/StorePage.h"
#include "menus/UpgradePage.h"
#include "menus_fixture.h"
#include "missions/InGameUIManager.h"
#include "race/PrefKeys.h"

namespace nb::test {
namespace {

// Holds the manager and its six pages. The pointers are null until build() runs, and a test that
// wants only some of the pages makes them itself instead.
struct UIManagerTest : MenusTest {
  UIManager* m = nullptr;
  MenuPage* menu = nullptr;
  LevelselectionPage* levels = nullptr;
  SettingPage* settings = nullptr;
  UpgradePage* garage = nullptr;
  StorePage* store = nullptr;
  LoadingPage* loading = nullptr;

  // The manager and its pages, as the menu scene wires them; `start` runs its start step.
  void build(bool start = true) {
    // build() replaces all the pointers, so it can run again after world.clear(), when the earlier
    // ones no longer refer to live objects.
    m = &world.create("UIManager").add<UIManager>();
    menu = &page<MenuPage>("MenuPage");
    levels = &page<LevelselectionPage>("LevelselectionPage");
    settings = &page<SettingPage>("SettingPage");
    garage = &page<UpgradePage>("UpgradePage");
    store = &page<StorePage>("StorePage");
    loading = &page<LoadingPage>("LoadingPage");
    m->_menupage = menu;
    m->_levelselectionpage = levels;
    m->_settingpage = settings;
    m->_upgradepage = garage;
    m->_storepage = store;
    m->_loadingpage = loading;
    // The start step is what opens the first page, closes the others and grants the nitrous gift.
    if (start) frames(1);
  }
  // Which pages show, in the manager's order.
  std::vector<bool> showing() const {
    // The expected rows in the tests are read by position, so this order must match them: menu,
    // levels, settings, garage, store, loading.
    return {shown(menu), shown(levels), shown(settings), shown(garage), shown(store), shown(loading)};
  }
};

TEST_F(UIManagerTest, TheSceneStartsOnTheMainMenuOrAfterNextOnTheGarage) {
  struct Case {
    const char* name;
    bool fromIngame;
    std::vector<bool> showing;
  };
  const Case cases[] = {
      {"a launch, or Home", false, {true, false, false, false, false, false}},
      {"a race's Next", true, {false, false, false, true, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case stands for a fresh load of the scene: the old manager and pages go, and the
    // reports are emptied so that exactly one is counted per start.
    world.clear();
    reports.clear();
    InGameUIManager::isFromIngame = c.fromIngame;
    build();
    EXPECT_EQ(UIManager::Obj.get(), m);
    EXPECT_EQ(showing(), c.showing);
    // The start step uses the flag up, so the next load of the scene opens the main menu unless a
    // race sets it again.
    EXPECT_FALSE(InGameUIManager::isFromIngame);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].page, c.fromIngame ? AdSeam::PageType::Upgrade : AdSeam::PageType::Menu);
  }
}

TEST_F(UIManagerTest, FullPageOpenersShowOnePageAndOverlaysOpenOverTheCurrentOne) {
  build();
  struct Step {
    const char* name;
    std::function<void(UIManager&)> open;
    std::vector<bool> showing;
  };
  // The steps run in order on one manager, and each row builds on the one before. The store leaves
  // the level page open beneath it, the settings page then closes both, and the main menu at the
  // end closes the garage and the loading page together.
  const Step steps[] = {
      {"level page", [](UIManager& u) { u.ShowLevelSelectionPage(); }, {false, true, false, false, false, false}},
      {"store over it", [](UIManager& u) { u.ShowStorePage(); }, {false, true, false, false, true, false}},
      {"settings closes both", [](UIManager& u) { u.ShowSettingPage(); }, {false, false, true, false, false, false}},
      {"garage", [](UIManager& u) { u.ShowUpgradePage(); }, {false, false, false, true, false, false}},
      {"loading over it", [](UIManager& u) { u.ShowLoadingPage(); }, {false, false, false, true, false, true}},
      {"main menu", [](UIManager& u) { u.ShowMenuPage(); }, {true, false, false, false, false, false}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.open(*m);
    EXPECT_EQ(showing(), s.showing);
  }
}

TEST_F(UIManagerTest, TheStoreOverTheMainMenuLeavesItAndTheMainMenuOpensAgainAfterIt) {
  // A level other than the default shows up in both expected reports, which proves that the report
  // carries the current level.
  LevelselectionPage::CurrentLevel = 6;
  build();
  m->ShowStorePage();
  EXPECT_TRUE(shown(menu));
  EXPECT_TRUE(shown(store));
  // The main menu is already open here, yet asking for it closes the store and opens the menu
  // afresh instead of doing nothing.
  m->ShowMenuPage();
  EXPECT_TRUE(shown(menu));
  EXPECT_FALSE(shown(store));
  // Closed and opened again: the main menu reports its opening a second time.
  EXPECT_EQ(reports, (std::vector<Report>{{AdSeam::PageType::Menu, 6, 0}, {AdSeam::PageType::Menu, 6, 0}}));
}

TEST_F(UIManagerTest, AbsentPagesAndAnAbsentAdManagerAreSkipped) {
  AdSeam::adManager = nullptr;
  m = &world.create("UIManager").add<UIManager>();
  menu = &page<MenuPage>("MenuPage");
  m->_menupage = menu;
  frames(1);
  EXPECT_TRUE(shown(menu));
  // Opening a page that is not there must not fail. The main menu has still been closed by the
  // end, so closing the current page does not depend on the next one existing.
  m->ShowUpgradePage();  // no garage page
  m->ShowStorePage();
  m->ShowLevelCompletePage();
  EXPECT_FALSE(shown(menu));
}

TEST_F(UIManagerTest, TheNitrousGiftIsStoredOnce) {
  struct Case {
    const char* name;
    float give;      // "GiveNitrousGift" before; < 0 absent
    float gift;      // "NitrousGift" before; < 0 absent
    float giftAfter;
  };
  // Only a stored GiveNitrousGift of 1 counts as granted; an absent key and a 0 do not. A grant
  // sets the gift to 10 and does not add to it, so 2 becomes 10 and not 12. Once granted, even a
  // gift used down to 0 is not refilled.
  const Case cases[] = {
      {"first launch", -1.0f, -1.0f, 10.0f},
      {"after delete-all", -1.0f, 2.0f, 10.0f},
      {"stored 0", 0.0f, -1.0f, 10.0f},
      {"already granted, all used", 1.0f, 0.0f, 0.0f},
      {"already granted, some left", 1.0f, 3.5f, 3.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A negative value in the table means the key is absent, so all keys are cleared first and
    // only the others are written.
    Prefs::deleteAll();
    if (c.give >= 0.0f) PrefKeys::set(PrefKeys::GiveNitrousGift, c.give);
    if (c.gift >= 0.0f) PrefKeys::set(PrefKeys::NitrousGift, c.gift);
    // Starting from a stopped clock shows that the call sets the time scale back to 1, also in the
    // rows where no gift is due.
    world.clock.setTimeScale(0.0f);
    grantNitrousGift();
    EXPECT_EQ(PrefKeys::get(PrefKeys::NitrousGift), c.giftAfter);
    EXPECT_EQ(PrefKeys::get(PrefKeys::GiveNitrousGift), 1.0f);
    EXPECT_EQ(world.clock.timeScale(), 1.0f);
  }
}

TEST_F(UIManagerTest, TheMenuScenesStartGrantsTheGift) {
  build();
  EXPECT_EQ(PrefKeys::get(PrefKeys::NitrousGift), 10.0f);
  // 4 differs from a new grant of 10, so a second grant would show. The stored values outlive
  // world.clear(), as they would outlive a reload of the scene.
  PrefKeys::set(PrefKeys::NitrousGift, 4.0f);
  world.clear();
  build();
  EXPECT_EQ(PrefKeys::get(PrefKeys::NitrousGift), 4.0f);
}

}  // namespace
}  // namespace nb::test
