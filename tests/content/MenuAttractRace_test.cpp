// The menu's backdrop race, through the headless loop: a minute of it leaves the store file byte
// for byte as it was and sets no key; it keeps riding, with what it spawns removed behind it, so a
// long stay costs no more than a short one; and it rides on after a race that ended with the rider
// down or the mission met.
#include "content/MenuAttractRace.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/RoadTemplates.h"
#include "content/scenes.h"
#include "menus/MenuBIKECamera.h"
#include "menus/MenuPlayController.h"
#include "platform/headless/headless.h"
#include "platform/prefs/prefs_fixture.h"
#include "platform/ui/text.h"
#include "missions/GamePlayController.h"
#include "race/LoopManager.h"
#include "race/PrefKeys.h"
#include "riding/playerBIKEControl.h"
#include "support/test_world.h"

namespace nb::content {
namespace {

constexpr int kFramesPerSecond = 60;

// Notes a store with unsaved changes at each frame's end, before the store's own end-of-frame
// write clears the mark (it is put into the world before the engine systems).
struct StoreWatch final : System {
  int changedFrames = 0;
  void endFrame(World&) override {
    if (Prefs::store().dirty()) ++changedFrames;
  }
};

struct MenuAttractTest : test::WorldTest {
  ~MenuAttractTest() override {
    world.clear();
    Prefs::close();
  }
  std::vector<Object*> enemies() const {
    std::vector<Object*> out;
    world.findAllWithTag("EnemyBiker", out);
    return out;
  }
};

TEST_F(MenuAttractTest, AMinuteBehindTheMenuLeavesTheStoreFileAsItWas) {
  test::TempDir dir;
  {
    // A player's store: coins, levels, a bike bought, the sound setting, the nitrous gift.
    PrefStore store;
    ASSERT_EQ(store.open(dir.path()), PrefsOpened::Fresh);
    store.setInt("STORECOINS", 5230);
    store.setInt("LEVELSUNLOCK", 4);
    store.setString("Bike1", "Unlock");
    store.setString("Bike2", "Unlock");
    store.setString("IsPlayingSound", "true");
    store.setFloat("NitrousGift", 10.0f);
    store.setFloat("GiveNitrousGift", 1.0f);
    store.setInt("TotalCoins", 120);
    ASSERT_TRUE(store.flush());
  }
  const std::string file = dir / "prefs.json";
  const std::string before = test::readBytes(file);
  ASSERT_FALSE(before.empty());
  struct stat statBefore {};
  ASSERT_EQ(stat(file.c_str(), &statBefore), 0);
  const std::vector<std::string> filesBefore = test::filesStartingWith(dir.path(), "");

  ASSERT_EQ(Prefs::open(dir.path()), PrefsOpened::Loaded);
  const std::vector<std::string> keys = Prefs::store().keys();
  StoreWatch watch;
  world.addSystem(&watch);
  registerScenes(world);
  {
    HeadlessLoop loop(world, 1.0f / kFramesPerSecond);
    ASSERT_TRUE(loop.buildStartScene(kMenuAttractScene));
    MenuPlayController* mpc = world.findComponent<MenuPlayController>();
    ASSERT_NE(mpc, nullptr);
    EXPECT_EQ(loop.run(60 * kFramesPerSecond), 60u * kFramesPerSecond);
    // It ran: the bike rode a minute down the road with enemies about it.
    ASSERT_TRUE(mpc->playerObj);
    EXPECT_GT(mpc->playerObj->position().z - kMenuBikeStart.z, 3500.0f);
    EXPECT_FALSE(enemies().empty());
    world.clear();
  }
  world.removeSystem(&watch);

  EXPECT_EQ(watch.changedFrames, 0) << "a key was set or deleted";
  EXPECT_EQ(Prefs::store().keys(), keys);
  Prefs::close();  // writes whatever is pending
  EXPECT_EQ(test::readBytes(file), before);
  struct stat statAfter {};
  ASSERT_EQ(stat(file.c_str(), &statAfter), 0);
  EXPECT_EQ(statAfter.st_ino, statBefore.st_ino) << "the store was written again (a new file renamed over it)";
  EXPECT_EQ(statAfter.st_mtim.tv_sec, statBefore.st_mtim.tv_sec);
  EXPECT_EQ(statAfter.st_mtim.tv_nsec, statBefore.st_mtim.tv_nsec);
  EXPECT_EQ(test::filesStartingWith(dir.path(), ""), filesBefore);
}

TEST_F(MenuAttractTest, ALongStayCostsNoMoreThanAShortOne) {
  registerScenes(world);
  HeadlessLoop loop(world, 1.0f / kFramesPerSecond);
  ASSERT_TRUE(loop.buildStartScene(kMenuAttractScene));
  MenuPlayController* mpc = world.findComponent<MenuPlayController>();
  ASSERT_NE(mpc, nullptr);
  // Sampled every 10 s from the first minute to the third: the objects in the world stay within
  // what a minute's spawning keeps alive.
  loop.run(60 * kFramesPerSecond);
  size_t most = 0, least = SIZE_MAX;
  for (int i = 0; i < 12; ++i) {
    loop.run(10 * kFramesPerSecond);
    most = std::max(most, world.objectCount());
    least = std::min(least, world.objectCount());
    const float bikeZ = mpc->playerObj->position().z;
    for (Object* e : enemies()) {
      SCOPED_TRACE(e->name);
      EXPECT_NEAR(e->position().y, 3.05f, 1e-3f) << "on the road";
      EXPECT_LT(std::abs(e->position().z - bikeZ), 600.0f) << "in the race";
    }
    EXPECT_LE(enemies().size(), 2u);
    EXPECT_EQ(MenuPlayController::collectedCoinsCounts, 0);
  }
  EXPECT_LT(most - least, 120u) << "objects pile up: " << least << " to " << most;
  // Three minutes at 60 units a second, and the road was laid on ahead all along: the piece
  // placed last ends ahead of the bike.
  const float bikeZ = mpc->playerObj->position().z;
  EXPECT_NEAR(bikeZ - kMenuBikeStart.z, 180.0f * kMenuBikeSpeed * kMenuBikeTurnSpeed, 60.0f);
  ASSERT_TRUE(LoopManager::instance);
  EXPECT_GT(kRoadLoopOrigin.z + LoopManager::instance->Trackpos.z + kRoadPieceLength, bikeZ);
  Object* text = world.find("coinsText");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->get<TextMesh>()->text, "000");
}

TEST_F(MenuAttractTest, TheEnemiesRideAfterARaceThatEndedDownOrWon) {
  struct Case {
    const char* what;
    bool riderDown, missionMet, rideEnded;
  } const cases[] = {
      {"a fresh start", false, false, false},
      {"after a lost ride", true, false, true},
      {"after a won level", false, true, true},
  };
  registerScenes(world);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StateRegistry::resetAll();
    playerBIKEControl::IsBikerDead = c.riderDown;
    GamePlayController::isMissionComplete = c.missionMet;
    GamePlayController::isGameEnded = c.rideEnded;
    HeadlessLoop loop(world, 1.0f / kFramesPerSecond);
    ASSERT_TRUE(loop.buildStartScene(kMenuAttractScene));
    loop.run(20 * kFramesPerSecond);
    const std::vector<Object*> riders = enemies();
    ASSERT_FALSE(riders.empty());
    for (Object* e : riders) EXPECT_NEAR(e->position().y, 3.05f, 1e-3f) << e->name;
    // The camera follows rather than drifting off.
    const MenuPlayController* mpc = world.findComponent<MenuPlayController>();
    const MenuBIKECamera* cam = MenuBIKECamera::Static.get();
    ASSERT_TRUE(mpc && mpc->playerObj && cam);
    EXPECT_FALSE(cam->justOnce);
    EXPECT_NEAR(cam->object().position().z - mpc->playerObj->position().z, cam->offset.z, 2.0f);
    world.clear();
  }
}

}  // namespace
}  // namespace nb::content
