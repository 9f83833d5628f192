#pragma once
// The level row's keyboard focus: when the level page shows, the keys' focus starts on the
// highest open level (the one its scroll position shows), and when the arrow keys move the focus
// to another level the row scrolls to bring that level to the middle of the view, so the levels
// either side of it stay in reach of the next arrow. A drag of the scrollbar is left alone until
// the focus moves again.
#include "platform/core/object.h"

namespace nb {
class Button;
class PageKeys;
class RectTransform;
class Scrollbar;
}  // namespace nb

namespace nb::content {

class LevelRowFocus : public Component {
 public:
  NB_COMPONENT(LevelRowFocus)
  Handle<PageKeys> keys;        // the level page's keys, on the same page
  Handle<Object> LevelsParent;  // the level buttons, in order
  Handle<Scrollbar> bar;        // scrolls the row
  Handle<RectTransform> view;   // the row's viewport

  void onEnabled() override;
  void onFrame() override;

 private:
  Handle<Button> last_;
};

}  // namespace nb::content
