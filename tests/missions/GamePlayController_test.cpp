/*
 * Checks that the race controller resets the static race state when it is created, makes the
 * chosen bike in the first frame, writes the counters, spawns objects on a schedule and opens the
 * resume page after a ride ends. The tests share a small scene made by build(), and can set
 * statics before it and swap bike templates between it and the first frame. Race state travels
 * through statics of GamePlayController and playerBIKEControl, which the tests write directly in
 * place of a riding bike. Spawning begins with OnGameStart and stops when gameEnded is raised.
 */
#include "missions/GamePlayController.h"

#include <string>

#include "menus/BIKESelection.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"
#include "race/race_fixture.h"
#include "riding/BIKECamera.h"
#include "riding/NitrousIndicator.h"
#include "riding/UIControl.h"
#include "riding/coinControl.h"
#include "riding/playerBIKEControl.h"

namespace nb {
namespace {

// Counts how often its object is activated (the resume page opening).
struct EnableCounter : Component {
  int enables = 0;
  void onEnabled() override { ++enables; }
};

// The returned template holds its own copies of the strings, because it runs later, when the
// controller creates an object from it.
Template named(std::string name, std::string tag = "Untagged") {
  return [name, tag](Object& root) {
    root.name = name;
    root.tag = tag;
  };
}

// A race scene in miniature: the controller with its texts, resume page and start marker, the
// race controls, a main camera with the chase camera, and bike templates that are plain bodies.
struct ControllerTest : test::RaceTest {
  GamePlayController* gpc = nullptr;
  Text* coins = nullptr;
  Text* distance = nullptr;
  Text* gameOver = nullptr;
  Object* resume = nullptr;
  EnableCounter* resumeOpened = nullptr;
  UIControl* controls = nullptr;
  BIKECamera* camera = nullptr;
  // The z value is the zero of the distance meter, so a bike placed here reads 0 m.
  static constexpr Vec3 kStart{2.0f, 3.05f, -1104.015f};

