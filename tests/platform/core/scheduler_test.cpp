// Delayed and repeating calls, timed routines, the time scale, and callbacks that change the
// schedule while it runs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "support/test_world.h"

using namespace nb;

namespace {

// Drives a test world frame by frame and checks when delayed calls, repeating calls and coroutine
// routines fire, by counting hits or logging the time or frame of each. Components register work
// through invoke, invokeRepeating and startRoutine. A call waits for a later frame to be run,
// while a routine runs up to its first co_await inside startRoutine itself. The cases then cancel,
// stop, destroy or deactivate and run on, to see what stays silent and what carries on.
constexpr float k60 = 1.0f / 60.0f;

struct Caller : Component {
  int a = 0, b = 0, steps = 0;
  std::vector<double> at;  // game time of each `a`
  bool reinvokeFromA = false;
  bool askedInsideA = true;
  void callA() {
    ++a;
    at.push_back(world().clock.time());
    // Asked before the re-invoke below, which would itself count as pending and hide whether the
    // running call still does.
    askedInsideA = isInvoking<&Caller::callA>();
    if (reinvokeFromA) invoke<&Caller::callA>(0.5);
  }
  void callB() { ++b; }
  void step() { ++steps; }
};

struct SchedulerTest : test::WorldTest {
  Caller& make(const char* name = "caller") { return world.create(name).add<Caller>(); }
  // Frames of dt until `pred` holds (at most `limit` seconds of unscaled time).
  template <class P>
  void until(P pred, float dt = k60, double limit = 30.0) {
    // The condition is tested before each frame, so no frame runs once it holds. Reaching the
    // limit (30 s is about 1800 frames at 1/60) returns without a failure, so the caller has to
    // assert the outcome itself.
    for (double t = 0; t < limit && !pred(); t += dt) world.frame(dt);
  }
};

TEST_F(SchedulerTest, ADelayedCallFiresOnceInTheFirstFrameItIsDue) {
  Caller& c = make();
  c.invoke<&Caller::callA>(0.5);
  EXPECT_TRUE(c.isInvoking<&Caller::callA>());
  EXPECT_FALSE(c.isInvoking<&Caller::callB>());
  until([&] { return c.a > 0; });
  ASSERT_EQ(c.a, 1);
  // The small allowance absorbs rounding in the summed frame times. The upper bound of one frame
  // is what makes this the first frame in which the call is due, not merely some later one.
  EXPECT_GE(c.at[0], 0.5 - 1e-6);
  EXPECT_LT(c.at[0], 0.5 + k60);
  EXPECT_FALSE(c.askedInsideA) << "a one-shot call is no longer pending inside itself";
  EXPECT_FALSE(c.isInvoking<&Caller::callA>());
  run(2.0);
  EXPECT_EQ(c.a, 1);
  EXPECT_EQ(world.scheduler.callCount(), 0u);
}

TEST_F(SchedulerTest, ZeroAndNegativeDelaysFireInTheNextSchedulerStep) {
  Caller& c = make();
  c.invoke<&Caller::callA>(0.0);
  // A due time already in the past counts as due now: the call is neither dropped nor refused.
  c.invoke<&Caller::callB>(-3.0);
  world.frame(k60);
  EXPECT_EQ(c.a, 1);
  EXPECT_EQ(c.b, 1);
}

TEST_F(SchedulerTest, CancellingOneMethodKeepsTheOthersAndCancelAllDropsEverything) {
  Caller& c = make();
  Caller& other = make("other");
  c.invoke<&Caller::callA>(0.1);
  c.invoke<&Caller::callA>(0.2);
  c.invoke<&Caller::callB>(0.1);
  c.invokeRepeating<&Caller::step>(0.0, 0.05);
  other.invoke<&Caller::callA>(0.1);
  // Pending calls are matched by method and component together, so this takes both delays of callA
  // on `c` but leaves callB there and callA on `other`.
  c.cancelInvoke<&Caller::callA>();  // both of them
  EXPECT_FALSE(c.isInvoking<&Caller::callA>());
  EXPECT_TRUE(c.isInvoking<&Caller::callB>());
  EXPECT_TRUE(other.isInvoking<&Caller::callA>());
  run(0.5);
  EXPECT_EQ(c.a, 0);
  EXPECT_EQ(c.b, 1);
  EXPECT_EQ(other.a, 1);
  // Half a second at a period of 0.05 s gives about ten steps; the loose bound only needs to show
  // that the repetition survived the cancelling of callA.
  EXPECT_GT(c.steps, 5);
  EXPECT_TRUE(c.isInvokingAny());

  c.cancelAllInvokes();
  EXPECT_FALSE(c.isInvokingAny());
  const int steps = c.steps;
  run(0.5);
  EXPECT_EQ(c.steps, steps);
}

TEST_F(SchedulerTest, CallsAndRoutinesOfADestroyedObjectNeverRun) {
  struct Owner : Component {
    int* fired;
    void boom() { ++*fired; }
    Routine later() {
      co_await WaitSeconds{0.2};
      ++*fired;
    }
  };
  int fired = 0;
  Object& o = world.create("o");
  Owner& owner = o.add<Owner>();
  owner.fired = &fired;
  owner.invoke<&Owner::boom>(0.2);
  owner.invokeRepeating<&Owner::boom>(0.2, 0.1);
  // The routine has already run to its wait here, so what gets destroyed is a suspended coroutine,
  // and the id is kept to ask about it afterwards.
  const RoutineId r = owner.startRoutine(owner.later());
  world.destroy(o);
  run(1.0);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(world.scheduler.callCount(), 0u);
  EXPECT_EQ(world.scheduler.routineCount(), 0u);
  EXPECT_FALSE(world.scheduler.running(r));

  // Also when the object goes with a scene load.
  world.registerScene("Empty", [](World&) {});
  Owner& again = world.create("again").add<Owner>();
  again.fired = &fired;
  again.invoke<&Owner::boom>(0.1);
  // The new scene creates nothing, so the pending call can only disappear along with the object of
  // the scene being left.
  world.loadScene("Empty");
  run(0.5);
  EXPECT_EQ(fired, 0);
}

// 834 repeating steps of 0.01 s take 8.34 s of game time whatever the frame time: a period shorter
// than the frame fires once per elapsed period, catching up inside the frame.
TEST_F(SchedulerTest, RepeatingCallsCatchUpInsideLongFrames) {
  for (float dt : {1.0f / 60.0f, 1.0f / 30.0f, 1.0f / 7.0f}) {
    SCOPED_TRACE(dt);
    World w;  // a world of its own for each frame time; components reach it as the current one
    Caller& c = w.create("countdown").add<Caller>();
    // With the first delay equal to the period, step n is due at n * 0.01 s, which lets the
    // expected count be computed from the clock alone.
    c.invokeRepeating<&Caller::step>(0.01, 0.01);
    double reachedAt = -1;
    while (w.clock.time() < 9.0) {
      w.frame(dt);
      // Every step due by now has fired, and none early.
      const auto due = static_cast<int>(std::floor(w.clock.time() / 0.01 + 1e-6));
      ASSERT_EQ(c.steps, due) << "at " << w.clock.time();
      if (reachedAt < 0 && c.steps >= 834) reachedAt = w.clock.time();
    }
    EXPECT_GE(reachedAt, 8.34 - 1e-6);
    // Steps fire only inside frames, so the 834th can be seen up to one frame after its due time,
    // and the allowed lateness grows with dt.
    EXPECT_LT(reachedAt, 8.34 + dt);
  }
}

TEST_F(SchedulerTest, ARepeatingCallCanCancelItselfInTheMiddleOfACatchUp) {
  struct Stopper : Component {
    int n = 0;
    void tick() {
      // The cancel comes from within the very call being repeated, so the catch-up loop has to
      // notice it between two firings and give up the 48 still due.
      if (++n == 3) cancelInvoke<&Stopper::tick>();
    }
  };
  Stopper& s = world.create("s").add<Stopper>();
  s.invokeRepeating<&Stopper::tick>(0.0, 0.01);
  world.frame(0.5f);  // 51 due at once
  EXPECT_EQ(s.n, 3);
  // A second long frame shows that the cancelled remainder was dropped, not put off.
  world.frame(0.5f);
  EXPECT_EQ(s.n, 3);
}

TEST_F(SchedulerTest, TheTimeScaleStopsOrSlowsCallsRoutinesAndPhysicsButNotRealTimeWaits) {
  struct Timed : Component {
    double gameDone = -1, realDone = -1;
    int physics = 0;
    void onPhysicsStep() override { ++physics; }
    // The wait is counted in game time but its end is noted in real time, which is how the effect
    // of the scale becomes measurable.
    void ping() { gameDone = world().clock.realTime(); }
    Routine game() {
      co_await WaitSeconds{1.0};
      gameDone = world().clock.realTime();
    }
    Routine real() {
      co_await WaitRealSeconds{1.0};
      realDone = world().clock.realTime();
    }
  };
  struct Case {
    float scale;
    double gameAtRealSeconds;  // < 0: never within the run
  };
  // One game second takes 1 / scale real seconds: 1 at full speed, 2 at half speed, and no finite
  // time at scale 0.
  for (const Case& k : {Case{1.0f, 1.0}, Case{0.5f, 2.0}, Case{0.0f, -1}}) {
    for (int mechanism = 0; mechanism < 2; ++mechanism) {
      SCOPED_TRACE(testing::Message() << "scale " << k.scale << (mechanism ? " routine" : " delayed call"));
      World w;
      w.clock.setTimeScale(k.scale);
      Timed& t = w.create("t").add<Timed>();
      if (mechanism == 0)
        t.invoke<&Timed::ping>(1.0);
      else
        t.startRoutine(t.game());
      // Runs next to either mechanism as the control: it must end after one real second at every
      // scale, even with game time standing still.
      t.startRoutine(t.real());
      for (int i = 0; i < 180; ++i) w.frame(k60);  // 3 real seconds
      if (k.gameAtRealSeconds < 0) {
        // Still the initial -1, so neither the call nor the routine got there.
        EXPECT_LT(t.gameDone, 0);
      } else {
        EXPECT_GE(t.gameDone, k.gameAtRealSeconds - 1e-6);
        EXPECT_LT(t.gameDone, k.gameAtRealSeconds + 2 * k60);
      }
      EXPECT_GE(t.realDone, 1.0 - 1e-6);
      EXPECT_LT(t.realDone, 1.0 + k60);
      // 0.02 s physics steps over 3 s of real time times the scale.
      EXPECT_NEAR(t.physics, 150 * k.scale, 1.0);
      EXPECT_NEAR(w.clock.time(), 3.0 * k.scale, 1e-4);
    }
  }
}

TEST_F(SchedulerTest, RoutinesWaitGameSecondsOrOneFrameAndNeverResumeInTheFrameTheyWaitedIn) {
  struct Steps : Component {
    std::vector<std::string> log;
    Routine run() {
      log.push_back("begin@" + std::to_string(world().clock.frameCount()));
      co_await NextFrame{};
      log.push_back("next@" + std::to_string(world().clock.frameCount()));
      // A zero wait still gives up the rest of the frame. Without that, "zero" would be logged in
      // frame 3 together with "next".
      co_await WaitSeconds{0};
      log.push_back("zero@" + std::to_string(world().clock.frameCount()));
      co_await WaitSeconds{0.05};  // 3 frames of 1/60
      log.push_back("wait@" + std::to_string(world().clock.frameCount()));
    }
    void onFrame() override {
      // The count equals 2 in a single frame, so one routine is started, from inside the frame's
      // own callbacks.
      if (world().clock.frameCount() == 2) startRoutine(run());
    }
  };
  Steps& s = world.create("s").add<Steps>();
  frames(10);
  EXPECT_EQ(s.log, (std::vector<std::string>{"begin@2", "next@3", "zero@4", "wait@7"}));
  EXPECT_EQ(world.scheduler.routineCount(), 0u);
}

TEST_F(SchedulerTest, RoutinesStopByIdByKeyOrAllAndEndWithTheirObject) {
  struct Guard {
    int* dtors;
    // Counts destroyed coroutine frames. The loops below never finish, so their guards are
    // destroyed only when something else destroys the frame.
    ~Guard() { ++*dtors; }
  };
  struct Looper : Component {
    int ticks = 0;
    int* dtors = nullptr;
    Routine loop(double period) {
      Guard g{dtors};
      for (;;) {
        co_await WaitSeconds{period};
        ++ticks;
      }
    }
    Routine other() {
      Guard g{dtors};
      for (;;) co_await NextFrame{};
    }
  };
  int dtors = 0;
  Object& o = world.create("o");
  Looper& l = o.add<Looper>();
  l.dtors = &dtors;
  const RoutineId byId = l.startRoutine(l.loop(0.1));
  // Starting by method makes the method the key for later queries and stops; the routine above was
  // started from a ready coroutine and is reached by its id.
  l.startRoutine<&Looper::loop>(0.1);
  l.startRoutine<&Looper::other>();
  l.startRoutine<&Looper::other>();
  EXPECT_TRUE(l.isRoutineRunning(byId));
  EXPECT_TRUE(l.isRoutineRunning<&Looper::loop>());
  run(0.35);
  // Both loops tick at 0.1, 0.2 and 0.3 s, which makes three ticks each.
  EXPECT_EQ(l.ticks, 6);

  l.stopRoutine(byId);
  EXPECT_FALSE(l.isRoutineRunning(byId));
  EXPECT_EQ(dtors, 1) << "a stopped routine's frame goes at once";
  EXPECT_TRUE(l.isRoutineRunning<&Looper::loop>()) << "the keyed one is another routine";
  l.stopRoutine<&Looper::loop>();
  EXPECT_FALSE(l.isRoutineRunning<&Looper::loop>());
  EXPECT_TRUE(l.isRoutineRunning<&Looper::other>());
  EXPECT_EQ(dtors, 2);
  const int ticks = l.ticks;
  run(0.5);
  EXPECT_EQ(l.ticks, ticks);

  // The two `other` routines end with their object, at the frame's end.
  world.destroy(o);
  // Destroying an object takes effect at the end of the frame, so its suspended routines still
  // hold their frames at this point.
  EXPECT_EQ(dtors, 2);
  world.flushEndOfFrame();
  EXPECT_EQ(dtors, 4);
  EXPECT_EQ(world.scheduler.routineCount(), 0u);
  EXPECT_FALSE(world.scheduler.running(byId));

  // Stopping all of a component's routines leaves other components' ones.
  Looper& a = world.create("a").add<Looper>();
  Looper& b = world.create("b").add<Looper>();
  a.dtors = b.dtors = &dtors;
  a.startRoutine(a.other());
  a.startRoutine(a.loop(1.0));
  const RoutineId kept = b.startRoutine(b.other());
  a.stopAllRoutines();
  // Four from before plus the two routines of `a`.
  EXPECT_EQ(dtors, 6);
  EXPECT_TRUE(b.isRoutineRunning(kept));
}

TEST_F(SchedulerTest, CallsAndRoutinesOfAnInactiveObjectWaitUntilItIsActiveAgain) {
  struct Both : Component {
    int calls = 0, resumes = 0;
    void hit() { ++calls; }
    Routine each() {
      for (;;) {
        co_await NextFrame{};
        ++resumes;
      }
    }
  };
  Object& parent = world.create("parent");
  Both& b = parent.addChild("child").add<Both>();
  b.invoke<&Both::hit>(0.1);
  b.invokeRepeating<&Both::hit>(0.5, 1.0);
  b.startRoutine(b.each());
  frames(2);
  const int resumes = b.resumes;
  // The routine reached its first wait when it was started, before any frame, so each of the two
  // frames resumes it once.
  EXPECT_EQ(resumes, 2);
  // Switching off the parent is enough: the child's calls and routines are held by the state it
  // inherits, without a change to the child itself.
  parent.setActive(false);
  run(2.0);
  EXPECT_EQ(b.calls, 0);
  EXPECT_EQ(b.resumes, resumes);
  EXPECT_TRUE(b.isInvoking<&Both::hit>());

  // A disabled component on an active object goes on as usual.
  parent.setActive(true);
  b.setEnabled(false);
  world.frame(k60);
  // More than 2 s have passed, so the repeating call's times of 0.5 and 1.5 s are both behind, yet
  // it contributes one hit. Periods missed while inactive are not made up, unlike those inside a
  // long frame.
  EXPECT_EQ(b.calls, 2) << "the one-shot and the repeating call, both overdue, fire at once";
  EXPECT_EQ(b.resumes, resumes + 1);
  run(1.0);
  EXPECT_EQ(b.calls, 3) << "the repeating call goes on a period after it resumed";
}

TEST_F(SchedulerTest, CallbacksMayAddAndCancelCallsWhileTheStepRuns) {
  struct Juggler : Component {
    std::vector<std::string> log;
    void first() {
      log.push_back("first");
      cancelInvoke<&Juggler::second>();   // due in this same step
      invoke<&Juggler::third>(0.0);      // waits for the next frame's step
      invoke<&Juggler::fourth>(0.0);
      cancelInvoke<&Juggler::fourth>();  // added and cancelled inside the step
    }
    void second() { log.push_back("second"); }
    void third() { log.push_back("third@" + std::to_string(world().clock.frameCount())); }
    void fourth() { log.push_back("fourth"); }
  };
  Juggler& j = world.create("j").add<Juggler>();
  j.invoke<&Juggler::first>(0.01);
  // Same due time as `first`, so the outcome also depends on equal times firing in the order they
  // were added; otherwise `second` would be logged before it could be cancelled.
  j.invoke<&Juggler::second>(0.01);
  frames(3);
  // Both calls are due at 0.01 s, inside frame 1, which ends at about 0.0167 s. `third` is added
  // during that step and therefore logs frame 2, even with a delay of zero.
  EXPECT_EQ(j.log, (std::vector<std::string>{"first", "third@2"}));

  // A one-shot call that asks for itself again keeps going, one call per delay.
  Caller& c = make();
  c.reinvokeFromA = true;
  c.invoke<&Caller::callA>(0.5);
  run(2.01);
  // Calls at 0.5, 1.0, 1.5 and 2.0 s; the extra 0.01 s of the run keeps rounding from pushing the
  // last one out.
  EXPECT_EQ(c.a, 4);
  EXPECT_TRUE(c.isInvoking<&Caller::callA>());
}

TEST_F(SchedulerTest, ARoutineMayStartAndStopRoutinesIncludingItself) {
  struct Nest : Component {
    std::vector<std::string> log;
    RoutineId self = 0;
    Routine inner() {
      log.push_back("inner");
      co_await NextFrame{};
      log.push_back("inner again");
    }
    Routine outer() {
      // This wait has to come first: startRoutine runs the body up to here before it returns, so
      // without it `self` would still be 0 when stopRoutine uses it.
      co_await NextFrame{};
      startRoutine(inner());  // runs to its first wait at once
      log.push_back("outer");
      // Stopping the running routine does not cut it off in mid-statement. It goes on to its next
      // co_await and is not resumed from there, so the last line is never logged. `inner`, started
      // from here, is independent and still finishes.
      stopRoutine(self);
      co_await NextFrame{};
      log.push_back("outer after stopping itself");
    }
  };
  Nest& n = world.create("n").add<Nest>();
  n.self = n.startRoutine(n.outer());
  frames(4);
  EXPECT_EQ(n.log, (std::vector<std::string>{"inner", "outer", "inner again"}));
  EXPECT_EQ(world.scheduler.routineCount(), 0u);
}

}  // namespace
