// Lifecycle order, the rules for inactive parents and disabled components, destruction at the end
// of the frame, delayed destruction, and finding objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/state.h"
#include "platform/core/world.h"
#include "support/test_world.h"

using namespace nb;

namespace {
std::vector<std::string> g_calls;

std::vector<std::string> take() {
  std::vector<std::string> out;
  out.swap(g_calls);
  return out;
}
using Calls = std::vector<std::string>;

struct Recorder : Component {
  explicit Recorder(std::string i) : id(std::move(i)) {}
  std::string id;
  void onCreated() override { g_calls.push_back(id + ":created"); }
  void onEnabled() override { g_calls.push_back(id + ":enabled"); }
  void onDisabled() override { g_calls.push_back(id + ":disabled"); }
  void onStart() override { g_calls.push_back(id + ":start"); }
  void onPhysicsStep() override { g_calls.push_back(id + ":physics"); }
  void onFrame() override { g_calls.push_back(id + ":frame"); }
  void onAfterFrame() override { g_calls.push_back(id + ":after"); }
  void onDestroyed() override { g_calls.push_back(id + ":destroyed"); }
};

Recorder& record(Object& o, std::string id) { return o.add<Recorder>(std::move(id)); }

struct LifecycleTest : test::WorldTest {
  LifecycleTest() { g_calls.clear(); }
  // One frame exactly one physics step long.
  void step() { world.frame(0.02f); }
};

TEST_F(LifecycleTest, TemplateFieldsAreSetBeforeCreatedAndHooksRunInOrder) {
  std::string seen;
  struct Probe : Component {
    std::string* out;
    int speed = 0;
    void onCreated() override { *out = std::to_string(speed); }
  };
  world.instantiate(
      [&](Object& root) {
        auto& p = root.add<Probe>();
        p.out = &seen;
        p.speed = 42;
        record(root.addChild("child"), "c");
      },
      Vec3(0));
  EXPECT_EQ(seen, "42");
  EXPECT_EQ(take(), (Calls{"c:created", "c:enabled"}));
  step();
  EXPECT_EQ(take(), (Calls{"c:start", "c:physics", "c:frame", "c:after"}));
  step();
  EXPECT_EQ(take(), (Calls{"c:physics", "c:frame", "c:after"}));
}

// What one frame calls on a component under a parent and a child object, by their flags.
TEST_F(LifecycleTest, OnlyEnabledComponentsOfObjectsActiveInTheHierarchyGetHooks) {
  struct Case {
    bool parentActive, childActive, enabled;
    Calls expected;
  };
  const Case cases[] = {
      {true, true, true, {"x:created", "x:enabled", "x:start", "x:physics", "x:frame", "x:after"}},
      {false, true, true, {}},
      {true, false, true, {}},
      {false, false, true, {}},
      {true, true, false, {"x:created"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "parent " << c.parentActive << " child " << c.childActive << " enabled "
                                    << c.enabled);
    world.instantiate(
        [&](Object& root) {
          root.setActive(c.parentActive);
          Object& child = root.addChild("child");
          child.setActive(c.childActive);
          record(child, "x").setEnabled(c.enabled);
        },
        Vec3(0));
    step();
    EXPECT_EQ(take(), c.expected);
    world.clear();
    take();
  }
}

TEST_F(LifecycleTest, ActivatingAndDeactivatingAParentDrivesEnableDisableAndStartsOnce) {
  Object& parent = world.create("parent");
  parent.setActive(false);
  Object& child = parent.addChild("child");
  Recorder& r = record(child, "c");
  step();
  EXPECT_EQ(take(), Calls{});
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_TRUE(child.activeSelf());

  parent.setActive(true);
  EXPECT_EQ(take(), (Calls{"c:created", "c:enabled"}));
  step();
  EXPECT_EQ(take(), (Calls{"c:start", "c:physics", "c:frame", "c:after"}));

  parent.setActive(false);
  EXPECT_EQ(take(), Calls{"c:disabled"});
  EXPECT_FALSE(r.isActiveAndEnabled());
  step();
  EXPECT_EQ(take(), Calls{});

  parent.setActive(true);  // no second created or start
  step();
  EXPECT_EQ(take(), (Calls{"c:enabled", "c:physics", "c:frame", "c:after"}));

  // A child deactivated under an active parent stays off when the parent toggles.
  child.setActive(false);
  parent.setActive(false);
  parent.setActive(true);
  EXPECT_EQ(take(), Calls{"c:disabled"});
}

// A parent's creation hooks already see the whole new tree active: they often look for an
// active child ("find the effect under me") while the template is being switched on.
TEST_F(LifecycleTest, ParentHooksSeeTheirChildrenActiveWhenATreeSwitchesOn) {
  struct ChildProbe : Component {
    std::vector<bool>* seen;
    void onCreated() override { seen->push_back(object().child(0)->activeInHierarchy()); }
    void onEnabled() override { seen->push_back(object().child(0)->activeInHierarchy()); }
  };
  std::vector<bool> seen;
  world.instantiate(
      [&](Object& root) {
        root.add<ChildProbe>().seen = &seen;
        root.addChild("Effect");
      },
      Vec3(0));
  EXPECT_EQ(seen, (std::vector<bool>{true, true}));

  Object& parent = world.create("parent");
  parent.setActive(false);
  parent.addChild("Effect");
  parent.add<ChildProbe>().seen = &seen;
  seen.clear();
  parent.setActive(true);
  EXPECT_EQ(seen, (std::vector<bool>{true, true}));
}

TEST_F(LifecycleTest, StartWaitsForTheFirstFrameInWhichTheComponentIsEnabled) {
  Recorder& r = *world.instantiate([](Object& root) { record(root, "c").setEnabled(false); }, Vec3(0)).get<Recorder>();
  EXPECT_EQ(take(), Calls{"c:created"});
  step();
  EXPECT_EQ(take(), Calls{});

  // Enabled and disabled again before any frame: no start yet.
  r.setEnabled(true);
  r.setEnabled(false);
  step();
  EXPECT_EQ(take(), (Calls{"c:enabled", "c:disabled"}));

  r.setEnabled(true);
  step();
  EXPECT_EQ(take(), (Calls{"c:enabled", "c:start", "c:physics", "c:frame", "c:after"}));
  r.setEnabled(false);
  r.setEnabled(true);
  step();
  EXPECT_EQ(take(), (Calls{"c:disabled", "c:enabled", "c:physics", "c:frame", "c:after"}));
}

// A component made during a hook gets its first hook in a later step, always after its onStart.
TEST_F(LifecycleTest, ComponentsMadeDuringAFrameStartBeforeTheirFirstHook) {
  enum When { Physics, Frame, AfterFrame };
  struct Spawner : Component {
    When when = Physics;
    bool done = false;
    void spawn(When now) {
      if (done || now != when) return;
      done = true;
      record(world().create("spawned"), "s");
    }
    void onPhysicsStep() override { spawn(Physics); }
    void onFrame() override { spawn(Frame); }
    void onAfterFrame() override { spawn(AfterFrame); }
  };
  struct Case {
    When when;
    Calls twoFrames;
  };
  const Case cases[] = {
      // Made in the physics step: started in the same frame's start step, before onFrame.
      {Physics, {"s:created", "s:enabled", "s:start", "s:frame", "s:after", "s:physics", "s:frame", "s:after"}},
      // Made later in the frame: nothing more in that frame; started before the next physics step.
      {Frame, {"s:created", "s:enabled", "s:start", "s:physics", "s:frame", "s:after"}},
      {AfterFrame, {"s:created", "s:enabled", "s:start", "s:physics", "s:frame", "s:after"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.when);
    world.create("spawner").add<Spawner>().when = c.when;
    step();
    step();
    EXPECT_EQ(take(), c.twoFrames);
    world.clear();
    take();
  }
}

// Many components, some disabled, some under an inactive parent, some destroyed (which compacts
// the world's list): each frame hook reaches exactly the ones that should get it.
TEST_F(LifecycleTest, FrameHooksReachExactlyTheLiveComponentsAmongMany) {
  struct Counter : Component {
    int frames = 0, after = 0;
    void onFrame() override { ++frames; }
    void onAfterFrame() override { ++after; }
  };
  Object& off = world.create("off");
  off.setActive(false);
  std::vector<Counter*> all;
  std::vector<Handle<Counter>> handles;
  for (int i = 0; i < 70; ++i) {
    Object& o = (i % 7 == 3) ? off.addChild("c") : world.create("c");
    Counter& c = o.add<Counter>();
    if (i % 3 == 0) c.setEnabled(false);
    all.push_back(&c);
    handles.push_back(Handle<Counter>(c));
  }
  for (int i = 0; i < 70; i += 5) world.destroy(all[static_cast<size_t>(i)]->object());
  step();  // starts, then the destroys compact the list
  step();
  step();
  all[1]->setEnabled(false);
  all[3 * 7 + 2]->object().setParent(&off);
  step();
  for (int i = 0; i < 70; ++i) {
    SCOPED_TRACE(i);
    if (i % 5 == 0) {
      EXPECT_FALSE(handles[static_cast<size_t>(i)]);
      continue;
    }
    const bool live = i % 3 != 0 && i % 7 != 3;
    int expected = live ? 4 : 0;
    if (i == 1 || i == 23) expected = 3;
    EXPECT_EQ(all[static_cast<size_t>(i)]->frames, expected);
    EXPECT_EQ(all[static_cast<size_t>(i)]->after, expected);
  }
}

// Counts its frame hooks and runs `during` in each.
struct Tally : Component {
  int frames = 0;
  std::function<void()> during;
  void onFrame() override {
    ++frames;
    if (during) during();
  }
};

// A hook that switches other components off or on decides whether they get this frame's call, as
// a walk over the components one at a time would: one later in the walk is called if it is on
// when the walk reaches it, one earlier has had its call. Across the groups of 64 the world walks
// in, too.
TEST_F(LifecycleTest, AHookSwitchingOtherComponentsDecidesWhetherTheyAreCalledThisFrame) {
  std::vector<Tally*> t;
  for (int i = 0; i < 130; ++i) t.push_back(&world.create("t").add<Tally>());
  step();  // all started
  t[70]->setEnabled(false);
  t[100]->setEnabled(false);
  t[129]->setEnabled(false);
  t[10]->during = [&] {
    t[5]->setEnabled(false);   // called already
    t[20]->setEnabled(false);  // later in the same group
    t[70]->setEnabled(true);   // in the next group
  };
  t[63]->during = [&] {
    t[64]->setEnabled(false);  // the first of the next group
    t[100]->setEnabled(true);
    t[62]->setEnabled(false);  // called already
  };
  t[100]->during = [&] { t[129]->setEnabled(true); };
  std::vector<int> before;
  for (Tally* c : t) before.push_back(c->frames);
  step();
  for (int i = 0; i < 130; ++i) {
    SCOPED_TRACE(i);
    const bool skipped = i == 20 || i == 64;
    EXPECT_EQ(t[static_cast<size_t>(i)]->frames - before[static_cast<size_t>(i)], skipped ? 0 : 1);
  }
}

// The walk steps over runs of 4096 components with no hook at all, a word at a time: a component
// switched on far ahead, past such a run, still gets its call in the same walk, and one switched
// on behind the walk waits for the next frame.
TEST_F(LifecycleTest, AHookReachesComponentsSwitchedOnFarAheadPastRunsWithNoHook) {
  constexpr size_t kCount = 9000;
  std::vector<Tally*> t;
  for (size_t i = 0; i < kCount; ++i) t.push_back(&world.create("t").add<Tally>());
  step();  // all started
  const std::vector<size_t> kept = {0, 5000, 8999};
  for (size_t i = 0; i < kCount; ++i)
    if (std::find(kept.begin(), kept.end(), i) == kept.end()) t[i]->setEnabled(false);
  t[0]->during = [&] {
    t[4100]->setEnabled(true);  // past a run of words with no hook
    t[8998]->setEnabled(true);
  };
  t[5000]->during = [&] {
    t[10]->setEnabled(true);     // behind: next frame
    t[8999]->setEnabled(false);  // ahead: not this frame
  };
  std::vector<int> before;
  for (Tally* c : t) before.push_back(c->frames);
  step();
  const std::vector<size_t> called = {0, 4100, 5000, 8998};
  for (size_t i = 0; i < kCount; ++i) {
    const bool want = std::find(called.begin(), called.end(), i) != called.end();
    if ((t[i]->frames - before[i] == 1) != want) ADD_FAILURE() << "component " << i << " called " << t[i]->frames - before[i];
  }
  t[0]->during = nullptr;
  t[5000]->during = nullptr;
  step();
  EXPECT_EQ(t[10]->frames - before[10], 1);
  EXPECT_EQ(t[8999]->frames - before[8999], 0);
  EXPECT_EQ(t[4100]->frames - before[4100], 2);
}

// Each step of a frame reaches the systems that have it, in the order they were added, however
// many lack it; a system added during a step gets that step, one removed gets no more.
TEST_F(LifecycleTest, FrameStepsReachTheSystemsThatHaveThemInOrder) {
  struct Poller : System {
    void pollInput(World&) override { g_calls.push_back("input:poll"); }
    void endFrame(World&) override { g_calls.push_back("input:end"); }
  };
  struct Late : System {
    void animate(World&) override { g_calls.push_back("late:animate"); }
    void visibility(World&) override { g_calls.push_back("late:visibility"); }
  };
  struct Adder : System {
    Late* late = nullptr;
    System* gone = nullptr;
    void animate(World& w) override {
      g_calls.push_back("adder:animate");
      if (late) w.addSystem(late);
      if (gone) w.removeSystem(gone);
      late = nullptr;
      gone = nullptr;
    }
    void draw(World&) override { g_calls.push_back("adder:draw"); }
  };
  struct Idle : System {};  // lacks every step
  Idle idle1, idle2;
  Poller input;
  Adder adder;
  Late late;
  world.addSystem(&idle1);
  world.addSystem(&input);
  world.addSystem(&idle2);
  world.addSystem(&adder);
  step();
  EXPECT_EQ(take(), (Calls{"input:poll", "adder:animate", "adder:draw", "input:end"}));
  step();  // the same, with the idle ones left out now
  EXPECT_EQ(take(), (Calls{"input:poll", "adder:animate", "adder:draw", "input:end"}));
  adder.late = &late;
  adder.gone = &input;
  step();
  EXPECT_EQ(take(), (Calls{"input:poll", "adder:animate", "late:animate", "late:visibility", "adder:draw"}));
  world.addSystem(&input);
  step();
  EXPECT_EQ(take(), (Calls{"input:poll", "adder:animate", "late:animate", "late:visibility", "adder:draw", "input:end"}));
  world.removeSystem(&input);
  world.removeSystem(&late);
  world.removeSystem(&adder);
  world.removeSystem(&idle1);
  world.removeSystem(&idle2);
}

// The world stops calling a frame hook on a component whose class turned out not to have it; the
// hooks it has keep coming every frame, whatever the others do, through a subclass, a disable and
// re-enable, and for a component added during a hook.
TEST_F(LifecycleTest, EachComponentGetsExactlyTheFrameHooksItsClassHas) {
  struct Counts : Component {
    int physics = 0, frames = 0, after = 0;
  };
  struct PhysicsOnly : Counts {
    void onPhysicsStep() override { ++physics; }
  };
  struct FrameOnly : Counts {
    void onFrame() override { ++frames; }
  };
  struct AfterOnly : Counts {
    void onAfterFrame() override { ++after; }
  };
  struct FrameAndAfter : FrameOnly {  // adds one hook to a class that has another
    void onAfterFrame() override { ++after; }
  };
  struct Adder : FrameOnly {
    Counts* added = nullptr;
    void onFrame() override {
      FrameOnly::onFrame();
      if (!added) added = &object().add<AfterOnly>();
    }
  };
  struct Expect {
    const char* name;
    Counts* c;
    int physics, frames, after;
  };
  Object& o = world.create("o");
  auto& none = o.add<Counts>();
  auto& p = o.add<PhysicsOnly>();
  auto& f = o.add<FrameOnly>();
  auto& a = o.add<AfterOnly>();
  auto& fa = o.add<FrameAndAfter>();
  auto& toggled = world.create("t").add<FrameAndAfter>();
  auto& adder = world.create("a").add<Adder>();
  for (int i = 0; i < 3; ++i) step();
  toggled.setEnabled(false);
  step();
  toggled.setEnabled(true);
  step();
  step();
  ASSERT_NE(adder.added, nullptr);
  const Expect expected[] = {{"none", &none, 0, 0, 0},       {"physics", &p, 6, 0, 0},
                             {"frame", &f, 0, 6, 0},          {"after", &a, 0, 0, 6},
                             {"frame and after", &fa, 0, 6, 6}, {"toggled", &toggled, 0, 5, 5},
                             {"added", adder.added, 0, 0, 5}, {"adder", &adder, 0, 6, 0}};
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.c->physics, e.physics);
    EXPECT_EQ(e.c->frames, e.frames);
    EXPECT_EQ(e.c->after, e.after);
  }
}

TEST_F(LifecycleTest, DestroyHappensAtTheFrameEndDisablingThenDestroyingTheSubtree) {
  struct Killer : Component {
    Object* victim = nullptr;
    void onFrame() override {
      if (victim) world().destroy(*victim);
      victim = nullptr;
    }
  };
  Object& root = world.create("root");
  record(root, "r");
  record(root.addChild("kid"), "k");
  Object& sleeper = root.addChild("sleeper");
  sleeper.setActive(false);
  record(sleeper, "never");  // never created, so never destroyed either
  Handle<Object> h(root);
  step();
  take();

  // The killer comes after the victim in creation order, so the victim has had its frame hook.
  auto& killer = world.create("killer").add<Killer>();
  step();
  take();
  killer.victim = &root;
  step();
  EXPECT_EQ(take(), (Calls{"r:physics", "k:physics", "r:frame", "k:frame", "r:after", "k:after", "r:disabled",
                           "k:disabled", "r:destroyed", "k:destroyed"}));
  EXPECT_FALSE(h);
  EXPECT_EQ(world.find("kid", true), nullptr);
  EXPECT_EQ(world.find("sleeper", true), nullptr);
  step();
  EXPECT_EQ(take(), Calls{});
}

TEST_F(LifecycleTest, DestroyedButNotYetGoneObjectsAreStillThereUntilTheFrameEnds) {
  Object& o = world.create("o");
  Recorder& r = record(o, "o");
  Handle<Recorder> hr(r);
  world.destroy(o);  // between frames: goes at the end of the next frame
  EXPECT_TRUE(o.isDestroying());
  EXPECT_TRUE(r.isDestroying());
  EXPECT_TRUE(hr);
  take();
  step();
  EXPECT_EQ(take(), (Calls{"o:start", "o:physics", "o:frame", "o:after", "o:disabled", "o:destroyed"}));
  EXPECT_FALSE(hr);
}

TEST_F(LifecycleTest, AChildMovedOutOfADestroyedSubtreeSurvives) {
  Object& parent = world.create("parent");
  Object& child = parent.addChild("child");
  Object& other = parent.addChild("other");
  Handle<Object> hc(child), ho(other);
  world.destroy(parent);
  EXPECT_TRUE(child.isDestroying());
  child.setParent(nullptr);
  EXPECT_FALSE(child.isDestroying());
  world.flushEndOfFrame();
  EXPECT_TRUE(hc);
  EXPECT_FALSE(ho);
  // And it can still be destroyed on its own, after the rest has gone.
  EXPECT_FALSE(child.isDestroying());
  world.destroy(child);
  EXPECT_TRUE(child.isDestroying());
  world.flushEndOfFrame();
  EXPECT_FALSE(hc);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesItsObject) {
  Object& o = world.create("o");
  Recorder& a = record(o, "a");
  record(o, "b");
  Handle<Recorder> ha(a);
  take();
  world.destroy(a);
  step();
  EXPECT_EQ(take(), (Calls{"a:start", "b:start", "a:physics", "b:physics", "a:frame", "b:frame", "a:after", "b:after",
                           "a:disabled", "a:destroyed"}));
  EXPECT_FALSE(ha);
  EXPECT_EQ(o.componentCount(), 1u);
  EXPECT_EQ(o.get<Recorder>()->id, "b");
}

TEST_F(LifecycleTest, DestroyAfterADelayCountsGameSeconds) {
  Object& o = world.create("o");
  Handle<Object> h(o);
  world.destroy(o, 0.5);
  EXPECT_FALSE(o.isDestroying());
  run(0.45);
  EXPECT_TRUE(h);
  world.clock.setTimeScale(0.0f);
  run(3.0);
  EXPECT_TRUE(h) << "a delay stands still under time scale 0";
  world.clock.setTimeScale(1.0f);
  while (h && world.clock.time() < 1.0) world.frame(1.0f / 60.0f);
  EXPECT_FALSE(h);
  EXPECT_GE(world.clock.time(), 0.5 - 1e-9);
  EXPECT_LT(world.clock.time(), 0.5 + 1.0 / 60.0);
}

TEST_F(LifecycleTest, OnDestroyedMayDestroyAndCreateMoreAtTheFrameEnd) {
  struct Chain : Component {
    Object* next = nullptr;
    void onDestroyed() override {
      if (next) world().destroy(*next);
      world().create("phoenix");
    }
  };
  Object& a = world.create("a");
  Object& b = world.create("b");
  a.add<Chain>().next = &b;
  b.add<Chain>();
  Handle<Object> hb(b);
  world.destroy(a);
  step();
  EXPECT_FALSE(hb);
  EXPECT_EQ(world.objectCount(), 2u);  // the two phoenixes
}

TEST_F(LifecycleTest, FindsByNameAndTagInHierarchyOrderActiveOnlyUnlessAsked) {
  Object& a = world.create("a");
  a.tag = "coin";
  Object& a1 = a.addChild("a1");
  a1.tag = "coin";
  Object& a2 = a.addChild("twin");
  a2.tag = "coinage";  // exact tags only
  Object& b = world.create("twin");
  b.tag = "coin";
  b.setActive(false);
  Object& b1 = b.addChild("b1");
  b1.tag = "coin";

  EXPECT_EQ(world.find("twin"), &a2);
  EXPECT_EQ(world.find("b1"), nullptr);
  EXPECT_EQ(world.find("b1", true), &b1);
  EXPECT_EQ(world.findWithTag("coin"), &a);
  EXPECT_EQ(world.countWithTag("coin"), 2u);
  std::vector<Object*> all;
  world.findAllWithTag("coin", all);
  EXPECT_EQ(all, (std::vector<Object*>{&a, &a1}));

  std::vector<std::string> names;
  world.walk([&](Object& o) { names.push_back(o.name); }, true);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "a1", "twin", "twin", "b1"}));
  names.clear();
  world.walk([&](Object& o) { names.push_back(o.name); }, false);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "a1", "twin"}));

  world.destroy(a1);
  world.flushEndOfFrame();
  EXPECT_EQ(world.countWithTag("coin"), 1u);
}

TEST_F(LifecycleTest, ReparentingKeepsTheWorldPoseAndFollowsTheNewParentsActivation) {
  Object& p = world.create("p");
  p.setPosition(Vec3(10, 0, 0));
  p.setEulerAngles(Vec3(0, 90, 0));
  Object& o = world.create("o");
  o.setPosition(Vec3(10, 0, 5));
  record(o, "o");
  o.setParent(&p);
  EXPECT_NEAR(glm::distance(o.position(), Vec3(10, 0, 5)), 0.0f, 1e-4f);
  // The parent's yaw of 90 turns its +z into +x: the child sits 5 along the parent's -x.
  EXPECT_NEAR(glm::distance(o.localPosition(), Vec3(-5, 0, 0)), 0.0f, 1e-4f);
  take();
  p.setActive(false);
  EXPECT_EQ(take(), Calls{"o:disabled"});
  o.setParent(nullptr);
  EXPECT_TRUE(o.activeInHierarchy());
  EXPECT_EQ(take(), Calls{"o:enabled"});
  EXPECT_FALSE(o.isDescendantOf(&p));
}

}  // namespace
