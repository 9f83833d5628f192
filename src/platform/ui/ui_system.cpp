#include "ui_system.h"

#include <algorithm>
#include <cmath>
#include <bit>
#include <cstring>
#include <limits>

#include "page_keys.h"
#include "platform/input/input.h"

namespace nb {

// ---------------------------------------------------------------- layout

struct UILayoutPass {
  // A laid-out rectangle in pixels with y up from the screen's bottom-left corner, the way
  // anchors and pivots are given; turned into top-left pixels when stored.
  struct Node {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    Vec2 unit{1.0f};
    float angle = 0.0f;
    PixelRect clip;
  };

  // One object a layout placed (or a root canvas, which places its children), in the order the
  // layout visits them: a parent before its descendants, which run up to `end`. With what the
  // object's rectangle was made from, and where its draw items, hit entries and buttons are in
  // the lists, a later layout can place it again alone when only it (or an ancestor) moved.
  struct Placed {
    Object* object = nullptr;
    RectTransform* rt = nullptr;
    uint32_t parent = 0;  // the entry of the parent (the canvas's for its children)
    uint32_t end = 0;
    uint32_t pose = 0;  // object->poseVersion()
    uint32_t rectEdits = 0;  // rt->editVersion()
    Node child;  // the node its children are placed in
    uint32_t draw0 = 0, hit0 = 0, button0 = 0;
    uint16_t draws = 0, hitCount = 0, buttonCount = 0;
    bool canvas = false;
  };

  World& world;
  std::vector<UIDrawItem>* draw;
  std::vector<UISystem::HitItem>* hits;
  std::vector<Button*>* buttons;  // seen this pass, for their tints
  std::vector<Placed>* placed = nullptr;  // null: not recorded
  std::vector<std::pair<Graphic*, bool>>* graphics = nullptr;  // with raycastTarget, when recorded
  float screenH = 0.0f;
  int canvasOrder = 0;
  uint64_t pass = 0;
  bool hitsMoved = false;  // replace() moved a hit entry or a button's rectangle

  static bool sameRect(const PixelRect& a, const PixelRect& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

  static uint64_t nextPass() {
    static uint64_t n = 0;
    return ++n;
  }

  PixelRect toPixels(const Node& n) const { return PixelRect{n.x, screenH - (n.y + n.h), n.w, n.h}; }

  static PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return PixelRect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }

  // Puts each scrollbar's handle over its part of the track.
  void placeHandles() {
    for (Scrollbar* s : Scrollbar::all()) {
      if (&s->world() != &world) continue;
      if (RectTransform* c = s->content.get()) c->scroller_ = Handle<Scrollbar>(s);
      RectTransform* h = s->handle.get();
      if (!h) continue;
      const float start = s->value() * (1.0f - s->size());
      float a0 = start, a1 = start + s->size();
      if (s->direction == ScrollDirection::RightToLeft || s->direction == ScrollDirection::TopToBottom) {
        a0 = 1.0f - (start + s->size());
        a1 = 1.0f - start;
      }
      if (s->horizontal()) {
        h->setAnchorMin(Vec2(a0, 0.0f));
        h->setAnchorMax(Vec2(a1, 1.0f));
      } else {
        h->setAnchorMin(Vec2(0.0f, a0));
        h->setAnchorMax(Vec2(1.0f, a1));
      }
      h->setAnchoredPosition(Vec2(0.0f));
      h->setSizeDelta(Vec2(0.0f));
    }
  }

  void run(std::vector<Canvas*>& roots) {
    pass = nextPass();
    screenH = static_cast<float>(Screen::height());
    placeHandles();
    roots.clear();
    for (Canvas* c : Canvas::all())
      if (&c->world() == &world && c->isRootCanvas()) roots.push_back(c);
    // Stable by sortOrder (an insertion sort: there are few canvases and it allocates nothing).
    for (size_t i = 1; i < roots.size(); ++i)
      for (size_t j = i; j > 0 && roots[j - 1]->sortOrder > roots[j]->sortOrder; --j) std::swap(roots[j - 1], roots[j]);
    for (Canvas* c : roots) canvas(*c);
    tint();
  }

  // Every draw item takes its graphic's colour afresh (and the graphic notes where its item is,
  // for the tints), as a full pass would give them.
  void recolour() {
    for (size_t k = 0; draw && k < draw->size(); ++k) {
      UIDrawItem& item = (*draw)[k];
      Graphic* g = item.graphic.get();
      if (!g) continue;
      item.color = g->color;
      g->drawPass_ = pass;
      g->drawIndex_ = static_cast<uint32_t>(k);
    }
  }

