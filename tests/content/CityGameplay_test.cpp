// The environment race scene "CityGameplay": what the race controller and the driver find in it,
// and the start button's click starting the race.
#include "content/CityGameplay.h"

#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "missions/GamePlayController.h"
#include "riding/playerBIKEControl.h"
#include "support/test_world.h"

namespace nb::content {
namespace {

// Builds the race scene in a new world for each test, with physics constructed first, and checks
// the references the race controller holds and what a click on the start button sets going. Both
// tests step one frame before reading GamePlayController::instance and then assert it, because a
// failed load in the constructor is reported without stopping the test body.
struct CityGameplayTest : test::WorldTest {
  Physics physics{world};
  CityGameplayTest() {
    world.registerScene(kCityGameplayScene, buildCityGameplay);
    EXPECT_TRUE(world.loadScene(kCityGameplayScene));
  }
};

TEST_F(CityGameplayTest, HoldsTheNamedObjectsTheRaceUses) {
  frames(1);
  GamePlayController* gpc = GamePlayController::instance.get();
  ASSERT_NE(gpc, nullptr);
  for (const char* name : {"PlayerPosi", "coinsText", "distanceText", "gameOverTxt", "OnGameStart"})
    EXPECT_NE(world.find(name), nullptr) << name;
  EXPECT_EQ(world.find("ResumePage"), nullptr) << "the resume page starts hidden";
  // The second argument makes find return hidden objects too; without it a hidden page and an
  // absent one look the same.
  ASSERT_NE(world.find("ResumePage", true), nullptr);
  EXPECT_EQ(gpc->ResumePage.get(), world.find("ResumePage", true));
  EXPECT_EQ(gpc->coinsText.get(), world.find("coinsText")->get<Text>());
  EXPECT_EQ(gpc->coinsText->text, "000");
  EXPECT_EQ(GamePlayController::distanceFor(world.find("PlayerPosi")->position().z), 0);
}

TEST_F(CityGameplayTest, TheStartButtonStartsTheSpawningOnce) {
  frames(1);
  GamePlayController* gpc = GamePlayController::instance.get();
  ASSERT_NE(gpc, nullptr);
  EXPECT_FALSE(gpc->isInvoking<&GamePlayController::generateTrafficCars>());
  Button* start = world.find("OnGameStart")->get<Button>();
  ASSERT_NE(start, nullptr);
  start->click();
  EXPECT_TRUE(gpc->isInvoking<&GamePlayController::generateTrafficCars>());
  EXPECT_EQ(world.find("OnGameStart"), nullptr) << "the button goes once clicked";
  // Within 3.1 s the first car has come and the second has not, while coins may already number
  // more than one, so only their minimum is fixed.
  run(3.1);
  EXPECT_EQ(world.countWithTag("trafficCar"), 1u);
  EXPECT_GE(world.countWithTag("coin"), 1u);
}

}  // namespace
}  // namespace nb::content
