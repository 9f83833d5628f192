// Desktop keys click the race's on-screen buttons: once per press, only a button that can be
// clicked, and nothing when the button is not there.
#include "content/keyboard_shortcuts.h"

#include <gtest/gtest.h>

#include "platform/ui/ui.h"
#include "support/test_world.h"

namespace nb::content {
namespace {

struct KeyboardShortcutsTest : test::WorldTest {
  InputSystem input;
  UISystem ui;
  KeyboardShortcutsTest() {
    Input::reset();
    world.addSystem(&input);
    world.addSystem(&ui);
  }
  ~KeyboardShortcutsTest() override {
    world.removeSystem(&ui);
    world.removeSystem(&input);
    Input::reset();
  }
  Button& button(Object& canvas, const char* name, int& clicks) {
    Object& o = world.create(name, &canvas);
    o.add<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {100, 100});
    o.add<Image>();
    Button& b = o.add<Button>();
    b.onClick([&clicks] { ++clicks; });
    return b;
  }
  void press(Key k) {
    Input::feedKey(k, true);
    frames(1);
  }
  void release(Key k) {
    Input::feedKey(k, false);
    frames(1);
  }
};

TEST_F(KeyboardShortcutsTest, KeysClickTheirButtonsOncePerPress) {
  Object& canvas = world.create("HUD");
  canvas.add<Canvas>();
  canvas.add<KeyboardShortcuts>();
  int kicks = 0, punches = 0;
  Button& kick = button(canvas, "KickButton", kicks);
  button(canvas, "PunchButton", punches);
  frames(1);
  press(Key::Z);
  EXPECT_EQ(kicks, 1);
  frames(3);  // held: still one
  EXPECT_EQ(kicks, 1);
  release(Key::Z);
  press(Key::Z);
  EXPECT_EQ(kicks, 2);
  release(Key::Z);
  press(Key::X);
  EXPECT_EQ(punches, 1);
  EXPECT_EQ(kicks, 2);
  release(Key::X);

  kick.interactable = false;
  press(Key::Z);
  EXPECT_EQ(kicks, 2) << "a button that cannot be clicked is not clicked by its key";
  release(Key::Z);
  kick.interactable = true;
  kick.object().setActive(false);
  press(Key::Z);
  EXPECT_EQ(kicks, 2) << "nor a hidden one";
  release(Key::Z);
  press(Key::C);  // no camera button in this scene: nothing happens
  EXPECT_EQ(kicks + punches, 3);
}

}  // namespace
}  // namespace nb::content
