// The race screen's standing: the position counts the enemies still riding ahead of the bike, the
// finish reads as the time until it shows, then its distance, and after the line the game's own
// finishing position.
#include "missions/RaceStanding.h"

#include <gtest/gtest.h>

#include "missions/InGameUIManager.h"
#include "missions/TimerForMissionComplete.h"
#include "opponents/EnemyHealth.h"
#include "platform/ui/text.h"
#include "opponents/BIKE_AI.h"
#include "race/RaceRecord.h"
#include "riding/playerBIKEControl.h"
#include "riding/riding_fixture.h"

namespace nb {
namespace {

TEST(RaceStandingOrdinal, SaysTheEnglishOrdinal) {
  const struct {
    int n;
    const char* text;
  } cases[] = {{1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},   {9, "9th"},     {10, "10th"},
               {11, "11th"}, {12, "12th"}, {13, "13th"}, {21, "21st"}, {22, "22nd"},   {23, "23rd"},
               {101, "101st"}, {111, "111th"}, {112, "112th"}};
  for (const auto& c : cases) EXPECT_EQ(RaceStanding::ordinal(c.n), c.text) << c.n;
}

struct RaceStandingTest : test::RidingTest {
  RaceStanding* standing = nullptr;
  TimerForMissionComplete* timer = nullptr;
  Object* finish = nullptr;
  Text* position = nullptr;
  Text* finishText = nullptr;
  RaceStandingTest() {
    playerBIKEControl::thisPosition = Vec3(0.0f, 0.0f, 1000.0f);
    finish = &world.create(TimerForMissionComplete::kFinishName);
    finish->setActive(false);
    timer = &world.create("TimerForMissionComplete").add<TimerForMissionComplete>();
    timer->objMissionComplete = *finish;
    timer->finishAhead = 400.0f;
    Object& hud = world.create("Hud");
    position = &hud.addChild("RacePosition").add<Text>();
    finishText = &hud.addChild("FinishDistance").add<Text>();
    standing = &hud.add<RaceStanding>();
    standing->positionText = *position;
    standing->finishText = *finishText;
    standing->timer = *timer;
  }
  EnemyHealth& enemy(float z, float health = 100.0f) {
    Object& o = world.create("EnemyBiker1");
    o.tag = RaceStanding::kEnemyTag;
    o.setPosition(Vec3(2.0f, 0.0f, z));
    EnemyHealth& e = o.add<EnemyHealth>();
    e.health = health;
    return e;
  }
  // Long enough for the riders list to be looked at again.
  void settle() { run(RaceStanding::kRefreshSeconds + 0.05); }
};

TEST_F(RaceStandingTest, CountsTheEnemiesStillRidingAheadOfTheBike) {
  settle();
  EXPECT_EQ(position->text, "1st") << "alone on the road";
  enemy(1200.0f);
  enemy(1000.5f);
  enemy(900.0f);          // behind
  enemy(1500.0f, 0.0f);   // taken down ahead: out of the race
  enemy(1600.0f, -1.0f);
  settle();
  EXPECT_EQ(standing->position(), 3);
  EXPECT_EQ(position->text, "3rd");
  // The bike passes one: it moves up at once, without waiting for the list.
  playerBIKEControl::thisPosition.z = 1100.0f;
  frames(1);
  EXPECT_EQ(position->text, "2nd");
  playerBIKEControl::thisPosition.z = 1250.0f;
  frames(1);
  EXPECT_EQ(position->text, "1st");
  // A rider spawned ahead counts once the list is looked at again.
  enemy(1400.0f);
  settle();
  EXPECT_EQ(position->text, "2nd");
}

TEST_F(RaceStandingTest, TheFinishReadsAsTimeLeftThenDistanceThenFinished) {
  timer->timeRemaining = 105.0f;
  frames(1);
  EXPECT_EQ(finishText->text, "FINISH IN 1:45");
  timer->timeRemaining = 9.0f;
  frames(1);
  EXPECT_EQ(finishText->text, "FINISH IN 0:09");
  // The time runs out: the finish is put 400 units (40 m) ahead of the bike.
  timer->timeRemaining = 0.0f;
  frames(2);
  ASSERT_TRUE(finish->activeSelf());
  EXPECT_EQ(finishText->text, "FINISH 40 m");
  playerBIKEControl::thisPosition.z += 250.0f;
  frames(1);
  EXPECT_EQ(finishText->text, "FINISH 15 m");
}

TEST_F(RaceStandingTest, EnemiesStoppedAtTheLineCountAsTheLineCountsThemThenTheLinesOwnCount) {
  Bike bike = makeBike(Vec3(0.0f, playerBIKEControl::kRideHeight, 1000.0f));
  frames(1);
  manager->PlayerObj = *bike.root;
  playerBIKEControl::thisPosition = bike.root->position();
  timer->timeRemaining = 0.0f;
  frames(2);
  ASSERT_TRUE(finish->activeSelf());
  // One enemy crossed first: the line counted it (PlayerRank 1) and stopped it there, its AI off,
  // just behind where the bike's root is as its nose meets the line. One still rides ahead.
  EnemyHealth& stopped = enemy(playerBIKEControl::thisPosition.z - 1.0f);
  stopped.object().add<BIKE_AI>().setEnabled(false);
  InGameUIManager::PlayerRank = 1;
  enemy(playerBIKEControl::thisPosition.z + 50.0f);
  settle();
  EXPECT_EQ(position->text, "3rd");
  // The bike crosses: the line switches its collider off and counts it; the rider ahead is past
  // the line by then, so the screen now shows the line's own count.
  enemy(playerBIKEControl::thisPosition.z + 80.0f);
  settle();
  EXPECT_EQ(position->text, "4th");
  InGameUIManager::PlayerRank = 3;
  RaceRecord::isGameEnded = true;
  bike.box->setEnabled(false);
  frames(1);
  EXPECT_EQ(finishText->text, RaceStanding::kFinishedText);
  EXPECT_EQ(position->text, "3rd");
  // A crash after the finish showed is no crossing, with the collider on or off.
  bike.health->health = 0.0f;
  frames(1);
  EXPECT_EQ(position->text, "6th");
  EXPECT_NE(finishText->text, RaceStanding::kFinishedText);
  bike.box->setEnabled(true);
  frames(1);
  EXPECT_EQ(position->text, "6th");
}

}  // namespace
}  // namespace nb
