// The autopilot in a small race world built from the game's own templates (the player's bike, a
// traffic car, an enemy biker, the race canvas): it acts only through the input model, so each
// test compares a run with it against the same run without it.
#include "app/Autopilot.h"

#include <gtest/gtest.h>

#include "content/HudTemplates.h"
#include "content/PlayerBikeTemplates.h"
#include "content/RaceTemplates.h"
#include "platform/loop/systems.h"
#include "platform/physics/collider.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "missions/GamePlayController.h"
#include "race/PrefKeys.h"
#include "riding/NitrousIndicator.h"
#include "riding/PlayerHealth.h"
#include "riding/UIControl.h"
#include "riding/playerBIKEControl.h"
#include "support/test_world.h"

namespace nb {
namespace {

constexpr Vec3 kStart{0.0f, content::kRoadSurfaceY, 0.0f};

struct AutopilotTest : test::WorldTest {
  EngineSystems systems{world};
  Autopilot autopilot;
  Object* camera = nullptr;
  content::RaceHud hud;

  AutopilotTest() {
    Prefs::deleteAll();
    Input::reset();
    world.addSystem(&autopilot);
  }
  ~AutopilotTest() override {
    world.clear();
    world.removeSystem(&autopilot);
    Input::reset();
    Prefs::deleteAll();
  }

  // The race canvas and the chase camera, with the blow buttons doing what the in-race manager's
  // handlers do.
  void buildRace() {
    camera = &content::buildChaseCamera(world, kStart);
    hud = content::buildRaceHud(world, camera, nullptr);
    hud.kickButton->onClick([] {
      UIControl::isKickActive = true;
      UIControl::isPunchActive = false;
    });
    hud.punchButton->onClick([] {
      UIControl::isPunchActive = true;
      UIControl::isKickActive = false;
    });
  }
  Object& bike() { return world.instantiate(content::playerBikeTemplate(), kStart); }
  PlayerHealth& health(Object& b) { return *b.get<PlayerHealth>(); }
};

TEST_F(AutopilotTest, ClosesTheTargetPageOnceItShowsAndOnlyWhileOn) {
  Object& canvas = world.create("Canvas");
  canvas.add<Canvas>();
  Object& page = canvas.addChild("TargetPage");
  page.add<RectTransform>().stretch();
  Object& close = page.addChild("CloseTargetpage");
  close.add<RectTransform>().place({0.5f, 0.5f}, {0.0f, -100.0f}, {300.0f, 90.0f});
  close.add<Image>().setRaycastTarget(true);
  int clicks = 0;
  close.add<Button>().onClick([&] {
    ++clicks;
    page.setActive(false);
  });
  page.setActive(false);

  Autopilot::enabled = true;
  frames(10);
  EXPECT_EQ(clicks, 0) << "a hidden page is not tapped";
  page.setActive(true);
  Autopilot::enabled = false;
  frames(10);
  EXPECT_EQ(clicks, 0) << "switched off, it taps nothing";
  Autopilot::enabled = true;
  // It looks every tenth of a second; the tap's press and release take two frames more.
  frames(Autopilot::kPageLookFrames + 3);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Autopilot::pageTaps, 1);
  frames(10);
  EXPECT_EQ(clicks, 1) << "the page went with the first tap";
}

TEST_F(AutopilotTest, RidesAroundACarAheadThatAStraightRideHits) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "with the autopilot" : "without");
    world.clear();
    StateRegistry::resetAll();
    Input::reset();
    buildRace();
    Object& b = bike();
    // A sedan at 22 in the bike's path, 60 ahead: met in about two seconds.
    world.instantiate(content::trafficTemplates()[1], Vec3(0.0f, 4.2f, 60.0f));
    Autopilot::enabled = on;
    run(4.0);
    EXPECT_EQ(health(b).health > 0.0f, on);
    EXPECT_EQ(GamePlayController::isGameEnded, !on);
    if (on) {
      EXPECT_GT(b.position().z, 150.0f) << "it rode on at full speed";
    }
  }
}

TEST_F(AutopilotTest, EachVehicleIsReadWithItsOwnPartsAfterOthersHaveGone) {
  buildRace();
  bike();
  Autopilot::enabled = true;
  // One vehicle after another where the one before was, each of another type: the parts looked up
  // for a gone vehicle (its box, its speed) must never be read for the next one. (Cars only: a
  // heavy vehicle made while another heavy one was on the road is removed at once.)
  const auto traffic = content::trafficTemplates();
  for (int type : {1, 10, 5, 2, 1}) {
    SCOPED_TRACE(type);
    Object& car = world.instantiate(traffic[static_cast<size_t>(type)], Vec3(2.0f, 4.2f, 80.0f));
    frames(1);
    ASSERT_EQ(autopilot.boxCount(), 1u);
    const autopilot::Box box = autopilot.boxes()[0];
    const ColliderBounds bounds = car.get<BoxCollider>()->bounds();
    EXPECT_FLOAT_EQ(box.speed, content::kTrafficSpecs[type].speed);
    EXPECT_FLOAT_EQ(box.halfWidth, bounds.extents.x);
    EXPECT_FLOAT_EQ(box.z, bounds.center.z);
    world.destroy(car);
    frames(1);
    EXPECT_EQ(autopilot.boxCount(), 0u) << "a gone vehicle is not read";
  }
}

TEST_F(AutopilotTest, TakesDownAnEnemyRidingAlongside) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "with the autopilot" : "without");
    world.clear();
    StateRegistry::resetAll();
    Input::reset();
    buildRace();
    bike();
    world.instantiate(content::enemyBikerTemplates()[0], Vec3(3.0f, 0.0f, 2.0f));
    Autopilot::enabled = on;
    run(6.0);
    EXPECT_EQ(GamePlayController::EnemyKilled, on ? 1 : 0);
    if (on) {
      EXPECT_GE(Autopilot::strikes, 2) << "two blows of 50 take 100 health";
    }
  }
}

TEST_F(AutopilotTest, HoldsNitrousOnAClearRoadOnlyWithStockAndLetsGoWhenSwitchedOff) {
  for (float stock : {0.0f, 3.0f}) {
    SCOPED_TRACE(stock);
    world.clear();
    StateRegistry::resetAll();
    Input::reset();
    PrefKeys::set(PrefKeys::NitrousGift, stock);  // the indicator reads it when enabled
    buildRace();
    bike();
    Autopilot::enabled = true;
    run(1.0);
    EXPECT_EQ(Input::keyHeld(Key::Up), stock > 0.0f);
    EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, stock > 0.0f ? playerBIKEControl::kNitrousFactor : 1.0f);
    Autopilot::enabled = false;
    frames(3);
    EXPECT_FALSE(Input::keyHeld(Key::Up));
    EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.0f) << "the key's release ends the burn";
  }
}

}  // namespace
}  // namespace nb
