#include "page_keys.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/inspector.h"
#include "ui_system.h"

namespace nb {

namespace {

std::vector<PageKeys*>& pages() {
  static std::vector<PageKeys*> list;
  return list;
}

// Keys a page acted on in the current input step (there is one per frame).
std::vector<Key>& taken() {
  static std::vector<Key> keys = [] {
    std::vector<Key> v;
    v.reserve(4);
    return v;
  }();
  return keys;
}

// Scratch for the step: the buttons of the page being looked at, and of the one that has the keys.
std::vector<Button*>& scratch(int which) {
  static std::vector<Button*> lists[2] = {[] {
                                            std::vector<Button*> v;
                                            v.reserve(64);
                                            return v;
                                          }(),
                                          [] {
                                            std::vector<Button*> v;
                                            v.reserve(64);
                                            return v;
                                          }()};
  return lists[which];
}

// Bumped whenever a page comes up or goes.
uint64_t& pagesVersion() {
  static uint64_t n = 0;
  return n;
}

// The last input step's choice of the page that has the keys, and that page's reachable buttons.
struct Choice {
  const UISystem* ui = nullptr;
  const World* world = nullptr;
  uint64_t hitVersion = 0;
  uint64_t pages = 0;
  Handle<PageKeys> top;
  std::vector<Button*> buttons;
  Choice() { buttons.reserve(64); }
};
Choice& choice() {
  static Choice c;
  return c;
}

bool isUnder(const Object& o, const Object& root) {
  for (const Object* p = &o; p; p = p->parent())
    if (p == &root) return true;
  return false;
}

constexpr Key kDefaultKeys[] = {Key::Return, Key::Space, Key::PadA};
constexpr Key kBackKeys[] = {Key::Escape, Key::PadB};
struct Move {
  Key key;
  Vec2 direction;  // on screen, y down
};
constexpr Move kMoves[] = {{Key::Up, {0.0f, -1.0f}},    {Key::Down, {0.0f, 1.0f}},   {Key::Left, {-1.0f, 0.0f}},
                           {Key::Right, {1.0f, 0.0f}},  {Key::PadUp, {0.0f, -1.0f}}, {Key::PadDown, {0.0f, 1.0f}},
                           {Key::PadLeft, {-1.0f, 0.0f}}, {Key::PadRight, {1.0f, 0.0f}}};

template <size_t N>
Key wentDown(const Key (&keys)[N]) {
  for (Key k : keys)
    if (Input::keyWentDown(k)) return k;
  return Key::None;
}

}  // namespace

bool PageKeys::tookKey(Key k) {
  const auto& t = taken();
  return std::find(t.begin(), t.end(), k) != t.end();
}

void PageKeys::onEnabled() {
  focused_ = defaultButton;  // a page shown again starts on its default
  pages().push_back(this);
  ++pagesVersion();
}

void PageKeys::onDisabled() {
  auto& p = pages();
  if (auto it = std::find(p.begin(), p.end(), this); it != p.end()) p.erase(it);
  ++pagesVersion();
}

void PageKeys::inspect(Inspector& in) {
  in("navigate", navigate);
  bool hasFocus = focused_.valid();
  in.readOnly("hasFocus", hasFocus);
}

int PageKeys::reachableButtons(const UISystem& ui, std::vector<Button*>& out) const {
  out.clear();
  int top = -1;
  const auto& hits = ui.hitList();
  for (size_t i = 0; i < hits.size(); ++i) {
    const UISystem::HitItem& h = hits[i];
    if (h.kind != UISystem::HitItem::Kind::Button) continue;
    auto* b = static_cast<Button*>(h.target.get());
    if (!b || !isUnder(b->object(), object()) || !ui.reachable(*b)) continue;
    out.push_back(b);
    top = static_cast<int>(i);
  }
  return top;
}

Button* PageKeys::nearestFrom(const Button* from, const Vec2& d, const std::vector<Button*>& buttons) const {
  const Vec2 c = from->screenCenter();
  // Buttons within 45 degrees of the direction first; only when there is none, any button on
  // that side. Among them, one straight ahead wins over a nearer one far off to the side; a tie
  // goes to the one drawn first.
  Button* best = nullptr;
  bool bestInCone = false;
  float bestScore = std::numeric_limits<float>::max();
  for (Button* b : buttons) {
    if (b == from) continue;
    const Vec2 v = b->screenCenter() - c;
    const float along = v.x * d.x + v.y * d.y;
    if (along <= 0.5f) continue;  // not in that direction
    const float across = std::fabs(v.x * d.y - v.y * d.x);
    const bool inCone = across <= along;
    const float score = along + 2.0f * across;
    if ((inCone && !bestInCone) || (inCone == bestInCone && score < bestScore)) {
      bestScore = score;
      bestInCone = inCone;
      best = b;
    }
  }
  return best;
}

void PageKeys::validateFocus(const std::vector<Button*>& buttons) {
  auto reachable = [&](const Button* b) { return b && std::find(buttons.begin(), buttons.end(), b) != buttons.end(); };
  if (reachable(focused_.get())) return;
  if (reachable(defaultButton.get())) {
    focused_ = defaultButton;
    return;
  }
  // No default to fall back on: a navigable page starts on its first button, top-left first.
  focused_.reset();
  if (!navigate) return;
  Button* first = nullptr;
  for (Button* b : buttons) {
    if (!first) {
      first = b;
      continue;
    }
    const Vec2 p = b->screenCenter(), q = first->screenCenter();
    if (p.y < q.y - 0.5f || (std::fabs(p.y - q.y) <= 0.5f && p.x < q.x)) first = b;
  }
  focused_ = Handle<Button>(first);
}

bool PageKeys::handleKeys(const std::vector<Button*>& buttons) {
  if (!Input::anyKeyWentDown()) return false;  // every key below acts only on going down
  auto reachable = [&](const Button* b) { return b && std::find(buttons.begin(), buttons.end(), b) != buttons.end(); };
  auto click = [](Button& b, Key k) {
    taken().push_back(k);
    b.setSelected(true);
    b.click();
  };
  for (const auto& [key, target] : keys) {
    if (!Input::keyWentDown(key)) continue;
    if (Button* b = target.get(); reachable(b)) {
      click(*b, key);
      return true;
    }
  }
  if (const Key k = wentDown(kDefaultKeys); k != Key::None) {
    if (Button* b = focused_.get(); reachable(b)) {
      click(*b, k);
      return true;
    }
  }
  if (const Key k = wentDown(kBackKeys); k != Key::None) {
    if (Button* b = backButton.get(); reachable(b)) {
      click(*b, k);
      return true;
    }
    if (onBack) {
      taken().push_back(k);
      const std::function<void()> call = onBack;  // it may change onBack or destroy the page
      call();
      return true;
    }
  }
  if (navigate) {
    for (const Move& m : kMoves) {
      if (!Input::keyWentDown(m.key)) continue;
      Button* from = focused_.get();
      if (!reachable(from)) continue;
      if (Button* to = nearestFrom(from, m.direction, buttons)) {
        focused_ = Handle<Button>(to);
        taken().push_back(m.key);
        return true;
      }
    }
  }
  return false;
}

Button* PageKeys::inputStep(World& w, const UISystem& ui) {
  taken().clear();
  // The page with the topmost reachable button has the keys. Which one that is, and its
  // reachable buttons, stay as they were while the same pages are up and the layout gives the
  // same hits (UISystem::hitVersion).
  Choice& chosen = choice();
  const uint64_t hitVersion = ui.hitVersion();
  if (chosen.ui != &ui || chosen.world != &w || chosen.hitVersion != hitVersion || chosen.pages != pagesVersion()) {
    chosen.ui = &ui;
    chosen.world = &w;
    chosen.hitVersion = hitVersion;
    chosen.pages = pagesVersion();
    chosen.top.reset();
    int topRank = -1;
    std::vector<Button*>& look = scratch(1);
    for (PageKeys* p : pages()) {
      if (&p->world() != &w || !p->isActiveAndEnabled()) continue;
      const int rank = p->reachableButtons(ui, look);
      if (rank > topRank) {
        topRank = rank;
        chosen.top = Handle<PageKeys>(p);
        std::swap(chosen.buttons, look);
      }
    }
  }
  PageKeys* top = chosen.top.get();
  if (!top) return nullptr;
  std::vector<Button*>& mine = scratch(0);
  mine = chosen.buttons;  // handleKeys' click may lead to the choice being made again
  const Handle<PageKeys> self(top);
  top->validateFocus(mine);
  // The key's click may have closed or destroyed the page.
  if (top->handleKeys(mine) && (!self || !top->isActiveAndEnabled())) return nullptr;
  return top->focused_.get();
}

}  // namespace nb
