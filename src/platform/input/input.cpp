#include "input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace nb {

namespace {

// Movement (pixels) after which a held pointer counts as a drag rather than a tap; about a
// fingertip's wobble on a phone screen.
constexpr float kDragThresholdPx = 8.0f;
// Events fed between two frames; more than this many is a flood (a stuck backend) and the oldest
// go. Reserved up front so feeding never allocates once a run is going.
constexpr size_t kQueueCapacity = 256;

constexpr int kKeyCount = static_cast<int>(Key::Count);

constexpr std::string_view kKeyNames[kKeyCount] = {
    "None",  "Up",     "Down",      "Left",       "Right", "RightCtrl", "LeftCtrl", "Escape", "Space",
    "Return", "Backspace", "Tab",   "LeftShift",  "RightShift",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S",
    "T", "U", "V", "W", "X", "Y", "Z",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "PadA", "PadB", "PadX", "PadY", "PadBack", "PadStart", "PadLeftShoulder", "PadRightShoulder",
    "PadUp", "PadDown", "PadLeft", "PadRight"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == kKeyCount, "one name per key");

enum class Fed : uint8_t { Acceleration, PointerDown, PointerUp, PointerMove, KeyDown, KeyUp };

struct FedEvent {
  Fed type;
  Key key;
  Vec3 value;  // acceleration, or the pointer position in x and y
};

struct InputState {
  std::vector<FedEvent> queue;  // reserved at the first event

  Vec3 acceleration{0.0f, 0.0f, -1.0f};
  Vec2 pointer{0.0f, 0.0f};
  Vec2 pointerDownAt{0.0f, 0.0f};
  bool pointerHeld = false;
  bool pointerDown = false;  // went down this frame
  bool pointerUp = false;    // went up this frame
  bool dragging = false;

  std::array<bool, kKeyCount> keyHeld{};
  std::array<bool, kKeyCount> keyDown{};
  std::array<bool, kKeyCount> keyUp{};
  std::array<bool, kKeyCount> swallowed{};  // this press was taken by an overlay: its release is not seen
  bool anyKeyDown = false;  // some key went down this frame

