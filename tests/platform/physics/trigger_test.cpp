// Trigger volumes: enter, stay every step, exit; who hears them; the order inside a step; a coin's
// box taken away inside a stay; a box resized or moved by hand at run time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>

#include "physics_fixture.h"

namespace nb::test {
namespace {

using TriggerTest = PhysicsTest;

TEST_F(TriggerTest, BikeThroughCheckpointEntersStaysEveryStepAndExits) {
  box("checkpoint", Vec3(0, 0, 2), Vec3(4, 4, 1), /*scenery=*/true, /*trigger=*/true);  // z 1.5 .. 2.5
  Box bike = box("bike", Vec3(0, 0, 0.05f));
  listen(*world.find("checkpoint"));
  listen(*bike.object);
  bike.body->setVelocity(Vec3(0, 0, 5));  // 0.1 a step: overlaps from step 10 to step 29

  std::vector<Lines> perStep;
  for (int i = 1; i <= 32; ++i) {
    step();
    perStep.push_back(take());
  }
  for (int i = 1; i <= 32; ++i) {
    Lines want;
    if (i == 10) want = {"checkpoint enter bike", "bike enter checkpoint"};
    if (i >= 10 && i <= 29) {
      want.push_back("checkpoint stay bike");
      want.push_back("bike stay checkpoint");
    }
    if (i == 30) want = {"checkpoint exit bike", "bike exit checkpoint"};
    EXPECT_EQ(perStep[i - 1], want) << "step " << i;
  }
  EXPECT_NEAR(bike.object->position().z, 3.25f, 1e-3f);  // a trigger never holds a body back
}

struct WhoCase {
  const char* name;
  bool triggerHasBody, otherHasBody, otherIsTrigger;
  bool heard;
  friend void PrintTo(const WhoCase& c, std::ostream* os) { *os << c.name; }
};

class TriggerPairs : public PhysicsTest, public ::testing::WithParamInterface<WhoCase> {};

TEST_P(TriggerPairs, NeedABodyOnOneSide) {
  const WhoCase& c = GetParam();
  Box t = box("zone", Vec3(0), Vec3(2), !c.triggerHasBody, true);
  Box o = box("other", Vec3(0.5f, 0, 0), Vec3(1), !c.otherHasBody, c.otherIsTrigger);
  listen(*t.object);
  listen(*o.object);
  step();
  Lines want;
  if (c.heard) want = {"zone enter other", "other enter zone", "zone stay other", "other stay zone"};
  EXPECT_EQ(take(), want) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerPairs,
                         ::testing::Values(WhoCase{"scenery_trigger_and_body", false, true, false, true},
                                           WhoCase{"scenery_trigger_and_scenery", false, false, false, false},
                                           WhoCase{"body_trigger_and_scenery", true, false, false, true},
                                           WhoCase{"two_triggers_one_body", false, true, true, true},
                                           WhoCase{"two_scenery_triggers", false, false, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, ChildTriggerOfABodyIsHeardByItsObjectAndTheBody) {
  // The bike's attack volume is a child trigger; the enemy's body hears it too.
  Box bike = box("bike", Vec3(0));
  Object& attack = world.create("attack", bike.object);
  attack.setLocalPosition(Vec3(1.5f, 0, 0));
  attack.add<BoxCollider>().isTrigger = true;
  box("enemy", Vec3(2.2f, 0, 0));
  listen(*bike.object);
  listen(attack);
  listen(*world.find("enemy"));
  step();
  EXPECT_EQ(take(), (Lines{"attack enter enemy", "bike enter enemy", "enemy enter attack", "attack stay enemy",
                           "bike stay enemy", "enemy stay attack"}));
}

TEST_F(TriggerTest, OneTargetTakingTheOtherColliderSilencesTheRest) {
  // The attack volume's own script knocks the enemy's box out on entering: the bike, told after
  // the volume, hears nothing of it.
  struct KnockOut : Listener {
    void onTriggerEnter(Collider& o) override {
      Listener::onTriggerEnter(o);
      o.setEnabled(false);
    }
  };
  Box bike = box("bike", Vec3(0));
  Object& attack = world.create("attack", bike.object);
  attack.setLocalPosition(Vec3(1.5f, 0, 0));
  attack.add<BoxCollider>().isTrigger = true;
  auto& k = attack.add<KnockOut>();
  k.log = &log;
  k.who = "attack";
  box("enemy", Vec3(2.2f, 0, 0));
  listen(*bike.object);
  listen(*world.find("enemy"));
  step(2);
  EXPECT_EQ(take(), (Lines{"attack enter enemy"}));
}

TEST_F(TriggerTest, ExitsComeBeforeEntersWithinAStep) {
  box("pieceA", Vec3(0, 0, 0), Vec3(4, 4, 1), true, true);  // z -0.5 .. 0.5
  box("pieceB", Vec3(0, 0, 1.2f), Vec3(4, 4, 1), true, true);  // z 0.7 .. 1.7
  Box bike = box("bike", Vec3(0, 0, 0), Vec3(0.2f));
  listen(*bike.object);
  step();
  ASSERT_EQ(take(), (Lines{"bike enter pieceA", "bike stay pieceA"}));
  bike.body->setVelocity(Vec3(0, 0, 60));  // 1.2 in one step: out of A, into B
  step();
  EXPECT_EQ(take(), (Lines{"bike exit pieceA", "bike enter pieceB", "bike stay pieceB"}));
}

TEST_F(TriggerTest, CoinBoxGrowsUnderTheMagnetAndShrinksBack) {
  Box coin = box("coin", Vec3(3, 0, 0), Vec3(1), true, true);
  Box bike = box("bike", Vec3(0));
  listen(*bike.object);
  step();
  EXPECT_TRUE(take().empty());
  coin.collider->size = Vec3(9);
  step();
  EXPECT_EQ(take(), (Lines{"bike enter coin", "bike stay coin"}));
  coin.collider->size = Vec3(1);
  step();
  EXPECT_EQ(take(), (Lines{"bike exit coin"}));
}

// A collider with no body keeps its box from step to step until something moves it: each way of
// moving it by hand (the road loop moving a piece, a parent turned) counts from the next step.
struct MovedByHand {
  const char* name;
  std::function<void(Object& gate, Object& holder, BoxCollider& box)> there, back;
  friend void PrintTo(const MovedByHand& c, std::ostream* os) { *os << c.name; }
};

class SceneryMoved : public PhysicsTest, public ::testing::WithParamInterface<MovedByHand> {};

TEST_P(SceneryMoved, IsMetWhereItIsNow) {
  Object& holder = world.create("holder");
  holder.setPosition(Vec3(0, 0, 10));
  Object& gate = holder.addChild("gate");
  gate.setLocalPosition(Vec3(10, 0, 0));  // at (10, 0, 10), away from the bike at the origin
  auto& trigger = gate.add<BoxCollider>();
  trigger.isTrigger = true;
  Box bike = box("bike", Vec3(0));
  listen(*bike.object);
  step(2);
  EXPECT_TRUE(take().empty());
  GetParam().there(gate, holder, trigger);  // the gate comes to the origin
  step();
  EXPECT_EQ(take(), (Lines{"bike enter gate", "bike stay gate"}));
  step();
  EXPECT_EQ(take(), (Lines{"bike stay gate"}));
  GetParam().back(gate, holder, trigger);
  step();
  EXPECT_EQ(take(), (Lines{"bike exit gate"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneryMoved,
    ::testing::Values(
        MovedByHand{"itself", [](Object& g, Object&, BoxCollider&) { g.setPosition(Vec3(0)); },
                    [](Object& g, Object&, BoxCollider&) { g.setPosition(Vec3(10, 0, 10)); }},
        MovedByHand{"its_parent", [](Object&, Object& h, BoxCollider&) { h.setPosition(Vec3(-10, 0, 0)); },
                    [](Object&, Object& h, BoxCollider&) { h.setPosition(Vec3(0, 0, 10)); }},
        MovedByHand{"its_parent_turned",  // local +x turns into -z
                    [](Object&, Object& h, BoxCollider&) { h.setLocalEulerAngles(Vec3(0, 90, 0)); },
                    [](Object&, Object& h, BoxCollider&) { h.setLocalEulerAngles(Vec3(0)); }},
        MovedByHand{"its_box_centre", [](Object&, Object&, BoxCollider& b) { b.center = Vec3(-10, 0, -10); },
                    [](Object&, Object&, BoxCollider& b) { b.center = Vec3(0); }},
        MovedByHand{"reparented",
                    [](Object& g, Object&, BoxCollider&) {
                      Object& other = g.world().create("other");
                      other.setPosition(Vec3(-10, 0, 0));
                      g.setParent(&other, false);
                    },
                    [](Object& g, Object& h, BoxCollider&) { g.setParent(&h, false); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Ways the bike's stay callback takes a coin away (the bike collects it on the first stay).
struct TakeCase {
  const char* name;
  std::function<void(World&, Collider&)> take;
  friend void PrintTo(const TakeCase& c, std::ostream* os) { *os << c.name; }
};

struct Collector : Listener {
  std::function<void(World&, Collider&)> takeCoin;
  void onTriggerStay(Collider& o) override {
    Listener::onTriggerStay(o);
    if (o.object().name.starts_with("coin")) takeCoin(world(), o);
  }
};

class CoinTaken : public PhysicsTest, public ::testing::WithParamInterface<TakeCase> {};

TEST_P(CoinTaken, GetsNoFurtherStayAndNoExitEvenLaterInTheSameFrame) {
  Box bike = box("bike", Vec3(0));
  auto& collector = bike.object->add<Collector>();
  collector.log = &log;
  collector.who = "bike";
  collector.takeCoin = GetParam().take;
  Box coin1 = box("coin1", Vec3(0.3f, 0, 0), Vec3(1), true, true);
  Box coin2 = box("coin2", Vec3(-0.3f, 0, 0), Vec3(1), true, true);
  box("zone", Vec3(0), Vec3(3), true, true);  // stays overlapping throughout
  listen(*coin1.object);
  listen(*coin2.object);

  frames(1, 0.06f);  // three physics steps in one frame, before any destruction takes place
  EXPECT_EQ(take(), (Lines{"bike enter coin1", "coin1 enter bike", "bike enter coin2", "coin2 enter bike",
                           "bike enter zone", "bike stay coin1", "bike stay coin2", "bike stay zone",
                           "bike stay zone", "bike stay zone"}))
      << GetParam().name;
  step(3);
  EXPECT_EQ(take(), (Lines{"bike stay zone", "bike stay zone", "bike stay zone"})) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CoinTaken,
    ::testing::Values(TakeCase{"collider_destroyed", [](World& w, Collider& c) { w.destroy(c); }},
                      TakeCase{"collider_disabled", [](World&, Collider& c) { c.setEnabled(false); }},
                      TakeCase{"object_deactivated", [](World&, Collider& c) { c.object().setActive(false); }},
                      TakeCase{"object_destroyed", [](World& w, Collider& c) { w.destroy(c.object()); }}),
    [](const auto& info) { return std::string(info.param.name); });


// Stays go only where a component hears them; enters and exits go as before. Where the listener
// sits decides which stays are heard.
struct EnterExitOnly : Component {
  std::vector<std::string>* log = nullptr;
  void onTriggerEnter(Collider& o) override { log->push_back(object().name + " enter " + o.object().name); }
  void onTriggerExit(Collider& o) override { log->push_back(object().name + " exit " + o.object().name); }
};

struct StayCase {
  const char* name;
  bool onZone, onBike, onBikeBody;  // where a listener of every callback sits
  Lines firstStep, secondStep;
};

class StayListeners : public PhysicsTest, public ::testing::WithParamInterface<StayCase> {};

TEST_P(StayListeners, HearStaysWhereTheySit) {
  const StayCase& c = GetParam();
  // The bike's seat is a child collider of the bike's body.
  Box bike = box("bikeBody", Vec3(0, 0, -3.0f));
  Object& seat = world.create("seat", bike.object);
  seat.setLocalPosition(Vec3(0, 0, 3.0f));
  seat.add<BoxCollider>();
  Box zone = box("zone", Vec3(0), Vec3(1), /*scenery=*/true, /*trigger=*/true);
  for (Object* o : {zone.object, &seat, bike.object}) o->add<EnterExitOnly>().log = &log;
  if (c.onZone) listen(*zone.object, "ZONE");
  if (c.onBike) listen(seat, "SEAT");
  if (c.onBikeBody) listen(*bike.object, "BODY");
  step();
  EXPECT_EQ(take(), c.firstStep);
  step();
  EXPECT_EQ(take(), c.secondStep);
  EXPECT_EQ(physics.pairCount(), 1u);
  seat.setLocalPosition(Vec3(0, 5, 0));
  step();
  Lines exits{"seat exit zone", "bikeBody exit zone", "zone exit seat"};
  Lines got = take();
  got.erase(std::remove_if(got.begin(), got.end(), [](const std::string& l) { return std::isupper(l[0]); }), got.end());
  EXPECT_EQ(got, exits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StayListeners,
    ::testing::Values(
        StayCase{"nobody_hears_stays", false, false, false,
                 {"seat enter zone", "bikeBody enter zone", "zone enter seat"}, {}},
        StayCase{"the_zone_hears", true, false, false,
                 {"seat enter zone", "bikeBody enter zone", "zone enter seat", "ZONE enter seat", "ZONE stay seat"},
                 {"ZONE stay seat"}},
        StayCase{"the_bodys_object_hears", false, false, true,
                 {"seat enter zone", "bikeBody enter zone", "BODY enter zone", "zone enter seat", "BODY stay zone"},
                 {"BODY stay zone"}},
        StayCase{"the_seat_hears", false, true, false,
                 {"seat enter zone", "SEAT enter zone", "bikeBody enter zone", "zone enter seat", "SEAT stay zone"},
                 {"SEAT stay zone"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TriggerTest, ListenerAddedOnEnterHearsStaysFromTheNextStep) {
  struct AddListenerOnEnter : Component {
    std::vector<std::string>* log = nullptr;
    void onTriggerEnter(Collider&) override {
      auto& l = object().add<Listener>();
      l.log = log;
      l.who = object().name;
    }
  };
  box("zone", Vec3(0), Vec3(1), /*scenery=*/true, /*trigger=*/true);
  Box bike = box("bike", Vec3(0));
  bike.object->add<AddListenerOnEnter>().log = &log;
  step();  // the new listener is last on the object, so it hears the enter that made it
  EXPECT_EQ(take(), Lines{"bike enter zone"});
  step();
  EXPECT_EQ(take(), Lines{"bike stay zone"});
}

}  // namespace
}  // namespace nb::test
