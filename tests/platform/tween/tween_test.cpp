/*
 * Drives a TweenSystem through a real test world in fixed steps and checks what the tweened
 * objects, colours and callbacks look like after a known number of frames. Each test creates
 * objects, starts tweens on them, advances the world and then compares values, mostly with linear
 * easing so that the expected numbers are simple fractions. Together the tests pin down when a
 * tween reads its start, what replaces, pauses or ends it, and which callbacks run in each case.
 * Expected values depend on the exact step count, so changing the frame length means reworking
 * them.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/test_world.h"

using namespace nb;

namespace {

constexpr float kDt = 0.05f;  // 20 frames a second: a 1 s tween is exactly 20 steps

void expectVec(const Vec3& got, const Vec3& want, float tol = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
  EXPECT_NEAR(got.z, want.z, tol);
}

// The base class is constructed first and destroyed last, so its world exists for as long as the
// tween system built on it.
struct TweenTest : test::WorldTest {
  TweenSystem tweens{world};
  // Linear easing makes the value at half time the plain midpoint of start and end, which the
  // tests below rely on.
  TweenOptions linear(float time = 1.0f, float delay = 0.0f) {
    TweenOptions o;
    o.time = time;
    o.delay = delay;
    o.ease = Ease::Linear;
    return o;
  }
  void steps(int n) { frames(n, kDt); }
};

TEST_F(TweenTest, TransformTweensPassTheMiddleAndLandOnTheirEnd) {
  struct Case {
    const char* name;
    std::function<void(TweenSystem&, Object&, TweenOptions)> start;
    std::function<Vec3(Object&)> read;
    Vec3 mid, end;
  };
  auto pos = [](Object& o) { return o.position(); };
  auto local = [](Object& o) { return o.localPosition(); };
  // Wrapped into the half-turn range so that 300 degrees reads as -60 and can be compared with the
  // short way round.
  auto yaw = [](Object& o) { return Vec3(0, wrapDegrees180(o.localEulerAngles().y), 0); };
  auto scale = [](Object& o) { return o.localScale(); };
  // Every object starts at local (1, 2, 3) under a parent at (10, 0, 0), yawed 0, scale 1.
  const Case cases[] = {
      {"moveTo world", [](TweenSystem& t, Object& o, TweenOptions op) { t.moveTo(o, {31, 2, 3}, op); }, pos,
       {21, 2, 3}, {31, 2, 3}},
      {"moveTo local",
       [](TweenSystem& t, Object& o, TweenOptions op) {
         op.space = TweenSpace::Local;
         t.moveTo(o, {5, 2, 3}, op);
       },
       local, {3, 2, 3}, {5, 2, 3}},
      {"moveTo one axis ignores the others",
       [](TweenSystem& t, Object& o, TweenOptions op) {
         // The 99s must have no effect: x and z stay at the world start of 11 and 3, while y goes
         // from 2 through 7 to 12.
         op.axes = axis::Y;
         t.moveTo(o, {99, 12, 99}, op);
       },
       pos, {11, 7, 3}, {11, 12, 3}},
      {"moveFrom local y",
       [](TweenSystem& t, Object& o, TweenOptions op) {
         // A from-tween ends at the value the object had when it was started: local y runs from
         // 1002 back to 2, passing 502 halfway.
         op.space = TweenSpace::Local;
         op.axes = axis::Y;
         t.moveFrom(o, {0, 1002, 0}, op);
       },
       local, {1, 502, 3}, {1, 2, 3}},
      {"rotateTo", [](TweenSystem& t, Object& o, TweenOptions op) { t.rotateTo(o, {0, 90, 0}, op); }, yaw,
       {0, 45, 0}, {0, 90, 0}},
      {"rotateTo takes the short way", [](TweenSystem& t, Object& o, TweenOptions op) { t.rotateTo(o, {0, 300, 0}, op); },
       yaw, {0, -30, 0}, {0, -60, 0}},
      {"scaleTo", [](TweenSystem& t, Object& o, TweenOptions op) { t.scaleTo(o, {3, 5, 1}, op); }, scale,
       {2, 3, 1}, {3, 5, 1}},
      {"scaleFrom x and y",
       [](TweenSystem& t, Object& o, TweenOptions op) {
         op.axes = axis::XY;
         t.scaleFrom(o, {0, 0, 0}, op);
       },
       scale, {0.5f, 0.5f, 1}, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Object& parent = world.create("parent");
    parent.setPosition({10, 0, 0});
    Object& o = world.create("o", &parent);
    o.setLocalPosition({1, 2, 3});
    c.start(tweens, o, linear());
    // Ten steps of 0.05 s are half of the one-second tween; the ten after the middle check finish
    // it.
    steps(10);
    expectVec(c.read(o), c.mid);
    steps(10);
    expectVec(c.read(o), c.end);
    EXPECT_FALSE(tweens.isTweening(o));
    world.destroy(parent);
    world.flushEndOfFrame();
  }
}

TEST_F(TweenTest, FromTweensJumpAtOnceAndHoldThroughTheirDelay) {
  Object& button = world.create("CloseBtn");
  // The start scale applies to x and y only, so z keeps its 1 through the delay as well as during
  // the tween.
  tweens.scaleFrom(button, {0, 0, 0}, {.time = 0.5f, .delay = 2.5f, .ease = Ease::Spring, .axes = axis::XY});
  expectVec(button.localScale(), {0, 0, 1});
  steps(49);  // 2.45 s
  expectVec(button.localScale(), {0, 0, 1});
  // 49 + 11 steps make 3.0 s, the 2.5 s delay plus the 0.5 s tween.
  steps(11);
  expectVec(button.localScale(), {1, 1, 1});
}

TEST_F(TweenTest, ToTweensReadTheirStartWhenTheDelayEnds) {
  Object& o = world.create("o");
  tweens.moveTo(o, {10, 0, 0}, linear(1.0f, 0.5f));
  steps(9);
  expectVec(o.position(), {0, 0, 0});
  o.setPosition({4, 0, 0});  // moved during the delay: the tween starts from here
  // The delay takes 10 steps, so step 20 is halfway through the tween: from 4 towards 10 gives 7.
  // A start read at the call would give 5.
  steps(11);
  expectVec(o.position(), {7, 0, 0});
  steps(10);
  expectVec(o.position(), {10, 0, 0});
}

TEST_F(TweenTest, AxesLeftOutStayFreeForOtherMovers) {
  Object& o = world.create("o");
  tweens.moveFrom(o, {0, 100, 0}, {.time = 1.0f, .ease = Ease::Linear, .axes = axis::Y});
  steps(10);
  // Writes x and z in the middle of the tween and hands y back unchanged; the final check fails if
  // the tween writes an axis it was not given.
  o.setPosition({5, o.position().y, 7});
  steps(10);
  expectVec(o.position(), {5, 0, 7});
}

TEST_F(TweenTest, ANewTweenOfTheSameKindReplacesTheRunningOne) {
  Object& o = world.create("o");
  int firstCompleted = 0;
  TweenOptions first = linear();
  first.onComplete = [&] { ++firstCompleted; };
  const TweenId a = tweens.moveTo(o, {10, 0, 0}, first);
  const TweenId spin = tweens.rotateTo(o, {0, 90, 0}, linear());
  steps(10);
  // The object is at x = 5 here. The replacement needs 10 steps to bring it back to 0, so it ends
  // together with the spin, which has 10 of its 20 steps left.
  const TweenId b = tweens.moveTo(o, {0, 0, 0}, linear(0.5f));
  EXPECT_FALSE(tweens.isRunning(a));
  EXPECT_TRUE(tweens.isRunning(b));
  EXPECT_TRUE(tweens.isRunning(spin));  // another kind keeps going
  steps(10);
  expectVec(o.position(), {0, 0, 0});
  EXPECT_NEAR(o.localEulerAngles().y, 90.0f, 1e-2f);
  // Being replaced is not completing: the first tween's onComplete must not run.
  EXPECT_EQ(firstCompleted, 0);
  EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, StoppingLeavesTheObjectWhereItIsAndCallsNothing) {
  Object& o = world.create("o");
  Object& other = world.create("other");
  int calls = 0;
  TweenOptions op = linear();
  op.onUpdate = [&](float) { ++calls; };
  op.onComplete = [&] { ++calls; };
  tweens.moveTo(o, {10, 0, 0}, op);
  tweens.scaleTo(o, {2, 2, 2}, linear());
  const TweenId keep = tweens.moveTo(other, {10, 0, 0}, linear());
  steps(5);
  ASSERT_TRUE(tweens.isTweening(o, TweenKind::Scale));
  tweens.stop(o, TweenKind::Scale);
  EXPECT_FALSE(tweens.isTweening(o, TweenKind::Scale));
  EXPECT_TRUE(tweens.isTweening(o, TweenKind::Move));
  tweens.stopAll(o);
  EXPECT_FALSE(tweens.isTweening(o));
  const int callsAtStop = calls;
  const Vec3 at = o.position();
  // Enough for the stopped tweens to have finished had they gone on, and for the other object's
  // tween to reach its end after 25 steps in all.
  steps(20);
  expectVec(o.position(), at);
  // Stopped after 5 of 20 steps on the way from 1 to 2, hence 1.25.
  expectVec(o.localScale(), Vec3(1.25f));
  EXPECT_EQ(calls, callsAtStop);
  EXPECT_FALSE(tweens.isRunning(keep));  // finished untouched
  expectVec(other.position(), {10, 0, 0});
}

TEST_F(TweenTest, RealTimeTweensRunUnderTimeScaleZeroAndGameTimeOnesWait) {
  Object& ad = world.create("MenuAdImg");
  Object& page = world.create("PopUp");
  Vec4 color(1, 1, 1, 0);
  TweenOptions real = linear();
  // The fade keeps advancing while the time scale is 0; the move below stays on the default clock
  // and waits.
  real.clock = TweenClock::Real;
  tweens.fadeTo(ad, ColorRef::of(color), 1.0f, real);
  tweens.moveTo(page, {0, 10, 0}, linear());
  world.clock.setTimeScale(0.0f);
  steps(20);
  EXPECT_NEAR(color.a, 1.0f, 1e-5f);
  expectVec(page.position(), {0, 0, 0});
  EXPECT_TRUE(tweens.isTweening(page));
  world.clock.setTimeScale(0.5f);  // slow motion: half speed
  // At half speed 20 steps add 0.5 s of game time, half of the move to y = 10.
  steps(20);
  expectVec(page.position(), {0, 5, 0});
}

TEST_F(TweenTest, ATweenWhoseObjectIsDestroyedEndsQuietly) {
  Object& o = world.create("o");
  int updates = 0, completes = 0;
  TweenOptions op = linear();
  op.onUpdate = [&](float) { ++updates; };
  op.onComplete = [&] { ++completes; };
  tweens.valueTo(o, 0, 1, op);
  tweens.moveTo(o, {5, 5, 5}, linear());
  steps(5);
  EXPECT_EQ(updates, 5);
  // Both tweens belong to o, so both must go. The 30 steps that follow would have carried them
  // past their end, yet neither callback may run again.
  world.destroy(o);
  steps(30);
  EXPECT_EQ(updates, 5);
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, AnObjectInTheSlotOfADestroyedOneDoesNotInheritItsTweens) {
  Object& gone = world.create("coin");
  const uint32_t slot = gone.handleSlot();
  tweens.moveTo(gone, {10, 0, 0}, linear());
  world.destroy(gone);
  world.flushEndOfFrame();  // gone before its tween ever stepped
  Object& fresh = world.create("coin");
  ASSERT_EQ(fresh.handleSlot(), slot);  // the fixture's point: the freed slot is reused
  EXPECT_FALSE(tweens.isTweening(fresh));
  tweens.moveTo(fresh, {0, 4, 0}, linear(0.5f));
  EXPECT_TRUE(tweens.isTweening(fresh, TweenKind::Move));
  // The old object's move is still counted, because no step has run since the destruction to drop
  // it; isTweening must therefore tell the two objects apart by more than their slot.
  EXPECT_EQ(tweens.count(), 2u);
  steps(10);
  expectVec(fresh.position(), {0, 4, 0});
  EXPECT_EQ(tweens.count(), 0u);
}

TEST_F(TweenTest, OwnersOfColoursAndCallbacksEndTheirTweensWhenDestroyed) {
  struct Label : Component {
    Vec4 color{1, 0, 0, 1};
    int updates = 0;
    void onUpdate(float) { ++updates; }
  };
  Object& o = world.create("coinsText");
  Label& colourOwner = o.add<Label>();
  Label& listener = o.add<Label>();
  // The second argument names the component that holds the colour. The object itself survives this
  // test, so only that owner's destruction can end the fade.
  tweens.fadeTo(o, ColorRef::of(colourOwner.color, colourOwner), 0.0f, linear());
  Label* l = &listener;
  TweenOptions op = linear();
  op.onUpdate = [l](float v) { l->onUpdate(v); };
  // Started on the component rather than the object, so the raw pointer in the callback is not
  // used once the listener is gone.
  tweens.valueTo(listener, 0, 1, op);
  steps(2);
  EXPECT_EQ(listener.updates, 2);
  world.destroy(colourOwner);
  world.destroy(listener);
  steps(30);  // ASan reports any write through the dead pointers
  EXPECT_EQ(tweens.count(), 0u);
  EXPECT_TRUE(o.get<Label>() == nullptr);
}

TEST_F(TweenTest, TweensOfAnInactiveObjectWaitForItToComeBack) {
  Object& page = world.create("ResumePage");
  Object& panel = world.create("PopUp", &page);
  tweens.moveTo(panel, {10, 0, 0}, linear());
  steps(5);
  // Only the parent is switched off; the panel's tween waits because the panel is inactive through
  // it.
  page.setActive(false);
  // Two seconds, twice the tween's length: it must hold at 2.5 after its first 5 steps and then
  // need exactly the remaining 15.
  steps(40);
  EXPECT_TRUE(tweens.isTweening(panel));
  expectVec(panel.position(), {2.5f, 0, 0});
  page.setActive(true);
  steps(15);
  expectVec(panel.position(), {10, 0, 0});
}

TEST_F(TweenTest, ValueTweensReportEachValueThenCompleteOnceAndMayChain) {
  Object& display = world.create("EndScoreDisplayer");
  std::vector<std::string> log;
  TweenOptions distance = linear(0.5f);
  distance.onUpdate = [&](float v) { log.push_back("d" + std::to_string(roundToInt(v))); };
  distance.onComplete = [&] { log.push_back("best"); };
  TweenOptions coins = linear(0.25f, 0.1f);
  coins.onUpdate = [&](float v) { log.push_back("c" + std::to_string(roundToInt(v))); };
  // distance is copied at this point, so its callbacks have to be set before this line.
  coins.onComplete = [&, distance] {
    log.push_back("coinsDone");
    // Started from the completion of a value tween on the same object.
    tweens.valueTo(display, 0, 100, distance);
  };
  tweens.valueTo(display, 0, 200, coins);
  steps(30);
  // The 0.1 s delay ends exactly on the second step, which reports c0; five more steps of 40 reach
  // c200. The chained tween has no delay and first moves on the next step, so it begins with d10,
  // not d0.
  const std::vector<std::string> want = {"c0", "c40",  "c80",  "c120", "c160", "c200", "coinsDone", "d10", "d20",
                                         "d30",  "d40",  "d50",  "d60",  "d70",  "d80",  "d90",  "d100", "best"};
  EXPECT_EQ(log, want);
}

TEST_F(TweenTest, ACallbackMayStopItsOwnTween) {
  Object& o = world.create("o");
  int updates = 0, completes = 0;
  // Declared ahead of the options and captured by reference, because the id is known only once
  // valueTo has returned.
  TweenId id = 0;
  TweenOptions op = linear();
  op.onUpdate = [&](float) {
    if (++updates == 3) tweens.stop(id);
  };
  op.onComplete = [&] { ++completes; };
  id = tweens.valueTo(o, 0, 1, op);
  steps(30);
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(tweens.isRunning(id));
}

TEST_F(TweenTest, ATweenStartedInsideAFrameFirstMovesInTheNextFrame) {
  struct Starter : Component {
    TweenSystem* t = nullptr;
    bool done = false;
    void onFrame() override {
      // Without this guard the move would be started anew on every frame and replace itself each
      // time.
      if (done) return;
      done = true;
      t->moveTo(object(), {10, 0, 0}, {.time = 1.0f, .ease = Ease::Linear});
    }
  };
  Object& o = world.create("o");
  o.add<Starter>().t = &tweens;
  steps(1);
  expectVec(o.position(), {0, 0, 0});
  // One step of 0.05 s towards x = 10 gives 0.5; the frame that started the tween contributes
  // nothing.
  steps(1);
  expectVec(o.position(), {0.5f, 0, 0});
}

TEST_F(TweenTest, FadesChangeOnlyAlphaOfAFieldAMaterialOrAnAccessor) {
  Object& o = world.create("logo");
  Vec4 field(0.2f, 0.4f, 0.6f, 0.0f);
  tweens.fadeTo(o, ColorRef::of(field), 1.0f, linear());
  auto material = std::make_shared<Material>("sky");
  material->color = Vec4(1, 1, 1, 1);
  Object& m = world.create("m");
  tweens.fadeFrom(m, ColorRef::of(material), 0.0f, linear());
  EXPECT_NEAR(material->color.a, 0.0f, 1e-6f);  // a fade-from starts at once
  Vec4 stored(0, 1, 0, 1);
  Object& a = world.create("a");
  // This colour is reached only through a getter and a setter; halfway from green to red, both
  // channels are 0.5.
  tweens.colorTo(a, ColorRef::of([&] { return stored; }, [&](const Vec4& c) { stored = c; }), Vec4(1, 0, 0, 1),
                 linear());
  steps(10);
  EXPECT_NEAR(field.a, 0.5f, 1e-4f);
  EXPECT_NEAR(material->color.a, 0.5f, 1e-4f);
  EXPECT_NEAR(stored.r, 0.5f, 1e-4f);
  EXPECT_NEAR(stored.g, 0.5f, 1e-4f);
  steps(10);
  // Exact comparison: the last step has to write the end value itself, and red, green and blue
  // must come through the fade untouched.
  EXPECT_EQ(field, Vec4(0.2f, 0.4f, 0.6f, 1.0f));
  EXPECT_EQ(material->color, Vec4(1, 1, 1, 1));
  EXPECT_EQ(stored, Vec4(1, 0, 0, 1));
}

TEST_F(TweenTest, ShakesAndPunchesSwingThenReturnWithoutDrift) {
  struct Mover : Component {
    void onFrame() override { object().translate({0, 0, 1}); }
  };
  Object& cam = world.create("Main Camera");
  cam.add<Mover>();
  // The crash repeats restart the shake on every frame for a while.
  float furthest = 0.0f;
  // Each restart must take back the offset of the shake it replaces; otherwise the offsets add up
  // and x wanders beyond the amplitude of 1.
  for (int i = 0; i < 20; ++i) {
    tweens.shakePosition(cam, {1, 1, 1}, {.time = 0.6f});
    steps(1);
    furthest = std::fmax(furthest, std::fabs(cam.position().x));
    EXPECT_LE(std::fabs(cam.position().x), 1.0f);
  }
  // The last shake lasts 12 steps and has run one, so 13 more let it settle. The mover added 1 to
  // z in each of the 20 + 13 frames, hence 33 with no trace of the shake.
  steps(13);
  EXPECT_GT(furthest, 0.05f);
  expectVec(cam.position(), {0, 0, 33}, 1e-4f);

  Object& sticker = world.create("NewSticker");
  tweens.punchScale(sticker, {1, 1, 0}, {.time = 0.3f});
  float peak = 0.0f;
  for (int i = 0; i < 6; ++i) {
    steps(1);
    peak = std::fmax(peak, sticker.localScale().x);
    // The punch amount on z is 0, so z must stay exactly 1 while x and y swing.
    EXPECT_EQ(sticker.localScale().z, 1.0f);
  }
  EXPECT_GT(peak, 1.7f);
  expectVec(sticker.localScale(), {1, 1, 1}, 1e-5f);

  Object& camera = world.create("camera");
  camera.setLocalEulerAngles({10, 20, 0});
  const Quat before = camera.localRotation();
  tweens.punchRotation(camera, {0.3f, 0.3f, 0.3f}, {.time = 0.5f});
  steps(3);
  EXPECT_LT(std::fabs(glm::dot(camera.localRotation(), before)), 1.0f - 1e-9f);
  tweens.stopAll(camera);  // a stopped punch takes its offset back too
  // A quaternion and its negative are the same rotation, so the absolute dot product is compared
  // with 1.
  EXPECT_NEAR(std::fabs(glm::dot(camera.localRotation(), before)), 1.0f, 1e-6f);
}

}  // namespace