  // Buttons tint their graphics, wherever those are.
  void tint() {
    if (!draw || !buttons) return;
    for (Button* b : *buttons) {
      Graphic* g = b->tintedGraphic();
      if (g && g->drawPass_ == pass && g->drawIndex_ < draw->size()) (*draw)[g->drawIndex_].color *= b->tint();
    }
  }

  void canvas(Canvas& c) {
    canvasOrder = c.sortOrder;
    const float s = c.pixelsPerUnit();
    Node root;
    root.w = static_cast<float>(Screen::width());
    root.h = screenH;
    root.unit = Vec2(s);
    root.clip = PixelRect{0.0f, 0.0f, root.w, root.h};
    Object& o = c.object();
    o.watchLayout();  // a child added, removed or reparented here changes the layout
    const size_t self = placed ? placed->size() : 0;
    if (placed) {
      Placed e;
      e.object = &o;
      e.child = root;
      e.canvas = true;
      placed->push_back(e);
    }
    for (size_t i = 0; i < o.childCount(); ++i) visit(*o.child(i), root, static_cast<uint32_t>(self));
    if (placed) (*placed)[self].end = static_cast<uint32_t>(placed->size());
  }

  // Where an object's rectangle goes inside its parent's node `p`.
  struct Placement {
    Node n;
    PixelRect px;
    Vec2 pivotPx;
  };
  Placement place(const Object& o, RectTransform* rt, const Node& p) const {
    const Vec2 k(o.localScale());
    const Vec2 lp(o.localPosition());
    Node n;
    Vec2 pivot(0.5f);
    Vec2 pivotPos, size;
    if (rt) {
      pivot = rt->pivot();
      const Vec2& a0 = rt->anchorMin();
      const Vec2& a1 = rt->anchorMax();
      const float ax0 = p.x + p.w * a0.x, ax1 = p.x + p.w * a1.x;
      const float ay0 = p.y + p.h * a0.y, ay1 = p.y + p.h * a1.y;
      pivotPos = Vec2(ax0 + (ax1 - ax0) * pivot.x, ay0 + (ay1 - ay0) * pivot.y) + (rt->anchoredPosition() + lp) * p.unit;
      size = Vec2(ax1 - ax0, ay1 - ay0) + rt->sizeDelta() * p.unit;
    } else {
      pivotPos = Vec2(p.x + p.w * 0.5f, p.y + p.h * 0.5f) + lp * p.unit;
      size = Vec2(p.w, p.h);
    }
    size *= k;
    n.x = pivotPos.x - size.x * pivot.x;
    n.y = pivotPos.y - size.y * pivot.y;
    n.w = size.x;
    n.h = size.y;
    n.unit = p.unit * k;
    n.angle = p.angle;
    const Quat q = o.localRotation();
    if (q.w < 1.0f) n.angle += wrapDegrees180(toEuler(q).z);
    if (rt) scroll(*rt, p, n);
    const PixelRect px = toPixels(n);
    return {n, px, Vec2(px.x + px.w * pivot.x, px.y + px.h * (1.0f - pivot.y))};
  }

  static void setResults(RectTransform* rt, const Placement& at) {
    if (!rt) return;
    rt->rect_ = at.px;
    rt->unit_ = at.n.unit;
    rt->angle_ = at.n.angle;
    rt->laidOut_ = true;
  }

  // The node an object's children are placed in.
  static Node childNode(const RectTransform* rt, const Node& p, const Placement& at) {
    Node child = at.n;
    child.clip = (rt && rt->clipsChildren()) ? intersect(p.clip, at.px) : p.clip;
    return child;
  }

