// Contacts between solid boxes: begin/end pairs and who hears them, the push-apart, frozen bodies,
// and contacts that end because a side went away.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "physics_fixture.h"

namespace nb::test {
namespace {

using ContactTest = PhysicsTest;

TEST_F(ContactTest, BikeIntoWallBeginsOnceAndEndsOnceOnBothSides) {
  Box bike = box("bike", Vec3(0, 0, 0));
  Box wall = box("wall", Vec3(0, 0, 1.5f), Vec3(4, 4, 1), /*scenery=*/true);
  listen(*bike.object);
  Listener& w = listen(*wall.object);
  bike.body->setVelocity(Vec3(0, 0, 5));  // 0.1 per step: reaches the wall after 5 steps

  step(4);
  EXPECT_TRUE(take().empty());
  step(5);  // touching, then pushed back every step: one begin, no flicker
  EXPECT_EQ(take(), (Lines{"bike begin wall", "wall begin bike"}));
  EXPECT_NEAR(bike.object->position().z, 0.5f, 1e-4f);  // held at the wall's face
  EXPECT_NEAR(w.last.normal.z, 1.0f, 1e-5f);             // wall's side: from the bike towards the wall
  EXPECT_EQ(w.last.thisCollider, wall.collider);
  EXPECT_EQ(w.last.otherBody, bike.body);
  EXPECT_NEAR(w.last.point.z, 1.0f, 0.06f);

  bike.body->setVelocity(Vec3(0, 0, -5));
  step(3);
  EXPECT_EQ(take(), (Lines{"bike end wall", "wall end bike"}));
  step(3);
  EXPECT_TRUE(take().empty());
}

TEST_F(ContactTest, ContactsNeedABodyAndTheColliderOfOneBodyNeverTouchEachOther) {
  Box a = box("a", Vec3(0), Vec3(1), /*scenery=*/true);
  Box b = box("b", Vec3(0.5f, 0, 0), Vec3(1), /*scenery=*/true);
  listen(*a.object);
  listen(*b.object);
  // Two boxes of one body: the bike's frame and its child seat.
  Box bike = box("bike", Vec3(10, 0, 0));
  Object& seat = world.create("seat", bike.object);
  seat.setLocalPosition(Vec3(0, 0.5f, 0));
  seat.add<BoxCollider>();
  listen(*bike.object);
  step(3);
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(physics.pairCount(), 0u);
  EXPECT_EQ(seat.get<BoxCollider>()->attachedRigidbody(), bike.body);
}

TEST_F(ContactTest, ColliderMovedUnderABodyBecomesPartOfIt) {
  Box bike = box("bike", Vec3(0));
  Box coin = box("coin", Vec3(0.5f, 0, 0), Vec3(1), /*scenery=*/true);
  listen(*bike.object);
  step();
  ASSERT_EQ(take(), (Lines{"bike begin coin"}));
  coin.object->setParent(bike.object);
  step();
  // The coin's side of the end now goes to its new body's object as well: the bike hears both.
  EXPECT_EQ(take(), (Lines{"bike end coin", "bike end bike"}));
  EXPECT_EQ(coin.collider->attachedRigidbody(), bike.body);
  EXPECT_EQ(physics.pairCount(), 0u);
}

TEST_F(ContactTest, BodyRemovedLeavesItsColliderAsScenery) {
  Box bike = box("bike", Vec3(0));
  box("wall", Vec3(0, 0, 0.9f), Vec3(1), /*scenery=*/true);
  listen(*bike.object);
  step();
  ASSERT_EQ(take(), (Lines{"bike begin wall"}));
  world.destroy(*bike.body);
  step(2);  // the body goes at the first frame's end; from the next step two pieces of scenery
  EXPECT_EQ(take(), (Lines{"bike end wall"}));
  EXPECT_EQ(bike.collider->attachedRigidbody(), nullptr);
  EXPECT_EQ(physics.pairCount(), 0u);
}

TEST_F(ContactTest, ChildColliderContactReachesItsObjectAndTheBodysObject) {
  Box bike = box("bike", Vec3(0, 0, 0), Vec3(0.1f));
  Object& front = world.create("front", bike.object);
  front.setLocalPosition(Vec3(0, 0, 1));
  front.add<BoxCollider>();
  box("car", Vec3(0, 0, 1.9f), Vec3(1), /*scenery=*/true);
  listen(*bike.object);
  listen(front);
  step();
  EXPECT_EQ(take(), (Lines{"front begin car", "bike begin car"}));
  EXPECT_LT(bike.object->position().z, -0.05f);  // the whole bike was pushed back
}

struct PushCase {
  const char* name;
  Freeze freezeA;
  bool aHasBody, bHasBody;
  Vec3 bPos;         // a sits at the origin; both are unit boxes
  Vec3 expectA, expectB;
  friend void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }
};

class PushApart : public PhysicsTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushApart, AlongTheShortestAxisThatCanMove) {
  const PushCase& c = GetParam();
  Box a = box("a", Vec3(0), Vec3(1), !c.aHasBody);
  Box b = box("b", c.bPos, Vec3(1), !c.bHasBody);
  if (a.body) a.body->constraints = c.freezeA;
  step();
  EXPECT_NEAR(glm::distance(a.object->position(), c.expectA), 0.0f, 1e-4f) << c.name;
  EXPECT_NEAR(glm::distance(b.object->position(), c.expectB), 0.0f, 1e-4f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PushApart,
    ::testing::Values(
        // overlap 0.2 along x, 0.6 along z: parted along x
        PushCase{"body against scenery", Freeze::None, true, false, Vec3(0.8f, 0, 0.4f), Vec3(-0.2f, 0, 0),
                 Vec3(0.8f, 0, 0.4f)},
        PushCase{"two bodies share it", Freeze::None, true, true, Vec3(0.8f, 0, 0.4f), Vec3(-0.1f, 0, 0),
                 Vec3(0.9f, 0, 0.4f)},
        PushCase{"frozen body is immovable", Freeze::Position, true, true, Vec3(0.8f, 0, 0.4f), Vec3(0),
                 Vec3(1.0f, 0, 0.4f)},
        PushCase{"x frozen: parted along z", Freeze::PositionX, true, false, Vec3(0.8f, 0, 0.4f),
                 Vec3(0, 0, -0.6f), Vec3(0.8f, 0, 0.4f)},
        PushCase{"fully frozen against scenery stays", Freeze::All, true, false, Vec3(0.8f, 0, 0.4f), Vec3(0),
                 Vec3(0.8f, 0, 0.4f)}),
    [](const auto& info) {
      std::string s = info.param.name;
      for (char& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

TEST_F(ContactTest, PushedBodyLosesOnlyTheVelocityThatDroveItIn) {
  Box bike = box("bike", Vec3(0));
  box("wall", Vec3(0, 0, 1.05f), Vec3(4, 4, 1), /*scenery=*/true);
  bike.body->setVelocity(Vec3(1, 0, 5));
  step();
  EXPECT_NEAR(bike.body->velocity().z, 0.0f, 1e-5f);
  EXPECT_NEAR(bike.body->velocity().x, 1.0f, 1e-5f);
}

TEST_F(ContactTest, FullyFrozenBodyNeverMovesWhateverTouchesIt) {
  Box car = box("trafficCar", Vec3(0), Vec3(2, 2, 4));
  car.body->constraints = Freeze::All;
  car.body->setVelocity(Vec3(0, 0, -3));  // towards the bike that pushes into it
  car.body->setAngularVelocity(Vec3(0, 1, 0));
  Box bike = box("bike", Vec3(0, 0, -3));
  bike.body->setVelocity(Vec3(0, 0, 20));
  Box other = box("other", Vec3(1.2f, 0, 0));  // starts inside it
  listen(*car.object);
  step(20);
  EXPECT_EQ(car.object->position(), Vec3(0));
  EXPECT_EQ(car.object->rotation(), kIdentityQuat);
  EXPECT_GE(other.object->position().x, 1.5f - 1e-4f);
  EXPECT_LE(bike.object->position().z, -2.5f + 1e-4f);
  EXPECT_EQ(take(), (Lines{"trafficCar begin other", "trafficCar begin bike"}));
}

TEST_F(ContactTest, TwoFrozenBodiesStillReportTheirContact) {
  // Traffic is frozen; two cars that meet must still hear each other.
  Box a = box("trafficCarA", Vec3(0), Vec3(2));
  Box b = box("trafficCarB", Vec3(1, 0, 0), Vec3(2));
  a.body->constraints = b.body->constraints = Freeze::All;
  listen(*a.object);
  listen(*b.object);
  step();
  EXPECT_EQ(take(), (Lines{"trafficCarA begin trafficCarB", "trafficCarB begin trafficCarA"}));
  EXPECT_EQ(b.object->position(), Vec3(1, 0, 0));
}

TEST_F(ContactTest, OrientedBoxesTouchOnlyWhereTheyReallyMeet) {
  // A bike rolled 45 degrees: its bounds overlap the car's corner region, its box does not.
  Box bike = box("bike", Vec3(0), Vec3(1, 1, 1));
  bike.object->setRotation(euler(0, 0, 45));
  Box car = box("car", Vec3(1.05f, 1.05f, 0), Vec3(1), /*scenery=*/true);
  listen(*bike.object);
  step();
  EXPECT_TRUE(take().empty());
  car.object->setPosition(Vec3(1.0f, 0, 0));  // a face against the rolled bike's corner
  step();
  EXPECT_EQ(take(), (Lines{"bike begin car"}));
}

// Ways a contact can stop existing other than the boxes parting.
struct GoneCase {
  const char* name;
  std::function<void(World&, Object& bike)> remove;
  std::function<void(World&, Object& bike)> restore;  // null: cannot come back
  friend void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }
};

class ContactGone : public PhysicsTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(ContactGone, EndsQuietlyAndBeginsAfreshWhenBack) {
  const GoneCase& c = GetParam();
  Box bike = box("bike", Vec3(0));
  Box wall = box("wall", Vec3(0, 0, 1), Vec3(1), /*scenery=*/true);
  listen(*bike.object);
  listen(*wall.object);
  step();
  ASSERT_EQ(take(), (Lines{"bike begin wall", "wall begin bike"}));
  c.remove(world, *bike.object);
  step(3);
  EXPECT_TRUE(take().empty()) << c.name;
  EXPECT_EQ(physics.pairCount(), 0u) << c.name;
  if (c.restore) {
    c.restore(world, *bike.object);
    bike.object->setPosition(Vec3(0, 0, 0.2f));
    step();
    // (the order follows enabling: a re-enabled collider now comes after the wall)
    EXPECT_THAT(take(), ::testing::UnorderedElementsAre("bike begin wall", "wall begin bike")) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContactGone,
    ::testing::Values(
        GoneCase{"collider disabled", [](World&, Object& o) { o.get<BoxCollider>()->setEnabled(false); },
                 [](World&, Object& o) { o.get<BoxCollider>()->setEnabled(true); }},
        GoneCase{"object deactivated", [](World&, Object& o) { o.setActive(false); },
                 [](World&, Object& o) { o.setActive(true); }},
        GoneCase{"collider destroyed", [](World& w, Object& o) { w.destroy(*o.get<BoxCollider>()); }, nullptr},
        GoneCase{"object destroyed", [](World& w, Object& o) { w.destroy(o); }, nullptr}),
    [](const auto& info) {
      std::string s = info.param.name;
      for (char& ch : s)
        if (ch == ' ') ch = '_';
      return s;
    });

struct SelfDestruct : Component {
  void onContactBegin(const Contact&) override { world().destroy(object()); }
};

TEST_F(ContactTest, ColliderDestroyedInABeginCallbackIsNotNamedAgainInTheSameStep) {
  // A traffic car destroys itself on touching traffic; the pair after it in the same step must not
  // reach it.
  Box car = box("trafficCar", Vec3(0));
  car.object->add<SelfDestruct>();
  box("a", Vec3(0.9f, 0, 0), Vec3(1), /*scenery=*/true);
  Box b = box("b", Vec3(-0.9f, 0, 0), Vec3(1), /*scenery=*/true);
  listen(*b.object);
  step(2);
  EXPECT_TRUE(take().empty());
}

TEST_F(ContactTest, DestroyedBoxStopsPushingAtOnceNotAtTheFramesEnd) {
  // The rider sets its velocity every step, as the bikes do.
  struct Rider : Component {
    void onPhysicsStep() override { object().get<Rigidbody>()->setVelocity(Vec3(0, 0, 10)); }
  };
  Box bike = box("bike", Vec3(0));
  bike.object->add<Rider>();
  Box car = box("trafficCar", Vec3(0, 0, 1.5f), Vec3(1), /*scenery=*/true);
  car.object->add<SelfDestruct>();
  // 0.2 a step: in the 3rd of five steps it hits the car's face at 0.5 and is pushed back there;
  // the car is gone from then on, so the last two steps carry it on to 0.9.
  frames(1, 0.1f);
  EXPECT_NEAR(bike.object->position().z, 0.9f, 1e-4f);
}


// Removing a body hands its own colliders, and only those, to the next body up (or leaves them as
// scenery), whether it goes between steps or inside a step's callbacks; colliders of other bodies,
// made in between so that their slots interleave, keep their bodies.
struct RemovalCase {
  const char* name;
  bool duringStep;  // the rider's body is disabled by its own contact callback
};

class BodyRemoval : public PhysicsTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(BodyRemoval, HandsItsOwnCollidersToTheNextBodyUp) {
  struct DropBodyOnContact : Component {
    void onContactBegin(const Contact&) override { object().get<Rigidbody>()->setEnabled(false); }
  };
  Box bike = box("bike", Vec3(0));
  Object& rider = world.create("rider", bike.object);
  auto& riderBody = rider.add<Rigidbody>();
  std::vector<Collider*> riderParts, carParts;
  Box car = box("car", Vec3(20, 0, 0));
  for (int i = 0; i < 3; ++i) {
    Object& part = world.create("riderPart" + std::to_string(i), i == 0 ? bike.object : &rider);
    if (i == 0) part.setParent(&rider);
    part.setLocalPosition(Vec3(0, 2.0f + static_cast<float>(i), 0));
    riderParts.push_back(&part.add<BoxCollider>());
    Object& carPart = world.create("carPart" + std::to_string(i), car.object);
    carPart.setLocalPosition(Vec3(0, 2.0f + static_cast<float>(i), 0));
    carParts.push_back(&carPart.add<BoxCollider>());
  }
  for (Collider* c : riderParts) ASSERT_EQ(c->attachedRigidbody(), &riderBody);
  if (GetParam().duringStep) {
    rider.add<DropBodyOnContact>();
    box("sign", Vec3(0, 2.0f, 0.9f), Vec3(1), /*scenery=*/true);
    step();
  } else {
    riderBody.setEnabled(false);
  }
  for (Collider* c : riderParts) EXPECT_EQ(c->attachedRigidbody(), bike.body);
  for (Collider* c : carParts) EXPECT_EQ(c->attachedRigidbody(), car.body);
  step(2);
  for (Collider* c : riderParts) EXPECT_EQ(c->attachedRigidbody(), bike.body);
  // With the bike's body gone too they are scenery, and the car's parts still move with the car.
  bike.body->setEnabled(false);
  for (Collider* c : riderParts) EXPECT_EQ(c->attachedRigidbody(), nullptr);
  car.body->setVelocity(Vec3(0, 0, 5));
  step();
  for (Collider* c : carParts) EXPECT_EQ(c->attachedRigidbody(), car.body);
  EXPECT_NEAR(carParts[2]->bounds().center.z, car.object->position().z, 1e-4f);
  EXPECT_GT(car.object->position().z, 0.0f);
  // Back on, the rider's body takes its colliders again.
  riderBody.setEnabled(true);
  for (Collider* c : riderParts) EXPECT_EQ(c->attachedRigidbody(), &riderBody);
}

INSTANTIATE_TEST_SUITE_P(Cases, BodyRemoval,
                         ::testing::Values(RemovalCase{"between_steps", false}, RemovalCase{"inside_a_callback", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nb::test
