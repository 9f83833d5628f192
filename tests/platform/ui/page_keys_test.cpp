// Keys on pages: the default keys click the focused button (the default one to begin with), the
// back keys click the back button or call onBack, the arrows move the focus to the nearest button
// in their direction, and only the topmost page with a reachable button takes them. A key never
// clicks what a tap at the button's centre would not reach.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui_fixture.h"

using namespace nb;

namespace {

// A page of four buttons in a square, plus a back button below them:
//   TL  TR
//   BL  BR
//     Back
struct GridPage : test::UIScene {
  Object* page = nullptr;
  PageKeys* keys = nullptr;
  int tl = 0, tr = 0, bl = 0, br = 0, back = 0;
  Button *TL = nullptr, *TR = nullptr, *BL = nullptr, *BR = nullptr, *Back = nullptr;
  GridPage() {
    page = &world.create("Page", canvasObj);
    TL = &button("TL", Vec2(500, 500), Vec2(150, 80), tl, page);
    TR = &button("TR", Vec2(780, 500), Vec2(150, 80), tr, page);
    BL = &button("BL", Vec2(500, 380), Vec2(150, 80), bl, page);
    BR = &button("BR", Vec2(780, 380), Vec2(150, 80), br, page);
    Back = &button("Back", Vec2(640, 220), Vec2(150, 80), back, page);
    keys = &page->add<PageKeys>();
    keys->defaultButton = Handle<Button>(TL);
    keys->backButton = Handle<Button>(Back);
    frame();
  }
  void press(Key k) {
    Input::feedKey(k, true);
    frame();
    Input::feedKey(k, false);
    frame();
  }
  // Clicks per button, in the order TL TR BL BR Back.
  std::string clicks() const {
    return std::to_string(tl) + std::to_string(tr) + std::to_string(bl) + std::to_string(br) + std::to_string(back);
  }
  std::string focusName() const {
    const Button* f = ui.keyFocus();
    return f ? f->object().name : "none";
  }
};

// A full-screen backdrop that stops the pointer, with one button on it, drawn over `under`.
struct Modal {
  Object* root;
  PageKeys* keys;
  Button* ok;
  Modal(test::UIScene& s, int& okClicks) {
    root = &s.world.create("Modal", s.canvasObj);
    root->add<RectTransform>().stretch();
    root->add<Image>().setRaycastTarget(true);
    ok = &s.button("Ok", Vec2(640, 360), Vec2(200, 80), okClicks, root);
    keys = &root->add<PageKeys>();
    keys->defaultButton = Handle<Button>(ok);
  }
};

TEST(PageKeysTest, TheDefaultKeysClickTheDefaultButtonOncePerPress) {
  for (Key k : {Key::Return, Key::Space, Key::PadA}) {
    SCOPED_TRACE(std::string(keyName(k)));
    GridPage p;
    Input::feedKey(k, true);
    p.frame();
    EXPECT_TRUE(PageKeys::tookKey(k));
    p.frame();  // held: no second click
    EXPECT_EQ(p.clicks(), "10000");
    Input::feedKey(k, false);
    p.frame();
    EXPECT_EQ(p.clicks(), "10000");
  }
}

TEST(PageKeysTest, AKeyTheyActOnIsReportedForThatFrameOnly) {
  GridPage p;
  Input::feedKey(Key::Return, true);
  p.frame();
  EXPECT_TRUE(PageKeys::tookKey(Key::Return));
  EXPECT_FALSE(PageKeys::tookKey(Key::Escape));
  p.frame();
  EXPECT_FALSE(PageKeys::tookKey(Key::Return));
  // A key nothing acts on is not reported.
  Input::feedKey(Key::Q, true);
  p.frame();
  EXPECT_FALSE(PageKeys::tookKey(Key::Q));
}

TEST(PageKeysTest, TheBackKeysClickTheBackButtonOrCallOnBack) {
  struct Case {
    const char* what;
    Key key;
    std::function<void(GridPage&, int& called)> setUp;
    std::string clicks;
    int onBackCalls;
  } cases[] = {
      {"Escape clicks the back button", Key::Escape, [](GridPage&, int&) {}, "00001", 0},
      {"the controller's B too", Key::PadB, [](GridPage&, int&) {}, "00001", 0},
      {"the back button wins over onBack", Key::Escape,
       [](GridPage& p, int& called) { p.keys->onBack = [&called] { ++called; }; }, "00001", 0},
      {"no back button: onBack", Key::Escape,
       [](GridPage& p, int& called) {
         p.keys->backButton.reset();
         p.keys->onBack = [&called] { ++called; };
       },
       "00000", 1},
      {"a back button that cannot be clicked: onBack", Key::PadB,
       [](GridPage& p, int& called) {
         p.Back->interactable = false;
         p.keys->onBack = [&called] { ++called; };
       },
       "00000", 1},
      {"neither: nothing", Key::Escape, [](GridPage& p, int&) { p.keys->backButton.reset(); }, "00000", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridPage p;
    int called = 0;
    c.setUp(p, called);
    p.frame();
    p.press(c.key);
    EXPECT_EQ(p.clicks(), c.clicks);
    EXPECT_EQ(called, c.onBackCalls);
  }
}

TEST(PageKeysTest, ArrowsMoveTheFocusToTheNearestButtonInTheirDirection) {
  struct Case {
    std::vector<Key> keys;
    const char* focus;  // where the focus ends, from TL
  } cases[] = {
      {{}, "TL"},
      {{Key::Right}, "TR"},
      {{Key::Down}, "BL"},
      {{Key::Right, Key::Down}, "BR"},
      {{Key::PadRight, Key::PadDown}, "BR"},
      {{Key::Left}, "TL"},  // nothing to the left: it stays
      {{Key::Up}, "TL"},
      {{Key::Down, Key::Down}, "Back"},
      {{Key::Right, Key::Down, Key::Down}, "Back"},
      {{Key::Down, Key::Down, Key::Up}, "BL"},  // BR is as near: a tie goes to the one drawn first
      // Nothing within 45 degrees of straight right: the nearest one further round it.
      {{Key::Down, Key::Down, Key::Right}, "BR"},
      {{Key::Right, Key::Left}, "TL"},
  };
  for (const Case& c : cases) {
    GridPage p;
    std::string trace;
    for (Key k : c.keys) trace += std::string(keyName(k)) + " ";
    SCOPED_TRACE(trace);
    for (Key k : c.keys) p.press(k);
    EXPECT_EQ(p.focusName(), c.focus);
    EXPECT_EQ(p.clicks(), "00000");  // moving clicks nothing
  }
}

TEST(PageKeysTest, AButtonStraightAheadWinsOverANearerOneFarOffToTheSide) {
  GridPage p;
  p.BL->object().get<RectTransform>()->place(Vec2(0.0f), Vec2(540, 420), Vec2(150, 80));
  p.frame();
  p.press(Key::Right);
  EXPECT_EQ(p.focusName(), "TR");
}

TEST(PageKeysTest, ReturnClicksTheFocusedButtonAndArrowsDoNothingWhenNavigationIsOff) {
  {
    GridPage p;
    p.press(Key::Right);
    p.press(Key::Down);
    p.press(Key::Return);
    EXPECT_EQ(p.clicks(), "00010");
  }
  {
    GridPage p;
    p.keys->navigate = false;  // a race screen: the arrows steer
    p.press(Key::Right);
    EXPECT_FALSE(PageKeys::tookKey(Key::Right));
    p.press(Key::Return);
    EXPECT_EQ(p.clicks(), "10000");
  }
}

TEST(PageKeysTest, AKeyClicksOnlyWhatATapWouldReach) {
  struct Case {
    const char* what;
    std::function<void(GridPage&)> change;
    std::string focus;
  } cases[] = {
      {"default hidden: the focus starts on the first button, top left first",
       [](GridPage& p) { p.TL->object().setActive(false); }, "TR"},
      {"default not interactable", [](GridPage& p) { p.TL->interactable = false; }, "TR"},
      {"default covered by a graphic that stops the pointer",
       [](GridPage& p) {
         Object& cover = p.box("Cover", Vec2(500, 500), Vec2(200, 120), p.page);
         cover.add<Image>().setRaycastTarget(true);
       },
       "TR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridPage p;
    c.change(p);
    p.frame();
    EXPECT_EQ(p.focusName(), c.focus);
    p.press(Key::Return);
    EXPECT_EQ(p.clicks(), "01000");
  }
  // A page that does not navigate has only its default: unreachable, Return does nothing.
  GridPage p;
  p.keys->navigate = false;
  p.TL->interactable = false;
  p.frame();
  p.press(Key::Return);
  EXPECT_EQ(p.clicks(), "00000");
  EXPECT_EQ(p.focusName(), "none");
}

TEST(PageKeysTest, TheTopmostPageWithAReachableButtonTakesTheKeys) {
  GridPage p;
  int ok = 0;
  Modal m(p, ok);
  p.frame();
  p.press(Key::Return);
  p.press(Key::Escape);  // the modal has no back: the page beneath does not hear it either
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(p.clicks(), "00000");
  EXPECT_EQ(p.focusName(), "Ok");
  // The modal's button goes: its backdrop still covers the page, so no page has the keys.
  m.ok->object().setActive(false);
  p.frame();
  p.press(Key::Return);
  EXPECT_EQ(p.clicks(), "00000");
  EXPECT_EQ(p.focusName(), "none");
  // The modal goes: the page has them again.
  m.root->setActive(false);
  p.frame();
  p.press(Key::Return);
  EXPECT_EQ(p.clicks(), "10000");
}

TEST(PageKeysTest, APageDrawnLaterTakesTheKeysEvenWhenThePageBeneathIsUncovered) {
  GridPage p;
  Object& hud = p.world.create("Hud");
  hud.add<Canvas>().sortOrder = 5;
  int pause = 0;
  Button& pauseButton = p.button("Pause", Vec2(1200, 650), Vec2(80, 80), pause, &hud);
  PageKeys& hudKeys = hud.add<PageKeys>();
  hudKeys.backButton = Handle<Button>(&pauseButton);
  hudKeys.navigate = false;
  p.frame();
  p.press(Key::Escape);
  EXPECT_EQ(pause, 1);
  EXPECT_EQ(p.clicks(), "00000");
  // Return: the HUD has no default, and the page beneath does not get it.
  p.press(Key::Return);
  EXPECT_EQ(p.clicks(), "00000");
}

TEST(PageKeysTest, ThePagesOwnKeysClickTheirButtonsAndOneKeyActsPerFrame) {
  GridPage p;
  p.keys->keys.push_back({Key::P, Handle<Button>(p.BR)});
  p.press(Key::P);
  EXPECT_EQ(p.clicks(), "00010");
  // Not where a tap would not reach it.
  p.BR->interactable = false;
  p.press(Key::P);
  EXPECT_EQ(p.clicks(), "00010");
  p.BR->interactable = true;
  // Return and Escape in the same frame: the default acts, the back waits for a new press.
  Input::feedKey(Key::Return, true);
  Input::feedKey(Key::Escape, true);
  p.frame();
  EXPECT_EQ(p.clicks(), "10010");
  EXPECT_FALSE(PageKeys::tookKey(Key::Escape));
}

TEST(PageKeysTest, AShownPageStartsOnItsDefaultAgain) {
  GridPage p;
  p.press(Key::Right);
  EXPECT_EQ(p.focusName(), "TR");
  p.page->setActive(false);
  p.frame();
  EXPECT_EQ(p.focusName(), "none");
  p.page->setActive(true);
  p.frame();
  EXPECT_EQ(p.focusName(), "TL");
}

TEST(PageKeysTest, AFocusedButtonThatGoesHandsTheFocusBackToTheDefault) {
  GridPage p;
  p.press(Key::Right);
  p.TR->object().setActive(false);
  p.frame();
  EXPECT_EQ(p.focusName(), "TL");
}

// Which page has the keys, and which of its buttons they can reach, follow whatever changed
// since the last frame, alone: a field set by hand, a page's keys switched, a page coming up.
TEST(PageKeysTest, TheKeysFollowChangesMadeBetweenFrames) {
  struct Case {
    const char* what;
    std::function<void(GridPage&)> change;
    int frames;          // a rectangle set by hand is laid out by the visibility step, a frame on
    std::string focus;   // afterwards
    std::string clicks;  // after Return
  } cases[] = {
      {"nothing", [](GridPage&) {}, 1, "TL", "10000"},
      {"the default no longer interactable", [](GridPage& p) { p.TL->interactable = false; }, 1, "TR", "01000"},
      {"the default shrunk to nothing", [](GridPage& p) { p.TL->object().setLocalScale(Vec3(0.0f)); }, 1, "TR", "01000"},
      {"TR slid by hand over the default",
       [](GridPage& p) { p.TR->object().get<RectTransform>()->setAnchoredPosition(Vec2(500, 500)); }, 2, "TR", "01000"},
      {"the page's keys switched off", [](GridPage& p) { p.keys->setEnabled(false); }, 1, "none", "00000"},
      {"the keys of a page above its own canvas, drawn over this one, switched on",
       [](GridPage& p) {
         Object& other = p.world.create("Other");
         Object& canvas = p.world.create("OtherCanvas", &other);
         canvas.add<Canvas>().sortOrder = 1;
         static int otherClicks = 0;
         Button& b = p.button("OtherOk", Vec2(100, 100), Vec2(80, 40), otherClicks, &canvas);
         PageKeys& k = other.add<PageKeys>();
         k.setEnabled(false);
         k.defaultButton = Handle<Button>(&b);
         p.frame();
         k.setEnabled(true);
       },
       1, "OtherOk", "00000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridPage p;
    p.frame();
    ASSERT_EQ(p.focusName(), "TL");
    c.change(p);
    for (int i = 0; i < c.frames; ++i) p.frame();
    EXPECT_EQ(p.focusName(), c.focus);
    p.press(Key::Return);
    EXPECT_EQ(p.clicks(), c.clicks);
  }
}

TEST(PageKeysTest, AClickThatDestroysThePageIsSafe) {
  GridPage p;
  p.TL->onClick([&p] { p.world.destroy(*p.page); });
  p.press(Key::Return);
  p.frame();
  EXPECT_EQ(p.tl, 1);
  EXPECT_EQ(p.focusName(), "none");
  p.press(Key::Return);  // nothing left to click
  EXPECT_EQ(p.tl, 1);
}

TEST(PageKeysTest, TheFocusFrameIsDrawnRoundTheFocusedButtonOnlyWithAKeyboard) {
  auto frames = [](const UISystem& ui) {
    std::vector<PixelRect> out;
    for (const UIDrawItem& it : ui.drawList())
      if (it.kind == UIDrawItem::Kind::Focus) out.push_back(it.rect);
    return out;
  };
  {
    GridPage p;
    p.frame();
    EXPECT_TRUE(frames(p.ui).empty());  // a phone or a headless run: no frame
  }
  GridPage p;
  Input::hasKeyboard = true;
  p.frame();
  p.press(Key::Right);
  const std::vector<PixelRect> f = frames(p.ui);
  ASSERT_EQ(f.size(), 1u);
  const PixelRect tr = p.TR->screenRect();
  // Round the focused button, a little outside it, and the last thing drawn.
  EXPECT_LT(f[0].x, tr.x);
  EXPECT_LT(f[0].y, tr.y);
  EXPECT_GT(f[0].x + f[0].w, tr.x + tr.w);
  EXPECT_GT(f[0].y + f[0].h, tr.y + tr.h);
  EXPECT_EQ(p.ui.drawList().back().kind, UIDrawItem::Kind::Focus);
  // A page whose buttons are all gone draws none.
  p.page->setActive(false);
  p.frame();
  EXPECT_TRUE(frames(p.ui).empty());
}

}  // namespace
