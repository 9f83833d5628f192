/*
 * Runs a button's click bindings, tracks the one selected button of the whole process, and turns
 * the button's flags into a tint. Selection lives both in a shared handle and in each button's
 * selected_, so changes go through setSelected() to keep the two in agreement.
 */
#include "button.h"

#include "platform/core/inspector.h"

namespace nb {

namespace {
Handle<Button>& selection() {
  static Handle<Button> h;
  return h;
}
}  // namespace

void Button::click() {
  // A binding may add or clear bindings, or get the button destroyed: call a copy, and stop
  // once the button is gone.
  const Handle<Button> self(this);
  const std::vector<std::function<void()>> calls = bindings_;
  for (const auto& fn : calls) {
    if (!self) return;
    if (fn) fn();
  }
}

void Button::setSelected(bool on) {
  Handle<Button>& sel = selection();
  if (on) {
    if (Button* prev = sel.get(); prev && prev != this) prev->selected_ = false;
    sel = Handle<Button>(this);
    selected_ = true;
  } else {
    // Deselecting a button that isn't the current one must not drop another's selection.
    if (sel.get() == this) sel.reset();
    selected_ = false;
  }
}

ButtonState Button::state() const {
  // The first match wins: a selected button under the pointer shows as Highlighted, and a
  // non-interactable one as Disabled whatever its other flags.
  if (!interactable) return ButtonState::Disabled;
  if (pressed_) return ButtonState::Pressed;
  if (hovered_) return ButtonState::Highlighted;
  if (selected_) return ButtonState::Selected;
  return ButtonState::Normal;
}

Vec4 Button::tint() const {
  switch (state()) {
    case ButtonState::Disabled: return disabledColor;
    case ButtonState::Pressed: return pressedColor;
    case ButtonState::Highlighted: return highlightedColor;
    case ButtonState::Selected: return selectedColor;
    case ButtonState::Normal: break;
  }
  return normalColor;
}

Graphic* Button::tintedGraphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return ui::firstOfKind<Graphic>(object(), ui::kGraphic);
}

void Button::onDisabled() {
  hovered_ = pressed_ = false;
}

void Button::inspect(Inspector& in) {
  in("interactable", interactable);
  in.readOnly("selected", selected_);
}

}  // namespace nb
