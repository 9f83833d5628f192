#pragma once
// A world with the input step and the UI system, a canvas at the 1280x720 reference, and helpers
// to lay out rectangles and tap.
#include <string>

#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "support/test_world.h"

namespace nb::test {

// A fresh process state, as WorldTest starts from; first, so it comes before the world.
struct FreshState {
  FreshState() {
    StateRegistry::resetAll();
    Random::seed(12345);
    Log::setEcho(false);
    Log::clearMemory();
  }
};

// Usable inside a test too, when each case of a table wants a world of its own.
struct UIScene : FreshState {
  World world;
  InputSystem input;
  UISystem ui;
  Object* canvasObj = nullptr;

  UIScene() {
    Input::reset();
    world.addSystem(&input);
    world.addSystem(&ui);
    canvasObj = &world.create("Canvas");
    canvasObj->add<Canvas>();
  }
  virtual ~UIScene() {
    world.removeSystem(&ui);
    world.removeSystem(&input);
    Input::reset();
    StateRegistry::resetAll();
  }

  // A UI object with a rectangle of `size` reference units whose centre sits at `centre`
  // (reference units from the parent's bottom-left corner).
  Object& box(const std::string& name, const Vec2& centre, const Vec2& size, Object* parent = nullptr) {
    Object& o = world.create(name, parent ? parent : canvasObj);
    o.add<RectTransform>().place(Vec2(0.0f), centre, size);
    return o;
  }
  // A button counting its clicks in `clicks`.
  Button& button(const std::string& name, const Vec2& centre, const Vec2& size, int& clicks, Object* parent = nullptr) {
    Object& o = box(name, centre, size, parent);
    o.add<Image>();
    Button& b = o.add<Button>();
    b.onClick([&clicks] { ++clicks; });
    return b;
  }
  void frame() { world.frame(1.0f / 60.0f); }
  // Pointer positions are screen pixels (origin top-left).
  void down(const Vec2& px) {
    Input::feedPointerMove(px);
    Input::feedPointerDown(px);
    frame();
  }
  void move(const Vec2& px) {
    Input::feedPointerMove(px);
    frame();
  }
  void up(const Vec2& px) {
    Input::feedPointerMove(px);
    Input::feedPointerUp(px);
    frame();
  }
  void tap(const Vec2& px) {
    down(px);
    up(px);
  }
};

struct UITest : ::testing::Test, UIScene {};

}  // namespace nb::test
