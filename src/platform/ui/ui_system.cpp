#include "ui_system.h"

#include <algorithm>
#include <cmath>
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

  World& world;
  std::vector<UIDrawItem>* draw;
  std::vector<UISystem::HitItem>* hits;
  std::vector<Button*>* buttons;  // seen this pass, for their tints
  float screenH = 0.0f;
  int canvasOrder = 0;
  uint64_t pass = 0;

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
        h->anchorMin = Vec2(a0, 0.0f);
        h->anchorMax = Vec2(a1, 1.0f);
      } else {
        h->anchorMin = Vec2(0.0f, a0);
        h->anchorMax = Vec2(1.0f, a1);
      }
      h->anchoredPosition = Vec2(0.0f);
      h->sizeDelta = Vec2(0.0f);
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
    // Buttons tint their graphics, wherever those are.
    if (draw && buttons) {
      for (Button* b : *buttons) {
        Graphic* g = b->tintedGraphic();
        if (g && g->drawPass_ == pass && g->drawIndex_ < draw->size()) (*draw)[g->drawIndex_].color *= b->tint();
      }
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
    for (size_t i = 0; i < o.childCount(); ++i) visit(*o.child(i), root);
  }

  void visit(Object& o, const Node& p) {
    if (!o.activeInHierarchy()) return;
    RectTransform* rt = ui::firstOfKind<RectTransform>(o, ui::kRectTransform);
    const Vec2 k(o.localScale());
    const Vec2 lp(o.localPosition());
    Node n;
    Vec2 pivot(0.5f);
    Vec2 pivotPos, size;
    if (rt) {
      pivot = rt->pivot;
      const float ax0 = p.x + p.w * rt->anchorMin.x, ax1 = p.x + p.w * rt->anchorMax.x;
      const float ay0 = p.y + p.h * rt->anchorMin.y, ay1 = p.y + p.h * rt->anchorMax.y;
      pivotPos = Vec2(ax0 + (ax1 - ax0) * pivot.x, ay0 + (ay1 - ay0) * pivot.y) + (rt->anchoredPosition + lp) * p.unit;
      size = Vec2(ax1 - ax0, ay1 - ay0) + rt->sizeDelta * p.unit;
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
    const Vec2 pivotPx(px.x + px.w * pivot.x, px.y + px.h * (1.0f - pivot.y));
    if (rt) {
      rt->rect_ = px;
      rt->unit_ = n.unit;
      rt->angle_ = n.angle;
      rt->laidOut_ = true;
    }

    // Graphics first, then what takes the pointer, so the object's button is above its own image.
    uint8_t kinds = 0;  // of the live components, to skip the second loop when it has nothing to do
    for (size_t i = 0; i < o.componentCount(); ++i) {
      Component* c = o.component(i);
      if (!c->isActiveAndEnabled()) continue;
      const uint8_t kind = ui::kindOf(*c);
      kinds |= kind;
      if ((kind & ui::kGraphic) && (kind & (ui::kImage | ui::kText))) {
        auto* g = static_cast<Graphic*>(c);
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
        if (g->raycastTarget && hits)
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

    Node child = n;
    child.clip = (rt && rt->clipsChildren) ? intersect(p.clip, px) : p.clip;
    for (size_t i = 0; i < o.childCount(); ++i) visit(*o.child(i), child);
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
// The keys' focus frame: a warm yellow that reads on the pages' dark panels and on the sky.
const Vec4 kFocusColor{1.0f, 0.82f, 0.18f, 1.0f};
}

UISystem::UISystem() {
  draw_.reserve(kReserveItems);
  hits_.reserve(kReserveItems / 4);
  canvases_.reserve(16);
  buttons_.reserve(kReserveItems / 4);
}

UISystem::~UISystem() = default;

void UISystem::layout(World& w) {
  draw_.clear();
  hits_.clear();
  buttons_.clear();
  UILayoutPass pass{w, keepDrawList_ ? &draw_ : nullptr, &hits_, &buttons_};
  pass.run(canvases_);
  laidOut_ = {&w, Object::changeCount(), Screen::width(), Screen::height()};
  if (keepDrawList_) addFocusFrame();
}

void UISystem::addFocusFrame() {
  Button* b = keyFocus_.get();
  if (!b || !Input::hasKeyboard) return;
  // Only a button this layout placed (one on an active object under an active canvas).
  if (std::find(buttons_.begin(), buttons_.end(), b) == buttons_.end()) return;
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
}

bool UISystem::layoutStillHolds(const World& w) const {
  if (laidOut_.world != &w || laidOut_.changes != Object::changeCount()) return false;
  if (laidOut_.width != Screen::width() || laidOut_.height != Screen::height()) return false;
  // A scrollbar's value may be set at any time and moves its handle: lay out afresh while one is up.
  for (const Scrollbar* s : Scrollbar::all())
    if (&s->world() == &w) return false;
  return true;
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
  Button* over = buttonAt(p);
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
  laidOut_.world = nullptr;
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