  void visit(Object& o, const Node& p, uint32_t parentEntry) {
    o.watchLayout();
    if (!o.activeInHierarchy()) return;
    RectTransform* rt = ui::firstOfKind<RectTransform>(o, ui::kRectTransform);
    const Placement at = place(o, rt, p);
    const Node& n = at.n;
    const PixelRect& px = at.px;
    const Vec2& pivotPx = at.pivotPx;
    setResults(rt, at);
    const size_t self = placed ? placed->size() : 0;
    const size_t draw0 = draw ? draw->size() : 0, hit0 = hits ? hits->size() : 0,
                 button0 = buttons ? buttons->size() : 0;

    // Graphics first, then what takes the pointer, so the object's button is above its own image.
    uint8_t kinds = 0;  // of the live components, to skip the second loop when it has nothing to do
    for (size_t i = 0; i < o.componentCount(); ++i) {
      Component* c = o.component(i);
      if (!c->isActiveAndEnabled()) continue;
      const uint8_t kind = ui::kindOf(*c);
      kinds |= kind;
      if ((kind & ui::kGraphic) && (kind & (ui::kImage | ui::kText))) {
        auto* g = static_cast<Graphic*>(c);
        if (graphics) graphics->emplace_back(g, g->raycastTarget());
        if (draw) {
          UIDrawItem item;
          if (kind & ui::kImage) {
            item.kind = UIDrawItem::Kind::Image;
            item.image = static_cast<Image*>(g);
          } else {
            item.kind = UIDrawItem::Kind::Text;
            item.text = static_cast<Text*>(g);
          }
          item.graphic = Handle<Graphic>(g);
          item.rect = px;
          item.clip = p.clip;
          item.pivot = pivotPx;
          item.rotation = n.angle;
          item.unit = n.unit;
          item.color = g->color;
          item.canvasOrder = canvasOrder;
          g->drawPass_ = pass;
          g->drawIndex_ = static_cast<uint32_t>(draw->size());
          draw->push_back(item);
        }
        if (g->raycastTarget() && hits)
          hits->push_back({UISystem::HitItem::Kind::Blocker, Handle<Component>(c), px, p.clip});
      }
    }
    for (size_t i = 0; (kinds & (ui::kButton | ui::kScrollbar)) && i < o.componentCount(); ++i) {
      Component* c = o.component(i);
      if (!c->isActiveAndEnabled()) continue;
      const uint8_t kind = ui::kindOf(*c);
      if (kind & ui::kButton) {
        auto* b = static_cast<Button*>(c);
        b->rect_ = px;
        if (buttons) buttons->push_back(b);
        if (hits && b->interactable) hits->push_back({UISystem::HitItem::Kind::Button, Handle<Component>(c), px, p.clip});
      } else if (kind & ui::kScrollbar) {
        auto* s = static_cast<Scrollbar*>(c);
        if (hits && s->interactable)
          hits->push_back({UISystem::HitItem::Kind::Scrollbar, Handle<Component>(c), px, p.clip});
      }
    }

    const Node child = childNode(rt, p, at);
    if (placed) {
      Placed e;
      e.object = &o;
      e.rt = rt;
      e.parent = parentEntry;
      e.pose = o.poseVersion();
      if (rt) e.rectEdits = rt->editVersion();
      e.child = child;
      e.draw0 = static_cast<uint32_t>(draw0);
      e.hit0 = static_cast<uint32_t>(hit0);
      e.button0 = static_cast<uint32_t>(button0);
      e.draws = static_cast<uint16_t>((draw ? draw->size() : 0) - draw0);
      e.hitCount = static_cast<uint16_t>((hits ? hits->size() : 0) - hit0);
      e.buttonCount = static_cast<uint16_t>((buttons ? buttons->size() : 0) - button0);
      placed->push_back(e);
    }
    for (size_t i = 0; i < o.childCount(); ++i) visit(*o.child(i), child, static_cast<uint32_t>(self));
    if (placed) (*placed)[self].end = static_cast<uint32_t>(placed->size());
  }

  // Places entry `i` again in its parent's node (already current), and moves its draw items, hit
  // entries and buttons with it: what visit() would give it.
  void replace(std::vector<Placed>& list, size_t i) {
    Placed& e = list[i];
    const Node& p = list[e.parent].child;
    const Placement at = place(*e.object, e.rt, p);
    setResults(e.rt, at);
    for (uint32_t k = e.draw0; draw && k < e.draw0 + e.draws; ++k) {
      UIDrawItem& item = (*draw)[k];
      item.rect = at.px;
      item.clip = p.clip;
      item.pivot = at.pivotPx;
      item.rotation = at.n.angle;
      item.unit = at.n.unit;
    }
    for (uint32_t k = e.hit0; k < e.hit0 + e.hitCount; ++k) {
      UISystem::HitItem& h = (*hits)[k];
      if (!sameRect(h.rect, at.px) || !sameRect(h.clip, p.clip)) hitsMoved = true;
      h.rect = at.px;
      h.clip = p.clip;
    }
    for (uint32_t k = e.button0; k < e.button0 + e.buttonCount; ++k) {
      if (!sameRect((*buttons)[k]->rect_, at.px)) hitsMoved = true;
      (*buttons)[k]->rect_ = at.px;
    }
    e.child = childNode(e.rt, p, at);
    e.pose = e.object->poseVersion();
    if (e.rt) e.rectEdits = e.rt->editVersion();
  }

