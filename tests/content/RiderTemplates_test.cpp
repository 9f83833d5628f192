// The riders as the race builds them (the player's bike template and the enemy templates): an
// enemy alongside punches the player, two player kicks take a 100-health enemy down with the slow
// motion and the removal after the fall, a traffic hit marks the rider dead 1 s after the health is
// gone; and every clip moves parts the models really have.
#include "content/RiderTemplates.h"

#include <string>
#include <vector>

#include "content/PlayerBikeTemplates.h"
#include "content/RaceTemplates.h"
#include "opponents/BIKE_AI.h"
#include "opponents/BikeAnimations.h"
#include "opponents/EnemyHealth.h"
#include "opponents/EnemyHitToPlayer.h"
#include "opponents/MotorAnimation.h"
#include "opponents/MotorAnimation_AI.h"
#include "platform/anim/animation_system.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "missions/GamePlayController.h"
#include "riding/BIKECamera.h"
#include "riding/NitrousIndicator.h"
#include "riding/PlayerHealth.h"
#include "riding/UIControl.h"
#include "riding/playerBIKEControl.h"
#include "support/test_world.h"

namespace nb::content {
namespace {

struct RiderTemplatesTest : test::WorldTest {
  static constexpr float kDt = 1.0f / 60.0f;
  Physics physics{world};
  TweenSystem tweens{world};
  AnimationSystem animation{world};

  RiderTemplatesTest() {
    Prefs::deleteAll();
    Object& cam = world.create("Main Camera");
    cam.tag = "MainCamera";
    cam.add<Camera>();
    cam.add<BIKECamera>();
    NitrousIndicator::Static = &world.create("NitrousIndicator").add<NitrousIndicator>();
  }
  ~RiderTemplatesTest() override {
    world.clear();
    Prefs::deleteAll();
  }

