#include "content/keyboard_shortcuts.h"

#include "platform/ui/ui_system.h"

namespace nb::content {

void KeyboardShortcuts::onFrame() {
  for (const Shortcut& s : shortcuts) {
    if (!Input::keyWentDown(s.key)) continue;
    Button* b = UISystem::findButton(world(), s.button);
    // The topmost button of that name decides: one under a page is not clicked through it.
    if (b && b->clickable() && b->object().activeInHierarchy()) b->click();
  }
}

}  // namespace nb::content