  // A scrollbar's content: moved so that the value's part of it shows in its parent (y up here).
  static void scroll(RectTransform& rt, const Node& viewport, Node& n) {
    const Scrollbar* s = rt.scroller_.get();
    if (!s || s->content.get() != &rt || !s->isActiveAndEnabled()) return;
    const float v = s->value();
    switch (s->direction) {
      case ScrollDirection::LeftToRight:
      case ScrollDirection::RightToLeft: {
        const float over = n.w - viewport.w;
        if (over <= 0.0f) return;
        const float f = s->direction == ScrollDirection::LeftToRight ? v : 1.0f - v;
        n.x = viewport.x - over * f;
        break;
      }
      case ScrollDirection::BottomToTop:
      case ScrollDirection::TopToBottom: {
        const float over = n.h - viewport.h;
        if (over <= 0.0f) return;
        const float f = s->direction == ScrollDirection::BottomToTop ? v : 1.0f - v;
        n.y = viewport.y - over * f;
        break;
      }
    }
  }
};

// ---------------------------------------------------------------- the system

namespace {
constexpr size_t kReserveItems = 512;
// Hit versions are never reused, by any UI system of the process.
uint64_t nextHitVersion() {
  static uint64_t n = 0;
  return ++n;
}
// The keys' focus frame: a warm yellow that reads on the pages' dark panels and on the sky.
const Vec4 kFocusColor{1.0f, 0.82f, 0.18f, 1.0f};
}

// What the last full layout was made from and where it put everything, so that the next layout
// can tell whether only transforms and hand-set rectangle fields changed, and then place again
// just the objects that moved (and their descendants) where they are in the lists.
struct UISystem::LayoutRecord {
  const World* world = nullptr;  // null: nothing to go by
  uint64_t layoutChanges = 0;    // Object::layoutChangeCount()
  uint64_t rectEdits = 0;        // RectTransform::editCount()
  uint64_t raycastEdits = 0;     // Graphic::raycastEditCount()
  int width = 0, height = 0;
  bool keptDrawList = false;
  bool focusShown = false;  // the draw list ends with the focus frame
  uint64_t pass = 0;        // the full pass the draw indices of the graphics are from
  std::vector<UILayoutPass::Placed> placed;
  // The placed objects (not the canvases) and their entries, by object, for finding the ones
  // on the world's list of moved layout objects.
  std::vector<std::pair<const Object*, uint32_t>> entryOf;
  std::vector<uint32_t> moved;  // scratch: entries whose object moved, in list order
  struct CanvasSeen {
    const Canvas* canvas;
    int sortOrder;
    // What Canvas::pixelsPerUnit() works the scale out from, beside the screen size: the same
    // values, bit for bit, on the same screen give the same scale.
    struct Scaling {
      CanvasScaleMode mode;
      float reference[2], match, factor;
      static Scaling of(const Canvas& c) {
        return {c.scaleMode, {c.referenceResolution.x, c.referenceResolution.y}, c.matchWidthOrHeight, c.scaleFactor};
      }
      bool operator==(const Scaling& o) const {
        return mode == o.mode && std::memcmp(reference, o.reference, sizeof reference) == 0 &&
               std::memcmp(&match, &o.match, sizeof match) == 0 && std::memcmp(&factor, &o.factor, sizeof factor) == 0;
      }
    } scaling;
  };
  std::vector<CanvasSeen> canvases;  // root canvases of the world, in Canvas::all() order
  std::vector<uint8_t> interactable;  // beside buttons_
  std::vector<std::pair<Graphic*, bool>> graphics;  // laid-out graphics and their raycastTarget
};

UISystem::UISystem() : record_(std::make_unique<LayoutRecord>()) {
  draw_.reserve(kReserveItems);
  hits_.reserve(kReserveItems / 4);
  canvases_.reserve(16);
  buttons_.reserve(kReserveItems / 4);
  record_->placed.reserve(kReserveItems / 2);
  record_->entryOf.reserve(kReserveItems / 2);
  record_->moved.reserve(kReserveItems / 2);
  record_->canvases.reserve(16);
  record_->interactable.reserve(kReserveItems / 4);
  record_->graphics.reserve(kReserveItems / 2);
}

UISystem::~UISystem() = default;

void UISystem::layout(World& w) {
  if (!relayoutInPlace(w)) {
    draw_.clear();
    hits_.clear();
    buttons_.clear();
    LayoutRecord& r = *record_;
    r.placed.clear();
    r.graphics.clear();
    ++fullLayouts_;
    // From here on the world lists every watched object that moves, for the next layout.
    w.claimLayoutMoves(this);
    UILayoutPass pass{w, keepDrawList_ ? &draw_ : nullptr, &hits_, &buttons_};
    pass.placed = &r.placed;
    pass.graphics = &r.graphics;
    pass.run(canvases_);
    r.entryOf.clear();
    for (size_t i = 0; i < r.placed.size(); ++i)
      if (!r.placed[i].canvas) r.entryOf.emplace_back(r.placed[i].object, static_cast<uint32_t>(i));
    std::sort(r.entryOf.begin(), r.entryOf.end());
    r.world = &w;
    r.layoutChanges = Object::layoutChangeCount();
    r.rectEdits = RectTransform::editCount();
    r.raycastEdits = Graphic::raycastEditCount();
    r.width = Screen::width();
    r.height = Screen::height();
    r.keptDrawList = keepDrawList_;
    r.pass = pass.pass;
    r.canvases.clear();
    for (const Canvas* c : Canvas::all())
      if (&c->world() == &w && c->isRootCanvas()) r.canvases.push_back({c, c->sortOrder, LayoutRecord::CanvasSeen::Scaling::of(*c)});
    r.interactable.clear();
    for (const Button* b : buttons_) r.interactable.push_back(b->interactable);
    r.focusShown = keepDrawList_ && addFocusFrame();
    hitVersion_ = nextHitVersion();
  }
  laidOut_ = {&w, Object::changeCount(), Screen::width(), Screen::height()};
}

bool UISystem::relayoutInPlace(World& w) {
  LayoutRecord& r = *record_;
  // Anything that changes what is laid out, or in what order, takes a full layout: an object
  // switched on or off, a component or child added, removed, enabled or disabled (all counted
  // by layoutChangeCount), another screen size, a canvas's order or scale, a button's or a
  // graphic's part in taking the pointer, a scrollbar up.
  if (r.world != &w || r.layoutChanges != Object::layoutChangeCount() || r.keptDrawList != keepDrawList_) return false;
  if (r.width != Screen::width() || r.height != Screen::height()) return false;
  for (const Scrollbar* s : Scrollbar::all())
    if (&s->world() == &w) return false;
  size_t n = 0;
  for (const Canvas* c : Canvas::all()) {
    if (&c->world() != &w || !c->isRootCanvas()) continue;
    if (n == r.canvases.size()) return false;
    const LayoutRecord::CanvasSeen& seen = r.canvases[n++];
    if (seen.canvas != c || seen.sortOrder != c->sortOrder || !(seen.scaling == LayoutRecord::CanvasSeen::Scaling::of(*c)))
      return false;
  }
  if (n != r.canvases.size()) return false;
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i]->interactable != static_cast<bool>(r.interactable[i])) return false;
  if (r.raycastEdits != Graphic::raycastEditCount()) {
    for (const auto& [g, raycast] : r.graphics)
      if (g->raycastTarget() != raycast) return false;
    r.raycastEdits = Graphic::raycastEditCount();
  }

  // The same objects in the same order: place again each one whose transform or rectangle
  // fields changed, with everything below it.
  UILayoutPass pass{w, keepDrawList_ ? &draw_ : nullptr, &hits_, &buttons_};
  pass.screenH = static_cast<float>(Screen::height());
  pass.pass = r.pass;
  std::vector<UILayoutPass::Placed>& list = r.placed;
  const auto placeAgain = [&](size_t i) {
    const size_t end = list[i].end;
    for (size_t j = i; j < end; ++j) pass.replace(list, j);
    if (pass.hitsMoved) {
      hitVersion_ = nextHitVersion();
      pass.hitsMoved = false;
    }
    return end;
  };
  // While no RectTransform of the process was written, every one still has what was placed; and
  // while this layout owns the world's list of moved layout objects, the objects that moved are
  // on it.
  const bool rectsEdited = r.rectEdits != RectTransform::editCount();
  if (!rectsEdited && w.ownsLayoutMoves(this)) {
    r.moved.clear();
    for (const Handle<Object>& h : w.layoutMoves()) {
      const Object* o = h.get();
      if (!o) continue;
      const auto it = std::lower_bound(r.entryOf.begin(), r.entryOf.end(), std::pair<const Object*, uint32_t>(o, 0));
      if (it == r.entryOf.end() || it->first != o) continue;  // not placed (inactive, or another layout's)
      if (list[it->second].pose != o->poseVersion()) r.moved.push_back(it->second);
    }
    std::sort(r.moved.begin(), r.moved.end());
    size_t done = 0;  // entries below this are placed already (a moved one's descendants go with it)
    for (const uint32_t i : r.moved)
      if (i >= done) done = placeAgain(i);
    w.claimLayoutMoves(this);
  } else {
    for (size_t i = 0; i < list.size();) {
      const UILayoutPass::Placed& e = list[i];
      if (!e.canvas && (e.object->poseVersion() != e.pose ||
                        (rectsEdited && e.rt && e.rt->editVersion() != e.rectEdits)))
        i = placeAgain(i);
      else
        ++i;
    }
    if (w.ownsLayoutMoves(this)) w.claimLayoutMoves(this);
  }
  r.rectEdits = RectTransform::editCount();
  if (keepDrawList_) {
    // Colours and tints are taken afresh every layout.
    if (r.focusShown) draw_.pop_back();
    pass.recolour();
    pass.tint();
    r.focusShown = addFocusFrame();
  }
  return true;
}