  Object& player() { return world.instantiate(playerBikeTemplate(), Vec3(0.0f, kRoadSurfaceY, 0.0f)); }
  // An enemy of the first template `dx` to the side of the player, riding at the player's speed.
  Object& enemyBeside(const Object& bike, float dx) {
    Object& e = world.instantiate(enemyBikerTemplates()[0], bike.position() + Vec3(dx, 0.0f, 0.0f));
    auto* ai = e.get<BIKE_AI>();
    ai->carSpeed = ai->originalSpeed = bike.get<playerBIKEControl>()->carSpeed;
    return e;
  }
  static ClipPlayer& riderModel(Object& enemy) {
    return *enemy.findChild(EnemyHitToPlayer::kRiderModelName)->get<ClipPlayer>();
  }
  static size_t logCount(std::string_view text) {
    size_t n = 0;
    for (const LogEntry& e : Log::entries()) n += e.text == text ? 1 : 0;
    return n;
  }
};

TEST_F(RiderTemplatesTest, AnEnemyAlongsideOnTheRightPunchesTheRiderTwoAtATime) {
  Object& bike = player();
  Object& enemy = enemyBeside(bike, 4.5f);  // the player is on the enemy's left: punches
  world.frame(kDt);
  EXPECT_TRUE(enemy.get<BIKE_AI>()->isPunchActive);
  EXPECT_FALSE(enemy.get<BIKE_AI>()->isKickActive);
  const auto* anim = enemy.get<MotorAnimation_AI>();
  int punches = 0;
  bool held = false;
  bool punchPlayed = false;
  for (int i = 0; i < 5 * 60; ++i) {
    world.frame(kDt);
    if (anim->punchEnable && !held) ++punches;
    held = anim->punchEnable;
    punchPlayed = punchPlayed || riderModel(enemy).isPlaying(kPunchState);
  }
  EXPECT_TRUE(punchPlayed);
  const size_t blows = logCount("Player Under Attacked :2");
  EXPECT_GE(punches, 4);
  EXPECT_EQ(blows, static_cast<size_t>(punches)) << "every punch lands once";
  EXPECT_FLOAT_EQ(bike.get<PlayerHealth>()->health, 100.0f - 2.0f * static_cast<float>(blows));
  EXPECT_NEAR(enemy.position().z, bike.position().z, 1.0f) << "still alongside";
}

TEST_F(RiderTemplatesTest, TwoKicksTakeDownAHundredHealthEnemy) {
  Object& bike = player();
  Object& enemy = enemyBeside(bike, 4.5f);
  Handle<Object> enemyHandle(enemy);
  auto* health = enemy.get<EnemyHealth>();
  ASSERT_FLOAT_EQ(health->health, 100.0f);
  world.frame(kDt);

  UIControl::isKickActive = true;
  for (int i = 0; i < 66; ++i) world.frame(kDt);  // the kick, held 1 s
  EXPECT_FLOAT_EQ(health->health, 50.0f);
  EXPECT_EQ(GamePlayController::EnemyKilled, 0);
  ASSERT_FALSE(UIControl::isKickActive);

  UIControl::isKickActive = true;
  int frames = 0;
  while (GamePlayController::EnemyKilled == 0 && frames++ < 120) world.frame(kDt);
  ASSERT_EQ(GamePlayController::EnemyKilled, 1);
  EXPECT_FLOAT_EQ(world.clock.timeScale(), EnemyHealth::kSlowMotion);

  // The slow motion lasts 0.8 s of real time; the fall starts and the enemy goes 1.6 s (game) later.
  const double blowReal = world.clock.realTime();
  double slowFor = -1.0, fallStart = -1.0, goneAt = -1.0;
  float lastFall = 0.0f;
  bool fallRestarted = false;
  for (int i = 0; i < 4 * 60 && goneAt < 0.0; ++i) {
    world.frame(kDt);
    if (slowFor < 0.0 && world.clock.timeScale() == 1.0f) slowFor = world.clock.realTime() - blowReal;
    if (!enemyHandle) {
      goneAt = world.clock.time();
      break;
    }
    if (fallStart < 0.0 && !enemy.get<BIKE_AI>()->enabled()) fallStart = world.clock.time();
    const float f = riderModel(enemy).normalizedTime("Fall");
    fallRestarted = fallRestarted || f < lastFall;
    lastFall = f;
  }
  EXPECT_NEAR(slowFor, 0.8, 1.5 / 60.0);
  ASSERT_GE(fallStart, 0.0);
  ASSERT_GE(goneAt, 0.0);
  EXPECT_NEAR(goneAt - fallStart, MotorAnimation_AI::kRemoveAfter, 2.0 / 60.0);
  EXPECT_FALSE(fallRestarted);
  EXPECT_EQ(GamePlayController::EnemyKilled, 1);
}

TEST_F(RiderTemplatesTest, TrafficHitMarksTheRiderDeadOneSecondLaterAndEndsTheRepeats) {
  Object& bike = player();
  Object& car = world.instantiate(trafficTemplates()[1], bike.position() + Vec3(0.0f, 0.0f, 30.0f));
  car.setPosition(Vec3(0.0f, 4.2f, 30.0f));  // placed as the spawning places traffic
  std::vector<double> raises;
  const auto id = playerBIKEControl::gameEnded.add([&](Object*, const NoArgs&) { raises.push_back(world.clock.time()); });
  double downAt = -1.0, deadAt = -1.0;
  for (int i = 0; i < 4 * 60; ++i) {
    world.frame(kDt);
    if (downAt < 0.0 && bike.get<PlayerHealth>()->health <= 0.0f) downAt = world.clock.time();
    if (deadAt < 0.0 && playerBIKEControl::IsBikerDead) deadAt = world.clock.time();
  }
  playerBIKEControl::gameEnded.remove(id);
  ASSERT_GE(downAt, 0.0);
  ASSERT_GE(deadAt, 0.0);
  EXPECT_NEAR(deadAt - downAt, MotorAnimation::kDeadAfter, 2.0 / 60.0);
  ASSERT_FALSE(raises.empty());
  EXPECT_LE(raises.back(), deadAt) << "no repeat after the frame that marks the rider dead";
  EXPECT_GT(raises.size(), 50u) << "repeated every frame until then";
  EXPECT_TRUE(bike.get<MotorAnimation>()->isPlayerDie);
}

TEST_F(RiderTemplatesTest, EveryClipMovesPartsTheModelHas) {
  Object& bike = player();
  Object& enemy = world.instantiate(enemyBikerTemplates()[1], Vec3(30.0f, 0.0f, 0.0f));
  Object& display = world.instantiate(displayRiderTemplate(), Vec3(-30.0f, 0.0f, 0.0f));
  ClipPlayer* models[] = {bike.get<MotorAnimation>()->PlayerAnimations()->get<ClipPlayer>(), &riderModel(enemy),
                          display.get<ClipPlayer>()};
  const size_t expected[] = {9, 4, 3};
  Log::clearMemory();
  for (size_t m = 0; m < 3; ++m) {
    ClipPlayer* model = models[m];
    ASSERT_NE(model, nullptr) << m;
    EXPECT_EQ(model->stateCount(), expected[m]) << m;
    // Each state in turn, long enough to bind and pose.
    for (const char* name : {clip::kRide, clip::kKick, clip::kPunch, clip::kRightPunch, clip::kLeanRight,
                             clip::kLeanLeft, clip::kFall, clip::kNos, clip::kAction})
      if (model->play(name)) world.frame(kDt);
  }
  for (const LogEntry& e : Log::entries()) EXPECT_EQ(e.text.find("has no part named"), std::string::npos) << e.text;
  // Both attack states a blow lands in exist on the player's and the enemies' riders.
  for (ClipPlayer* model : {models[0], models[1]}) {
    EXPECT_NE(model->state(kKickState), nullptr);
    EXPECT_NE(model->state(kPunchState), nullptr);
  }
  // The display rider animates itself.
  EXPECT_TRUE(display.get<BikeAnimations>()->isInvoking<&BikeAnimations::generateAnimation>());
}

}  // namespace
}  // namespace nb::content
