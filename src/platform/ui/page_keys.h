#pragma once
// Keys and a game controller on a page: a default button, a back action, and a visible focus
// that the arrow keys move among the page's buttons. One mechanism for every page of every
// scene, so a player who never touches the mouse can go everywhere a tap can.
//
// How a page opts in: put a PageKeys on the page's root object (or on its canvas, for a HUD) and
// set its fields where the page is built:
//   defaultButton  where the focus starts each time the page is shown. Return, Space and the
//                  controller's A click the focused button.
//   backButton     clicked by Escape and the controller's B: the page's "back" (close it, refuse,
//                  go home).
//   onBack         called by those keys instead when there is no back button, or it cannot be
//                  reached (a top page asking whether to quit).
//   navigate       true: the arrow keys and the d-pad move the focus to the nearest of the page's
//                  buttons in their direction. Leave it false where the arrows mean something
//                  else (steering on a race screen).
//   keys           more keys, each clicking one button of the page (P for a pause page's continue).
// The buttons of a page are the Buttons on its object and below it. Nothing else is needed: the
// UI system's input step (ui_system.h) hands the frame's keys to the topmost page and draws a
// frame round that page's focused button (on a machine with a keyboard, Input::hasKeyboard).
//
// Which page takes the keys: of the enabled PageKeys on active objects, the one that has the
// topmost reachable button. A button is reachable when a tap at its centre would click it, the
// pointer's own rule, so a button hidden, not interactable or covered by another page is not; a
// page with no reachable button takes no keys. A key only ever clicks a reachable button.
// At most one key acts per frame (the page may be gone after it), in this order: the page's own
// keys, the default keys, back, the arrows. A key a page acted on is reported by tookKey for the
// rest of the frame, so other readers of the same key can leave it alone.
#include <functional>
#include <utility>
#include <vector>

#include "button.h"
#include "platform/input/input.h"

namespace nb {

class UISystem;

class PageKeys : public Component {
 public:
  NB_COMPONENT(PageKeys)
  Handle<Button> defaultButton;
  Handle<Button> backButton;
  std::function<void()> onBack;
  bool navigate = true;
  std::vector<std::pair<Key, Handle<Button>>> keys;

  // The button the focus is on (null before the page has one).
  Button* focused() const { return focused_.get(); }
  // Moves the focus to `b` (one of the page's buttons).
  void focus(Button* b) { focused_ = Handle<Button>(b); }

  static bool isDefaultKey(Key k) { return k == Key::Return || k == Key::Space || k == Key::PadA; }
  static bool isBackKey(Key k) { return k == Key::Escape || k == Key::PadB; }
  // Whether a page acted on `k` in this frame's input step.
  static bool tookKey(Key k);

  // The UI system's input step calls this after its pointer test, with the layout it tested
  // against. Returns the focused button of the page that has the keys, or null.
  static Button* inputStep(World& w, const UISystem& ui);

  void onEnabled() override;
  void onDisabled() override;
  void inspect(Inspector& in) override;

 private:
  // The page's reachable buttons as of ui's last layout, in draw order (topmost last); the
  // index in ui's hit list of the topmost one is returned (-1 for none).
  int reachableButtons(const UISystem& ui, std::vector<Button*>& out) const;
  Button* nearestFrom(const Button* from, const Vec2& direction, const std::vector<Button*>& buttons) const;
  void validateFocus(const std::vector<Button*>& buttons);
  // True when it acted on a key.
  bool handleKeys(const std::vector<Button*>& buttons);

  Handle<Button> focused_;
};

}  // namespace nb