bool UISystem::addFocusFrame() {
  Button* b = keyFocus_.get();
  if (!b || !Input::hasKeyboard) return false;
  // Only a button this layout placed (one on an active object under an active canvas).
  if (std::find(buttons_.begin(), buttons_.end(), b) == buttons_.end()) return false;
  const float width = std::max(2.0f, std::round(static_cast<float>(Screen::height()) / 240.0f));
  const PixelRect r = b->screenRect();
  UIDrawItem item;
  item.kind = UIDrawItem::Kind::Focus;
  item.graphic = Handle<Graphic>(b->tintedGraphic());
  item.rect = PixelRect{r.x - 2.0f * width, r.y - 2.0f * width, r.w + 4.0f * width, r.h + 4.0f * width};
  item.clip = PixelRect{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
  item.unit = Vec2(width);
  item.color = kFocusColor;
  item.canvasOrder = std::numeric_limits<int>::max();
  draw_.push_back(item);
  return true;
}

bool UISystem::layoutStillHolds(const World& w) const {
  if (laidOut_.world != &w || laidOut_.changes != Object::changeCount()) return false;
  if (laidOut_.width != Screen::width() || laidOut_.height != Screen::height()) return false;
  // A scrollbar's value may be set at any time and moves its handle: lay out afresh while one is up.
  for (const Scrollbar* s : Scrollbar::all())
    if (&s->world() == &w) return false;
  return true;
}

uint64_t UISystem::hitVersion() const {
  // A button's interactable may be set with nothing else changing, and a layout that still holds
  // is not made again for it: the answers move with it all the same.
  const LayoutRecord& r = *record_;
  if (r.interactable.size() != buttons_.size()) return hitVersion_ = nextHitVersion();
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i]->interactable != static_cast<bool>(r.interactable[i])) return hitVersion_ = nextHitVersion();
  return hitVersion_;
}

