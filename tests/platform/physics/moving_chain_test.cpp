// A collider below a root that moves every step (a car's close-call zone, a rider's hit volume)
// has its box put together from what each level of its parent chain added last time, as long as
// only the root's position changed. Every other change, made while the root keeps driving, is
// seen at the very next step: the box is where a fresh look at the transforms puts it. A
// collider's bounds, which reuse what the last step worked out, are at once those of a fresh look.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "physics_fixture.h"

namespace nb::test {
namespace {

// The chain: car (the root, driving along z) -> mid -> filler levels -> zone (a trigger whose box
// sits off its object's centre, so turning or scaling the zone itself moves the box).
struct Chain {
  Object* car;
  Object* mid;
  Object* zone;
  BoxCollider* box;
};

struct ChainChange {
  const char* name;
  std::function<void(World& w, Chain& c)> change;
  friend void PrintTo(const ChainChange& c, std::ostream* os) { *os << c.name; }
};

struct ChainCase {
  ChainChange change;
  int fillers;  // levels between mid and zone: a few, or more than the step keeps a chain for
  friend void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.change.name << " " << c.fillers; }
};

class MovingChain : public PhysicsTest, public ::testing::WithParamInterface<ChainCase> {};

// The collider's bounds are those of its box made afresh from the transforms, to the bit.
void expectFreshBounds(const Collider& c, const char* when) {
  const phys::Obb b = Physics::worldBox(c);
  const Vec3 reach = phys::aabbHalf(b);
  const ColliderBounds got = c.bounds();
  EXPECT_EQ(std::memcmp(&got.center, &b.center, sizeof(Vec3)), 0) << when;
  EXPECT_EQ(std::memcmp(&got.extents, &reach, sizeof(Vec3)), 0) << when;
}

TEST_P(MovingChain, SeesEveryChangeAtTheNextStep) {
  const ChainCase& c = GetParam();
  Chain chain;
  chain.car = &world.create("car");
  chain.mid = &chain.car->addChild("mid");
  chain.mid->setLocalPosition(Vec3(0, 0, 2));
  Object* up = chain.mid;
  for (int i = 0; i < c.fillers; ++i) {
    up = &up->addChild("filler");
    up->setLocalPosition(Vec3(0, 0.25f, 0));
  }
  chain.zone = &up->addChild("zone");
  chain.zone->setLocalPosition(Vec3(3, 0, 0));
  chain.box = &chain.zone->add<BoxCollider>();
  chain.box->isTrigger = true;
  chain.box->center = Vec3(0, 0, 2);
  chain.box->size = Vec3(1, 1, 1);
  Box probe = box("probe", Vec3(100, 100, 100), Vec3(0.2f));
  listen(*probe.object);

  auto drive = [&] { chain.car->setPosition(chain.car->position() + Vec3(0, 0, 0.5f)); };
  for (int i = 0; i < 20; ++i) {  // long enough for every cache the step keeps to be in use
    drive();
    step();
  }
  ASSERT_TRUE(take().empty());

  drive();
  const Vec3 stale = Physics::worldBox(*chain.box).center;  // where the box would be had only the car moved
  expectFreshBounds(*chain.box, "driven on, before the step");
  c.change.change(world, chain);
  expectFreshBounds(*chain.box, "changed, before the step");
  const Vec3 fresh = Physics::worldBox(*chain.box).center;
  ASSERT_GT(glm::distance(stale, fresh), 1.5f) << "the change must move the box clear of where it was";
  probe.object->setPosition(fresh);
  step();
  EXPECT_EQ(take(), (Lines{"probe enter zone", "probe stay zone"}));
  // And it keeps following as the car drives on with the probe.
  for (int i = 0; i < 3; ++i) {
    drive();
    probe.object->setPosition(Physics::worldBox(*chain.box).center);
    step();
    EXPECT_EQ(take(), (Lines{"probe stay zone"})) << "step " << i;
    expectFreshBounds(*chain.box, "driving on after the change");
  }
}

TEST_F(PhysicsTest, BoundsOfARootBoxFollowEveryChangeBeforeTheNextStep) {
  struct Case {
    const char* name;
    std::function<void(Object&, BoxCollider&)> change;
  };
  const Case cases[] = {
      {"moved", [](Object& o, BoxCollider&) { o.setPosition(o.position() + Vec3(1, 2, 30)); }},
      {"turned", [](Object& o, BoxCollider&) { o.setRotation(euler(0, 30, 10)); }},
      {"scaled", [](Object& o, BoxCollider&) { o.setLocalScale(Vec3(1, 2, 3)); }},
      {"box recentred", [](Object&, BoxCollider& b) { b.center = Vec3(0.5f, 0, -1); }},
      {"box resized", [](Object&, BoxCollider& b) { b.size = Vec3(9, 9, 9); }},
      {"set again as it was", [](Object& o, BoxCollider&) { o.setLocalRotation(o.localRotation()); }},
      {"turned by minus zero", [](Object& o, BoxCollider&) { o.setLocalRotation(Quat(1, -0.0f, 0, 0)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Box car = box("car", Vec3(2, 0, 5), Vec3(2, 1, 4), false, true);
    car.collider->center = Vec3(0, 0.5f, 1);
    expectFreshBounds(*car.collider, "before its first step");
    for (int i = 0; i < 3; ++i) {
      car.object->setPosition(car.object->position() + Vec3(0, 0, 0.5f));
      step();
      expectFreshBounds(*car.collider, "driving");
    }
    c.change(*car.object, *car.collider);
    expectFreshBounds(*car.collider, "changed");
    step();
    expectFreshBounds(*car.collider, "after the step");
    world.destroy(*car.object);
    step();
  }
}

const ChainChange kChanges[] = {
    {"car_turned", [](World&, Chain& c) { c.car->setRotation(euler(0, 90, 0)); }},
    {"car_scaled", [](World&, Chain& c) { c.car->setLocalScale(Vec3(2)); }},
    {"car_put_on_a_ferry",
     [](World& w, Chain& c) {
       Object& ferry = w.create("ferry");
       ferry.setPosition(Vec3(0, 5, 0));
       c.car->setParent(&ferry, false);
     }},
    {"mid_moved", [](World&, Chain& c) { c.mid->setLocalPosition(Vec3(0, 0, 5)); }},
    {"mid_turned", [](World&, Chain& c) { c.mid->setLocalEulerAngles(Vec3(0, 180, 0)); }},
    {"mid_scaled", [](World&, Chain& c) { c.mid->setLocalScale(Vec3(1, 1, 3)); }},
    {"mid_moved_to_another_car",
     [](World& w, Chain& c) {
       Object& other = w.create("otherCar");
       other.setPosition(c.car->position() + Vec3(-4, 0, 0));
       c.mid->setParent(&other, false);
     }},
    {"zone_moved", [](World&, Chain& c) { c.zone->setLocalPosition(Vec3(-3, 0, 0)); }},
    {"zone_turned", [](World&, Chain& c) { c.zone->setLocalEulerAngles(Vec3(0, 90, 0)); }},
    {"zone_scaled", [](World&, Chain& c) { c.zone->setLocalScale(Vec3(1, 1, 2)); }},
    {"zone_set_again_as_it_was_and_the_car_turned",
     [](World&, Chain& c) {
       c.zone->setLocalPosition(c.zone->localPosition());
       c.zone->setLocalRotation(c.zone->localRotation());
       c.car->setRotation(euler(0, -90, 0));
     }},
    {"zone_taken_off_the_car", [](World&, Chain& c) { c.zone->setParent(nullptr, true); c.zone->setPosition(Vec3(0, 3, 0)); }},
    {"box_centre_moved", [](World&, Chain& c) { c.box->center = Vec3(0, 0, -2); }},
    {"box_grown", [](World&, Chain& c) { c.box->size = Vec3(1, 1, 9); c.box->center = Vec3(0, 0, 5); }},
    {"zone_switched_off_moved_and_on",
     [](World&, Chain& c) {
       c.zone->setActive(false);
       c.zone->setLocalPosition(Vec3(0, 2, 0));
       c.zone->setActive(true);
     }},
    {"collider_disabled_moved_and_enabled",
     [](World&, Chain& c) {
       c.box->setEnabled(false);
       c.mid->setLocalPosition(Vec3(0, 3, 2));
       c.box->setEnabled(true);
     }},
};

std::vector<ChainCase> chainCases() {
  std::vector<ChainCase> out;
  for (const int fillers : {0, 2, 8})
    for (const ChainChange& ch : kChanges) out.push_back({ch, fillers});
  return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, MovingChain, ::testing::ValuesIn(chainCases()), [](const auto& info) {
  return std::string(info.param.change.name) + "_" + std::to_string(info.param.fillers) + "_between";
});

}  // namespace
}  // namespace nb::test
