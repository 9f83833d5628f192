/*
 * Feeds raw pointer, key and acceleration events into Input and checks what a game would read
 * frame by frame. Fed events wait in a queue until beginFrame turns them into went-down, went-up
 * and held state, so the tests feed first, begin a frame, then read. A press and its release never
 * share a frame, which may push later events of the same pointer or key into following frames.
 * Input's state is class-wide, so the fixture resets it around each test. The last test covers the
 * table of key names alone.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace nb;

namespace {

// Resetting on both sides keeps events left by an earlier test out of this one, and leaves none
// behind for the next.
struct InputTest : ::testing::Test {
  InputTest() { Input::reset(); }
  ~InputTest() override { Input::reset(); }
};

// What the game could see of the pointer and one key in one frame.
struct Seen {
  // The first two are true only in the frame of the change; held lasts from the press until the
  // release.
  bool down = false, up = false, held = false;
  bool operator==(const Seen&) const = default;
};
Seen pointerSeen() { return {Input::pointerWentDown(), Input::pointerWentUp(), Input::pointerHeld()}; }
Seen keySeen(Key k) { return {Input::keyWentDown(k), Input::keyWentUp(k), Input::keyHeld(k)}; }

// Turns frames into text so that a failed comparison can be read at a glance: a press, a hold and
// a release give [D-H][--H][-U-].
std::string show(const std::vector<Seen>& v) {
  std::string s;
  for (const Seen& f : v) s += std::string("[") + (f.down ? "D" : "-") + (f.up ? "U" : "-") + (f.held ? "H" : "-") + "]";
  return s;
}

constexpr Seen kNone{false, false, false};
constexpr Seen kDown{true, false, true};
constexpr Seen kHeld{false, false, true};
// In the frame of a release the pointer or key already counts as not held.
constexpr Seen kUp{false, true, false};

// Everything fed before the first frame; then the frames that follow, as the game sees them.
struct QueueCase {
  const char* name;
  std::function<void()> feed;
  std::vector<Seen> frames;
};

TEST_F(InputTest, FedEventsBecomeWholeFramesOfState) {
  const Vec2 p(100, 200);
  // The length of each expected list also sets how many frames are run, so a trailing kNone or
  // kHeld proves that nothing more comes out of the queue.
  const std::vector<QueueCase> cases = {
      {"nothing fed", [] {}, {kNone, kNone}},
      {"a press is seen for one frame, then held", [&] { Input::feedPointerDown(p); }, {kDown, kHeld, kHeld}},
      {"down and up before one frame: the up waits a frame",
       [&] {
         // Were both applied in frame one, the game would find the pointer not held and could miss
         // the tap. Instead frame one shows the press, frame two the release and frame three
         // nothing.
         Input::feedPointerDown(p);
         Input::feedPointerUp(p);
       },
       {kDown, kUp, kNone}},
      {"two taps fed at once are two taps",
       [&] {
         // Four events take four frames, one change each, so neither tap is merged with the other.
         Input::feedPointerDown(p);
         Input::feedPointerUp(p);
         Input::feedPointerDown(p);
         Input::feedPointerUp(p);
       },
       {kDown, kUp, kDown, kUp, kNone}},
      {"a release with nothing held is no release", [&] { Input::feedPointerUp(p); }, {kNone, kNone}},
      {"a second press while held is no press",
       [&] {
         // The second press is dropped, not queued: frame two shows a plain hold with no new
         // press.
         Input::feedPointerDown(p);
         Input::feedPointerMove(p);
         Input::feedPointerDown(p);
       },
       {kDown, kHeld}},
  };
  for (const QueueCase& c : cases) {
    // Cases share the class-wide state, and several end with the pointer still held.
    Input::reset();
    c.feed();
    std::vector<Seen> got;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      Input::beginFrame();
      got.push_back(pointerSeen());
    }
    EXPECT_EQ(show(got), show(c.frames)) << c.name;
  }
}

TEST_F(InputTest, KeysFollowTheSameRuleAndStayApart) {
  Input::feedKey(Key::Up, true);
  Input::feedKey(Key::Up, false);
  Input::feedKey(Key::RightCtrl, true);
  std::vector<Seen> up, ctrl;
  for (int i = 0; i < 3; ++i) {
    Input::beginFrame();
    up.push_back(keySeen(Key::Up));
    ctrl.push_back(keySeen(Key::RightCtrl));
  }
  EXPECT_EQ(show(up), show({kDown, kUp, kNone}));
  // Up's waiting release does not hold back another key.
  EXPECT_EQ(show(ctrl), show({kDown, kHeld, kHeld}));
  // None and Count stand for no real key, yet asking about them is allowed and answers false.
  EXPECT_FALSE(Input::keyHeld(Key::None));
  EXPECT_FALSE(Input::keyWentDown(Key::Count));
}

TEST_F(InputTest, ASwallowedPressIsNotSeenAgainNorItsReleaseButTheNextPressIs) {
  Input::feedKey(Key::Escape, true);
  Input::beginFrame();
  ASSERT_TRUE(Input::keyWentDown(Key::Escape));
  // Taking the press hides it at once, even from a later reader in this same frame, and the hiding
  // lasts until the key is released.
  Input::swallowKey(Key::Escape);
  std::vector<Seen> got{keySeen(Key::Escape)};
  Input::feedKey(Key::Escape, true);  // a key repeat of the same press
  Input::beginFrame();
  got.push_back(keySeen(Key::Escape));
  // The release ends the swallowed press without being reported, so a game that never saw the
  // press gets no stray release.
  Input::feedKey(Key::Escape, false);
  Input::beginFrame();
  got.push_back(keySeen(Key::Escape));
  Input::feedKey(Key::Escape, true);
  Input::beginFrame();
  got.push_back(keySeen(Key::Escape));
  // Swallowing must leave no mark on a key that is up, or the real press fed next would be lost.
  Input::swallowKey(Key::Up);  // a key that is not down: nothing to take
  Input::feedKey(Key::Up, true);
  Input::beginFrame();
  got.push_back(keySeen(Key::Up));
  EXPECT_EQ(show(got), show({kNone, kNone, kNone, kDown, kDown}));
}

TEST_F(InputTest, ARepressAfterAReleaseWaitsAFrame) {
  Input::feedKey(Key::Space, true);
  Input::beginFrame();
  // The key is held from the frame before, so the release takes the first frame and the new press
  // has to wait for the second.
  Input::feedKey(Key::Space, false);
  Input::feedKey(Key::Space, true);
  std::vector<Seen> got;
  for (int i = 0; i < 3; ++i) {
    Input::beginFrame();
    got.push_back(keySeen(Key::Space));
  }
  EXPECT_EQ(show(got), show({kUp, kDown, kHeld}));
}

TEST_F(InputTest, AWaitingReleaseHoldsBackLaterPointerEventsOnly) {
  Input::feedPointerDown(Vec2(10, 10));
  // The release cannot join its press in frame one, and the move behind it waits too, so the order
  // of pointer events is kept. The position therefore stays at (10, 10) for a frame, while the
  // acceleration, which is not a pointer event, gets through.
  Input::feedPointerUp(Vec2(10, 10));
  Input::feedPointerMove(Vec2(50, 50));
  Input::feedAcceleration(Vec3(0.3f, 0, -1));
  Input::beginFrame();
  EXPECT_EQ(Input::pointerPosition(), Vec2(10, 10));
  EXPECT_EQ(Input::acceleration(), Vec3(0.3f, 0, -1));
  Input::beginFrame();
  EXPECT_TRUE(Input::pointerWentUp());
  EXPECT_EQ(Input::pointerPosition(), Vec2(50, 50));
}

TEST_F(InputTest, PositionAndDragFollowThePointer) {
  Input::feedPointerDown(Vec2(10, 10));
  // A move of (3, 2) from the press point is too small to start a drag; the later one to (60, 10),
  // 50 across, is enough.
  Input::feedPointerMove(Vec2(13, 12));  // a fingertip's wobble
  Input::beginFrame();
  EXPECT_EQ(Input::pointerPosition(), Vec2(13, 12));
  EXPECT_FALSE(Input::dragging());

  Input::feedPointerMove(Vec2(60, 10));
  Input::beginFrame();
  EXPECT_TRUE(Input::dragging());

  // A release carries its own position, so the pointer ends at (61, 11) without a separate move.
  Input::feedPointerUp(Vec2(61, 11));
  Input::beginFrame();
  EXPECT_FALSE(Input::dragging());
  EXPECT_EQ(Input::pointerPosition(), Vec2(61, 11));

  // Moving with nothing held is hovering, not dragging.
  Input::feedPointerMove(Vec2(300, 300));
  Input::beginFrame();
  EXPECT_FALSE(Input::dragging());
}

TEST_F(InputTest, AccelerationAppliesAtTheInputStep) {
  EXPECT_EQ(Input::acceleration(), Vec3(0, 0, -1));  // flat on a table
  Input::feedAcceleration(Vec3(0.5f, 0, -0.8f));
  // A reading fed in mid-frame stays unseen until the next beginFrame, so the value cannot change
  // while a frame is using it.
  EXPECT_EQ(Input::acceleration(), Vec3(0, 0, -1));
  Input::beginFrame();
  EXPECT_EQ(Input::acceleration(), Vec3(0.5f, 0, -0.8f));
}

TEST_F(InputTest, AccelerationIsKeptToWhatASensorCanReport) {
  const float inf = std::numeric_limits<float>::infinity();
  // Each axis is limited on its own to the range -16 to 16: 1e38 and infinity become 16, and -20
  // becomes -16. A NaN has no nearest limit and becomes 0. Values inside the range or right on its
  // ends pass unchanged.
  const struct {
    Vec3 fed, read;
  } cases[] = {
      {Vec3(1e38f, 0, -1), Vec3(16, 0, -1)},
      {Vec3(-inf, inf, -1), Vec3(-16, 16, -1)},
      {Vec3(std::nanf(""), 0.5f, -20), Vec3(0, 0.5f, -16)},
      {Vec3(15.5f, -16, 16), Vec3(15.5f, -16, 16)},
  };
  for (const auto& c : cases) {
    Input::feedAcceleration(c.fed);
    Input::beginFrame();
    EXPECT_EQ(Input::acceleration(), c.read);
  }
}


TEST_F(InputTest, ResetForgetsHeldStateAndQueuedEvents) {
  Input::feedKey(Key::A, true);
  Input::feedPointerDown(Vec2(1, 1));
  Input::beginFrame();
  // A is held by now, while B is still waiting in the queue; reset has to clear both kinds of
  // state.
  Input::feedKey(Key::B, true);
  Input::reset();
  Input::beginFrame();
  EXPECT_FALSE(Input::keyHeld(Key::A));
  EXPECT_FALSE(Input::keyHeld(Key::B));
  EXPECT_FALSE(Input::pointerHeld());
}

TEST_F(InputTest, TheInputSystemAppliesFedEventsInTheFrame) {
  World world;
  InputSystem input;
  world.addSystem(&input);
  Input::feedKey(Key::Escape, true);
  // No beginFrame is called here: the system does that work inside the world's frame.
  world.frame(1.0f / 60.0f);
  EXPECT_TRUE(Input::keyWentDown(Key::Escape));
  // The system is declared after the world and so is destroyed first; taking it out keeps the
  // world from holding a pointer to a dead object.
  world.removeSystem(&input);
}

TEST(KeyNames, ReadAndWriteEveryKey) {
  for (int i = 1; i < static_cast<int>(Key::Count); ++i) {
    const Key k = static_cast<Key>(i);
    // The round trip catches a key without a usable name as well as two keys that share one.
    EXPECT_EQ(keyFromName(keyName(k)), k) << keyName(k);
  }
  // Lookup ignores case but wants the whole name: "rightctrl" is found, while "Up " with its
  // trailing space is not. Whatever is not a key's name gives None, and that includes "None" and
  // "Count".
  const struct {
    const char* name;
    Key key;
  } cases[] = {{"Up", Key::Up},          {"RightCtrl", Key::RightCtrl}, {"Escape", Key::Escape},
               {"Return", Key::Return},  {"Z", Key::Z},                 {"F12", Key::F12},
               {"rightctrl", Key::RightCtrl}, {"f1", Key::F1},          {"F13", Key::None},
               {"", Key::None},          {"None", Key::None},           {"Count", Key::None},
               {"Up ", Key::None}};
  for (const auto& c : cases) EXPECT_EQ(keyFromName(c.name), c.key) << "'" << c.name << "'";
  EXPECT_EQ(keyName(Key::F5), "F5");
}

}  // namespace
