// The menu race controller: the bike of the 3D garage's choice where its template puts it, handed
// to the race controls and the chase camera; the resets when it is switched on; the counter and the
// meter; the three spawning steps and their schedule (power-ups closer than in a race and with no
// nitrous test, enemies from further ahead); the end of the ride.
#include "menus/MenuPlayController.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include "attract_fixture.h"
#include "menus/BIKESelection.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"
#include "missions/GamePlayController.h"
#include "riding/BIKECamera.h"
#include "riding/NitrousIndicator.h"
#include "riding/UIControl.h"
#include "riding/coinControl.h"
#include "riding/playerBIKEControl.h"

namespace nb::test {
namespace {

constexpr float kStartZ = -1104.015f;

struct MenuPlayControllerTest : AttractTest {
  BIKECamera* chase = nullptr;
  UIControl* controls = nullptr;
  MenuPlayController* mpc = nullptr;
  TextMesh* coins = nullptr;
  TextMesh* distance = nullptr;
  Object* gameEndMenu = nullptr;

  MenuPlayControllerTest() { makeCameraAndControls(); }
  // The main camera with its chase camera, and the race controls.
  void makeCameraAndControls() {
    Object& cam = world.create("Main Camera");
    cam.tag = "MainCamera";
    cam.add<Camera>();
    chase = &cam.add<BIKECamera>();
    controls = &world.create("UIControl").add<UIControl>();
    UIControl::Static = controls;
  }

  // A named root where the template puts it, with a body one level down.
  static Template named(std::string name, Vec3 at = Vec3(0.0f)) {
    return [name, at](Object& root) {
      root.name = name;
      root.setPosition(at);
      root.addChild("Body").add<Rigidbody>();
    };
  }
  static Template tagged(std::string name, std::string tag) {
    return [name, tag](Object& root) {
      root.name = name;
      root.tag = tag;
    };
  }

  // The controller with six bikes "Bike0".."Bike5" (bike i at x = i, z = the start), two enemies,
  // three coin sets (the last never spawned) and three power-ups (likewise).
  void make(const std::function<void(MenuPlayController&)>& setup = {}) {
    Object& o = world.create("MenuPlayController");
    mpc = &o.add<MenuPlayController>();
    for (int i = 0; i < 6; ++i) mpc->playerBIKEs.push_back(named("Bike" + std::to_string(i), Vec3(static_cast<float>(i), 0.0f, kStartZ)));
    mpc->trafficBikerEnemy = {tagged("Enemy0", "EnemyBiker"), tagged("Enemy1", "EnemyBiker")};
    mpc->coinsParent = {named("CoinsA"), named("CoinsB"), named("CoinsNever")};
    mpc->powerPickups = {named("Magnet"), named("InstantNitrous"), named("PowerNever")};
    mpc->trafficPositions = {-4.0f, 1.2f, 99.0f};
    coins = &o.addChild("coinsText").add<TextMesh>();
    distance = &o.addChild("distanceText").add<TextMesh>();
    gameEndMenu = &world.create("gameEndMenu");
    gameEndMenu->setActive(false);
    mpc->coinsText = coins;
    mpc->distanceText = distance;
    mpc->gameEndMenu = gameEndMenu;
    if (setup) setup(*mpc);
  }