  // Called by each test and not from a constructor, because some tests must leave old race state
  // in the statics before the controller is created.
  void build() {
    Object& camObj = world.create("Main Camera");
    camObj.tag = "MainCamera";
    camObj.add<Camera>();
    camera = &camObj.add<BIKECamera>();
    controls = &world.create("UIControl").add<UIControl>();
    UIControl::Static = controls;
    world.instantiate(
        [this](Object& root) {
          root.name = "GamePlayController";
          gpc = &root.add<GamePlayController>();
          coins = &root.addChild("coinsText").add<Text>();
          distance = &root.addChild("distanceText").add<Text>();
          gameOver = &root.addChild("gameOverTxt").add<Text>();
          resume = &root.addChild("ResumePage");
          // Hidden before the counter is added, so that building the scene does not count as an
          // opening.
          resume->setActive(false);
          resumeOpened = &resume->add<EnableCounter>();
          Object& marker = root.addChild("PlayerPosi");
          marker.setPosition(kStart);
          gpc->coinsText = coins;
          gpc->distanceText = distance;
          gpc->gameOverTxt = gameOver;
          gpc->ResumePage = *resume;
          gpc->PlayerPosi = marker;
          // The index is captured by value, since the templates run after this loop has ended; it
          // goes into the name to show which template was chosen.
          for (int i = 0; i < 3; ++i)
            gpc->playerBIKEs.push_back([i](Object& bike) {
              bike.name = "Bike" + std::to_string(i);
              bike.tag = "Player";
              bike.add<Rigidbody>();
            });
          for (int i = 0; i < 11; ++i) gpc->trafficCars.push_back(named("Car", "trafficCar"));
          gpc->trafficBikerEnemy = {named("Rival0", "EnemyBiker"), named("Rival1", "EnemyBiker")};
          gpc->coinsParent = {named("Coins", "coinSet"), named("Coins", "coinSet")};
          gpc->powerPickups = {named("Magnet", "powerUp"), named("InstantNitrous", "powerUp"), named("Magnet", "powerUp")};
          gpc->trafficBusesPositions = {-5.0f, 5.0f, 0.0f};
          gpc->trafficPositions = {-3.0f, 3.0f, 0.0f};
        },
        Vec3(0.0f));
  }
};

TEST_F(ControllerTest, StartResetsTheRaceAndPlacesTheChosenBike) {
  GamePlayController::EnemyKilled = 4;
  GamePlayController::isGameEnded = true;
  GamePlayController::isMissionComplete = true;
  GamePlayController::collectedCoinsCounts = 650;
  coinControl::isONMagetPower = true;
  NitrousIndicator::isOnce = true;
  BIKESelection::BIKEIndex = 2;

  build();
  // These checks come before any frame: the reset and the subscription belong to the controller's
  // creation, while the bike is made in the first frame.
  EXPECT_EQ(GamePlayController::instance.get(), gpc);
  EXPECT_EQ(GamePlayController::EnemyKilled, 0);
  EXPECT_FALSE(GamePlayController::isGameEnded);
  EXPECT_FALSE(GamePlayController::isMissionComplete);
  EXPECT_EQ(GamePlayController::collectedCoinsCounts, 0);
  EXPECT_FALSE(coinControl::isONMagetPower);
  EXPECT_FALSE(NitrousIndicator::isOnce);
  EXPECT_EQ(playerBIKEControl::gameEnded.count(), 2u);  // the controller and the race controls

  frames(1);
  ASSERT_TRUE(gpc->playerObj);
  Object& bike = *gpc->playerObj;
  EXPECT_EQ(bike.name, "Bike2");
  EXPECT_EQ(bike.position(), kStart);
  EXPECT_EQ(controls->playerRigidBody.get(), bike.get<Rigidbody>());
  EXPECT_EQ(gpc->bikeScript.get(), camera);
  EXPECT_EQ(camera->targetTrans.get(), &bike);
}

TEST_F(ControllerTest, ABikeWithoutABloodEffectTakesTheScenesAndHidesIt) {
  struct Case {
    const char* name;
    bool ownBlood;
  };
  for (const Case& c : {Case{"own blood effect", true}, Case{"none of its own", false}}) {
    SCOPED_TRACE(c.name);
    // Each case needs a fresh controller, because the bike is created once, in its first frame.
    // The statics are reset too, and the case counts on template 0 being the chosen one.
    world.clear();
    StateRegistry::resetAll();
    build();
    Object& sceneBlood = world.create("initParticalSystem");
    gpc->initParticalSystem = sceneBlood;
    Object* own = nullptr;
    // Replacing the template after build() still works, as no frame has run and so no bike exists
    // yet.
    gpc->playerBIKEs[0] = [&](Object& bike) {
      bike.name = "Bike0";
      bike.add<Rigidbody>();
      auto& control = bike.add<playerBIKEControl>();
      if (c.ownBlood) {
        own = &bike.addChild("initParticalSystem");
        control.initParticalSystem = *own;
      }
    };
    frames(1);
    ASSERT_TRUE(gpc->playerObj);
    auto* control = gpc->playerObj->get<playerBIKEControl>();
    ASSERT_NE(control, nullptr);
    // A bike with an effect of its own keeps it and the scene's stays active. A bike without one
    // is given the scene's object, which is then hidden.
    EXPECT_EQ(control->initParticalSystem.get(), c.ownBlood ? own : &sceneBlood);
    EXPECT_EQ(sceneBlood.activeSelf(), c.ownBlood);
  }
}

TEST_F(ControllerTest, NoTemplateForTheChosenIndexCreatesNoBike) {
  BIKESelection::BIKEIndex = 3;  // three templates: 0..2
  build();
  // Index 3 is one past the last template. The controller has to get through its start and a
  // further frame with no bike.
  frames(2);
  EXPECT_FALSE(gpc->playerObj);
  EXPECT_EQ(world.countWithTag("Player"), 0u);
}

TEST_F(ControllerTest, DisablingStopsListening) {
  build();
  gpc->setEnabled(false);
  EXPECT_EQ(playerBIKEControl::gameEnded.count(), 1u);  // only the race controls
  playerBIKEControl::gameEnded.raise();
  // Longer than the 2 s wait for the resume page, so a call that was still scheduled would have
  // opened it.
  run(3.0);
  EXPECT_FALSE(resume->activeSelf());
}

TEST_F(ControllerTest, CounterAndMeterForms) {
  struct CoinCase {
    int coins;
    const char* text;
  };
  // The count is padded with zeros to three digits, and a longer number is shown whole.
  for (const CoinCase& c : {CoinCase{0, "000"}, {7, "007"}, {50, "050"}, {999, "999"}, {1250, "1250"}})
    EXPECT_EQ(GamePlayController::coinText(c.coins), c.text) << c.coins;

  struct MeterCase {
    float z;
    int metres;
  };
  // The meter is (z + 1104.015) / 10, rounded to the nearest whole number: z = -984.015 gives 120
  // / 10 = 12, and z = -1300 gives -195.985 / 10 = -19.5985, which becomes -20.
  const MeterCase meters[] = {
      {-1104.015f, 0},  // the start of the meter
      {-1099.0f, 1},    // 0.5015 goes to 1
      {-984.015f, 12},
      {0.0f, 110},      // 110.4015
      {-1300.0f, -20},  // behind the start: -19.5985
  };
  for (const MeterCase& m : meters) EXPECT_EQ(GamePlayController::distanceFor(m.z), m.metres) << m.z;
}

TEST_F(ControllerTest, TheMeterStartsFromTheNewBikeNotTheLastRace) {
  // Had this old position been used, the meter would have opened at (5000 + 1104.015) / 10, about
  // 610 m.
  playerBIKEControl::thisPosition = Vec3(0.0f, 3.05f, 5000.0f);  // where the last race ended
  build();
  frames(2);
  EXPECT_EQ(GamePlayController::distanceTravelled, 0);
  EXPECT_EQ(distance->text, "0 m");
}

TEST_F(ControllerTest, DisplayShowsTheStatisticsEachFrame) {
  build();
  frames(1);
  GamePlayController::collectedCoinsCounts = 7;
  playerBIKEControl::thisPosition = Vec3(0.0f, 3.05f, -984.015f);
  frames(1);
  // The coin text shows the count in the same frame, unlike the distance text, which is one frame
  // behind.
  EXPECT_EQ(coins->text, "007");
  EXPECT_EQ(GamePlayController::distanceTravelled, 12);
  frames(1);  // the meter shows the distance of the frame before
  EXPECT_EQ(distance->text, "12 m");
  EXPECT_EQ(gameOver->text, "");
}

TEST_F(ControllerTest, TheTextsFollowEveryChangeAndComeBackAfterAnEndedRide) {
  build();
  frames(1);
  struct Step {
    int coins;
    bool ended;
    const char* coinsShown;
    const char* distanceShown;  // the distance of the frame before
  };
  // z stays at 12 m from the second step on; coins go up, back down to a count shown before, and
  // the texts come back once a reset ride goes on with the same numbers.
  const Step steps[] = {
      {7, false, "007", "0 m"},  {8, false, "008", "12 m"}, {7, false, "007", "12 m"},
      {7, true, "", ""},         {7, false, "007", "12 m"}, {1000, false, "1000", "12 m"},
  };
  playerBIKEControl::thisPosition = Vec3(0.0f, 3.05f, -984.015f);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.coins);
    GamePlayController::collectedCoinsCounts = step.coins;
    GamePlayController::isGameEnded = step.ended;
    // One frame per step, so a text that is rewritten late is noticed. The first step still reads
    // 0 m with the bike already at 12 m, because the text takes the distance found in the frame
    // before.
    frames(1);
    EXPECT_EQ(coins->text, step.coinsShown);
    EXPECT_EQ(distance->text, step.distanceShown);
  }
}

