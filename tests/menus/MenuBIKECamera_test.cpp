// The menu camera: following the look-at from each placement, the cycle of placements, what its
// start resets, the drift when the ride has ended or there is nothing to follow, and the chosen
// bike model.
#include "menus/MenuBIKECamera.h"

#include <vector>

#include "menus/BIKESelection.h"
#include "race/RaceRecord.h"
#include "support/test_world.h"

namespace nb::test {
namespace {

struct MenuBikeCameraTest : WorldTest {
  Object* lookAt = nullptr;
  Object* camObj = nullptr;
  MenuBIKECamera* cam = nullptr;

  // A camera with `placements` placements following a look-at at z = 100.
  void make(int placements) {
    lookAt = &world.create("camLookAt");
    lookAt->setPosition(Vec3(-1.8f, 3.05f, 100.0f));
    camObj = &world.create("Main Camera");
    cam = &camObj->add<MenuBIKECamera>();
    for (int i = 0; i < placements; ++i) {
      const float f = static_cast<float>(i);
      cam->OffectTypes.push_back(Vec3(2.0f * f - 3.0f, 5.0f + f, -10.0f + 8.0f * f));
      cam->camRotations.push_back(Vec3(10.0f, 90.0f * f, 0.0f));
    }
    cam->camLookAt = lookAt;
  }
};

TEST_F(MenuBikeCameraTest, FollowsTheLookAtAlongTheRoadFromEachPlacement) {
  make(3);
  for (int index : {0, 1, 2}) {
    SCOPED_TRACE(index);
    cam->camIndex = index;
    lookAt->setPosition(Vec3(4.0f, 9.0f, 100.0f + 30.0f * static_cast<float>(index)));
    frames(1);
    const Vec3 off = cam->OffectTypes[static_cast<size_t>(index)];
    EXPECT_EQ(cam->offset, off);
    // x and height are the placement's own; only z comes from the look-at.
    const Vec3 p = camObj->position();
    EXPECT_FLOAT_EQ(p.x, off.x);
    EXPECT_FLOAT_EQ(p.y, off.y);
    EXPECT_FLOAT_EQ(p.z, lookAt->position().z + off.z);
    const Quat r = euler(cam->camRotations[static_cast<size_t>(index)]);
    EXPECT_NEAR(std::abs(glm::dot(camObj->rotation(), r)), 1.0f, 1e-6f);
  }
}

TEST_F(MenuBikeCameraTest, ChangeCameraNeverReachesTheLastPlacement) {
  struct Case {
    int placements;
    std::vector<int> cycle;  // camIndex after each ChangeCamera
  } const cases[] = {
      {3, {1, 0, 1, 0}},
      {4, {1, 2, 0, 1}},
      {2, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.placements);
    MenuBIKECamera& m = world.create("Camera").add<MenuBIKECamera>();
    m.OffectTypes.assign(static_cast<size_t>(c.placements), Vec3(0.0f));
    std::vector<int> seen;
    for (size_t i = 0; i < c.cycle.size(); ++i) {
      m.ChangeCamera();
      seen.push_back(m.camIndex);
    }
    EXPECT_EQ(seen, c.cycle);
  }
}

TEST_F(MenuBikeCameraTest, StartingClearsTheRideEndAndTheStoppedDrift) {
  RaceRecord::isGameEnded = true;  // left so by the race before the menu
  MenuBIKECamera::speed = 0.0f;            // a drift that stopped
  make(3);
  EXPECT_FALSE(MenuBIKECamera::Static);
  frames(1);
  EXPECT_FALSE(RaceRecord::isGameEnded);
  EXPECT_FLOAT_EQ(MenuBIKECamera::speed, MenuBIKECamera::kDriftSpeed);
  EXPECT_EQ(MenuBIKECamera::Static.get(), cam);
  EXPECT_FLOAT_EQ(camObj->position().z, 100.0f + cam->OffectTypes[0].z) << "it follows, it does not drift";
}

TEST_F(MenuBikeCameraTest, DriftsForwardForPointFourSecondsOnceTheRideEndedOrNothingIsFollowed) {
  for (bool ended : {true, false}) {
    SCOPED_TRACE(ended ? "ride ended" : "no look-at");
    world.clear();
    StateRegistry::resetAll();
    make(3);
    frames(1);  // started
    if (ended)
      RaceRecord::isGameEnded = true;
    else
      world.destroy(*lookAt);
    world.flushEndOfFrame();
    std::vector<float> moved;
    Vec3 last = camObj->position();
    for (int i = 0; i < 40; ++i) {
      frames(1);
      moved.push_back(glm::length(camObj->position() - last));
      // Along its own view (placement 0: 10 degrees down, straight ahead).
      if (moved.back() > 0.0f) {
        const Vec3 dir = glm::normalize(camObj->position() - last);
        EXPECT_NEAR(glm::dot(dir, camObj->forward()), 1.0f, 1e-4f);
      }
      last = camObj->position();
    }
    EXPECT_TRUE(cam->justOnce);
    // 0.2 a frame until the stop 0.4 s after the drift began (24 frames at 1/60 s), then still.
    int driftFrames = 0;
    for (float m : moved)
      if (m > 0.0f) {
        EXPECT_NEAR(m, MenuBIKECamera::kDriftSpeed, 1e-4f);
        ++driftFrames;
      }
    EXPECT_GE(driftFrames, 23);
    EXPECT_LE(driftFrames, 25);
    EXPECT_EQ(moved.back(), 0.0f);
    EXPECT_EQ(MenuBIKECamera::speed, 0.0f) << "class-wide: stopped until a menu camera starts again";
  }
}

TEST_F(MenuBikeCameraTest, SwitchesOnTheChosenBikeModel) {
  struct Case {
    int models;
    int chosen;
    int switchedOn;  // -1: none
  } const cases[] = {
      {6, 0, 0},
      {6, 4, 4},
      {3, 5, -1},  // no model at that index: skipped
      {0, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.models << " models, bike " << c.chosen);
    world.clear();
    StateRegistry::resetAll();
    make(3);
    std::vector<Object*> models;
    for (int i = 0; i < c.models; ++i) {
      Object& m = world.create("Bike" + std::to_string(i));
      m.setActive(false);
      models.push_back(&m);
      cam->BIKEMeshObjs.push_back(m);
    }
    BIKESelection::BIKEIndex = c.chosen;
    frames(1);
    for (int i = 0; i < c.models; ++i) EXPECT_EQ(models[static_cast<size_t>(i)]->activeSelf(), i == c.switchedOn) << i;
  }
}

}  // namespace
}  // namespace nb::test