const UISystem::HitItem* UISystem::hitAt(const Vec2& pixel) const {
  for (size_t i = hits_.size(); i-- > 0;) {
    const HitItem& h = hits_[i];
    if (!h.rect.contains(pixel) || !h.clip.contains(pixel)) continue;
    Component* c = h.target.get();
    if (!c) continue;
    switch (h.kind) {
      case HitItem::Kind::Button:
        if (static_cast<Button*>(c)->clickable()) return &h;
        break;
      case HitItem::Kind::Scrollbar: {
        auto* s = static_cast<Scrollbar*>(c);
        if (s->isActiveAndEnabled() && s->interactable) return &h;
        break;
      }
      case HitItem::Kind::Blocker:
        return &h;
    }
  }
  return nullptr;
}

Button* UISystem::buttonAt(const Vec2& pixel) const {
  const HitItem* h = hitAt(pixel);
  if (!h) return nullptr;
  Component* c = h->target.get();
  if (h->kind == HitItem::Kind::Button) return static_cast<Button*>(c);
  if (h->kind == HitItem::Kind::Blocker) {
    // A tap on a graphic counts for the nearest button above it, if that one can be clicked.
    Button* b = c->object().getInParent<Button>();
    return b && b->clickable() ? b : nullptr;
  }
  return nullptr;
}

