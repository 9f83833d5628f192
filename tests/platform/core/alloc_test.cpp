// A frame's logic allocates nothing in steady state: hooks, physics steps, repeating and re-asked
// delayed calls, running routines, event raises and activation changes. Counted by replacing the
// global operator new for this test program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "platform/core/event.h"
#include "platform/core/world.h"
#include "support/test_world.h"

namespace {
long g_news = 0;
}  // namespace

void* operator new(std::size_t n) {
  ++g_news;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace nb;

namespace {

struct Busy : Component {
  static inline Event<> tick;
  int heard = 0, steps = 0, resumes = 0, frames = 0;
  void onEnabled() override { tick.add<&Busy::hear>(this); }
  void onDisabled() override { tick.remove<&Busy::hear>(this); }
  void hear() { ++heard; }
  void step() { ++steps; }
  void later() {}
  void onFrame() override {
    ++frames;
    // The nitrous pattern: cancel a pending call and ask for it again, every frame.
    cancelInvoke<&Busy::later>();
    invoke<&Busy::later>(5.0);
  }
  Routine loop() {
    for (;;) {
      co_await WaitSeconds{0.05};
      ++resumes;
      co_await NextFrame{};
    }
  }
};

// Raises the event every frame and flips the parent of half the components every 10 frames, so
// they unsubscribe, park their calls and routines, and subscribe again.
struct Raiser : Component {
  Object* toggle = nullptr;
  int frames = 0;
  void onFrame() override {
    Busy::tick.raise();
    if (++frames % 10 == 0) toggle->setActive(!toggle->activeSelf());
  }
};

struct AllocTest : test::WorldTest {};

TEST_F(AllocTest, SteadyFramesAllocateNothing) {
  Object& parent = world.create("parent");
  std::vector<Busy*> all;
  for (int i = 0; i < 100; ++i) {
    Busy& b = (i % 2 ? parent.addChild("b") : world.create("b")).add<Busy>();
    b.invokeRepeating<&Busy::step>(0.0, 0.01);  // several a frame
    b.startRoutine(b.loop());
    all.push_back(&b);
  }
  world.create("raiser").add<Raiser>().toggle = &parent;
  run(2.0);  // warm up: every vector reaches its working size

  g_news = 0;
  run(2.0);
  const long news = g_news;
  EXPECT_EQ(news, 0);

  // And the frames did the work they were meant to.
  long heard = 0, steps = 0, resumes = 0;
  for (Busy* b : all) heard += b->heard, steps += b->steps, resumes += b->resumes;
  // Half of them were away half of the time.
  EXPECT_GT(heard, 75 * 200);
  EXPECT_GT(steps, 75 * 300);
  EXPECT_GT(resumes, 75 * 40);
  Busy::tick.clear();
}

}  // namespace
