#pragma once
// The UI model's part of the frame.
//
// Input step (after the input model's own step: add the UISystem after the InputSystem): every
// active canvas is laid out, then the pointer is tested against the buttons and scrollbars,
// topmost first. The layout is skipped when it would come out as the last one did: no object
// moved, switched on or off or reparented and no component enabled or disabled since
// (Object::changeCount), the screen the same size and no scrollbar up. A UI field set by hand
// between frames with nothing else changing (an anchor, a canvas's sort order) is seen by the
// next visibility step. Pointer down over a button presses it; pointer up over the same button, still
// clickable, clicks it (and selects it); up anywhere else clicks nothing. Pointer down over a
// scrollbar drags it while held.
//
// Keys: after the pointer test, the input step hands this frame's keys to the page that has them
// (page_keys.h), and the layouts after it draw a frame round that page's focused button.
//
// Visibility step (after tweens, animators and after-frame hooks have moved things): every
// active canvas is laid out again and the draw list brought up to date, for the backend's draw
// step.
//
// A layout comes out as a full one would, but does only what changed since the last full one:
// when the same objects and components are live in the same order, the canvases, the screen,
// the buttons' interactable and the graphics' raycastTarget are as they were and no scrollbar is
// up, it places again only the objects whose transform or rectangle fields changed (and what is
// below them) and takes the colours and tints afresh. Anything else takes a full layout.
//
// What the pointer can hit: clickable buttons (active, enabled, interactable) and interactable
// scrollbars, by their rectangles, inside any clipping ancestors; and graphics with
// raycastTarget set, which stop the pointer and count for the nearest clickable button among
// their object and its ancestors. Everything else lets it through. Rotation is ignored for hits.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "button.h"
#include "canvas.h"
#include "image.h"
#include "rect_transform.h"
#include "scrollbar.h"
#include "text.h"
#include "platform/core/world.h"

namespace nb {

// One thing for the backend to draw, in draw order (later on top). Rectangles are screen pixels
// with the origin at the top-left and y down.
struct UIDrawItem {
  // Focus: the frame round the button the keys' focus is on; only rect, clip, unit (the frame's
  // width in pixels, in x) and color count, and graphic is the button's own graphic, if any.
  enum class Kind : uint8_t { Image, Text, Focus };
  Kind kind;
  Handle<Graphic> graphic;       // the two pointers below are good while this reads as present
  const Image* image = nullptr;  // Kind::Image
  const Text* text = nullptr;    // Kind::Text
  // The object's rectangle; an image's fill takes the part Image::filledRect / radialSweep say.
  PixelRect rect;
  PixelRect clip;       // draw only inside this (the screen unless an ancestor clips)
  Vec2 pivot{0.0f};     // pixel point the rotation turns about
  float rotation = 0.0f;  // degrees, counter-clockwise on screen
  Vec2 unit{1.0f};      // pixels per reference unit (a text's size is fontSize * unit.y)
  Vec4 color{1.0f};     // the graphic's colour times its button's state tint
  int canvasOrder = 0;  // the canvas's sortOrder
};

class UISystem : public System {
 public:
  UISystem();
  ~UISystem() override;

  void pollInput(World& w) override;
  void visibility(World& w) override { layout(w); }
  void sceneUnloading(World&) override;

  // Lays out the active canvases of `w` and rebuilds the draw list and the hit list.
  void layout(World& w);
  // The last layout's draw list, in draw order. Its entries point at components: check
  // item.graphic before drawing from it outside the frame's draw step. Empty while the draw list
  // is not kept.
  const std::vector<UIDrawItem>& drawList() const { return draw_; }
  // Whether layouts build the draw list (on unless turned off). A backend that never draws (the
  // headless one) turns it off: the rectangles, hits, focus and clicks stay the same.
  void setKeepDrawList(bool on) {
    keepDrawList_ = on;
    if (!on) draw_.clear();
  }
  bool keepsDrawList() const { return keepDrawList_; }
  // How many layouts so far went over every canvas afresh (the rest placed again only what moved).
  uint64_t fullLayoutCount() const { return fullLayouts_; }

