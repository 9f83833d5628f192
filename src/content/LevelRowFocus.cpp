/*
 * Turns the saved unlock value into a starting focus, then compares the focused button with the
 * last one handled on each frame and scrolls only on a change.
 */
#include "content/LevelRowFocus.h"

#include <algorithm>

#include "platform/ui/page_keys.h"
#include "platform/ui/ui.h"
#include "race/PrefKeys.h"

namespace nb::content {

void LevelRowFocus::onEnabled() {
  Object* list = LevelsParent.get();
  PageKeys* k = keys.get();
  if (!list || !k || list->childCount() == 0) return;
  // Clamping to 1..childCount keeps `open - 1` a valid index, which is why an empty list returns
  // first.
  const int open = std::clamp(PrefKeys::get(PrefKeys::LEVELSUNLOCK), 1, static_cast<int>(list->childCount()));
  if (Button* b = list->child(static_cast<size_t>(open - 1))->get<Button>()) {
    k->defaultButton = *b;
    k->focus(b);
    last_ = *b;
  }
}

void LevelRowFocus::onFrame() {
  PageKeys* k = keys.get();
  Button* focused = k ? k->focused() : nullptr;
  if (!focused || focused == last_.get()) return;
  last_ = *focused;
  Object* list = LevelsParent.get();
  Scrollbar* s = bar.get();
  const RectTransform* v = view.get();
  const RectTransform* content = list ? list->get<RectTransform>() : nullptr;
  if (!s || !v || !content || focused->object().parent() != list) return;
  // Pixels: how far the row can move, and where the focused tile's centre is on the row.
  const float travel = content->screenRect().w - v->screenRect().w;
  if (travel <= 0.0f) return;
  const float onRow = focused->screenCenter().x - content->screenRect().x;
  // A 3000 pixel row in a 1000 pixel view, with the tile centred at 1500, gives (1500 - 500) /
  // 2000 = 0.5.
  s->setValue((onRow - v->screenRect().w * 0.5f) / travel);
}

}  // namespace nb::content
