/*
 * Builds small scenes of canvases, rectangles, buttons and graphics, runs the UI system's layout
 * over the world, and checks the pixel rectangles, draw list and hit list that come out. The
 * earlier tests compare against numbers worked out by hand for a given screen size. The last two
 * instead make a series of changes to one scene and compare a text dump of each layout with the
 * dump of a full layout of the same scene. Results are stored on the rectangles and buttons
 * themselves, so two UI systems laying out one world write to the same place, and each dump has to
 * be taken before the next layout runs. Cases in those series build on each other, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "ui_fixture.h"

using namespace nb;

namespace {

// Compares in pixels with a small tolerance, because anchors and scales go through float
// arithmetic. The checks are non-fatal, so a wrong rectangle reports each field that is off, not
// just the first.
void expectRect(const PixelRect& r, float x, float y, float w, float h, float tol = 1e-3f) {
  EXPECT_NEAR(r.x, x, tol);
  EXPECT_NEAR(r.y, y, tol);
  EXPECT_NEAR(r.w, w, tol);
  EXPECT_NEAR(r.h, h, tol);
}

// Adds a way to tell how a layout was made, which the resulting rectangles cannot show: a full
// layout and one made in place are meant to give the same numbers.
struct LayoutTest : test::UITest {
  // Makes the change and lays out; true when the layout was made in place.
  bool layOutAfter(const std::function<void()>& change) {
    // Read before the change runs, so a full layout set off from within the change would count
    // too, not only one made by the call below.
    const uint64_t fullBefore = ui.fullLayoutCount();
    change();
    ui.layout(world);
    return ui.fullLayoutCount() == fullBefore;
  }
};

TEST_F(LayoutTest, AnchoredRectanglesFollowTheScreenAtTwoSizes) {
  // Each rectangle is set the way a page editor would; the expected pixel rectangles (origin
  // top-left) are given at 1280x720 and at 1920x1080, where a reference unit is 1.5 pixels.
  struct Case {
    const char* what;
    // Anchors and pivot are fractions with y pointing up, while the expected rectangles have y
    // pointing down. Where the two anchors differ on an axis, size is added to the span between
    // them: 0 across the bottom bar gives the full 1280, and -40 on the full-screen case gives
    // 1280 - 40 = 1240.
    Vec2 anchorMin, anchorMax, pivot, position, size;
    // For the corner case at 1280x720, the right edge is 1280 - 10 = 1270 and the left 1270 - 200
    // = 1070. At 1920x1080 each unit is 1.5 pixels, so the left is 1920 - 15 - 300 = 1605. For the
    // centred case, 40 units up puts the centre at y 320, and half the height of 60 above that is
    // 290.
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
    rt.setAnchorMin(c.anchorMin);
    rt.setAnchorMax(c.anchorMax);
    rt.setPivot(c.pivot);
    rt.setAnchoredPosition(c.position);
    rt.setSizeDelta(c.size);
    // Set again for each case, because the case before left the screen at 1920x1080.
    Screen::setSize(1280, 720);
    ui.layout(world);
    expectRect(rt.screenRect(), c.at720.x, c.at720.y, c.at720.w, c.at720.h);
    Screen::setSize(1920, 1080);
    ui.layout(world);
    expectRect(rt.screenRect(), c.at1080.x, c.at1080.y, c.at1080.w, c.at1080.h);
    // Each case removes its rectangle and flushes, so the next one is laid out without leftovers
    // on the canvas.
    world.destroy(o);
    world.flushEndOfFrame();
  }
}

TEST_F(LayoutTest, CanvasScaleBlendsWidthAndHeightAndCanStayConstant) {
  Canvas& canvas = *canvasObj->get<Canvas>();
  // The blend is made on logarithms of the two ratios to the 1280x720 reference. For 2560x720
  // these are 2 and 1, with base-2 logarithms 1 and 0; halfway is 0.5, and 2 to the power 0.5 is
  // about 1.414. A plain average would give 1.5 and fail.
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
    // No layout runs between setting the screen or the match and reading the scale, so the scale
    // has to follow the current values by itself.
    EXPECT_NEAR(canvas.pixelsPerUnit(), c.scale, 1e-5f) << c.w << "x" << c.h << " match " << c.match;
  }
  // The screen is still 640x360 from the last case, which gave 0.5 above, so reading 2 here shows
  // that the screen size no longer counts.
  canvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
  canvas.scaleFactor = 2.0f;
  EXPECT_FLOAT_EQ(canvas.pixelsPerUnit(), 2.0f);

  // Fitting inside: the smaller ratio, whichever side it is.
  canvas.scaleMode = CanvasScaleMode::FitInside;
  // For 1024x768 the ratios are 1024 / 1280 = 0.8 and 768 / 720 = 1.07, so the width decides. For
  // 2560x720 they are 2 and 1, so the height does. The match value and scale factor left over from
  // above must have no effect in this mode.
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
  // Replaces the placement made by the helper with one anchored to the page's centre. On 1280x720
  // this puts the left edge at (1280 - 400) / 2 = 440 and the top at (720 - 200) / 2 = 260.
  panelRt.place(Vec2(0.5f), Vec2(0), Vec2(400, 200));
  Object& label = world.create("Label", &panel);
  auto& labelRt = label.add<RectTransform>();
  labelRt.place(Vec2(0, 1), Vec2(10, -10), Vec2(100, 20), Vec2(0, 1));  // inside its top-left corner
  ui.layout(world);
  expectRect(panelRt.screenRect(), 440, 260, 400, 200);
  expectRect(labelRt.screenRect(), 450, 270, 100, 20);

  // A tween slides the page down by its local position and a pop-in scales it: the children go too.
  page.setLocalPosition(Vec3(0, -100, 0));
  // The page shrinks about its own centre, which has just moved from (640, 360) to (640, 460). The
  // panel, now 200x100, starts at 640 - 100 = 540 and 460 - 50 = 410. The label's inset of 10
  // units halves as well, which gives 545 and 415.
  page.setLocalScale(Vec3(0.5f, 0.5f, 1.0f));
  ui.layout(world);
  expectRect(panelRt.screenRect(), 540, 410, 200, 100);   // half size, its centre 100 down at 460
  expectRect(labelRt.screenRect(), 545, 415, 50, 10);
  EXPECT_FLOAT_EQ(labelRt.unitScale().x, 0.5f);

  // An object without a rectangle fills its parent; inactive objects are not laid out.
  Object& group = world.create("Group", &panel);
  Object& inGroup = box("InGroup", Vec2(0), Vec2(0), &group);
  inGroup.get<RectTransform>()->stretch();
  // Switched off before its first layout, so the rectangle inside has never been placed and must
  // still say so afterwards.
  group.setActive(false);
  ui.layout(world);
  EXPECT_FALSE(inGroup.get<RectTransform>()->laidOut());
  group.setActive(true);
  ui.layout(world);
  // The group has no rectangle of its own, so the stretched child takes the panel's, already moved
  // and scaled by the page.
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
  // Made last on its canvas, so if it were drawn it would show up between B and OverImage in the
  // list below.
  hidden.add<Image>().setEnabled(false);  // a disabled graphic draws nothing
  ui.layout(world);
  std::vector<std::string> order;
  for (const UIDrawItem& d : ui.drawList())
    order.push_back(d.graphic->object().name);
  EXPECT_EQ(order, (std::vector<std::string>{"A", "AChild", "B", "OverImage"}));
  // These positions follow from the order just checked: index 1 is AChild, the only text, and
  // index 3 is OverImage, the only item on the canvas with sort order 5.
  EXPECT_EQ(ui.drawList()[1].kind, UIDrawItem::Kind::Text);
  EXPECT_EQ(ui.drawList()[3].canvasOrder, 5);
}

TEST_F(LayoutTest, ButtonStateTintsItsGraphicForDrawing) {
  int clicks = 0;
  Button& b = button("B", Vec2(100, 100), Vec2(100, 100), clicks);
  b.object().get<Image>()->color = Vec4(1, 1, 1, 0.5f);
  b.interactable = false;
  ui.layout(world);
  // The tint multiplies the graphic's own colour rather than replacing it, so the half alpha set
  // above still counts in what is drawn.
  EXPECT_EQ(ui.drawList()[0].color, Vec4(1, 1, 1, 0.5f) * b.disabledColor);
}


// Without a draw list (the headless loop) a layout places and hits exactly as with one, and a
// click still lands; only the list of things to draw stays empty.
TEST_F(LayoutTest, WithoutADrawListRectanglesHitsAndClicksStayTheSame) {
  int clicks = 0;
  Button& b = button("B", Vec2(100, 100), Vec2(100, 60), clicks);
  // A graphic that takes the pointer without being a button, so the hit list compared below holds
  // more than the button's entry.
  box("Cover", Vec2(400, 300), Vec2(50), nullptr).add<Image>().setRaycastTarget(true);
  ui.layout(world);
  const PixelRect withList = b.screenRect();
  const size_t hitsWithList = ui.hitList().size();
  // Fatal on purpose: if nothing were drawn to begin with, the checks for an empty list further
  // down would prove nothing.
  ASSERT_FALSE(ui.drawList().empty());
  // The list is dropped at once, not at the next layout, as the following check shows.
  ui.setKeepDrawList(false);
  EXPECT_TRUE(ui.drawList().empty());
  // Moving away and back gives the next layout a moved object to deal with, while the expected
  // rectangle stays the one recorded above.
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

// Everything a layout produces, written out bit for bit: every rectangle's results, every
// button's rectangle, the hit list and the draw list.
std::string layoutDump(World& w, const UISystem& ui) {
  // The %a format writes a float in hexadecimal with nothing rounded off, and keeps the sign of
  // zero. Two dumps therefore match only if the numbers are the same to the last bit, where a
  // decimal format could hide a small drift.
  std::string out;
  char buf[160];
  auto rect = [&](const char* what, const PixelRect& r) {
    std::snprintf(buf, sizeof buf, " %s(%a %a %a %a)", what, r.x, r.y, r.w, r.h);
    out += buf;
  };
  w.walk([&](Object& o) {
    // Rectangles that were not laid out are skipped, so whatever they may still hold does not
    // enter the comparison.
    if (const auto* rt = o.get<RectTransform>(); rt && rt->laidOut()) {
      out += o.name;
      rect("rect", rt->screenRect());
      std::snprintf(buf, sizeof buf, " unit(%a %a) angle %a\n", rt->unitScale().x, rt->unitScale().y, rt->screenRotation());
      out += buf;
    }
    if (const auto* b = o.get<Button>()) {
      out += o.name;
      rect("button", b->screenRect());
      out += "\n";
    }
  });
  // Hits and draws are written in list order, so a layout that gives the right items in a
  // different order also fails the comparison.
  for (const UISystem::HitItem& h : ui.hitList()) {
    out += "hit " + std::to_string(static_cast<int>(h.kind)) + " " + (h.target ? h.target->object().name : "-");
    rect("rect", h.rect);
    rect("clip", h.clip);
    out += "\n";
  }
  for (const UIDrawItem& d : ui.drawList()) {
    out += "draw " + std::to_string(static_cast<int>(d.kind)) + " " + (d.graphic ? d.graphic->object().name : "-");
    rect("rect", d.rect);
    rect("clip", d.clip);
    std::snprintf(buf, sizeof buf, " pivot(%a %a) turn %a unit(%a %a) colour(%a %a %a %a) canvas %d", d.pivot.x, d.pivot.y,
                  d.rotation, d.unit.x, d.unit.y, d.color.r, d.color.g, d.color.b, d.color.a, d.canvasOrder);
    out += buf;
    if (d.text) out += " \"" + d.text->getText() + "\"";
    out += "\n";
  }
  return out;
}

// A layout that places again only what moved must come out exactly as a full layout of the same
// scene: after each change below, the UI system's layout is compared, bit for bit, with a fresh
// UI system's (which has nothing to go by, so lays everything out). Changes of transforms and of
// fields set by hand are placed in place; changes of what is live take a full layout.
// A layout skips the rectangles whose fields have not moved by their counts alone: every setter
// that changes a value moves them, and one that leaves it as it was moves neither.
TEST_F(LayoutTest, RectangleSettersCountEveryChangeOfAValue) {
  Object& o = box("Box", Vec2(100, 100), Vec2(50, 50));
  RectTransform& rt = *o.get<RectTransform>();
  // A bystander: its own version has to stay put in each case, while the shared count moves with a
  // change to any rectangle.
  RectTransform& other = *box("Other", Vec2(300, 100), Vec2(50, 50)).get<RectTransform>();
  struct Case {
    const char* what;
    std::function<void()> write;
    bool changes;
  };
  // The cases run in order on one rectangle and depend on it: each "again" repeats the write
  // before it. The call to place passes what earlier cases left, namely anchors 0.5, position (3,
  // -4), size (-0, 20) and pivot (0, 1), and so must count as no change.
  const Case cases[] = {
      {"anchorMin", [&] { rt.setAnchorMin(Vec2(0.1f, 0.2f)); }, true},
      {"anchorMin again", [&] { rt.setAnchorMin(Vec2(0.1f, 0.2f)); }, false},
      {"anchorMax", [&] { rt.setAnchorMax(Vec2(0.8f, 0.9f)); }, true},
      {"both anchors", [&] { rt.setAnchors(Vec2(0.5f)); }, true},
      {"pivot", [&] { rt.setPivot(Vec2(0.0f, 1.0f)); }, true},
      {"anchoredPosition", [&] { rt.setAnchoredPosition(Vec2(3.0f, -4.0f)); }, true},
      {"sizeDelta", [&] { rt.setSizeDelta(Vec2(60.0f, 20.0f)); }, true},
      {"sizeDelta to minus zero", [&] { rt.setSizeDelta(Vec2(-0.0f, 20.0f)); }, true},
      {"clipsChildren", [&] { rt.setClipsChildren(true); }, true},
      {"clipsChildren again", [&] { rt.setClipsChildren(true); }, false},
      {"place with what it has", [&] { rt.place(Vec2(0.5f), Vec2(3.0f, -4.0f), Vec2(-0.0f, 20.0f), Vec2(0.0f, 1.0f)); },
       false},
      {"stretch", [&] { rt.stretch(1, 2, 3, 4); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const uint32_t version = rt.editVersion(), otherVersion = other.editVersion();
    const uint64_t count = RectTransform::editCount();
    c.write();
    // Only whether the counters moved is checked, not by how much, since a call such as stretch
    // can change several fields at once.
    EXPECT_EQ(rt.editVersion() != version, c.changes);
    EXPECT_EQ(RectTransform::editCount() != count, c.changes);
    EXPECT_EQ(other.editVersion(), otherVersion);
  }
  // Neither place nor stretch touches the clipping flag, so it still holds the value from the
  // earlier case, while stretch has moved the upper anchor to 1.
  EXPECT_TRUE(rt.clipsChildren());
  EXPECT_EQ(rt.anchorMax(), Vec2(1.0f));
}

TEST_F(LayoutTest, ALayoutAfterAnyChangeComesOutAsAFullLayoutWould) {
  int clicks = 0;
  Object& page = world.create("Page", canvasObj);
  page.add<RectTransform>().stretch(20, 20, 20, 20);
  Object& panel = box("Panel", Vec2(400, 300), Vec2(400, 200), &page);
  Image& panelImage = panel.add<Image>();
  Object& label = box("Label", Vec2(100, 180), Vec2(160, 30), &panel);
  Text& labelText = label.add<Text>();
  labelText.setText("COINS 0");
  Button& ok = button("Ok", Vec2(300, 40), Vec2(120, 50), clicks, &panel);
  Object& group = world.create("Group", &panel);
  Object& icon = box("Icon", Vec2(50, 50), Vec2(40, 40), &group);
  Image& iconImage = icon.add<Image>();
  Object& side = box("Side", Vec2(1000, 300), Vec2(200, 400), &page);
  side.add<Image>();
  button("Cancel", Vec2(100, 100), Vec2(80, 40), clicks, &side);
  Object& overlay = world.create("Overlay");
  Canvas& overlayCanvas = overlay.add<Canvas>();
  overlayCanvas.sortOrder = 5;
  box("OverImage", Vec2(640, 360), Vec2(64), &overlay).add<Image>();
  Object& scenery = world.create("Scenery");  // a 3D object, no part of any canvas
  // Filled in by the case that adds a child and used by the one that destroys it. The lambdas
  // capture the variable by reference, so the later case sees the pointer, and it must stay after
  // the earlier one.
  Object* added = nullptr;

  struct Case {
    const char* what;
    // Whether this change may be handled without a full layout. It is checked as strictly as the
    // result, so a needless full layout fails the case too.
    bool inPlace;
    std::function<void()> change;
  };
  // The changes pile up: each case starts from the scene the previous ones left, so moving or
  // removing one alters what the later ones test.
  const Case cases[] = {
      {"nothing changed", true, [] {}},
      {"an object outside the UI moves", true, [&] { scenery.setLocalPosition(Vec3(0, 0, 50)); }},
      {"the page slides (local position)", true, [&] { page.setLocalPosition(Vec3(30, -100, 0)); }},
      {"the panel pops in (local scale)", true, [&] { panel.setLocalScale(Vec3(0.5f, 0.75f, 1)); }},
      {"the icon turns", true, [&] { icon.setLocalRotation(euler(0, 0, 30)); }},
      {"a group without a rectangle moves", true, [&] { group.setLocalPosition(Vec3(-15, 25, 0)); }},
      {"anchors set by hand", true,
       [&] {
         label.get<RectTransform>()->setAnchorMin(Vec2(0.1f, 0.2f));
         label.get<RectTransform>()->setAnchorMax(Vec2(0.9f, 0.3f));
       }},
      {"a size set by hand", true, [&] { ok.object().get<RectTransform>()->setSizeDelta(Vec2(200, 80)); }},
      {"a pivot set by hand", true, [&] { icon.get<RectTransform>()->setPivot(Vec2(0, 1)); }},
      {"an anchored position set by hand", true, [&] { side.get<RectTransform>()->setAnchoredPosition(Vec2(900, 100)); }},
      {"the panel clips its children", true, [&] { panel.get<RectTransform>()->setClipsChildren(true); }},
      {"a size set by hand and put back before the next layout", true,
       [&] {
         // Both writes count as edits although the size ends where it began, so the rectangle
         // looks changed to the layout and still has to come out the same, in place.
         RectTransform& rt = *label.get<RectTransform>();
         const Vec2 was = rt.sizeDelta();
         rt.setSizeDelta(Vec2(1, 1));
         rt.setSizeDelta(was);
       }},
      {"a field written with the value it has", true, [&] { side.get<RectTransform>()->setPivot(Vec2(0.5f)); }},
      {"a graphic told to keep not taking the pointer", true, [&] { panelImage.setRaycastTarget(false); }},
      {"the clipping panel moves half off the screen", true, [&] { panel.setLocalPosition(Vec3(-500, 0, 0)); }},
      {"the label's text", true, [&] { labelText.setText("COINS 120"); }},
      {"an image's colour", true, [&] { panelImage.color = Vec4(0.2f, 0.4f, 0.6f, 0.8f); }},
      {"a button selected (its tint)", true, [&] { ok.setSelected(true); }},
      {"a button tints another graphic", true, [&] { ok.targetGraphic = Handle<Graphic>(&iconImage); }},
      {"a button no longer interactable", false, [&] { ok.interactable = false; }},
      {"a graphic takes the pointer", false, [&] { iconImage.setRaycastTarget(true); }},
      {"the group switched off", false, [&] { group.setActive(false); }},
      {"the icon moves while hidden, then the group is back", false,
       [&] {
         // The move happens while the group is inactive and not being laid out, so it must not be
         // lost when the group comes back.
         icon.setLocalPosition(Vec3(10, 10, 0));
         group.setActive(true);
       }},
      {"a button disabled", false, [&] { ok.setEnabled(false); }},
      {"a new child under the panel", false, [&] { added = &box("Added", Vec2(200, 100), Vec2(30), &panel); }},
      {"a rectangle given to the group", false, [&] { group.add<RectTransform>().stretch(5, 5, 5, 5); }},
      {"the icon reparented to the side", false, [&] { icon.setParent(&side, false); }},
      {"the new child destroyed", false,
       [&] {
         world.destroy(*added);
         world.flushEndOfFrame();
       }},
      {"the side destroyed", false,
       [&] {
         // The icon was moved under the side two cases earlier, so no later case may use either
         // reference.
         world.destroy(side);
         world.flushEndOfFrame();
       }},
      {"the overlay's reference resolution", false, [&] { overlayCanvas.referenceResolution = Vec2(1920, 1080); }},
      {"the overlay follows the width instead", false, [&] { overlayCanvas.matchWidthOrHeight = 0.0f; }},
      {"the overlay keeps a constant pixel size", false,
       [&] {
         overlayCanvas.scaleMode = CanvasScaleMode::ConstantPixelSize;
         overlayCanvas.scaleFactor = 1.5f;
       }},
      {"the overlay's constant scale", false, [&] { overlayCanvas.scaleFactor = 0.75f; }},
      {"the overlay's sort order", false, [&] { overlayCanvas.sortOrder = -1; }},
      {"another screen size", false, [] { Screen::setSize(1920, 1080); }},
      {"the overlay canvas switched off", false, [&] { overlay.setActive(false); }},
      {"the page moves after all that", true, [&] { page.setLocalPosition(Vec3(0, 40, 0)); }},
  };
  Screen::setSize(1280, 720);
  // Done outside the loop because a system's first layout is a full one, which would make the
  // first case, expected in place, fail.
  ui.layout(world);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(layOutAfter(c.change), c.inPlace);
    // Taken before the fresh system runs, since that one overwrites the rectangles stored on the
    // same objects. Taken later, both dumps would read the fresh results.
    const std::string got = layoutDump(world, ui);
    // Laying out with another system also takes over the world's list of moved objects, so from
    // the second case on, this loop tests a system that has to find the moves without owning that
    // list. The next test covers the owner.
    UISystem fresh;
    fresh.layout(world);
    EXPECT_EQ(got, layoutDump(world, fresh));
  }
}

// A layout that owns the world's list of moved layout objects places again only those: every
// way an object can move must reach that list and come out as a full layout would.
TEST_F(LayoutTest, ObjectsThatMoveAreFoundByTheirWorldsListAsByAFullLayout) {
  int clicks = 0;
  Object& page = world.create("Page", canvasObj);
  page.add<RectTransform>().stretch(10, 10, 10, 10);
  Object& panel = box("Panel", Vec2(400, 300), Vec2(400, 200), &page);
  panel.add<Image>();
  Object& needle = box("Needle", Vec2(100, 100), Vec2(10, 80), &panel);
  needle.add<Image>();
  Button& ok = button("Ok", Vec2(300, 40), Vec2(120, 50), clicks, &panel);
  Object& left = box("Left", Vec2(100, 500), Vec2(50, 50), &page);
  left.add<Image>();
  Object& right = box("Right", Vec2(900, 500), Vec2(50, 50), &page);
  right.add<Image>();
  Object& hidden = box("Hidden", Vec2(600, 600), Vec2(20, 20), &page);
  hidden.add<Image>();
  // Inactive from before the first layout, so that a later case can move an object that has no
  // place on the screen.
  hidden.setActive(false);
  Object& scenery = world.create("Scenery");
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"nothing moved", [] {}},
      {"the needle turns", [&] { needle.setLocalRotation(euler(0, 0, -40)); }},
      {"the needle turns again, by world rotation", [&] { needle.setRotation(euler(0, 0, 25)); }},
      {"the button slides (world position)", [&] { ok.object().setPosition(Vec3(20, 5, 0)); }},
      {"the panel, then the needle in it", [&] {
         // The needle's rectangle depends on the panel's, so it has to be placed after it. This
         // case moves them in that order and the next one in the reverse, and both must come out
         // as a full layout would.
         panel.setLocalScale(Vec3(0.5f, 0.5f, 1));
         needle.setLocalPosition(Vec3(3, 4, 0));
       }},
      {"the needle, then the panel round it", [&] {
         needle.setLocalPosition(Vec3(-3, 0, 0));
         panel.setLocalPosition(Vec3(0, 30, 0));
       }},
      {"the right one moves before the left", [&] {
         // The reverse of the order in which the two were made, so the order of moving differs
         // from the order in the hierarchy.
         right.setLocalPosition(Vec3(-50, 0, 0));
         left.setLocalPosition(Vec3(50, 0, 0));
       }},
      {"moved and put back", [&] {
         // The previous case left this at x 50, so it goes to 0 and back to 50: it has moved, yet
         // ends where the last layout placed it.
         left.setLocalPosition(Vec3(0, 0, 0));
         left.setLocalPosition(Vec3(50, 0, 0));
       }},
      {"a hidden one moves", [&] { hidden.setLocalPosition(Vec3(5, 5, 0)); }},
      {"an object outside the UI moves", [&] { scenery.setLocalPosition(Vec3(0, 0, 9)); }},
      {"a move and a rectangle set by hand", [&] {
         // Mixes the two ways a change is noticed, a moved transform and an edited rectangle
         // field, on two different objects in one layout.
         needle.setLocalRotation(euler(0, 0, 10));
         right.get<RectTransform>()->setSizeDelta(Vec2(70, 30));
       }},
  };
  Screen::setSize(1280, 720);
  ui.layout(world);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(layOutAfter(c.change));
    const std::string got = layoutDump(world, ui);
    // The same system laid out afresh (which keeps the list its own for the next case).
    ui.sceneUnloading(world);
    // Having been told the scene is unloading, the system has nothing to go by and places
    // everything again. Using the same system instead of a fresh one is what keeps the list in its
    // hands, so the next case tests the owner again.
    ui.layout(world);
    EXPECT_EQ(got, layoutDump(world, ui));
  }
  // Another system's layout takes the list over: this one still sees what moves.
  UISystem other;
  other.layout(world);
  // The helper checks that losing the list does not force a full layout, and the dumps below that
  // the turn was still picked up.
  EXPECT_TRUE(layOutAfter([&] { needle.setLocalRotation(euler(0, 0, 70)); }));
  const std::string got = layoutDump(world, ui);
  UISystem fresh;
  fresh.layout(world);
  EXPECT_EQ(got, layoutDump(world, fresh));
}

}  // namespace