void UISystem::setHovered(Button* b) {
  Button* old = hovered_.get();
  if (old && old != b) old->hovered_ = false;
  hovered_ = Handle<Button>(b);
  if (b) b->hovered_ = true;
}

void UISystem::setPressed(Button* b) {
  Button* old = pressedShown_.get();
  if (old && old != b) old->pressed_ = false;
  pressedShown_ = Handle<Button>(b);
  if (b) b->pressed_ = true;
}

void UISystem::pollInput(World& w) {
  // The last layout (the visibility step's, as a rule) is what a layout now would give when no
  // object has moved, switched or changed since: the pointer test then runs on it as it stands.
  if (!layoutStillHolds(w)) layout(w);
  const Vec2 p = Input::pointerPosition();
  // The pointer test is made again only when the pointer moved or the hits may have changed.
  const uint64_t version = hitVersion();
  if (pointerTest_.version != version || std::memcmp(&pointerTest_.at, &p, sizeof p) != 0) {
    pointerTest_.version = version;
    pointerTest_.at = p;
    pointerTest_.over = Handle<Button>(buttonAt(p));
  }
  Button* over = pointerTest_.over.get();
  setHovered(over);

  if (Input::pointerWentDown()) {
    pressed_.reset();
    dragged_.reset();
    const HitItem* h = hitAt(p);
    if (h && h->kind == HitItem::Kind::Scrollbar)
      dragged_ = Handle<Scrollbar>(static_cast<Scrollbar*>(h->target.get()));
    else
      pressed_ = Handle<Button>(over);
  }
  if (Scrollbar* s = dragged_.get()) {
    if (s->isActiveAndEnabled() && s->interactable) {
      // The track is the scrollbar's own rectangle, as its hit entry has it.
      for (const HitItem& h : hits_)
        if (h.target.get() == s) {
          s->setValue(s->valueAt(h.rect, p));
          break;
        }
    }
  }
  Button* down = pressed_.get();
  setPressed(down && down == over && Input::pointerHeld() ? down : nullptr);

  if (Input::pointerWentUp()) {
    dragged_.reset();
    pressed_.reset();
    setPressed(nullptr);
    if (down && down == over && down->clickable()) {
      down->setSelected(true);
      down->click();
    }
  }
  keyFocus_ = Handle<Button>(PageKeys::inputStep(w, *this));
}

void UISystem::sceneUnloading(World&) {
  hitVersion_ = nextHitVersion();
  laidOut_.world = nullptr;
  record_->world = nullptr;
  setHovered(nullptr);
  setPressed(nullptr);
  pressed_.reset();
  dragged_.reset();
  keyFocus_.reset();
  draw_.clear();
  hits_.clear();
  buttons_.clear();
}

// ---------------------------------------------------------------- lookups

Button* UISystem::findButton(World& w, std::string_view name) {
  std::vector<HitItem> hits;
  std::vector<Button*> buttons;
  std::vector<Canvas*> roots;
  UILayoutPass pass{w, nullptr, &hits, &buttons};
  pass.run(roots);
  // Every laid-out button counts, interactable or not: the topmost is the last one laid out.
  for (size_t i = buttons.size(); i-- > 0;)
    if (buttons[i]->object().name == name) return buttons[i];
  return nullptr;
}

bool UISystem::tapTarget(World& w, std::string_view name, Vec2& pixel) {
  Button* b = findButton(w, name);
  if (!b) return false;
  pixel = b->screenCenter();
  return true;
}

bool UISystem::textOf(World& w, std::string_view name, std::string& text) {
  const std::string* found = nullptr;
  for (bool activeOnly : {true, false}) {
    w.walk(
        [&](Object& o) {
          if (found || o.name != name) return;
          if (activeOnly && !o.activeInHierarchy()) return;
          if (const Text* t = o.get<Text>())
            found = &t->text;
          else if (const TextMesh* m = o.get<TextMesh>())
            found = &m->text;
        },
        true);
    if (found) break;
  }
  if (!found) return false;
  text = *found;
  return true;
}

}  // namespace nb
