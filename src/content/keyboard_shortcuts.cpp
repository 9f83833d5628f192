#include "content/keyboard_shortcuts.h"

#include "platform/ui/page_keys.h"
#include "platform/ui/ui_system.h"

namespace nb::content {

void KeyboardShortcuts::onEnabled() {
  focusLost_ = false;
  ApplicationFocus::focusChanged.add<&KeyboardShortcuts::focusChanged>(this);
}

void KeyboardShortcuts::onDisabled() {
  ApplicationFocus::focusChanged.remove<&KeyboardShortcuts::focusChanged>(this);
  focusLost_ = false;
}

void KeyboardShortcuts::focusChanged(Object*, const FocusChange& change) { focusLost_ = !change.focused; }

bool KeyboardShortcuts::clickButton(World& w, const std::string& name) {
  Button* b = UISystem::findButton(w, name);
  // The topmost button of that name decides, and only where a finger on it would reach it: one
  // under a page (or under anything else that stops the pointer) is not clicked through it.
  if (!b || !b->clickable() || !b->object().activeInHierarchy()) return false;
  if (const UISystem* ui = w.system<UISystem>(); ui && !ui->reachable(*b)) return false;
  b->click();
  return true;
}

void KeyboardShortcuts::onFrame() {
  if (focusLost_) {
    focusLost_ = false;
    if (!pauseOnFocusLoss.empty()) clickButton(world(), pauseOnFocusLoss);
  }
  for (const Shortcut& s : shortcuts)
    if (Input::keyWentDown(s.key) && !PageKeys::tookKey(s.key)) clickButton(world(), s.button);
}

}  // namespace nb::content
