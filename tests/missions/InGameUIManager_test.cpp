// The in-race manager: the race start, the help and target pages, the starting enemies and the
// spawning, the resume offer after a ride end, and the result pages with their music.
#include "missions/InGameUIManager.h"

#include <string>
#include <vector>

#include "missions/GamePlayController.h"
#include "missions_fixture.h"
#include "opponents/EnemyHealth.h"
#include "opponents/trafficCar.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "race/RaceRecord.h"
#include "riding/coinControl.h"

namespace nb::test {
namespace {

// Gives the manager of the base fixture the pages and texts it writes to. No frame is run here, so
// a test can still choose the level and add templates before the manager starts.
struct ManagerTest : MissionsTest {
  Object* helpPage = nullptr;
  Object* help1 = nullptr;
  Object* help2 = nullptr;
  Object* targetPage = nullptr;
  Text* targetText = nullptr;
  Text* targetCount = nullptr;
  Text* coins = nullptr;

  ManagerTest() {
    Object& canvas = world.create("Canvas");
    helpPage = &canvas.addChild("HelpPage");
    help1 = &helpPage->addChild("Help_1");
    help2 = &helpPage->addChild("Help_2");
    helpPage->setActive(false);
    // Left showing, unlike the help page: at level one the manager has to hide it itself in its
    // first frame.
    targetPage = &canvas.addChild("TargetPage");
    targetText = &targetPage->addChild("TargetText").add<Text>();
    targetCount = &canvas.addChild("TargetCount").add<Text>();
    coins = &canvas.addChild("coinsText").add<Text>();
    manager->HelpPage = helpPage;
    manager->Help_1 = help1;
    manager->Help_2 = help2;
    manager->TargetPage = targetPage;
    manager->TargetText = targetText;
    manager->TargetCount = targetCount;
    manager->coinsText = coins;
  }

