#include <gtest/gtest.h>

#include <functional>

#include "ui_fixture.h"

using namespace nb;

namespace {

// Reference units from the bottom-left (as the boxes are placed) to pixels from the top-left.
Vec2 px(float x, float y) { return Vec2(x, 720.0f - y); }

struct ButtonPair : test::UIScene {
  int a = 0, b = 0;
  // B lies over the right half of A; both are children of the canvas, B later (on top).
  Button* A = nullptr;
  Button* B = nullptr;
  ButtonPair() {
    A = &button("A", Vec2(200, 200), Vec2(200, 100), a);
    B = &button("B", Vec2(275, 200), Vec2(100, 100), b);
  }
};
struct ButtonTest : ::testing::Test, ButtonPair {};

const Vec2 kOverlap = px(280, 200);
const Vec2 kOnlyA = px(130, 200);
const Vec2 kNowhere = px(900, 600);

TEST(ButtonHitTest, TheTopmostClickableButtonTakesTheTap) {
  struct Case {
    const char* what;
    std::function<void(ButtonPair&)> change;
    int a, b;
  } cases[] = {
      {"both clickable: the later sibling is on top", [](ButtonPair&) {}, 0, 1},
      {"top one inactive", [](ButtonPair& t) { t.B->object().setActive(false); }, 1, 0},
      {"top one not interactable: the tap goes through", [](ButtonPair& t) { t.B->interactable = false; }, 1, 0},
      {"top one's button component disabled", [](ButtonPair& t) { t.B->setEnabled(false); }, 1, 0},
      {"top one's parent inactive",
       [](ButtonPair& t) {
         Object& holder = t.world.create("Holder", t.canvasObj);
         t.B->object().setParent(&holder);
         holder.setActive(false);
       },
       1, 0},
      {"the lower one moved into a canvas drawn later",
       [](ButtonPair& t) {
         Object& top = t.world.create("TopCanvas");
         top.add<Canvas>().sortOrder = 1;
         t.A->object().setParent(&top, false);
       },
       1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ButtonPair t;  // a fresh pair for each case
    c.change(t);
    t.tap(kOverlap);
    EXPECT_EQ(t.a, c.a);
    EXPECT_EQ(t.b, c.b);
  }
}

TEST(ButtonHitTest, AClickNeedsDownAndUpOverTheSameButton) {
  struct Case {
    const char* what;
    std::vector<std::pair<char, Vec2>> pointer;  // d(own), m(ove), u(p)
    int a, b;
  } cases[] = {
      {"down and up on A", {{'d', kOnlyA}, {'u', kOnlyA}}, 1, 0},
      {"down on A, up on B", {{'d', kOnlyA}, {'u', kOverlap}}, 0, 0},
      {"down outside, up on A", {{'d', kNowhere}, {'u', kOnlyA}}, 0, 0},
      {"down on A, out and back, up on A", {{'d', kOnlyA}, {'m', kNowhere}, {'m', kOnlyA}, {'u', kOnlyA}}, 1, 0},
      {"down on A, up outside", {{'d', kOnlyA}, {'u', kNowhere}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ButtonPair t;
    for (auto [op, at] : c.pointer) {
      if (op == 'd') t.down(at);
      if (op == 'm') t.move(at);
      if (op == 'u') t.up(at);
    }
    EXPECT_EQ(t.a, c.a);
    EXPECT_EQ(t.b, c.b);
  }
}

TEST_F(ButtonTest, AButtonThatStopsBeingClickableWhileHeldIsNotClicked) {
  down(kOnlyA);
  A->interactable = false;
  up(kOnlyA);
  EXPECT_EQ(a, 0);
  A->interactable = true;
  down(kOnlyA);
  A->object().setActive(false);
  up(kOnlyA);
  EXPECT_EQ(a, 0);
}

TEST_F(ButtonTest, StatesForDrawingFollowThePointer) {
  move(kOnlyA);
  EXPECT_TRUE(A->isHovered());
  EXPECT_EQ(A->state(), ButtonState::Highlighted);
  down(kOnlyA);
  EXPECT_EQ(A->state(), ButtonState::Pressed);
  EXPECT_EQ(ui.pressedButton(), A);
  move(kNowhere);  // still held, but off it: not shown pressed
  EXPECT_FALSE(A->isPressed());
  EXPECT_FALSE(A->isHovered());
  move(kOnlyA);
  EXPECT_TRUE(A->isPressed());
  up(kOnlyA);
  EXPECT_FALSE(A->isPressed());
  EXPECT_TRUE(A->isSelected());  // a click selects
  tap(kOverlap);
  EXPECT_FALSE(A->isSelected());
  EXPECT_TRUE(B->isSelected());
  move(kNowhere);
  EXPECT_EQ(B->state(), ButtonState::Selected);
}

// The input step reuses the last layout when nothing has changed since; anything that changed
// between two frames (at the end of one, say, by a deferred destroy's hooks) must count for the
// pointer test of the next, as game code sees it from its frame hooks.
TEST(ButtonHitTest, WhatChangedBetweenFramesCountsForTheNextPointerTest) {
  struct Probe : Component {
    UISystem* ui = nullptr;
    Vec2 at{0.0f};
    Button* seen = nullptr;
    void onFrame() override { seen = ui->buttonAt(at); }
  };
  struct Case {
    const char* what;
    std::function<void(ButtonPair&, Object& cover)> change;
    const char* button;  // what the pointer is over afterwards ("" for nothing)
  } cases[] = {
      {"nothing", [](ButtonPair&, Object&) {}, "A"},
      {"A moved away", [](ButtonPair& s, Object&) { s.A->object().setLocalPosition(Vec3(500, 0, 0)); }, ""},
      {"A switched off", [](ButtonPair& s, Object&) { s.A->object().setActive(false); }, ""},
      {"A's button disabled", [](ButtonPair& s, Object&) { s.A->setEnabled(false); }, ""},
      {"A no longer interactable", [](ButtonPair& s, Object&) { s.A->interactable = false; }, ""},
      {"a page over it", [](ButtonPair&, Object& cover) { cover.setActive(true); }, ""},
      {"B moved over it", [](ButtonPair& s, Object&) { s.B->object().setLocalPosition(Vec3(-150, 0, 0)); }, "B"},
      {"screen resized", [](ButtonPair&, Object&) { Screen::setSize(2560, 1440); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ButtonPair s;
    Object& cover = s.box("Cover", Vec2(640, 360), Vec2(1280, 720));
    cover.add<Image>().setRaycastTarget(true);
    cover.setActive(false);
    Probe& probe = s.world.create("Probe").add<Probe>();
    probe.ui = &s.ui;
    probe.at = kOnlyA;
    s.move(kOnlyA);
    s.frame();
    ASSERT_EQ(probe.seen, s.A);
    c.change(s, cover);
    s.frame();
    EXPECT_EQ(probe.seen ? probe.seen->object().name : "", c.button);
    EXPECT_EQ(s.A->isHovered(), std::string(c.button) == "A");
  }
}

// A rectangle field set by hand reaches the pointer test through the visibility step's layout:
// the frame after, the still pointer is over whatever is there now.
TEST(ButtonHitTest, AStillPointerFollowsRectanglesSetByHand) {
  struct Case {
    const char* what;
    std::function<void(ButtonPair&)> change;
    const char* hovered;  // "" for none
  } cases[] = {
      {"A shrunk away from the pointer", [](ButtonPair& s) { s.A->object().get<RectTransform>()->setSizeDelta(Vec2(4, 4)); },
       ""},
      {"B slid over the pointer", [](ButtonPair& s) { s.B->object().get<RectTransform>()->setAnchoredPosition(Vec2(130, 200)); },
       "B"},
      {"A's anchors stretched over the screen, B moved off",
       [](ButtonPair& s) {
         s.B->object().get<RectTransform>()->setAnchoredPosition(Vec2(1000, 600));
         RectTransform& rt = *s.A->object().get<RectTransform>();
         rt.setAnchorMin(Vec2(0.0f));
         rt.setAnchorMax(Vec2(1.0f));
         rt.setSizeDelta(Vec2(0.0f));
         rt.setAnchoredPosition(Vec2(0.0f));
       },
       "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ButtonPair s;
    const Vec2 at = c.hovered == std::string("A") ? kNowhere : kOnlyA;
    s.move(at);
    s.frame();
    c.change(s);
    s.frame();
    s.frame();
    const Button* h = s.ui.hoveredButton();
    EXPECT_EQ(h ? h->object().name : "", c.hovered);
  }
}

TEST_F(ButtonTest, GraphicsThatStopThePointerBlockWhatIsBeneathOrCountForTheirButton) {
  // A page backdrop over everything blocks both buttons...
  Object& backdrop = box("Backdrop", Vec2(640, 360), Vec2(1280, 720));
  backdrop.add<Image>().setRaycastTarget(true);
  tap(kOnlyA);
  EXPECT_EQ(a, 0);
  // ...but an icon that stops the pointer, inside a button, counts for that button.
  backdrop.setActive(false);
  Object& icon = box("Icon", Vec2(50, 50), Vec2(40, 40), &A->object());
  icon.add<Image>().setRaycastTarget(true);
  const Vec2 onIcon = A->screenRect().center() + Vec2(-100 + 50, 50 - 50);  // A's bottom-left + (50, 50)
  ui.layout(world);
  EXPECT_EQ(ui.buttonAt(onIcon), A);
  tap(onIcon);
  EXPECT_EQ(a, 1);
  // A graphic that lets the pointer through does not matter at all.
  icon.get<Image>()->setRaycastTarget(false);
  Object& label = box("Label", Vec2(280, 200), Vec2(300, 300));
  label.add<Text>();
  tap(kOverlap);
  EXPECT_EQ(b, 1);
}

TEST_F(ButtonTest, AClippingViewportHidesButtonsOutsideIt) {
  Object& viewport = box("Viewport", Vec2(640, 100), Vec2(200, 100));
  viewport.get<RectTransform>()->setClipsChildren(true);
  int inside = 0, outside = 0;
  button("Inside", Vec2(100, 50), Vec2(50, 50), inside, &viewport);
  button("Outside", Vec2(400, 50), Vec2(50, 50), outside, &viewport);  // laid out past the right edge
  tap(px(640, 100));
  tap(px(640 - 100 + 400, 100));
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(outside, 0);
}

// A page the bindings call into.
struct Page : Component {
  int kicks = 0;
  int level = 0;
  void KickButton() { ++kicks; }
  void SelectLevel(int i) { level = i; }
};

TEST_F(ButtonTest, BindingsCallComponentMethodsInOrderAndSkipDestroyedTargets) {
  Page& page = world.create("Page").add<Page>();
  std::vector<std::string> calls;
  A->clearBindings();
  A->onClick([&] { calls.push_back("first"); });
  A->bind<&Page::KickButton>(page);
  A->bind<&Page::SelectLevel>(page, 3);
  A->onClick([&] { calls.push_back("last"); });
  tap(kOnlyA);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "last"}));
  EXPECT_EQ(page.kicks, 1);
  EXPECT_EQ(page.level, 3);
  world.destroy(page.object());
  frame();
  tap(kOnlyA);  // the page is gone: its bindings do nothing, the others still run
  EXPECT_EQ(calls.size(), 4u);
}

TEST_F(ButtonTest, ABindingMayDestroyItsButtonOrOpenAnotherPage) {
  int later = 0;
  A->onClick([&] { world.destroy(A->object()); });
  A->onClick([&] { ++later; });
  tap(kOnlyA);
  EXPECT_EQ(later, 1);  // destruction waits for the frame's end: the click finishes
  EXPECT_EQ(world.find("A"), nullptr);
  // A click that deactivates its own page and shows another under the pointer clicks only once.
  B->clearBindings();
  int other = 0;
  Button& under = button("Under", Vec2(275, 200), Vec2(100, 100), other);
  under.object().setActive(false);
  B->onClick([&] {
    ++b;
    B->object().setActive(false);
    under.object().setActive(true);
  });
  tap(kOverlap);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(other, 0);
}

TEST_F(ButtonTest, TheDriverFindsTheTopmostActiveButtonByNameAndReadsTexts) {
  Vec2 at;
  ASSERT_TRUE(UISystem::tapTarget(world, "A", at));
  EXPECT_EQ(at, kOnlyA + Vec2(70, 0));  // A's centre: (200, 200) in reference units
  // Two buttons called "Play": the later (topmost) answers; an inactive one never does.
  int p1 = 0, p2 = 0;
  button("Play", Vec2(100, 600), Vec2(50, 50), p1);
  Button& top = button("Play", Vec2(1000, 600), Vec2(50, 50), p2);
  EXPECT_EQ(UISystem::findButton(world, "Play"), &top);
  top.object().setActive(false);
  ASSERT_TRUE(UISystem::tapTarget(world, "Play", at));
  EXPECT_EQ(at, px(100, 600));
  EXPECT_FALSE(UISystem::tapTarget(world, "Missing", at));
  // Tapping there through the input model clicks it, as a script's tap does.
  tap(at);
  EXPECT_EQ(p1, 1);

  // Texts: UI text and 3D text by name, an active object before an inactive one of that name.
  box("coinsText", Vec2(0), Vec2(10)).add<Text>().setText("007");
  Object& inactive = world.create("TargetCount");
  inactive.add<TextMesh>().setText("old");
  inactive.setActive(false);
  std::string text;
  ASSERT_TRUE(UISystem::textOf(world, "coinsText", text));
  EXPECT_EQ(text, "007");
  ASSERT_TRUE(UISystem::textOf(world, "TargetCount", text));
  EXPECT_EQ(text, "old");
  world.create("TargetCount").add<TextMesh>().setText("TARGET:  2/3");
  ASSERT_TRUE(UISystem::textOf(world, "TargetCount", text));
  EXPECT_EQ(text, "TARGET:  2/3");
  EXPECT_FALSE(UISystem::textOf(world, "A", text));  // A has no text
}

}  // namespace
