#pragma once
// The input model: the accelerometer, the primary pointer (mouse or first finger) and keys.
// Backends and the driver feed events in; the InputSystem turns them into this frame's state in
// the input step, so "went down this frame" holds for exactly one frame.
#include <array>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/state.h"
#include "platform/core/world.h"

namespace nb {

enum class Key : int {
  None = 0,
  Up, Down, Left, Right, RightCtrl, LeftCtrl, Escape, Space, Return, Backspace, Tab, LeftShift, RightShift,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  // A game controller's buttons, fed as keys (the face buttons by their place: A the bottom one).
  PadA, PadB, PadX, PadY, PadBack, PadStart, PadLeftShoulder, PadRightShoulder,
  PadUp, PadDown, PadLeft, PadRight,
  Count
};
// "Up", "RightCtrl", "A".."Z", "F1".."F12", "PadA", "PadStart"... Key::None for an unknown name.
Key keyFromName(std::string_view name);
std::string_view keyName(Key k);

class Input {
 public:
  // Set by a backend whose player has a keyboard (the desktop window), so the game may show which
  // keys do what; a phone or the headless runner leaves it false.
  NB_STATIC(Input, bool, hasKeyboard, false);

  // --- what the game reads (this frame's state)
  static Vec3 acceleration();          // in g; flat on a table reads (0, 0, -1)
  static bool pointerWentDown();       // the primary pointer went down this frame
  static bool pointerWentUp();
  static bool pointerHeld();
  static Vec2 pointerPosition();       // pixels, origin top-left
  static bool dragging();              // held and moved more than a few pixels since it went down
  static bool keyWentDown(Key k);
  // Whether any key went down this frame (so a reader of many keys can skip them all at once).
  static bool anyKeyWentDown();
  static bool keyWentUp(Key k);
  static bool keyHeld(Key k);
  // Takes the key's current press for an overlay (an ad closed with Escape): from now on it reads
  // as not held and not gone down, and its release is not seen, so the page beneath does not also
  // act on it (the back key that would quit from the main menu).
  static void swallowKey(Key k);

  // --- what backends and the driver feed (applied at the next input step)
  // Each axis is kept to what a phone's accelerometer can report (±kMaxAccelerationG; a NaN reads
  // as 0), so a faulty sensor or a script cannot push the game past what a real device gives.
  static constexpr float kMaxAccelerationG = 16.0f;
  static void feedAcceleration(const Vec3& g);
  static void feedPointerDown(const Vec2& px);
  static void feedPointerUp(const Vec2& px);
  static void feedPointerMove(const Vec2& px);
  static void feedKey(Key k, bool down);
  // Clears everything (a fresh run).
  static void reset();
  // Applies the fed events as this frame's state; the InputSystem calls it in the input step.
  static void beginFrame();
};

class InputSystem : public System {
 public:
  void pollInput(World&) override { Input::beginFrame(); }
};

}  // namespace nb
