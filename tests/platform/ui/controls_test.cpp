#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/log.h"
#include "ui_fixture.h"

using namespace nb;

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();

void expectRect(const PixelRect& r, float x, float y, float w, float h, float tol = 1e-3f) {
  EXPECT_NEAR(r.x, x, tol);
  EXPECT_NEAR(r.y, y, tol);
  EXPECT_NEAR(r.w, w, tol);
  EXPECT_NEAR(r.h, h, tol);
}

using ControlsTest = test::UITest;

TEST_F(ControlsTest, ScrollbarAndFillValuesStayBetweenZeroAndOne) {
  struct Case {
    float in, out;
  } cases[] = {{0.3f, 0.3f}, {-0.5f, 0.0f}, {16.0f / 15.0f, 1.0f}, {kNaN, 0.0f}, {1.0f, 1.0f},
               {std::numeric_limits<float>::infinity(), 1.0f}};
  Scrollbar& bar = world.create("Bar").add<Scrollbar>();
  Image& img = world.create("Img").add<Image>();
  for (const Case& c : cases) {
    bar.setValue(0.5f);
    bar.setValue(c.in);
    EXPECT_FLOAT_EQ(bar.value(), c.out) << "scrollbar value " << c.in;
    bar.setSize(c.in);
    EXPECT_FLOAT_EQ(bar.size(), c.out) << "scrollbar size " << c.in;
    img.setFillAmount(c.in);
    EXPECT_FLOAT_EQ(img.fillAmount(), c.out) << "fill " << c.in;
  }
}

TEST_F(ControlsTest, ScrollbarStepsSnapAndChangesAreReportedOnce) {
  Scrollbar& bar = world.create("Bar").add<Scrollbar>();
  std::vector<float> reported;
  bar.onValueChanged = [&](float v) { reported.push_back(v); };
  bar.numberOfSteps = 5;  // 0, 0.25, 0.5, 0.75, 1
  bar.setValue(0.3f);
  bar.setValue(0.26f);    // snaps to the same step: no report
  bar.setValue(0.9f);
  EXPECT_EQ(reported, (std::vector<float>{0.25f, 1.0f}));
}

TEST_F(ControlsTest, DraggingTheScrollbarMovesItsHandleAndScrollsItsContent) {
  // A track 400x40 at the bottom centre, with a handle child and a list three times as wide as
  // its 200-wide viewport.
  Object& track = box("Track", Vec2(640, 40), Vec2(400, 40));
  track.add<Image>();
  Scrollbar& bar = track.add<Scrollbar>();
  bar.setSize(0.25f);
  Object& handle = world.create("Handle", &track);
  bar.handle = handle.add<RectTransform>();
  Object& viewport = box("Viewport", Vec2(640, 400), Vec2(200, 100));
  Object& content = world.create("Content", &viewport);
  auto& contentRt = content.add<RectTransform>();
  contentRt.place(Vec2(0, 0.5f), Vec2(0), Vec2(600, 100), Vec2(0, 0.5f));
  bar.content = contentRt;

  ui.layout(world);
  const PixelRect t = track.get<RectTransform>()->screenRect();  // x 440..840
  expectRect(bar.handle->screenRect(), 440, t.y, 100, 40);
  expectRect(contentRt.screenRect(), 540, 270, 600, 100);  // its start shows at value 0

  // Grab it and drag the handle's centre to the track's end.
  down(Vec2(490, t.y + 20));
  EXPECT_EQ(ui.draggedScrollbar(), &bar);
  move(Vec2(1000, t.y + 20));  // past the end: clamped
  EXPECT_FLOAT_EQ(bar.value(), 1.0f);
  move(Vec2(640, t.y + 20));   // the middle of the track
  EXPECT_NEAR(bar.value(), 0.5f, 1e-5f);
  up(Vec2(640, t.y + 20));
  move(Vec2(440, t.y + 20));   // released: no longer follows
  EXPECT_NEAR(bar.value(), 0.5f, 1e-5f);

  ui.layout(world);
  expectRect(bar.handle->screenRect(), 590, t.y, 100, 40);
  expectRect(contentRt.screenRect(), 340, 270, 600, 100);  // halfway through its 400 of overflow
  bar.setValue(1.0f);
  ui.layout(world);
  EXPECT_NEAR(contentRt.screenRect().x + 600, 740, 1e-3f);  // its end at the viewport's right edge
  // A scrollbar that cannot be used does not take the pointer.
  bar.interactable = false;
  down(Vec2(490, t.y + 20));
  EXPECT_EQ(ui.draggedScrollbar(), nullptr);
}

