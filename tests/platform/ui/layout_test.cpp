#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace nb;

namespace {

void expectRect(const PixelRect& r, float x, float y, float w, float h, float tol = 1e-3f) {
  EXPECT_NEAR(r.x, x, tol);
  EXPECT_NEAR(r.y, y, tol);
  EXPECT_NEAR(r.w, w, tol);
  EXPECT_NEAR(r.h, h, tol);
}

using LayoutTest = test::UITest;

TEST_F(LayoutTest, AnchoredRectanglesFollowTheScreenAtTwoSizes) {
  // Each rectangle is set the way a page editor would; the expected pixel rectangles (origin
  // top-left) are given at 1280x720 and at 1920x1080, where a reference unit is 1.5 pixels.
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, size;
    PixelRect at720, at1080;
  } cases[] = {
      {"pinned to the top-right corner, 10 units in",
       {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100},
       {1070, 10, 200, 100}, {1605, 15, 300, 150}},
      {"centred, 40 units above the middle",
       {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {300, 60},
       {490, 290, 300, 60}, {735, 435, 450, 90}},
      {"a bar stretched along the bottom, 50 units high",
       {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 50},
       {0, 670, 1280, 50}, {0, 1005, 1920, 75}},
      {"full screen less 20 units each side",
       {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40},
       {20, 20, 1240, 680}, {30, 30, 1860, 1020}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Object& o = world.create("R", canvasObj);
    auto& rt = o.add<RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.position;
    rt.sizeDelta = c.size;
    Screen::setSize(1280, 720);
    ui.layout(world);
    expectRect(rt.screenRect(), c.at720.x, c.at720.y, c.at720.w, c.at720.h);
    Screen::setSize(1920, 1080);
    ui.layout(world);
    expectRect(rt.screenRect(), c.at1080.x, c.at1080.y, c.at1080.w, c.at1080.h);
    world.destroy(o);
    world.flushEndOfFrame();
  }
}

TEST_F(LayoutTest, CanvasScaleBlendsWidthAndHeightAndCanStayConstant) {
  Canvas& canvas = *canvasObj->get<Canvas>();
  struct Case {
    int w, h;
    float match;
    float scale;
  } cases[] = {
      {2560, 720, 0.5f, std::sqrt(2.0f)},  // twice as wide, as high: halfway in log scale
      {2560, 720, 0.0f, 2.0f},             // following the width
      {2560, 720, 1.0f, 1.0f},             // following the height
      {640, 360, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    Screen::setSize(c.w, c.h);
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.pixelsPerUnit(), c.scale, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
  }
  canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
  canvas.scaleFactor = 2.0f;
  EXPECT_FLOAT_EQ(canvas.pixelsPerUnit(), 2.0f);

  // Fitting inside: the smaller ratio, whichever side it is.
  canvas.scaleMode = CanvasScaleMode::FitInside;
  struct Fit {
    int w, h;
    float scale;
  } fits[] = {{2560, 720, 1.0f}, {1280, 1440, 1.0f}, {1024, 768, 0.8f}, {640, 1136, 0.5f}, {1920, 1080, 1.5f}};
  for (const Fit& f : fits) {
    Screen::setSize(f.w, f.h);
    EXPECT_NEAR(canvas.pixelsPerUnit(), f.scale, 1e-5f) << f.w << "x" << f.h;
  }
}

TEST_F(LayoutTest, ChildrenLayOutInsideTheirParentAndFollowItsMoveAndScale) {
  Object& page = world.create("Page", canvasObj);
  page.add<RectTransform>().stretch();
  Object& panel = box("Panel", Vec2(0), Vec2(400, 200), &page);
  auto& panelRt = *panel.get<RectTransform>();
  panelRt.place(Vec2(0.5f), Vec2(0), Vec2(400, 200));
  Object& label = world.create("Label", &panel);
  auto& labelRt = label.add<RectTransform>();
  labelRt.place(Vec2(0, 1), Vec2(10, -10), Vec2(100, 20), Vec2(0, 1));  // inside its top-left corner
  ui.layout(world);
  expectRect(panelRt.screenRect(), 440, 260, 400, 200);
  expectRect(labelRt.screenRect(), 450, 270, 100, 20);

  // A tween slides the page down by its local position and a pop-in scales it: the children go too.
  page.setLocalPosition(Vec3(0, -100, 0));
  page.setLocalScale(Vec3(0.5f, 0.5f, 1.0f));
  ui.layout(world);
  expectRect(panelRt.screenRect(), 540, 410, 200, 100);   // half size, its centre 100 down at 460
  expectRect(labelRt.screenRect(), 545, 415, 50, 10);
  EXPECT_FLOAT_EQ(labelRt.unitScale().x, 0.5f);

  // An object without a rectangle fills its parent; inactive objects are not laid out.
  Object& group = world.create("Group", &panel);
  Object& inGroup = box("InGroup", Vec2(0), Vec2(0), &group);
  inGroup.get<RectTransform>()->stretch();
  group.setActive(false);
  ui.layout(world);
  EXPECT_FALSE(inGroup.get<RectTransform>()->laidOut());
  group.setActive(true);
  ui.layout(world);
  expectRect(inGroup.get<RectTransform>()->screenRect(), 540, 410, 200, 100);
}

TEST_F(LayoutTest, DrawOrderIsHierarchyOrderWithinACanvasAndSortOrderAcrossCanvases) {
  Object& over = world.create("Overlay");  // made first, drawn last
  over.add<Canvas>().sortOrder = 5;
  box("OverImage", Vec2(0), Vec2(10), &over).add<Image>();
  Object& a = box("A", Vec2(0), Vec2(10));
  a.add<Image>();
  box("AChild", Vec2(0), Vec2(10), &a).add<Text>().setText("hi");
  box("B", Vec2(0), Vec2(10)).add<Image>();
  Object& hidden = box("Hidden", Vec2(0), Vec2(10));
  hidden.add<Image>().setEnabled(false);  // a disabled graphic draws nothing
  ui.layout(world);
  std::vector<std::string> order;
  for (const UIDrawItem& d : ui.drawList())
    order.push_back(d.graphic->object().name);
  EXPECT_EQ(order, (std::vector<std::string>{"A", "AChild", "B", "OverImage"}));
  EXPECT_EQ(ui.drawList()[1].kind, UIDrawItem::Kind::Text);
  EXPECT_EQ(ui.drawList()[3].canvasOrder, 5);
}

TEST_F(LayoutTest, ButtonStateTintsItsGraphicForDrawing) {
  int clicks = 0;
  Button& b = button("B", Vec2(100, 100), Vec2(100, 100), clicks);
  b.object().get<Image>()->color = Vec4(1, 1, 1, 0.5f);
  b.interactable = false;
  ui.layout(world);
  EXPECT_EQ(ui.drawList()[0].color, Vec4(1, 1, 1, 0.5f) * b.disabledColor);
}


// Without a draw list (the headless loop) a layout places and hits exactly as with one, and a
// click still lands; only the list of things to draw stays empty.
TEST_F(LayoutTest, WithoutADrawListRectanglesHitsAndClicksStayTheSame) {
  int clicks = 0;
  Button& b = button("B", Vec2(100, 100), Vec2(100, 60), clicks);
  box("Cover", Vec2(400, 300), Vec2(50), nullptr).add<Image>().raycastTarget = true;
  ui.layout(world);
  const PixelRect withList = b.screenRect();
  const size_t hitsWithList = ui.hitList().size();
  ASSERT_FALSE(ui.drawList().empty());
  ui.setKeepDrawList(false);
  EXPECT_TRUE(ui.drawList().empty());
  b.object().setLocalPosition(Vec3(5, 0, 0));
  b.object().setLocalPosition(Vec3(0, 0, 0));
  ui.layout(world);
  EXPECT_TRUE(ui.drawList().empty());
  expectRect(b.screenRect(), withList.x, withList.y, withList.w, withList.h);
  EXPECT_EQ(ui.hitList().size(), hitsWithList);
  EXPECT_EQ(ui.buttonAt(b.screenCenter()), &b);
  tap(b.screenCenter());
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(ui.drawList().empty());
}

}  // namespace
