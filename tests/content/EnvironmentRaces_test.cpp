// The four environment race scenes: each its own look of the road loop, the race timer's finish
// after 120 s plus 10 s per "SelectLevel" step, enemy health by stage, and the game-over panel's
// way back to the 3D main menu.
#include <string>

#include "content/CityGameplay.h"
#include "missions/GamePlayController.h"
#include "missions/TimerForMissionComplete.h"
#include "opponents/EnemyHealth.h"
#include "platform/ui/ui.h"
#include "race/LoopManager.h"
#include "race/PrefKeys.h"
#include "race_scene_fixture.h"
#include "riding/PlayerHealth.h"

namespace nb::content {
namespace {

struct EnvironmentRacesTest : test::RaceSceneTest {
  void load(const char* scene) {
    ASSERT_TRUE(world.loadScene(scene));
    frames(1);
  }
  bool shown(const char* name) {
    const Object* o = world.find(name, true);
    return o && o->activeInHierarchy();
  }
};

TEST_F(EnvironmentRacesTest, EachSceneRidesItsOwnLook) {
  const std::pair<const char*, const char*> cases[] = {{"HighSnowWayGameplay", "SnowTheme"},
                                                       {"CityGameplay", "CityTheme"},
                                                       {"HighMaidowWayGameplay", "MeadowTheme"},
                                                       {"DesertGameplay", "DesertTheme"}};
  for (int index : {0, 2}) {  // whatever theme index a level race left behind
    for (auto [scene, theme] : cases) {
      SCOPED_TRACE(std::string(scene) + " after theme index " + std::to_string(index));
      LoopManager::ThemeIndex = index;
      load(scene);
      const LoopManager* loop = LoopManager::instance.get();
      ASSERT_NE(loop, nullptr);
      ASSERT_EQ(loop->GameThemes.size(), 3u);
      const Object* active = loop->GameThemes[static_cast<size_t>(index)].get();
      ASSERT_NE(active, nullptr);
      EXPECT_EQ(active->name, theme);
      EXPECT_TRUE(active->activeInHierarchy());
      EXPECT_NE(GamePlayController::instance.get(), nullptr);
    }
  }
}

TEST_F(EnvironmentRacesTest, TheFinishShowsAfterTheStagesRaceTime) {
  struct Case {
    const char* scene;
    int selectLevel;
    double seconds;
  };
  const Case cases[] = {{"HighMaidowWayGameplay", 2, 140.0}, {"DesertGameplay", 0, 120.0}, {"HighSnowWayGameplay", 7, 190.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    PrefKeys::set(PrefKeys::SelectLevel, c.selectLevel);
    load(c.scene);
    const TimerForMissionComplete* timer = world.findComponent<TimerForMissionComplete>();
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(timer->objMissionComplete.get(), nullptr);
    EXPECT_FLOAT_EQ(timer->timeRemaining, static_cast<float>(c.seconds));
    // Loading took a frame: run to just short of the time, then past it.
    run(c.seconds - 0.2);
    EXPECT_FALSE(shown(TimerForMissionComplete::kFinishName));
    run(0.3);
    EXPECT_TRUE(shown(TimerForMissionComplete::kFinishName));
  }
}

TEST_F(EnvironmentRacesTest, EnemiesStartWithTheStagesHealth) {
  const std::pair<int, float> cases[] = {{0, 100.0f}, {2, 300.0f}, {7, 800.0f}};
  for (auto [selectLevel, health] : cases) {
    SCOPED_TRACE(selectLevel);
    PrefKeys::set(PrefKeys::SelectLevel, selectLevel);
    load(kHighMaidowWayGameplayScene);
    GamePlayController* gpc = GamePlayController::instance.get();
    ASSERT_NE(gpc, nullptr);
    ASSERT_GE(gpc->trafficBikerEnemy.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      Object& enemy = world.instantiate(gpc->trafficBikerEnemy[i], Vec3(3.0f, 3.05f, 0.0f));
      const EnemyHealth* h = enemy.getInChildren<EnemyHealth>(true);
      ASSERT_NE(h, nullptr);
      EXPECT_FLOAT_EQ(h->health, health) << "template " << i;
    }
  }
}

TEST_F(EnvironmentRacesTest, AfterTheRunThePanelLeadsBackToTheMainMenu) {
  load(kDesertGameplayScene);
  frames(1);
  PlayerHealth* health = world.findComponent<PlayerHealth>();
  ASSERT_NE(health, nullptr);
  health->health = 0.0f;
  run(4.0);  // the rider falls, and 2 s after the last ride-end raise the panel shows
  ASSERT_TRUE(shown("ResumePage"));
  Object* home = world.find("ShowMainMenu");
  ASSERT_NE(home, nullptr);
  home->get<Button>()->click();
  frames(1);
  EXPECT_EQ(world.sceneName(), "MainMenu");
}

}  // namespace
}  // namespace nb::content