TEST_F(ControlsTest, FillsShowTheirPartOfTheImage) {
  Image& img = world.create("Img").add<Image>();
  const PixelRect r{100, 200, 400, 50};
  struct Case {
    const char* what;
    FillMethod method;
    int origin;
    PixelRect shown;
  } cases[] = {
      {"none", FillMethod::None, 0, {100, 200, 400, 50}},
      {"from the left", FillMethod::Horizontal, 0, {100, 200, 100, 50}},
      {"from the right", FillMethod::Horizontal, 1, {400, 200, 100, 50}},
      {"from the bottom", FillMethod::Vertical, 0, {100, 237.5f, 400, 12.5f}},
      {"from the top", FillMethod::Vertical, 1, {100, 200, 400, 12.5f}},
  };
  img.setFillAmount(0.25f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    img.fillMethod = c.method;
    img.fillOrigin = c.origin;
    const PixelRect got = img.filledRect(r);
    expectRect(got, c.shown.x, c.shown.y, c.shown.w, c.shown.h);
  }
  // The countdown ring: a quarter, from the top, clockwise on screen.
  img.fillMethod = FillMethod::Radial360;
  img.fillOrigin = 2;
  float start = 0, sweep = 0;
  img.radialSweep(start, sweep);
  EXPECT_FLOAT_EQ(start, 90.0f);
  EXPECT_FLOAT_EQ(sweep, -90.0f);
}

TEST_F(ControlsTest, AnimatorPlaysEachTimeItIsEnabledAndPutsTheRestPoseBack) {
  Object& panel = box("Panel", Vec2(640, 360), Vec2(100, 100));
  Image& img = panel.add<Image>();
  panel.setLocalScale(Vec3(2.0f));
  Animator& anim = panel.add<Animator>();  // "PopIn" unless told
  // Enabled now: the first frame shows at once, so nothing flashes at full size.
  EXPECT_EQ(panel.localScale(), Vec3(0.0f));
  EXPECT_FLOAT_EQ(img.color.a, 0.0f);
  EXPECT_TRUE(anim.isPlaying());
  for (int i = 0; i < 30; ++i) frame();  // 0.5 s: past its end
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_EQ(panel.localScale(), Vec3(2.0f));  // times the rest scale
  EXPECT_FLOAT_EQ(img.color.a, 1.0f);

  // Disabled halfway: the rest pose comes back; enabled again, it starts over.
  anim.setEnabled(false);
  anim.setEnabled(true);
  frame();
  frame();
  frame();
  EXPECT_GT(panel.localScale().x, 0.0f);
  anim.setEnabled(false);
  EXPECT_EQ(panel.localScale(), Vec3(2.0f));
  anim.setEnabled(true);
  EXPECT_EQ(panel.localScale(), Vec3(0.0f));

  // Under time scale 0 only an unscaled animator goes on.
  world.clock.setTimeScale(0.0f);
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_TRUE(anim.isPlaying());
  anim.unscaledTime = true;
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_FALSE(anim.isPlaying());
}

TEST_F(ControlsTest, AnimatorPlaysKeysOfItsOwnAnimationAndRefusesUnknownNames) {
  UIAnimation slide;
  slide.name = "SlideUp";
  slide.length = 1.0f;
  slide.offsetKey(0.0f, Vec2(0, -100)).offsetKey(1.0f, Vec2(0, 0));
  UIAnimations::add(slide);
  Object& o = box("Sliding", Vec2(640, 360), Vec2(10, 10));
  o.setLocalPosition(Vec3(5, 0, 0));
  Animator& anim = o.add<Animator>();
  anim.play("SlideUp");
  EXPECT_EQ(o.localPosition(), Vec3(5, -100, 0));
  for (int i = 0; i < 30; ++i) frame();  // half way, linearly
  EXPECT_NEAR(o.localPosition().y, -50.0f, 1.0f);
  EXPECT_FLOAT_EQ(o.localPosition().x, 5.0f);
  EXPECT_EQ(o.localScale(), Vec3(1.0f));  // a channel with no keys is left alone

  const uint64_t since = Log::nextSeq();
  anim.play("NoSuchAnimation");
  EXPECT_FALSE(anim.isPlaying());
  EXPECT_TRUE(Log::contains("Animator on 'Sliding': no animation called 'NoSuchAnimation'", since));
  UIAnimations::reset();
  EXPECT_EQ(UIAnimations::find("SlideUp"), nullptr);
  EXPECT_NE(UIAnimations::find("PopIn"), nullptr);
}

}  // namespace
