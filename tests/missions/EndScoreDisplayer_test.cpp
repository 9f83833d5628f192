// The end score display of an environment race: the coin count-up with the takedown bonus, the
// second balance, the distance count-up, the best distance and the full-screen ad signal.
#include "missions/EndScoreDisplayer.h"

#include "missions/GamePlayController.h"
#include "missions_fixture.h"
#include "race/PrefKeys.h"

namespace nb::test {
namespace {

struct EndScoreTest : MissionsTest {
  Object* panel = nullptr;
  EndScoreDisplayer* display = nullptr;
  Text* coinsText = nullptr;
  Text* distance = nullptr;
  Text* best = nullptr;
  Text* killed = nullptr;
  Object* sticker = nullptr;

  EndScoreTest() {
    // A silent clip gives the coin sound something to play, so that its plays can be counted by
    // name.
    sound->coinHitSound = AudioClip::silent("coin", 0.1);
    sound->object().add<AudioSource>();
    world.instantiate(
        [&](Object& root) {
          root.name = "ResumePage";
          panel = &root;
          display = &root.add<EndScoreDisplayer>();
          coinsText = &root.addChild("coinsText").add<Text>();
          distance = &root.addChild("distancetext").add<Text>();
          best = &root.addChild("bestDistanceText").add<Text>();
          killed = &root.addChild("killedEnemy").add<Text>();
          sticker = &root.addChild("NewSticker");
          sticker->setActive(false);
          display->coinsText = coinsText;
          display->distancetext = distance;
          display->bestDistanceText = best;
          display->killedEnemy = killed;
          display->NewSticker = sticker;
          // The page is left hidden, so a test can set the race's static counts first and then
          // start the display by activating it.
          root.setActive(false);
        },
        Vec3(0.0f));
  }
};

TEST_F(EndScoreTest, TheCoinsCountUpWithTheTakedownBonusAndGoToTheSecondBalance) {
  struct Case {
    const char* name;
    bool missionComplete;
    int coinsAfter;
  };
  // With two takedowns a completed mission gives 200 more, 300 + 200 = 500, while a ride that
  // merely ended keeps its 300.
  for (const Case& c : {Case{"ride ended", false, 300}, Case{"mission complete", true, 500}}) {
    SCOPED_TRACE(c.name);
    Prefs::deleteAll();
    PrefKeys::set(PrefKeys::TotalCoins, 1000);
    GamePlayController::collectedCoinsCounts = 300;
    GamePlayController::EnemyKilled = 2;
    GamePlayController::isMissionComplete = c.missionComplete;
    panel->setActive(true);
    EXPECT_EQ(coinsText->text, "0");
    EXPECT_EQ(distance->text, "0");
    // The bonus goes into the shared count, and the sum into the stored balance, on activation.
    // Neither waits for the animation, so a page closed early loses no coins.
    EXPECT_EQ(GamePlayController::collectedCoinsCounts, c.coinsAfter);
    EXPECT_EQ(PrefKeys::get(PrefKeys::TotalCoins), 1000 + c.coinsAfter);
    run(1.1);
    EXPECT_EQ(coinsText->text, "0");  // the count waits 1.2 s
    // Taken before the count begins, so the comparison below sees just the sounds of the count-up.
    const int coinSounds = plays("coin");
    run(0.6);
    // 1.7 s after opening, 0.5 s into the count: the number has to be strictly between its ends,
    // which shows that it climbs and does not jump.
    const int midway = std::stoi(coinsText->text);
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, c.coinsAfter);
    EXPECT_GT(plays("coin"), coinSounds);
    run(0.6);
    EXPECT_EQ(coinsText->text, std::to_string(c.coinsAfter));
    panel->setActive(false);
    run(3.0);
  }
}

TEST_F(EndScoreTest, ADistanceBeyondTheBestShowsTheStickerAndIsStored) {
  struct Case {
    const char* name;
    float bestBefore;
    bool sticker;
    const char* bestText;
  };
  for (const Case& c : {Case{"a new best", 400.0f, true, "1234m"}, Case{"not beaten", 2000.0f, false, "2000m"}}) {
    SCOPED_TRACE(c.name);
    PrefKeys::set(PrefKeys::BestDistance, c.bestBefore);
    GamePlayController::collectedCoinsCounts = 50;
    GamePlayController::EnemyKilled = 1;
    GamePlayController::distanceTravelled = 1234;
    // Put away by hand, since the first case leaves the sticker showing and the second expects it
    // hidden.
    sticker->setActive(false);
    int raised = 0;
    // The handler holds a reference to a counter local to this pass of the loop, so it must be
    // removed before the pass ends.
    auto id = EndScoreDisplayer::showFullScreenAd.add([&](Object*, const NoArgs&) { ++raised; });
    panel->setActive(true);
    run(2.3);  // the coins are counted
    EXPECT_EQ(distance->text.back(), 'm');
    run(1.1);  // and the distance
    EXPECT_EQ(distance->text, "1234m");
    EXPECT_EQ(killed->text, "1");
    EXPECT_EQ(sticker->activeSelf(), c.sticker);
    EXPECT_EQ(best->text, c.bestText);
    EXPECT_FLOAT_EQ(PrefKeys::get(PrefKeys::BestDistance), c.sticker ? 1234.0f : c.bestBefore);
    // The ad signal waits until the distance has been counted: it has not come at 3.4 s and has
    // come exactly once by 4.0 s.
    EXPECT_EQ(raised, 0);
    run(0.6);
    EXPECT_EQ(raised, 1);
    EndScoreDisplayer::showFullScreenAd.remove(id);
    panel->setActive(false);
  }
}

TEST_F(EndScoreTest, DistancesAreWrittenToTheNearestMetre) {
  // Halves go to the even neighbour: 12.5 becomes 12 but 13.5 becomes 14. A rounding that takes
  // halves away from zero would give 13 for the first.
  for (auto [v, text] : {std::pair{12.5, "12m"}, std::pair{13.5, "14m"}, std::pair{0.4, "0m"}})
    EXPECT_EQ(EndScoreDisplayer::metres(v), text);
}

}  // namespace
}  // namespace nb::test
