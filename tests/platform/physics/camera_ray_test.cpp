// Taps on the 3D menu: a ray from a camera through a screen point, and the way back from a named
// collider to the pixel the script driver taps.
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace nb::test {
namespace {

struct CameraRayTest : PhysicsTest {
  CameraRayTest() {
    Object& o = world.create("uiCamera");
    o.tag = "MainCamera";
    camera = &o.add<Camera>();
    box("Play", Vec3(0, 0, 10), Vec3(2, 1, 0.2f), true);
    box("Store", Vec3(3, -1.5f, 10), Vec3(2, 1, 0.2f), true);
  }
  Camera* camera;
};

TEST_F(CameraRayTest, TapAtAButtonsScreenPointHitsThatButton) {
  const Vec2 middle(Screen::width() / 2.0f, Screen::height() / 2.0f);
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast(*camera, middle, hit, 500.0f));
  EXPECT_EQ(hit.name(), "Play");
  EXPECT_FALSE(physics.raycast(*camera, middle, hit, 5.0f));  // the limit counts from the camera

  for (const char* name : {"Play", "Store"}) {
    Vec2 pixel;
    ASSERT_TRUE(Physics::tapTarget(world, name, pixel)) << name;
    ASSERT_TRUE(physics.raycast(*camera, pixel, hit, 500.0f)) << name;
    EXPECT_EQ(hit.name(), name);
  }
  Vec2 store;
  Physics::tapTarget(world, "Store", store);
  EXPECT_GT(store.x, middle.x);  // to the right
  EXPECT_GT(store.y, middle.y);  // and lower down: pixels count from the top
}

TEST_F(CameraRayTest, TapTargetNeedsAColliderInView) {
  Vec2 pixel(-1, -1);
  box("behind", Vec3(0, 0, -10), Vec3(1), true);
  box("aside", Vec3(100, 0, 10), Vec3(1), true);
  box("hidden", Vec3(0, 2, 10), Vec3(1), true).object->setActive(false);
  for (const char* name : {"behind", "aside", "hidden", "nothing"}) {
    EXPECT_FALSE(Physics::tapTarget(world, name, pixel)) << name;
    EXPECT_EQ(pixel, Vec2(-1, -1)) << name;
  }
  camera->object().setActive(false);  // no camera at all
  EXPECT_FALSE(Physics::tapTarget(world, "Play", pixel));
}

// A screen whose rays come from its own UI camera, not the main one: the tap goes where that
// camera's ray meets the button, so the screen finds it under the pointer. A button covered
// through every camera is pressed where the main camera shows it, and the cover takes the ray.
TEST_F(CameraRayTest, TapTargetGoesThroughTheCameraWhoseRayMeetsTheButton) {
  Object& ui = world.create("garageCamera");
  ui.setPosition(Vec3(100.0f, 0.0f, 0.0f));
  Camera& garageCamera = ui.add<Camera>();
  garageCamera.drawsWorld = false;
  box("far", Vec3(103.0f, 1.0f, 10.0f), Vec3(2, 1, 0.2f), true);
  // "Play" seen from the side camera too, but the main camera sees it first.
  box("cover", Vec3(-3.0f, 0.0f, 5.0f), Vec3(1.0f), true);
  box("underCover", Vec3(-6.0f, 0.0f, 10.0f), Vec3(1.0f), true);
  struct Case {
    const char* name;
    const Camera* through;  // the camera whose ray at the tap point is checked
    const char* hits;       // what that ray meets first
  };
  const Case cases[] = {
      {"Play", camera, "Play"},
      {"far", &garageCamera, "far"},
      {"underCover", camera, "cover"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Vec2 pixel;
    ASSERT_TRUE(Physics::tapTarget(world, c.name, pixel));
    RaycastHit hit;
    ASSERT_TRUE(physics.raycast(*c.through, pixel, hit, 500.0f));
    EXPECT_EQ(hit.name(), c.hits);
  }
}

}  // namespace
}  // namespace nb::test
