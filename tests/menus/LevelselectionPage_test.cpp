// The level page: numbers, padlocks and scroll position from the unlock count, and the choice of
// a level (locked ones do nothing; an open one sets the level and theme, shows the loading page
// and loads the race).
#include "menus/LevelselectionPage.h"

#include <string>

#include "menus/LoadingPage.h"
#include "menus/MenuPage.h"
#include "menus/UIManager.h"
#include "menus_fixture.h"
#include "platform/ui/scrollbar.h"
#include "platform/ui/text.h"
#include "race/LoopManager.h"
#include "race/PrefKeys.h"

namespace nb::test {
namespace {

// Builds the level page by hand with fifteen level buttons, and wires it to a page manager and a
// loading page. The entries numbers[i] and locks[i] belong to level i + 1, because the loop fills
// both in button order.
struct LevelPageTest : MenusTest {
  LevelselectionPage* p = nullptr;
  Scrollbar* bar = nullptr;
  std::vector<Object*> locks;
  std::vector<Text*> numbers;
  UIManager* m = nullptr;
  LoadingPage* loading = nullptr;

  LevelPageTest() {
    p = &page<LevelselectionPage>("LevelselectionPage");
    Object& list = p->object().addChild("LevelsParent");
    for (int i = 1; i <= 15; ++i) {
      Object& button = list.addChild("SelectLevel" + std::to_string(i));
      button.addChild("Number");  // other children are left alone
      numbers.push_back(&button.addChild("LevelNo").add<Text>());
      locks.push_back(&button.addChild("Lock"));
    }
    p->LevelsParent = list;
    bar = &p->object().addChild("HoriZontalBar").add<Scrollbar>();
    p->HoriZontalBar = *bar;
    m = &world.create("UIManager").add<UIManager>();
    loading = &page<LoadingPage>("LoadingPage");
    m->_levelselectionpage = *p;
    m->_loadingpage = *loading;
    // The page stays through the race loads it asks for, so one test can choose several levels.
    for (Component* c : std::initializer_list<Component*>{p, m, loading}) c->object().keepOnLoad = true;
  }
  // A padlock that is switched on means a locked level, so an unlock count of 7 should give 15 - 7
  // = 8.
  int lockedLevels() const {
    int n = 0;
    for (Object* l : locks) n += l->activeSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(LevelPageTest, TheFirstOpeningStoresOneAndLaterOnesKeepTheCount) {
  // Set before opening because the page report expected below carries this level as its second
  // value.
  LevelselectionPage::CurrentLevel = 3;
  p->Open();
  EXPECT_TRUE(shown(p));
  EXPECT_EQ(LevelselectionPage::instance.get(), p);
  EXPECT_EQ(PrefKeys::get(PrefKeys::LEVELSUNLOCK), 1);
  EXPECT_EQ(reports, (std::vector<Report>{{AdSeam::PageType::LvlSelection, 3, 0}}));
  // A count above one shows whether a second opening overwrites progress: 7 must survive, leaving
  // levels 8 to 15 locked.
  PrefKeys::set(PrefKeys::LEVELSUNLOCK, 7);
  p->Open();
  EXPECT_EQ(PrefKeys::get(PrefKeys::LEVELSUNLOCK), 7);
  EXPECT_EQ(lockedLevels(), 8);
}

TEST_F(LevelPageTest, LevelNShowsItsPadlockExactlyWhenNIsAboveTheUnlockCount) {
  struct Case {
    int count;
    float scroll;
  };
  // The scroll value is the count over fifteen, capped at 1: a count of 9 gives 0.6, while 16
  // stays at 1 instead of 16/15.
  const Case cases[] = {{1, 1.0f / 15.0f}, {2, 2.0f / 15.0f}, {9, 9.0f / 15.0f}, {15, 1.0f}, {16, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    PrefKeys::set(PrefKeys::LEVELSUNLOCK, c.count);
    p->Open();
    for (int n = 1; n <= 15; ++n) {
      EXPECT_EQ(locks[static_cast<size_t>(n - 1)]->activeSelf(), n > c.count) << "level " << n;
      EXPECT_EQ(numbers[static_cast<size_t>(n - 1)]->text, "Level   " + std::to_string(n));
    }
    EXPECT_FLOAT_EQ(bar->value(), c.scroll);
  }
}

TEST_F(LevelPageTest, ChoosingALevel) {
  struct Case {
    const char* name;
    int count;
    int index;
    bool starts;
    int theme;
  };
  // A level starts when its index lies between 1 and the count, and its theme is the index modulo
  // 3: 5 gives 2, 15 gives 0. The theme in rows that do not start is never compared.
  const Case cases[] = {
      {"fresh install, level 2", 1, 2, false, 0},
      {"fresh install, level 1", 1, 1, true, 1},
      {"level 3", 3, 3, true, 0},
      {"level 4", 5, 4, true, 1},
      {"level 5", 5, 5, true, 2},
      {"level 15 after all", 16, 15, true, 0},
      {"no level 0", 5, 0, false, 0},
      {"one above the count", 5, 6, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Finishes whatever the previous case left queued before the load counter is cleared, so that
    // it cannot count towards this case.
    world.flushEndOfFrame();
    raceLoads = 0;
    loading->Close();
    PrefKeys::set(PrefKeys::LEVELSUNLOCK, c.count);
    // No row expects level 9 or theme 7 from a start, so a refused choice that wrote either one
    // would show.
    LevelselectionPage::CurrentLevel = 9;
    LoopManager::ThemeIndex = 7;
    p->SelectLevel(c.index);
    // Checked before the flush: the loading page must already be up by then, while the race load
    // is counted after it.
    EXPECT_EQ(shown(loading), c.starts);
    world.flushEndOfFrame();
    EXPECT_EQ(raceLoads, c.starts ? 1 : 0);
    EXPECT_EQ(LevelselectionPage::CurrentLevel, c.starts ? c.index : 9);
    EXPECT_EQ(LoopManager::ThemeIndex, c.starts ? c.theme : 7);
    // Checked only after a start, since a refused case may still have the scene an earlier case
    // loaded.
    if (c.starts) {
      EXPECT_EQ(world.sceneName(), "THEME_CITY");
    }
  }
}

TEST_F(LevelPageTest, BackGoesToTheMainMenuWhenThereIsAPageManager) {
  MenuPage& menu = page<MenuPage>("MenuPage");
  // The fixture leaves this link unset, so the test supplies the menu page that going back should
  // show.
  m->_menupage = menu;
  p->Open();
  p->ShowMenu();
  EXPECT_FALSE(shown(p));
  EXPECT_TRUE(shown(&menu));
}

}  // namespace
}  // namespace nb::test
