// Desktop keys click the race's on-screen buttons: once per press, only a button that can be
// clicked, and nothing when the button is not there, something covers it or a page took the key.
// Z punches (the left button), X kicks (the right one). Losing the window's focus clicks the pause
// button once.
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
  // Each button in a place of its own, side by side.
  Button& button(Object& canvas, const char* name, int& clicks) {
    Object& o = world.create(name, &canvas);
    o.add<RectTransform>().place({0.5f, 0.5f}, {-300.0f + 120.0f * static_cast<float>(placed_++), 0}, {100, 100});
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
  int placed_ = 0;
  static void focus(bool focused) { ApplicationFocus::focusChanged.raise(nullptr, FocusChange{focused}); }
};

TEST_F(KeyboardShortcutsTest, KeysClickTheirButtonsOncePerPress) {
  Object& canvas = world.create("HUD");
  canvas.add<Canvas>();
  canvas.add<KeyboardShortcuts>();
  int kicks = 0, punches = 0;
  Button& kick = button(canvas, "KickButton", kicks);
  button(canvas, "PunchButton", punches);
  frames(1);
  press(Key::X);
  EXPECT_EQ(kicks, 1);
  frames(3);  // held: still one
  EXPECT_EQ(kicks, 1);
  release(Key::X);
  press(Key::X);
  EXPECT_EQ(kicks, 2);
  release(Key::X);
  press(Key::Z);
  EXPECT_EQ(punches, 1);
  EXPECT_EQ(kicks, 2);
  release(Key::Z);

  kick.interactable = false;
  press(Key::X);
  EXPECT_EQ(kicks, 2) << "a button that cannot be clicked is not clicked by its key";
  release(Key::X);
  kick.interactable = true;
  kick.object().setActive(false);
  press(Key::X);
  EXPECT_EQ(kicks, 2) << "nor a hidden one";
  release(Key::X);
  press(Key::C);  // no camera button in this scene: nothing happens
  EXPECT_EQ(kicks + punches, 3);
}

TEST_F(KeyboardShortcutsTest, AKeyDoesNotClickThroughWhatCoversItsButton) {
  Object& canvas = world.create("HUD");
  canvas.add<Canvas>();
  canvas.add<KeyboardShortcuts>();
  int kicks = 0;
  button(canvas, "KickButton", kicks);
  Object& page = world.create("Page");
  page.add<Canvas>().sortOrder = 5;
  Object& panel = world.create("Panel", &page);
  panel.add<RectTransform>().stretch();
  panel.add<Image>().setRaycastTarget(true);
  frames(1);
  press(Key::X);
  release(Key::X);
  EXPECT_EQ(kicks, 0) << "the page stops a finger, so it stops the key";
  page.setActive(false);
  frames(1);
  press(Key::X);
  EXPECT_EQ(kicks, 1);
}

TEST_F(KeyboardShortcutsTest, AKeyAPageActedOnIsLeftToIt) {
  Object& canvas = world.create("HUD");
  canvas.add<Canvas>();
  canvas.add<KeyboardShortcuts>();
  int pauses = 0, continues = 0;
  button(canvas, "ShowPausepage", pauses);
  // A page beside the pause button (not over it) whose own key is P too.
  Object& page = world.create("Page", &canvas);
  Button& go = button(page, "ContinueTheGame", continues);
  PageKeys& keys = page.add<PageKeys>();
  keys.keys = {{Key::P, Handle<Button>(&go)}};
  frames(1);
  press(Key::P);
  EXPECT_EQ(continues, 1);
  EXPECT_EQ(pauses, 0);
  release(Key::P);
  page.setActive(false);
  frames(1);
  press(Key::P);
  EXPECT_EQ(pauses, 1) << "with the page gone the race's key is its own again";
}

TEST_F(KeyboardShortcutsTest, AControllersButtonsClickTheRaceButtons) {
  Object& canvas = world.create("HUD");
  canvas.add<Canvas>();
  canvas.add<KeyboardShortcuts>();
  int punches = 0, kicks = 0, nitro = 0, cams = 0, pauses = 0;
  button(canvas, "PunchButton", punches);
  button(canvas, "KickButton", kicks);
  button(canvas, "NitroButton", nitro);
  button(canvas, "ChangeCamAngles", cams);
  button(canvas, "ShowPausepage", pauses);
  frames(1);
  for (Key k : {Key::PadX, Key::PadLeftShoulder, Key::PadY, Key::PadRightShoulder, Key::PadA, Key::PadBack,
                Key::PadStart}) {
    press(k);
    release(k);
  }
  EXPECT_EQ(punches, 2);
  EXPECT_EQ(kicks, 2);
  EXPECT_EQ(nitro, 1);
  EXPECT_EQ(cams, 1);
  EXPECT_EQ(pauses, 1);
}

TEST_F(KeyboardShortcutsTest, LosingTheFocusClicksThePauseButtonOnceInTheNextFrame) {
  Object& canvas = world.create("HUD");
  canvas.add<Canvas>();
  KeyboardShortcuts& keys = canvas.add<KeyboardShortcuts>();
  int pauses = 0;
  Button& pause = button(canvas, "ShowPausepage", pauses);
  frames(1);
  focus(false);
  EXPECT_EQ(pauses, 0) << "clicked in a frame, not inside the window's event";
  frames(1);
  EXPECT_EQ(pauses, 1);
  frames(3);
  focus(true);  // coming back does not click again
  frames(2);
  EXPECT_EQ(pauses, 1);

  // Lost while the button is hidden: no click then, and none saved up for when it shows again.
  pause.object().setActive(false);
  focus(false);
  frames(1);
  pause.object().setActive(true);
  frames(2);
  EXPECT_EQ(pauses, 1);

  // Lost while the HUD itself is off: nobody listens, nothing is clicked when it comes back.
  canvas.setActive(false);
  focus(false);
  canvas.setActive(true);
  frames(2);
  EXPECT_EQ(pauses, 1);

  keys.pauseOnFocusLoss.clear();
  focus(false);
  frames(2);
  EXPECT_EQ(pauses, 1) << "an empty name clicks nothing";
}

}  // namespace
}  // namespace nb::content