  // Plain spawnables: eleven traffic templates (a solid box and the traffic behaviour), two enemy
  // templates ("Enemy0", "Enemy1"), a coin set and a power-up, each with a never-used last entry.
  void spawnables() {
    // The vehicles have a box because the resume tests watch the colliders being switched off and
    // on.
    for (int i = 0; i < 11; ++i)
      manager->Traffic.push_back([](Object& root) {
        root.name = "Car";
        root.tag = "trafficCar";
        root.add<BoxCollider>().size = Vec3(2.0f);
        root.add<trafficCar>();
      });
    // The index in the name lets a test tell which of the two templates an enemy was made from.
    for (int i = 0; i < 2; ++i)
      manager->AiBikes.push_back([i](Object& root) {
        root.name = "Enemy" + std::to_string(i);
        root.tag = "EnemyBiker";
      });
    for (int i = 0; i < 2; ++i) {
      manager->CoisSet.push_back([](Object& root) { root.tag = "coinSet"; });
      manager->PowerPickups.push_back([](Object& root) { root.tag = "Magnet"; });
    }
    manager->TrafficPositions = {-4.0f, 4.0f, 0.0f};
    manager->AiPosition = {-2.0f, 2.0f, 0.0f};
    // Eight markers, each at a place of its own, from (-3.5, 3.05, 20) to (3.5, 3.05, 55), so an
    // enemy can be matched to its marker by position.
    for (int i = 0; i < 8; ++i) {
      Object& m = world.create("AiInitPosition" + std::to_string(i));
      m.setPosition(Vec3(static_cast<float>(i) - 3.5f, 3.05f, 20.0f + 5.0f * static_cast<float>(i)));
      manager->AiInitPosition.push_back(m);
    }
  }
  size_t tagged(const char* tag) const { return world.countWithTag(tag); }
  // Whether the colliders of the listed vehicles that still exist are switched on.
  static std::vector<bool> colliders(const std::vector<Handle<Object>>& cars) {
    // Handles of destroyed vehicles give null and are left out, so the result can be shorter than
    // the list passed in.
    std::vector<bool> out;
    for (const auto& h : cars)
      if (Object* o = h.get()) out.push_back(o->get<BoxCollider>()->enabled());
    return out;
  }
  // The race after the target page: started by its button.
  void startRace() {
    // The manager has to start in a frame of its own before the page is closed, because closing it
    // sets the enemies and the spawning going.
    frames(1);
    manager->CloseTargetpage();
  }
};

TEST_F(ManagerTest, CreationResetsTheRaceAndStartCreatesTheBikeAtItsMarker) {
  GamePlayController::collectedCoinsCounts = 700;
  GamePlayController::EnemyKilled = 4;
  GamePlayController::isGameEnded = true;
  GamePlayController::isMissionComplete = true;
  InGameUIManager::PlayerRank = 3;
  coinControl::isONMagetPower = true;
  NitrousIndicator::isOnce = true;
  MenuChoices::CurrentLevel = 6;

  Object& marker = world.create("playerPosi");
  marker.setPosition(Vec3(1.0f, 3.05f, -40.0f));
  // A second manager beside the fixture's: the class-wide pointer has to move to the newer one.
  InGameUIManager* next = nullptr;
  world.instantiate(
      [&](Object& root) {
        next = &root.add<InGameUIManager>();
        next->playerPosi = marker;
        next->Player = [](Object& bike) {
          bike.name = "Player";
          bike.tag = "Player";
          bike.setEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
        };
      },
      Vec3(0.0f));
  // Checked before any frame, so the resets are part of creation. The bike, the in-game flag and
  // the ad report follow in the first frame.
  EXPECT_EQ(InGameUIManager::Obj.get(), next);
  EXPECT_EQ(GamePlayController::collectedCoinsCounts, 0);
  EXPECT_EQ(GamePlayController::EnemyKilled, 0);
  EXPECT_FALSE(GamePlayController::isGameEnded);
  EXPECT_FALSE(GamePlayController::isMissionComplete);
  EXPECT_EQ(InGameUIManager::PlayerRank, 0);
  EXPECT_FALSE(coinControl::isONMagetPower);
  EXPECT_FALSE(NitrousIndicator::isOnce);

  frames(1);
  EXPECT_TRUE(InGameUIManager::isFromIngame);
  ASSERT_TRUE(next->PlayerObj);
  EXPECT_EQ(next->PlayerObj->position(), marker.position());
  // The template turns the bike by 90 degrees about y, and the start has to undo that: the bike
  // takes the marker's position with no rotation.
  EXPECT_EQ(next->PlayerObj->rotation(), kIdentityQuat);
  EXPECT_EQ(reportsOf(AdSeam::PageType::InGame), 2);  // the fixture's manager and this one
  EXPECT_EQ(reports.back(), (Report{AdSeam::PageType::InGame, 6, 0}));
}

TEST_F(ManagerTest, LevelOneShowsTheTwoHelpScreensThenTheTargetSevenSecondsIn) {
  MenuChoices::CurrentLevel = 1;
  frames(1);
  EXPECT_FALSE(targetPage->activeSelf());
  EXPECT_EQ(targetCount->text, "TARGET:  0/1");
  run(0.9);
  EXPECT_FALSE(helpPage->activeSelf());
  // The first help screen opens about 1 s in: not yet at 0.9 s, showing at 1.1 s.
  run(0.2);
  EXPECT_TRUE(helpPage->activeSelf());
  EXPECT_TRUE(help1->activeSelf());
  EXPECT_FALSE(help2->activeSelf());
  // About 4.1 s in, the second screen has replaced the first while the page around them stays
  // open.
  run(3.0);
  EXPECT_FALSE(help1->activeSelf());
  EXPECT_TRUE(help2->activeSelf());
  run(2.75);  // 6.9 s in
  EXPECT_FALSE(targetPage->activeSelf());
  run(0.2);
  EXPECT_FALSE(helpPage->activeSelf());
  EXPECT_TRUE(targetPage->activeSelf());
  EXPECT_EQ(targetText->text, "DAMAGE 1 ENIMES TO CLEAR THE LEVEL");
}

TEST_F(ManagerTest, LaterLevelsShowTheirTargetAtOnceTheLongFormFromLevelFour) {
  struct Case {
    int level;
    const char* text;
    const char* counter;
  };
  // Up to level 3 the target is takedowns alone; from level 4 a finishing position is asked for
  // too, third at levels 4 and 5 and first at level 15. The counter shows just the takedowns.
  const Case cases[] = {
      {2, "DAMAGE 2 ENIMES TO CLEAR THE LEVEL", "TARGET:  0/2"},
      {3, "DAMAGE 2 ENIMES TO CLEAR THE LEVEL", "TARGET:  0/2"},
      {4, "DAMAGE 3 ENIMES AND\nGET 3 POSITION TO CLEAR THE LEVEL", "TARGET:  0/3"},
      {5, "DAMAGE 3 ENIMES AND\nGET 3 POSITION TO CLEAR THE LEVEL", "TARGET:  0/3"},
      {15, "DAMAGE 7 ENIMES AND\nGET 1 POSITION TO CLEAR THE LEVEL", "TARGET:  0/7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    MenuChoices::CurrentLevel = c.level;
    // Hidden by hand, since the case before leaves the page showing and ShowTarget must be seen to
    // open it.
    targetPage->setActive(false);
    manager->CheckTarget();
    manager->ShowTarget();
    EXPECT_TRUE(targetPage->activeSelf());
    EXPECT_EQ(targetText->text, c.text);
    EXPECT_EQ(targetCount->text, c.counter);
  }
  GamePlayController::EnemyKilled = 2;
  MenuChoices::CurrentLevel = 5;
  // CheckTarget alone brings the counter up to date, without the page being shown again.
  manager->CheckTarget();
  EXPECT_EQ(targetCount->text, "TARGET:  2/3");
  EXPECT_EQ(targetCount->color, InGameUIManager::kTargetColor);
  // Reached: the counter stops at the target, marked, in green; past it, it stays there.
  for (int killed : {3, 8}) {
    SCOPED_TRACE(killed);
    GamePlayController::EnemyKilled = killed;
    manager->CheckTarget();
    EXPECT_EQ(targetCount->text, "TARGET:  3/3  \u2713");
    EXPECT_EQ(targetCount->color, InGameUIManager::kTargetReachedColor);
  }
  GamePlayController::EnemyKilled = 0;  // a new race
  // The tick and the colour are worked out anew at each call, so a count below the target takes
  // both back.
  manager->CheckTarget();
  EXPECT_EQ(targetCount->text, "TARGET:  0/3");
  EXPECT_EQ(targetCount->color, InGameUIManager::kTargetColor);
}

TEST_F(ManagerTest, NothingIsSpawnedUntilTheTargetPageIsClosedThenTheLevelsEnemiesStand) {
  struct Case {
    int level;
    size_t enemies;
  };
  for (const Case& c : {Case{1, 3}, Case{12, 8}}) {
    SCOPED_TRACE(c.level);
    // Clearing the world destroys the fixture's manager, so the pointer must be set to the new one
    // before the helpers use it again. The level is chosen after the reset, so that the reset
    // cannot undo it.
    world.clear();
    StateRegistry::resetAll();
    MenuChoices::CurrentLevel = c.level;
    Object& m = world.create("InGameUIManager");
    manager = &m.add<InGameUIManager>();
    Object& page = world.create("TargetPage");
    manager->TargetPage = page;
    spawnables();
    // Well past the 3 s at which traffic would begin, so the empty road shows that the spawning
    // waits for the page to be closed.
    run(20.0);
    EXPECT_EQ(tagged("EnemyBiker") + tagged("trafficCar") + tagged("coinSet") + tagged("Magnet"), 0u);

    manager->CloseTargetpage();
    EXPECT_FALSE(page.activeSelf());
    // Three enemies at level 1 and eight at level 12, which is also the number of markers, so the
    // marker index below stays in range.
    EXPECT_EQ(manager->AiCount, static_cast<int>(c.enemies));
    std::vector<Object*> enemies;
    world.findAllWithTag("EnemyBiker", enemies);
    ASSERT_EQ(enemies.size(), c.enemies);
    for (size_t i = 0; i < enemies.size(); ++i) {
      // The starting enemies come from the first template, and they stand on the markers in order:
      // enemy i on marker i.
      EXPECT_EQ(enemies[i]->name, "Enemy0");
      EXPECT_EQ(enemies[i]->position(), manager->AiInitPosition[i]->position());
    }
    run(3.5);  // the coin sets at once, traffic after 3 s
    EXPECT_GT(tagged("coinSet"), 0u);
    // The manager lists each vehicle it spawns, and this early none has left the road, so the list
    // and the world agree.
    EXPECT_EQ(tagged("trafficCar"), manager->AllTrafficCars.size());
    EXPECT_GT(tagged("trafficCar"), 0u);
  }
}

TEST_F(ManagerTest, TheSpawningSkipsItsWorkWhileTheRiderIsDown) {
  spawnables();
  startRace();
  playerBIKEControl::IsBikerDead = true;
  run(40.0);
  // Enemies are left out of the sum, because closing the target page has already placed the
  // starting ones.
  EXPECT_EQ(tagged("trafficCar") + tagged("coinSet") + tagged("Magnet"), 0u);
  playerBIKEControl::IsBikerDead = false;  // a resume: the same repeating calls carry on
  run(5.0);
  EXPECT_GT(tagged("trafficCar"), 0u);
  EXPECT_GT(tagged("coinSet"), 0u);
}

// A result page left open: nothing more is spawned ahead of the bike standing at the finish
// (before, 300 s added some 75 vehicles and 60 coin sets).
TEST_F(ManagerTest, AResultPageStopsTheSpawning) {
  for (const bool completed : {true, false}) {
    SCOPED_TRACE(completed ? "complete" : "fail");
    world.clear();
    StateRegistry::resetAll();
    Object& m = world.create("InGameUIManager");
    manager = &m.add<InGameUIManager>();
    spawnables();
    startRace();
    // Long enough to fill the road first, so that the check afterwards has something to compare
    // with.
    run(40.0);
    const size_t onRoad = tagged("trafficCar") + tagged("coinSet") + tagged("Magnet") + tagged("EnemyBiker");
    ASSERT_GT(onRoad, 0u);
    if (completed)
      manager->ShowLevelCompletePage();
    else
      manager->ShowLevelFailPage();
    const size_t listed = manager->AllTrafficCars.size();
    run(300.0);
    // At most, and not exactly: things already on the road may still be removed. A spawn that made
    // up for a removal would not show in this sum, so the length of the vehicle list is compared
    // as well.
    EXPECT_LE(tagged("trafficCar") + tagged("coinSet") + tagged("Magnet") + tagged("EnemyBiker"), onRoad);
    EXPECT_EQ(manager->AllTrafficCars.size(), listed) << "no vehicle spawned since";
  }
}

TEST_F(ManagerTest, TheResumePageOpensTwoSecondsAfterTheLastRaiseAndTakesTrafficCollidersAway) {
  spawnables();
  startRace();
  run(10.0);
  ASSERT_GE(manager->AllTrafficCars.size(), 2u);
  // This leaves a dead handle in the manager's list, which both the switching off and the
  // switching on of colliders have to step over.
  world.destroy(*manager->AllTrafficCars.front().get());  // gone from the road: skipped
  frames(1);

  crash(1.0);
  EXPECT_TRUE(Log::contains("Show ResumePage..."));
  // Counted from the end of the crash: still shut at 1.9 s, open at 2.1 s.
  run(1.9);
  EXPECT_FALSE(shown(*resume));
  run(0.2);
  EXPECT_TRUE(shown(*resume));
  EXPECT_EQ(reportsOf(AdSeam::PageType::PreLF), 1);
  // A copy of the handles, so the checks after the resume look at the same vehicles whatever the
  // manager does to its own list.
  const std::vector<Handle<Object>> listed = manager->AllTrafficCars;
  // One entry fewer than the list, for the vehicle destroyed above; the rest must have their
  // colliders off.
  EXPECT_EQ(colliders(listed), std::vector<bool>(listed.size() - 1, false));

  manager->ResetPlayer();
  // The colliders come back about 2 s after the reset and not with it, so the resumed bike has
  // that time to get clear of the traffic.
  run(1.9);
  EXPECT_EQ(colliders(listed), std::vector<bool>(listed.size() - 1, false));
  run(0.2);
  EXPECT_EQ(colliders(listed), std::vector<bool>(listed.size() - 1, true));
}

TEST_F(ManagerTest, ARiderAlreadyDownSchedulesNothing) {
  frames(1);
  // Set before the crash is raised: the handler looks at this flag and ignores the end of a ride
  // whose rider is already down.
  playerBIKEControl::IsBikerDead = true;
  crash(0.5);
  EXPECT_FALSE(manager->isInvoking<&InGameUIManager::ShowResumePage>());
  run(3.0);
  EXPECT_FALSE(shown(*resume));
}

TEST_F(ManagerTest, ASecondCrashWhileTheResumePageIsOpenDoesNotOpenASecondOne) {
  frames(1);
  crash(1.0);
  run(2.1);
  ASSERT_TRUE(shown(*resume));
  run(3.0);
  // The countdown falls from 100 and is below 70 after some 3 s, so a page that was opened afresh
  // would show a clearly higher value.
  const float before = resume->fillamount;
  ASSERT_LT(before, 70.0f);
  crash(1.0);
  run(2.1);
  EXPECT_TRUE(shown(*resume));
  EXPECT_LT(resume->fillamount, before);  // the same countdown, not a fresh one from 100
  // Each opening reports to the ad manager, so a single report is a second proof that the page was
  // opened once.
  EXPECT_EQ(reportsOf(AdSeam::PageType::PreLF), 1);
}

TEST_F(ManagerTest, TheResultPagesPlayTheirJingleStopTheMusicAndEndTheResumeOffer) {
  for (const bool completed : {true, false}) {
    const struct {
      const char* name;
      bool complete;
    } c{completed ? "complete" : "fail", completed};
    SCOPED_TRACE(c.name);
    frames(1);
    // Listening again, as a fresh race does, so each opener is seen to end the listening.
    playerBIKEControl::gameEnded.remove<&InGameUIManager::onGameEnd>(manager);
    // The removal just before keeps the manager from being listed twice in a pass where it is
    // still listening.
    playerBIKEControl::gameEnded.add<&InGameUIManager::onGameEnd>(manager);
    // The music has to be playing first, or its being stopped could not be seen.
    inGameClip->play();
    if (c.complete)
      manager->ShowLevelCompletePage();
    else
      manager->ShowLevelFailPage();
    EXPECT_EQ(shown(*complete), c.complete);
    EXPECT_EQ(shown(*fail), !c.complete);
    EXPECT_EQ(levelCompClip->isPlaying(), c.complete);
    EXPECT_EQ(levelFailClip->isPlaying(), !c.complete);
    EXPECT_FALSE(inGameClip->isPlaying());
    // With the listening ended by the result page, a later crash must not schedule a resume page
    // on top of it.
    crash(0.2);
    EXPECT_FALSE(manager->isInvoking<&InGameUIManager::ShowResumePage>());
    // Both passes use the same world, so pages and jingles are put back before the other result is
    // shown.
    complete->Close();
    fail->Close();
    levelCompClip->stop();
    levelFailClip->stop();
  }
}

TEST_F(ManagerTest, WhileEnabledItHearsTheBikesHurtAndTheTakedowns) {
  struct Case {
    const char* name;
    bool takedown;  // else the bike's hurt
    bool enabled;
    int hurtPlays;
    bool counterRefreshed;
  };
  // A takedown plays the hurt sound and also refreshes the counter, while the bike's own hurt
  // gives the sound alone. A disabled manager does neither.
  const Case cases[] = {
      {"the bike hurt", false, true, 1, false},
      {"a takedown", true, true, 1, true},
      {"a takedown, switched off", true, false, 0, false},
      {"the bike hurt, switched off", false, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Plays recorded in the case before would otherwise be added to this one's count.
    recordingAudioBackend().clear();
    manager->setEnabled(c.enabled);
    RaceRecord::EnemyKilled = 1;
    // Emptied, so that text found afterwards can only come from a refresh.
    targetCount->text = "";
    if (c.takedown)
      EnemyHealth::takenDown.raise(&world.create("EnemyBiker"));
    else
      playerBIKEControl::hurt.raise();
    EXPECT_EQ(plays("hurt"), c.hurtPlays);
    // Searching backwards from position 0 tests for a prefix. The number after the slash depends
    // on the level and is left out of the comparison.
    EXPECT_EQ(targetCount->text.rfind("TARGET:  1/", 0) == 0, c.counterRefreshed) << targetCount->text;
  }
  // The last case leaves the manager switched off, so it is enabled again before the fixture is
  // taken down.
  manager->setEnabled(true);
}

TEST_F(ManagerTest, TheCoinCounterShowsThreeDigitsAtLeast) {
  // Frame after frame, back to a count shown before too.
  for (auto [value, text] : {std::pair{7, "007"}, std::pair{1250, "1250"}, std::pair{7, "007"}}) {
    GamePlayController::collectedCoinsCounts = value;
    frames(1);
    EXPECT_EQ(coins->text, text);
  }
  // The count is still 7, so a counter written just when the number changes would stay blank here.
  coins->setText("");
  frames(1);
  EXPECT_EQ(coins->text, "007") << "the counter is shown again every frame, whoever wrote over it";
}

}  // namespace
}  // namespace nb::test
