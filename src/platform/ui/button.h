#pragma once
// A button: a rectangle that calls component operations when clicked. A click is the standard
// one: the pointer goes down over the button and comes up over the same button, which is still
// active and interactable (the UI system does this in the input step, see ui_system.h). Which
// button the pointer is over is decided topmost first (draw order) among the active, enabled,
// interactable buttons; a non-interactable button lets the pointer through to what is beneath.
//
// The bindings are called in the order they were added. A binding to a component method does
// nothing once that component is gone.
#include <functional>
#include <vector>

#include "graphic.h"
#include "ui_kind.h"
#include "platform/render/camera.h"

namespace nb {

enum class ButtonState : uint8_t { Normal, Highlighted, Pressed, Selected, Disabled };

class Button : public Component {
 public:
  NB_COMPONENT(Button)
  Button() { ui::addKind(*this, ui::kButton); }
  ~Button() override { ui::clearKind(*this); }
  bool interactable = true;
  // Tints for drawing: the target graphic's colour is multiplied by the one of the state.
  Vec4 normalColor{1.0f};
  Vec4 highlightedColor{0.92f, 0.92f, 0.92f, 1.0f};
  Vec4 pressedColor{0.72f, 0.72f, 0.72f, 1.0f};
  Vec4 selectedColor{0.92f, 0.92f, 0.92f, 1.0f};
  Vec4 disabledColor{0.7f, 0.7f, 0.7f, 0.5f};
  // The graphic the state tints; the first graphic on the button's own object when unset.
  Handle<Graphic> targetGraphic;

  // --- bindings
  void onClick(std::function<void()> fn) { bindings_.push_back(std::move(fn)); }
  // Calls target.*Method() on every click: button.bind<&InGameUIManager::KickButton>(manager).
  template <auto Method, class C>
  void bind(C& target) {
    Handle<C> h(&target);
    onClick([h] {
      if (C* c = h.get()) (c->*Method)();
    });
  }
  // With one argument: button.bind<&LevelselectionPage::SelectLevel>(page, 3).
  template <auto Method, class C, class A>
  void bind(C& target, A arg) {
    Handle<C> h(&target);
    onClick([h, arg] {
      if (C* c = h.get()) (c->*Method)(arg);
    });
  }
  void clearBindings() { bindings_.clear(); }
  size_t bindingCount() const { return bindings_.size(); }
  // What a click does: every binding, in order. The UI system calls it; so may tests.
  void click();

  // --- state for drawing (kept by the UI system)
  bool isHovered() const { return hovered_; }  // the pointer is over it
  bool isPressed() const { return pressed_; }  // went down on it, held, and over it
  bool isSelected() const { return selected_; }
  // The last clicked button is the selected one; setSelected(true) moves the selection here.
  void setSelected(bool on);
  ButtonState state() const;
  Vec4 tint() const;
  // The graphic the state tints (targetGraphic, else the first on the object), or null.
  Graphic* tintedGraphic() const;
  // Active, enabled and interactable: the pointer can click it.
  bool clickable() const { return isActiveAndEnabled() && interactable; }

  // Its rectangle from the last layout: its object's RectTransform's, else the rectangle its
  // object fills (pixels, origin top-left).
  PixelRect screenRect() const { return rect_; }
  Vec2 screenCenter() const { return rect_.center(); }

  void onDisabled() override;
  void inspect(Inspector& in) override;

 private:
  friend class UISystem;
  friend struct UILayoutPass;
  std::vector<std::function<void()>> bindings_;
  PixelRect rect_;
  bool hovered_ = false;
  bool pressed_ = false;
  bool selected_ = false;
};

}  // namespace nb
