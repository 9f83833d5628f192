// The finish judge: the position counted at the line, the judgement against the level's row, the
// result page 2 s later, the bike passing through and rolling to a stop, enemies frozen at the line.
#include "missions/MissionComplete.h"

#include <vector>

#include "missions_fixture.h"
#include "opponents/BIKE_AI.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "missions/GamePlayController.h"

namespace nb::test {
namespace {

struct FinishTest : MissionsTest {
  static constexpr float kLineZ = 6.0f;
  MissionComplete* finish = nullptr;

  FinishTest() {
    Object& o = world.create("objMissionComplete");
    o.setPosition(Vec3(0.0f, playerBIKEControl::kRideHeight, kLineZ));
    auto& box = o.add<BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(20.0f, 6.0f, 1.0f);
    finish = &o.add<MissionComplete>();
  }

  // An enemy biker standing still behind the line, as the enemy template lays it out.
  Object& enemy(float x) {
    Object& e = world.create("EnemyBiker1");
    e.tag = "EnemyBiker";
    e.setPosition(Vec3(x, playerBIKEControl::kRideHeight, kLineZ - 30.0f));
    e.add<Rigidbody>().constraints = Freeze::Rotation;
    e.add<BoxCollider>().size = Vec3(0.9f, 1.8f, 2.2f);
    e.add<BIKE_AI>();
    return e;
  }
  // Puts the enemy on the line; the next physics step sees it cross.
  void cross(Object& e) {
    Vec3 p = e.position();
    p.z = kLineZ;
    e.setPosition(p);
    steps(1);
  }
  // A bike from behind the line (10 units a second), ridden until the line has counted it.
  Bike rideOver() {
    const int before = InGameUIManager::PlayerRank;
    Bike b = makeBike(Vec3(0.0f, playerBIKEControl::kRideHeight, 0.0f));
    for (int i = 0; i < 200 && InGameUIManager::PlayerRank == before; ++i) steps(1);
    return b;
  }
  // Beside the bike's lane, so the bike does not run into an enemy frozen on the line.
  static float besideLane(int i) { return 2.5f + 1.5f * static_cast<float>(i); }
};

TEST_F(FinishTest, ThePlayersCrossingIsJudgedAgainstTheLevelsRow) {
  struct Case {
    const char* name;
    int level;
    int killed;
    int enemiesFirst;
    bool complete;
  };
  const Case cases[] = {
      {"level 7, 4 takedowns, third: 3 > 2", 7, 4, 2, false},
      {"level 1, 1 takedown, fourth: 4 <= 4", 1, 1, 3, true},
      {"level 4, one takedown short", 4, 2, 0, false},
      {"level 13, first with 7", 13, 7, 0, true},
      {"level 13, second with 7", 13, 7, 1, false},
      {"beyond the table reads the last row", 20, 7, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InGameUIManager::PlayerRank = 0;
    GamePlayController::isMissionComplete = false;
    GamePlayController::isGameEnded = false;
    GamePlayController::EnemyKilled = c.killed;
    MenuChoices::CurrentLevel = c.level;
    std::vector<Object*> enemies;
    for (int i = 0; i < c.enemiesFirst; ++i) {
      enemies.push_back(&enemy(besideLane(i)));
      cross(*enemies.back());
    }
    Bike b = rideOver();
    ASSERT_EQ(InGameUIManager::PlayerRank, c.enemiesFirst + 1);
    EXPECT_EQ(GamePlayController::isMissionComplete, c.complete);
    EXPECT_TRUE(GamePlayController::isGameEnded);
    EXPECT_EQ(manager->isInvoking<&InGameUIManager::ShowLevelCompletePage>(), c.complete);
    EXPECT_EQ(manager->isInvoking<&InGameUIManager::ShowLevelFailPage>(), !c.complete);
    run(2.0);
    EXPECT_EQ(shown(*complete), c.complete);
    EXPECT_EQ(shown(*fail), !c.complete);
    complete->Close();
    fail->Close();
    world.destroy(*b.root);
    for (Object* e : enemies) world.destroy(*e);
    frames(1);
  }
}

TEST_F(FinishTest, TheLineLogsTheFiguresTheBikePassesOnceAndRollsToAStopASecondLater) {
  MenuChoices::CurrentLevel = 5;
  GamePlayController::EnemyKilled = 3;
  Bike b = rideOver();
  EXPECT_TRUE(Log::contains("1:Rank"));
  EXPECT_TRUE(Log::contains("KILLED:=3"));
  EXPECT_TRUE(Log::contains("TARGET:=3"));
  EXPECT_TRUE(Log::contains("RANK:=1"));
  EXPECT_TRUE(Log::contains("TARGE TANK:=3"));
  EXPECT_FALSE(b.bat->activeSelf());
  EXPECT_FALSE(b.box->enabled());

  // Still inside the volume for several steps: the player is counted once.
  steps(10);
  EXPECT_EQ(InGameUIManager::PlayerRank, 1);
  EXPECT_GT(b.control->carSpeed, 0.0f);
  run(1.0);
  EXPECT_FLOAT_EQ(b.control->carSpeed, 0.0f);
  EXPECT_FLOAT_EQ(b.control->wheelSpeed, 1.0f);
  EXPECT_FLOAT_EQ(b.control->turnSpeed, 0.0f);
  const float z = b.root->position().z;
  steps(20);
  EXPECT_NEAR(b.root->position().z, z, 1e-4f);
}

// An environment race has a race controller and no in-race manager: the line ends the run as a
// crash does, the spawning stopped and the controller's game-over panel shown 2 s later.
TEST_F(FinishTest, WithoutAnInRaceManagerTheRaceControllerShowsItsPanelTwoSecondsAfterTheLine) {
  world.destroy(manager->object());
  frames(1);
  ASSERT_EQ(InGameUIManager::Obj.get(), nullptr);
  Object& panel = world.create("GameOverPanel");
  panel.setActive(false);
  GamePlayController& gpc = world.create("GamePlayController").add<GamePlayController>();
  gpc.ResumePage = panel;
  frames(1);
  gpc.invokeRepeating<&GamePlayController::generateCoins>(60.0, 60.0);  // a spawning step still due
  rideOver();
  EXPECT_TRUE(GamePlayController::isGameEnded);
  EXPECT_FALSE(gpc.isInvoking<&GamePlayController::generateCoins>()) << "the spawning stops at the line";
  run(1.9);
  EXPECT_FALSE(panel.activeSelf());
  run(0.2);
  EXPECT_TRUE(panel.activeSelf());
}

TEST_F(FinishTest, EnemiesAreFrozenAtTheLineAndCountedUnlessTheMissionIsComplete) {
  struct Case {
    const char* name;
    int killed;  // level 1 asks for 1
    int rankAfterLateEnemy;
  };
  for (const Case& c : {Case{"a failed finish still counts them", 0, 2}, Case{"a completed one does not", 1, 1}}) {
    SCOPED_TRACE(c.name);
    InGameUIManager::PlayerRank = 0;
    GamePlayController::isMissionComplete = false;
    GamePlayController::EnemyKilled = c.killed;
    MenuChoices::CurrentLevel = 1;
    Object& late = enemy(besideLane(0));
    Bike b = rideOver();
    ASSERT_EQ(InGameUIManager::PlayerRank, 1);
    run(1.0);
    cross(late);  // inside the 2 s before the result page
    EXPECT_EQ(InGameUIManager::PlayerRank, c.rankAfterLateEnemy);
    EXPECT_FALSE(late.get<BIKE_AI>()->enabled());
    EXPECT_EQ(late.get<Rigidbody>()->constraints, Freeze::All);
    run(1.1);
    const ResultPage& page = c.killed ? static_cast<ResultPage&>(*complete) : *fail;
    EXPECT_TRUE(shown(page));
    EXPECT_EQ((c.killed ? completeTexts : failTexts).Rank->text,
              ResultPage::rankText(c.rankAfterLateEnemy));
    complete->Close();
    fail->Close();
    world.destroy(*b.root);
    world.destroy(late);
    frames(1);
  }
}

TEST_F(FinishTest, AFrozenEnemyStaysWhereItCrossed) {
  Object& e = enemy(0.0f);
  cross(e);
  Rigidbody& body = *e.get<Rigidbody>();
  body.setVelocity(Vec3(0.0f, 0.0f, 30.0f));
  const Vec3 at = e.position();
  steps(25);
  EXPECT_EQ(e.position(), at);
  EXPECT_EQ(InGameUIManager::PlayerRank, 1);
}

TEST_F(FinishTest, OtherTagsPassTheLine) {
  Object& car = world.create("Truck");
  car.tag = "trafficCar";
  car.setPosition(Vec3(0.0f, playerBIKEControl::kRideHeight, kLineZ - 20.0f));
  car.add<Rigidbody>();
  car.add<BoxCollider>();
  cross(car);
  EXPECT_EQ(InGameUIManager::PlayerRank, 0);
  EXPECT_FALSE(GamePlayController::isGameEnded);
}

}  // namespace
}  // namespace nb::test