  std::vector<Object*> rootsNamed(std::string_view prefix) const {
    std::vector<Object*> out;
    for (Object* r : world.roots())
      if (r->name.rfind(prefix, 0) == 0) out.push_back(r);
    return out;
  }
};

TEST_F(MenuPlayControllerTest, StartCreatesTheChosenBikeWhereItsTemplatePutsIt) {
  for (int chosen : {0, 3, 5}) {
    SCOPED_TRACE(chosen);
    world.clear();
    StateRegistry::resetAll();
    makeCameraAndControls();
    BIKESelection::BIKEIndex = chosen;
    MenuPlayController::collectedCoinsCounts = 350;
    make();
    steps(1);
    ASSERT_TRUE(mpc->playerObj);
    EXPECT_EQ(mpc->playerObj->name, "Bike" + std::to_string(chosen));
    EXPECT_EQ(rootsNamed("Bike").size(), 1u);
    EXPECT_EQ(mpc->playerObj->position(), Vec3(static_cast<float>(chosen), 0.0f, kStartZ));
    EXPECT_EQ(controls->playerRigidBody.get(), mpc->playerObj->findChild("Body")->get<Rigidbody>());
    EXPECT_EQ(mpc->bikeScript.get(), chase) << "taken from the main camera";
    EXPECT_EQ(chase->targetTrans.get(), mpc->playerObj.get());
    EXPECT_EQ(MenuPlayController::collectedCoinsCounts, 0);
  }
}

TEST_F(MenuPlayControllerTest, AChaseCameraSetInTheSceneIsKept) {
  BIKECamera& other = world.create("camLookAt").add<BIKECamera>();
  make([&](MenuPlayController& m) { m.bikeScript = other; });
  steps(1);
  EXPECT_EQ(mpc->bikeScript.get(), &other);
  EXPECT_EQ(other.targetTrans.get(), mpc->playerObj.get());
  EXPECT_FALSE(chase->targetTrans);
}

TEST_F(MenuPlayControllerTest, NoTemplateForTheChosenBikeCreatesNothing) {
  BIKESelection::BIKEIndex = 6;
  make();
  steps(1);
  EXPECT_FALSE(mpc->playerObj);
  EXPECT_TRUE(rootsNamed("Bike").empty());
  EXPECT_TRUE(Log::contains("MenuPlayController: no player bike template for BIKEIndex 6"));
}

TEST_F(MenuPlayControllerTest, SwitchingOnClearsWhatARaceLeftThatStopsTheEnemies) {
  // A race that ended with the rider down, the mission met and a magnet on.
  playerBIKEControl::IsBikerDead = true;
  GamePlayController::isMissionComplete = true;
  coinControl::isONMagetPower = true;
  GamePlayController::isGameEnded = true;
  GamePlayController::collectedCoinsCounts = 400;
  const size_t listeners = playerBIKEControl::gameEnded.count();  // the race controls' own
  make();
  steps(1);
  EXPECT_FALSE(playerBIKEControl::IsBikerDead);
  EXPECT_FALSE(GamePlayController::isMissionComplete);
  EXPECT_FALSE(coinControl::isONMagetPower);
  EXPECT_EQ(GamePlayController::collectedCoinsCounts, 400) << "the race's statistics are not the backdrop's";
  EXPECT_EQ(playerBIKEControl::gameEnded.count(), listeners + 1);
  mpc->setEnabled(false);
  EXPECT_EQ(playerBIKEControl::gameEnded.count(), listeners);
}

TEST_F(MenuPlayControllerTest, CounterReadsThreeZerosAndTheMeterFollowsTheBike) {
  make();
  steps(1);
  struct Case {
    float z;
    int metres;
  } const cases[] = {
      {kStartZ, 0},
      {-1099.0f, 1},  // 0.5015: nearest is 1
      {-1060.0f, 4},  // 4.4015
      {2895.985f, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    mpc->playerObj->setPosition(Vec3(0.0f, 0.0f, c.z));
    world.frame(0.0f);  // no physics step: the bike stays put
    EXPECT_EQ(MenuPlayController::distanceTravelled, c.metres);
    world.frame(0.0f);
    EXPECT_EQ(distance->text, std::to_string(c.metres) + " m");
    EXPECT_EQ(coins->text, "000");
  }
  EXPECT_EQ(GamePlayController::distanceTravelled, 0) << "the race's meter is left alone";
}

TEST_F(MenuPlayControllerTest, OnGameStartSpawnsCoinsEveryTwoSecondsAndPowerUpsEveryFifteen) {
  make();
  steps(1);
  mpc->OnGameStart();
  // Sampled just after each whole second: the count of coin sets and power-ups spawned so far.
  std::map<int, std::pair<size_t, size_t>> seen;
  for (int second = 0; second <= 31; ++second) {
    steps(1);
    seen[second] = {rootsNamed("Coins").size(), rootsNamed("Magnet").size() + rootsNamed("InstantNitrous").size()};
    steps(49);
  }
  for (int second : {0, 1, 2, 3, 14, 15, 16, 29, 30, 31}) {
    SCOPED_TRACE(second);
    EXPECT_EQ(seen[second].first, static_cast<size_t>(second / 2 + 1));
    EXPECT_EQ(seen[second].second, static_cast<size_t>(second / 15));
  }
  EXPECT_TRUE(rootsNamed("CoinsNever").empty());
  EXPECT_TRUE(rootsNamed("PowerNever").empty());
}

TEST_F(MenuPlayControllerTest, EnemiesComeFromFurtherAheadThanInARaceOrFromJustBehind) {
  make();
  steps(1);
  const float playerZ = mpc->playerObj->position().z;
  std::map<std::string, std::set<float>> ahead;  // by template: the distances seen
  std::set<float> xs;
  for (int tries = 0; tries < 400; ++tries) {
    mpc->generateBIKEs();
    world.flushEndOfFrame();
    for (Object* e : rootsNamed("Enemy")) {
      ahead[e->name].insert(e->position().z - playerZ);
      xs.insert(e->position().x);
      EXPECT_EQ(e->position().y, 0.0f);
      world.destroy(*e);
    }
    world.flushEndOfFrame();
  }
  EXPECT_EQ(ahead["Enemy0"], (std::set<float>{380.0f, 390.0f}));
  EXPECT_EQ(ahead["Enemy1"], (std::set<float>{-20.0f, -10.0f}));
  EXPECT_EQ(xs, (std::set<float>{-4.0f, 1.2f})) << "the last lateral position is never used";
}

TEST_F(MenuPlayControllerTest, NoEnemyWhileTwoAreOnTheRoadAndNeverTheSameTemplateTwiceInARow) {
  make();
  steps(1);
  // Two on the road: nothing, whatever the draws.
  world.instantiate(tagged("Rival", "EnemyBiker"), Vec3(0.0f));
  world.instantiate(tagged("Rival", "EnemyBiker"), Vec3(0.0f));
  for (int i = 0; i < 50; ++i) mpc->generateBIKEs();
  world.flushEndOfFrame();
  EXPECT_TRUE(rootsNamed("Enemy").empty());
  for (Object* r : rootsNamed("Rival")) world.destroy(*r);
  world.flushEndOfFrame();
  // One at a time: the templates alternate, a repeated draw spawning nothing.
  std::vector<std::string> order;
  for (int i = 0; i < 60; ++i) {
    mpc->generateBIKEs();
    world.flushEndOfFrame();
    for (Object* e : rootsNamed("Enemy")) {
      order.push_back(e->name);
      EXPECT_EQ(mpc->lastRandom, e->name == "Enemy0" ? 0 : 1);
      world.destroy(*e);
    }
    world.flushEndOfFrame();
  }
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(order.front(), "Enemy1") << "lastRandom starts at 0";
  for (size_t i = 1; i < order.size(); ++i) EXPECT_NE(order[i], order[i - 1]);
}

TEST_F(MenuPlayControllerTest, PowerUpsComeCloserThanInARaceEvenWithNitrousHeld) {
  NitrousIndicator::NitrousCount = 3.0f;  // a race spawns none while the player holds nitrous
  make();
  steps(1);
  const float playerZ = mpc->playerObj->position().z;
  std::set<float> zs, xs;
  for (int i = 0; i < 400; ++i) {
    mpc->generatePowerups();
    world.flushEndOfFrame();
    for (const char* n : {"Magnet", "InstantNitrous"})
      for (Object* p : rootsNamed(n)) {
        zs.insert(p->position().z - playerZ);
        xs.insert(p->position().x);
        EXPECT_EQ(p->position().y, 5.0f);
        world.destroy(*p);
      }
    world.flushEndOfFrame();
  }
  EXPECT_EQ(zs, (std::set<float>{410, 420, 430, 440, 450, 460, 470, 480, 490}));
  EXPECT_EQ(xs, (std::set<float>{-5, -4, -3, -2, -1, 0, 1, 2, 3, 4}));
}

TEST_F(MenuPlayControllerTest, CoinSetsComeAHundredAndEightyAhead) {
  make();
  steps(1);
  mpc->playerObj->setPosition(Vec3(0.0f, 0.0f, 500.0f));
  std::set<float> xs;
  for (int i = 0; i < 300; ++i) {
    mpc->generateCoins();
    world.flushEndOfFrame();
    for (Object* c : rootsNamed("Coins")) {
      EXPECT_EQ(c->position().y, 3.0f);
      EXPECT_EQ(c->position().z, 680.0f);
      xs.insert(c->position().x);
      world.destroy(*c);
    }
    world.flushEndOfFrame();
  }
  EXPECT_EQ(xs, (std::set<float>{-8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5}));
}

TEST_F(MenuPlayControllerTest, TheRideEndStopsTheSpawningAndShowsTheEndTwoSecondsLater) {
  const size_t listeners = playerBIKEControl::gameEnded.count();  // the race controls' own
  make();
  steps(1);
  mpc->OnGameStart();
  steps(150);  // 3 s
  const size_t coinSets = rootsNamed("Coins").size();
  ASSERT_EQ(coinSets, 2u);
  // The bike raises gameEnded on every frame for a second.
  for (int i = 0; i < 50; ++i) {
    playerBIKEControl::gameEnded.raise();
    steps(1);
  }
  EXPECT_FALSE(mpc->enabled());
  EXPECT_EQ(playerBIKEControl::gameEnded.count(), listeners);
  EXPECT_FALSE(gameEndMenu->activeSelf()) << "1 s after the first raise";
  steps(49);
  EXPECT_FALSE(gameEndMenu->activeSelf());
  steps(2);
  EXPECT_TRUE(gameEndMenu->activeSelf()) << "2 s after the first raise";
  // Off: no more spawning, and the meter stands.
  const size_t enemies = rootsNamed("Enemy").size();
  mpc->playerObj->setPosition(Vec3(0.0f, 0.0f, 0.0f));
  steps(1000);  // 20 s: two enemy steps and a power-up step would have come
  EXPECT_EQ(rootsNamed("Coins").size(), coinSets);
  EXPECT_EQ(rootsNamed("Enemy").size(), enemies);
  EXPECT_TRUE(rootsNamed("Magnet").empty() && rootsNamed("InstantNitrous").empty());
  EXPECT_NE(MenuPlayController::distanceTravelled, GamePlayController::distanceFor(0.0f));
}

}  // namespace
}  // namespace nb::test