TEST_F(ControllerTest, AnEndedRideClearsTheCountersAndFreezesTheMeter) {
  build();
  frames(1);
  GamePlayController::collectedCoinsCounts = 300;
  playerBIKEControl::thisPosition = Vec3(0.0f, 3.05f, -984.015f);
  // Two frames are needed: the first works out 12 m, the second writes it to the text.
  frames(2);
  GamePlayController::isGameEnded = true;
  // A meter still running would go to 620 / 10 = 62; the check below wants the 12 from before the
  // end.
  playerBIKEControl::thisPosition.z += 500.0f;
  frames(3);
  EXPECT_EQ(coins->text, "");
  EXPECT_EQ(distance->text, "");
  EXPECT_EQ(gameOver->text, "GAME OVER :(");
  EXPECT_EQ(GamePlayController::distanceTravelled, 12);
}

TEST_F(ControllerTest, SpawningFollowsItsSchedule) {
  build();
  frames(1);
  gpc->OnGameStart();
  EXPECT_TRUE(gpc->isInvoking<&GamePlayController::generateTrafficCars>());
  run(2.9);  // coins at 0, 1, 2
  EXPECT_EQ(world.countWithTag("coinSet"), 3u);
  EXPECT_EQ(world.countWithTag("trafficCar"), 0u);
  EXPECT_EQ(world.countWithTag("EnemyBiker"), 0u);
  // The fourth coin set comes at 3 s, together with the first traffic tick.
  run(0.2);  // 3.1 s: the first traffic car (lastRandomPoint 0 is outside 1..10, so no skip)
  EXPECT_EQ(world.countWithTag("coinSet"), 4u);
  EXPECT_EQ(world.countWithTag("trafficCar"), 1u);
  // Coin sets at each whole second from 0 to 14 make 15, and the first power-up, due at 15 s, is
  // still 0.1 s away.
  run(11.8);  // 14.9 s
  EXPECT_EQ(world.countWithTag("coinSet"), 15u);
  EXPECT_EQ(world.countWithTag("powerUp"), 0u);
  EXPECT_LE(world.countWithTag("EnemyBiker"), 2u);  // never a third while two are on the road
  run(0.2);  // 15.1 s
  EXPECT_EQ(world.countWithTag("powerUp"), 1u);
  // Ticks at 3, 7, 11 and 15 s; a tick whose draws both repeat the last index spawns nothing.
  EXPECT_GE(world.countWithTag("trafficCar"), 1u);
  EXPECT_LE(world.countWithTag("trafficCar"), 4u);
}

