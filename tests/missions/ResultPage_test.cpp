// The level-complete and level-fail pages: the unlock, the score, the position line, the wallet
// credit once per race, and the way back to the menu.
#include "missions/ResultPage.h"

#include "missions/GamePlayController.h"
#include "missions/LevelCompletePage.h"
#include "missions/LevelFailPage.h"
#include "missions_fixture.h"
#include "platform/core/log.h"
#include "race/PrefKeys.h"
#include "race/StoreManager.h"

namespace nb::test {
namespace {

using ResultTest = MissionsTest;

// Completing a level raises the stored unlock to level + 1 only when that level is the highest
// unlocked; a replay of an older one leaves it alone. Coins and rank stay fixed across the cases,
// so only the unlock and the score vary.
TEST_F(ResultTest, LevelCompleteUnlocksOnlyFromTheHighestLevelAndScores500PerTakedown) {
  struct Case {
    const char* name;
    int level;
    int stored;  // "LEVELSUNLOCK" before; -1 absent
    int killed;
    int unlockedAfter;
  };
  // Level 4 with 4 stored gives 5, while level 1 with 2 stored stays at 2. An absent key behaves
  // as level 1 unlocked, and the last row shows no cap: level 15 stores 16.
  const Case cases[] = {
      {"fresh install, level 1", 1, -1, 1, 2},
      {"the highest level", 4, 4, 3, 5},
      {"an older level", 1, 2, 2, 2},
      {"level 3 of 5", 3, 5, 0, 5},
      {"the last level", 15, 15, 7, 16},
  };
  // TotalScore carries over from race to race, so the expected sum runs on through the cases: 500,
  // 2000, 3000, 3000, 6500.
  int total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the unlock left by the case before, so that -1 really means an absent key.
    Prefs::deleteAll();
    if (c.stored >= 0) PrefKeys::set(PrefKeys::LEVELSUNLOCK, c.stored);
    LevelCompletePage::raceCredited = false;  // a new race
    MenuChoices::CurrentLevel = c.level;
    GamePlayController::EnemyKilled = c.killed;
    GamePlayController::collectedCoinsCounts = 350;
    InGameUIManager::PlayerRank = 2;
    complete->Open();
    total += c.killed * 500;
    EXPECT_TRUE(shown(*complete));
    EXPECT_EQ(PrefKeys::get(PrefKeys::LEVELSUNLOCK), c.unlockedAfter);
    EXPECT_EQ(completeTexts.TotalHurt->text, std::to_string(c.killed));
    EXPECT_EQ(completeTexts.CoinsEarned->text, "350");
    EXPECT_EQ(completeTexts.LevelScore->text, std::to_string(c.killed * 500));
    EXPECT_EQ(completeTexts.Rank->text, "YOUR    2    POSITION");
    EXPECT_EQ(LevelCompletePage::TotalScore, total);
    // The report carries the running total, not the score of this race alone.
    EXPECT_EQ(reports.back(), (Report{AdSeam::PageType::LC, c.level, total}));
  }
}

TEST_F(ResultTest, TheRacesCoinsReachTheWalletOncePerRace) {
  PrefKeys::set(PrefKeys::STORECOINS, 1000);
  MenuChoices::CurrentLevel = 4;
  GamePlayController::EnemyKilled = 3;
  GamePlayController::collectedCoinsCounts = 450;
  complete->Open();
  complete->Open();  // opened again in the same race: shown, not paid again
  // 1000 + 450 paid once; a second payment would give 1900.
  EXPECT_EQ(StoreManager::GET_COINS(), 1450);
  EXPECT_EQ(LevelCompletePage::TotalScore, 1500);
  EXPECT_EQ(completeTexts.LevelScore->text, "1500");

  // The next race of the same level, in the same run of the game, scores again.
  Object& m = world.create("InGameUIManager");
  // The test leaves raceCredited alone here: adding a new manager is what lets the page pay again,
  // 1450 + 100 coins and 1500 + 1500 points.
  m.add<InGameUIManager>();
  GamePlayController::EnemyKilled = 3;
  GamePlayController::collectedCoinsCounts = 100;
  complete->Open();
  EXPECT_EQ(StoreManager::GET_COINS(), 1550);
  EXPECT_EQ(LevelCompletePage::TotalScore, 3000);
}

TEST_F(ResultTest, LevelFailShowsTheRaceCreditsNothingAndScoresDoubleZero) {
  PrefKeys::set(PrefKeys::STORECOINS, 1000);
  PrefKeys::set(PrefKeys::LEVELSUNLOCK, 6);
  MenuChoices::CurrentLevel = 6;
  GamePlayController::EnemyKilled = 2;
  GamePlayController::collectedCoinsCounts = 250;
  InGameUIManager::PlayerRank = 5;
  fail->Open();
  EXPECT_TRUE(shown(*fail));
  EXPECT_EQ(failTexts.TotalHurt->text, "2");
  EXPECT_EQ(failTexts.CoinsEarned->text, "250");
  // A fixed text: the two takedowns would have scored 1000 on the complete page.
  EXPECT_EQ(failTexts.LevelScore->text, "00");
  EXPECT_EQ(failTexts.Rank->text, "YOUR    5    POSITION");
  EXPECT_EQ(StoreManager::GET_COINS(), 1000);
  EXPECT_EQ(PrefKeys::get(PrefKeys::LEVELSUNLOCK), 6);
  EXPECT_EQ(LevelCompletePage::TotalScore, 0);
  EXPECT_EQ(reports.back(), (Report{AdSeam::PageType::LF, 6, 0}));
}

TEST_F(ResultTest, NextAndHomeOpenTheLoadingPageAndLeaveForTheMenu) {
  int menuLoads = 0;
  struct Case {
    const char* name;
    ResultPage* page;
    void (ResultPage::*button)();
    bool fromIngame;
  };
  const Case cases[] = {{"Next", complete, &ResultPage::Next, true}, {"Home", fail, &ResultPage::Home, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from the opposite value, so the check passes only if the button writes the flag.
    InGameUIManager::isFromIngame = !c.fromIngame;
    // The case before leaves the loading page open, which would satisfy the check below without
    // the button.
    loading->Close();
    c.page->object().setActive(true);
    // Limits the log search to this press, so the second case cannot pass on the first one's
    // message.
    const uint64_t since = Log::nextSeq();
    (c.page->*c.button)();
    EXPECT_EQ(InGameUIManager::isFromIngame, c.fromIngame);
    EXPECT_TRUE(shown(*loading));
    EXPECT_FALSE(shown(*c.page));
    // No menu scene is registered yet: the load is refused and logged, the race scene stays.
    EXPECT_TRUE(Log::contains("Scene 'Menu' is not registered", since));
    frames(1);
    EXPECT_TRUE(shown(*loading));
  }
  // Registered only after both refusals. The final count of 1 shows that a refused load is
  // dropped, not kept and run once the scene exists.
  world.registerScene("Menu", [&](World& w) {
    ++menuLoads;
    w.create("MenuPage");
  });
  frames(1);
  complete->object().setActive(true);
  complete->Next();
  frames(1);
  EXPECT_EQ(menuLoads, 1);
  EXPECT_EQ(world.sceneName(), "Menu");
}

}  // namespace
}  // namespace nb::test