  // As of the last layout: the button a pointer at `pixel` would click, or null.
  Button* buttonAt(const Vec2& pixel) const;
  // As of the last layout: whether a tap at the centre of `b` would click it.
  bool reachable(const Button& b) const { return b.clickable() && buttonAt(b.screenCenter()) == &b; }
  // A number that stays the same while buttonAt() and reachable(), asked right after a layout,
  // give the answers they gave: it moves with every layout that went over the canvases afresh
  // (anything switched on or off, enabled, disabled, added, removed or reparented under a canvas
  // takes one), that moved the rectangle or clip of something the pointer can hit or of a
  // button, or that came after a scene unloaded; and while a laid-out button's interactable is
  // not what the last layout saw. The input step lays out before it asks.
  uint64_t hitVersion() const;
  // The button the keys' focus is on (page_keys.h), as of the last input step; null for none.
  Button* keyFocus() const { return keyFocus_.get(); }
  Button* hoveredButton() const { return hovered_.get(); }
  Button* pressedButton() const { return pressed_.get(); }
  Scrollbar* draggedScrollbar() const { return dragged_.get(); }

  // --- lookups for the script driver (DriverProbes' tap and text sources have these shapes)
  // The topmost active button on an object called `name` (laid out now), or null.
  static Button* findButton(World& w, std::string_view name);
  // The centre of that button's rectangle, in pixels (origin top-left).
  static bool tapTarget(World& w, std::string_view name, Vec2& pixel);
  // The string of the Text or TextMesh on an object called `name`: active objects first, in
  // hierarchy order, then inactive ones.
  static bool textOf(World& w, std::string_view name, std::string& text);

  // One entry per thing the pointer can hit, in draw order.
  struct HitItem {
    enum class Kind : uint8_t { Button, Scrollbar, Blocker };
    Kind kind;
    Handle<Component> target;  // the Button, the Scrollbar, or the Graphic that blocks
    PixelRect rect;
    PixelRect clip;
  };
  const std::vector<HitItem>& hitList() const { return hits_; }

 private:
  // The topmost hit entry at `pixel` that takes the pointer, or null.
  const HitItem* hitAt(const Vec2& pixel) const;
  void setHovered(Button* b);
  void setPressed(Button* b);

  // Whether the last layout still holds for the input step (see pollInput).
  bool layoutStillHolds(const World& w) const;
  // The layout when only transforms and rectangle fields changed since the last full one: the
  // objects that moved, and what is below them, are placed again where they stand in the lists.
  // False (nothing done) when a full layout is needed.
  bool relayoutInPlace(World& w);
  // Adds the frame round the keys' focus to the draw list, on top of everything; false if none.
  bool addFocusFrame();

  std::vector<UIDrawItem> draw_;
  std::vector<HitItem> hits_;
  // What the last layout was made from.
  struct LaidOut {
    const World* world = nullptr;  // null: none to go by (none yet, or a scene unloaded since)
    uint64_t changes = 0;  // Object::changeCount()
    int width = 0, height = 0;
  } laidOut_;
  bool keepDrawList_ = true;
  uint64_t fullLayouts_ = 0;
  mutable uint64_t hitVersion_ = 0;  // 0: none yet
  std::vector<Canvas*> canvases_;  // scratch: root canvases in draw order
  std::vector<Button*> buttons_;   // buttons laid out, for their tints
  struct LayoutRecord;
  std::unique_ptr<LayoutRecord> record_;
  Handle<Button> hovered_;
  Handle<Button> pressed_;     // went down on it
  Handle<Button> pressedShown_;  // the one whose pressed state is shown
  Handle<Scrollbar> dragged_;
  Handle<Button> keyFocus_;
  // The last pointer test: the button over the pointer at `at`, as of hit version `version`.
  struct PointerTest {
    uint64_t version = 0;
    Vec2 at{0.0f};
    Handle<Button> over;
  } pointerTest_;
};

}  // namespace nb