  void noteKeysDown() {
    anyKeyDown = false;
    for (bool d : keyDown) anyKeyDown |= d;
  }
};

// Initialised before any code runs (constinit), so the readers that every frame ask about a
// dozen keys need no first-use check.
constinit InputState g_state;
InputState& state() { return g_state; }

// Events on one channel keep their order: the pointer, the accelerometer, and each key.
constexpr int kChannels = kKeyCount + 2;
int channel(const FedEvent& e) {
  switch (e.type) {
    case Fed::Acceleration: return 1;
    case Fed::KeyDown:
    case Fed::KeyUp: return 2 + static_cast<int>(e.key);
    default: return 0;
  }
}

bool validKey(Key k) { return k > Key::None && k < Key::Count; }
int index(Key k) { return static_cast<int>(k); }

void push(const FedEvent& e) {
  auto& q = state().queue;
  if (q.capacity() < kQueueCapacity) q.reserve(kQueueCapacity);
  if (q.size() >= kQueueCapacity) q.erase(q.begin());
  q.push_back(e);
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Applies one fed event to this frame's state. Returns false, leaving the state untouched, when
// the event would undo a transition already made this frame (a release right after a press): it
// then waits for the next frame, so every press and every release is seen for a whole frame.
bool apply(InputState& s, const FedEvent& e) {
  switch (e.type) {
    case Fed::Acceleration:
      s.acceleration = e.value;
      return true;
    case Fed::PointerMove:
      s.pointer = Vec2(e.value);
      if (s.pointerHeld && glm::length(s.pointer - s.pointerDownAt) > kDragThresholdPx) s.dragging = true;
      return true;
    case Fed::PointerDown:
      if (s.pointerUp) return false;
      s.pointer = Vec2(e.value);
      if (!s.pointerHeld) {
        s.pointerHeld = true;
        s.pointerDown = true;
        s.pointerDownAt = s.pointer;
        s.dragging = false;
      }
      return true;
    case Fed::PointerUp:
      if (s.pointerDown) return false;
      s.pointer = Vec2(e.value);
      if (s.pointerHeld) {
        s.pointerHeld = false;
        s.pointerUp = true;
        s.dragging = false;
      }
      return true;
    case Fed::KeyDown: {
      const int i = index(e.key);
      if (s.keyUp[i]) return false;
      if (s.swallowed[i]) return true;  // a repeat of a press an overlay took
      if (!s.keyHeld[i]) {
        s.keyHeld[i] = true;
        s.keyDown[i] = true;
        s.anyKeyDown = true;
      }
      return true;
    }
    case Fed::KeyUp: {
      const int i = index(e.key);
      if (s.keyDown[i]) return false;
      if (s.swallowed[i]) {
        s.swallowed[i] = false;
        s.keyHeld[i] = false;
        return true;
      }
      if (s.keyHeld[i]) {
        s.keyHeld[i] = false;
        s.keyUp[i] = true;
      }
      return true;
    }
  }
  return true;
}

}  // namespace

Key keyFromName(std::string_view name) {
  for (int i = 1; i < kKeyCount; ++i)
    if (kKeyNames[i] == name) return static_cast<Key>(i);
  for (int i = 1; i < kKeyCount; ++i)
    if (equalsIgnoreCase(kKeyNames[i], name)) return static_cast<Key>(i);
  return Key::None;
}

std::string_view keyName(Key k) {
  if (k < Key::None || k >= Key::Count) return kKeyNames[0];
  return kKeyNames[index(k)];
}

Vec3 Input::acceleration() { return state().acceleration; }
bool Input::pointerWentDown() { return state().pointerDown; }
bool Input::pointerWentUp() { return state().pointerUp; }
bool Input::pointerHeld() { return state().pointerHeld; }
Vec2 Input::pointerPosition() { return state().pointer; }
bool Input::dragging() { return state().dragging; }
bool Input::keyWentDown(Key k) { return validKey(k) && state().keyDown[index(k)]; }
bool Input::anyKeyWentDown() { return state().anyKeyDown; }
bool Input::keyWentUp(Key k) { return validKey(k) && state().keyUp[index(k)]; }
bool Input::keyHeld(Key k) { return validKey(k) && state().keyHeld[index(k)]; }

void Input::swallowKey(Key k) {
  if (!validKey(k)) return;
  auto& s = state();
  const int i = index(k);
  if (!s.keyHeld[i] && !s.keyDown[i]) return;
  s.keyHeld[i] = false;
  s.keyDown[i] = false;
  s.swallowed[i] = true;
  s.noteKeysDown();
}

void Input::feedAcceleration(const Vec3& g) {
  Vec3 sensed;
  for (int i = 0; i < 3; ++i)
    sensed[i] = std::isnan(g[i]) ? 0.0f : std::clamp(g[i], -kMaxAccelerationG, kMaxAccelerationG);
  push({Fed::Acceleration, Key::None, sensed});
}
void Input::feedPointerDown(const Vec2& px) { push({Fed::PointerDown, Key::None, Vec3(px, 0.0f)}); }
void Input::feedPointerUp(const Vec2& px) { push({Fed::PointerUp, Key::None, Vec3(px, 0.0f)}); }
void Input::feedPointerMove(const Vec2& px) { push({Fed::PointerMove, Key::None, Vec3(px, 0.0f)}); }
void Input::feedKey(Key k, bool down) {
  if (!validKey(k)) return;
  push({down ? Fed::KeyDown : Fed::KeyUp, k, Vec3(0.0f)});
}

void Input::reset() {
  auto& s = state();
  s.queue.clear();
  s.acceleration = Vec3(0.0f, 0.0f, -1.0f);
  s.pointer = s.pointerDownAt = Vec2(0.0f);
  s.pointerHeld = s.pointerDown = s.pointerUp = s.dragging = false;
  s.keyHeld.fill(false);
  s.keyDown.fill(false);
  s.keyUp.fill(false);
  s.swallowed.fill(false);
  s.anyKeyDown = false;
}

void Input::beginFrame() {
  auto& s = state();
  s.pointerDown = s.pointerUp = false;
  s.keyDown.fill(false);
  s.anyKeyDown = false;
  s.keyUp.fill(false);
  // Events apply in the order they were fed. One that must wait holds back everything fed after
  // it on the same channel (the pointer, or that key), so a channel's order never changes; the
  // other channels go on.
  std::array<bool, kChannels> held{};
  size_t kept = 0;
  for (size_t i = 0; i < s.queue.size(); ++i) {
    const FedEvent e = s.queue[i];
    const int ch = channel(e);
    if (!held[ch] && apply(s, e)) continue;
    held[ch] = true;
    s.queue[kept++] = e;
  }
  s.queue.resize(kept);
}

}  // namespace nb
