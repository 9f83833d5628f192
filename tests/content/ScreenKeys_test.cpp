// The keys on the 3D menu's screens (menus/Screen3D.h, ScreenKeys) as the "MainMenu" scene builds
// them: on every screen each shown 3D button has a stand-in over the place where it shows, so the
// focus frame is drawn round the button a tap there presses and the arrows go where the eye
// expects; a hidden button's stand-in is hidden with it.
#include <string>

#include "content/LevelChooserScreens.h"
#include "content/MainMenuScene.h"
#include "menus/Screen3D.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/ui.h"
#include "race_scene_fixture.h"

namespace nb::content {
namespace {

struct ScreenKeysTest : test::RaceSceneTest {
  InputSystem input;
  UISystem ui;

  ScreenKeysTest() {
    Input::reset();
    world.addSystem(&input);
    world.addSystem(&ui);
  }
  ~ScreenKeysTest() override {
    world.clear();
    world.removeSystem(&ui);
    world.removeSystem(&input);
    Input::reset();
  }
};

TEST_F(ScreenKeysTest, EveryShownButtonOfEveryScreenHasAStandInOverIt) {
  ASSERT_TRUE(world.loadScene(kMainMenuScene));
  frames(2);
  const char* screens[] = {"MainMenu", kGarageRoot, "buyPopUP", "PurchaseItems", kLevelSelectionRoot,
                           kSubLevelSelectionRoot};
  for (const char* name : screens) {
    SCOPED_TRACE(name);
    Object* root = world.find(name, true);
    ASSERT_NE(root, nullptr);
    for (const char* other : screens)
      if (Object* o = world.find(other, true)) o->setActive(o == root);
    frames(2);
    const screen3d::ScreenKeys* keys = root->getInChildren<screen3d::ScreenKeys>();
    ASSERT_NE(keys, nullptr);
    int shown = 0;
    for (const screen3d::ScreenKeys::Target& t : keys->targets) {
      const Object* button = t.button.get();
      const Button* standIn = t.standIn.get();
      ASSERT_TRUE(button && standIn);
      SCOPED_TRACE(button->name);
      EXPECT_EQ(standIn->object().name, button->name);
      EXPECT_EQ(standIn->object().activeInHierarchy(), button->activeInHierarchy());
      if (!button->activeInHierarchy()) continue;
      ++shown;
      Vec2 tap;
      ASSERT_TRUE(Physics::tapTarget(world, button->name, tap));
      const PixelRect r = standIn->screenRect();
      EXPECT_TRUE(r.contains(tap)) << "tap at " << tap.x << "," << tap.y << ", rectangle " << r.x << "," << r.y
                                   << " " << r.w << "x" << r.h;
      // The rectangle is the button's own: its middle is where the button's middle shows.
      EXPECT_NEAR(r.center().x, tap.x, 0.1f * r.w);
      EXPECT_NEAR(r.center().y, tap.y, 0.1f * r.h);
      EXPECT_TRUE(ui.reachable(*standIn));
    }
    EXPECT_GE(shown, 2);
  }
}

TEST_F(ScreenKeysTest, NothingBehindTheCameraHasARectangle) {
  ASSERT_TRUE(world.loadScene(kMainMenuScene));
  frames(2);
  const Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  Object& behind = world.create("Behind");
  behind.add<BoxCollider>();
  behind.setPosition(cam->object().position() - 5.0f * cam->object().forward());
  PixelRect r;
  EXPECT_FALSE(screen3d::ScreenKeys::screenRectOf(behind, *cam, r));
  Object& plain = world.create("NoBox");
  plain.setPosition(cam->object().position() + 5.0f * cam->object().forward());
  EXPECT_FALSE(screen3d::ScreenKeys::screenRectOf(plain, *cam, r));
  behind.setPosition(cam->object().position() + 5.0f * cam->object().forward());
  EXPECT_TRUE(screen3d::ScreenKeys::screenRectOf(behind, *cam, r));
  EXPECT_GT(r.w, 0.0f);
  EXPECT_GT(r.h, 0.0f);
}

}  // namespace
}  // namespace nb::content