TEST_F(ControllerTest, RepeatedGameEndedOpensTheResumePageOnce2sAfterTheLast) {
  build();
  frames(1);
  gpc->OnGameStart();
  run(1.0);
  // Taken before the first raise. That raise cancels the spawning at once, so the number must be
  // the same at the end of the test.
  const size_t coinSets = world.countWithTag("coinSet");
  // The bike raises gameEnded every frame for a second until the rider is down.
  for (int i = 0; i < 60; ++i) {
    playerBIKEControl::gameEnded.raise();
    frames(1);
  }
  EXPECT_FALSE(gpc->isInvoking<&GamePlayController::generateCoins>());
  EXPECT_FALSE(gpc->isInvoking<&GamePlayController::generateTrafficCars>());
  EXPECT_FALSE(resume->activeSelf());
  // Each raise puts the opening off again, so the 2 s run from the last of the 60: the page is
  // shut at 1.95 s and open at 2.05 s.
  run(1.95);
  EXPECT_FALSE(resume->activeSelf()) << "not before 2 s after the last raise";
  run(0.1);
  EXPECT_TRUE(resume->activeSelf());
  run(5.0);
  // The 60 raises must lead to one opening. A call left scheduled for each raise would show up
  // here, or as a page opened too early.
  EXPECT_EQ(resumeOpened->enables, 1);
  EXPECT_EQ(world.countWithTag("coinSet"), coinSets) << "spawning stopped at the ride's end";
}

TEST_F(ControllerTest, ResetPlayerResumesTheBike) {
  BIKESelection::BIKEIndex = 0;
  build();
  // The plain bodies from build() carry no playerBIKEControl, and this test needs a bike that has
  // one for the reset to act on.
  gpc->playerBIKEs[0] = [](Object& bike) {
    bike.name = "Bike";
    bike.add<playerBIKEControl>();
  };
  frames(1);
  ASSERT_TRUE(gpc->playerObj);
  GamePlayController::isGameEnded = true;
  playerBIKEControl::IsBikerDead = true;
  // Both end flags are cleared within the call itself, with no frame in between.
  gpc->ResetPlayer();
  EXPECT_FALSE(playerBIKEControl::IsBikerDead);
  EXPECT_FALSE(GamePlayController::isGameEnded);
}

}  // namespace
}  // namespace nb
