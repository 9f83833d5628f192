// Bodies: movement by velocity and spin, frozen axes, sleep and wake, gravity only when asked.
#include <gtest/gtest.h>

#include "physics_fixture.h"

namespace nb::test {
namespace {

using RigidbodyTest = PhysicsTest;

struct FreezeCase {
  const char* name;
  Freeze freeze;
  // Ten steps of 0.02 s make 0.2 s, so free axes reach (0.2, 0.4, 0.6) and a frozen one stays at
  // 0.
  Vec3 expect;  // after 10 steps at velocity (1, 2, 3) from the origin
  // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
  // raw bytes.
  friend void PrintTo(const FreezeCase& c, std::ostream* os) { *os << c.name; }
};

class FrozenAxes : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(FrozenAxes, VelocityMovesOnlyAlongFreeAxes) {
  Box b = box("b", Vec3(0));
  b.body->constraints = GetParam().freeze;
  b.body->setVelocity(Vec3(1, 2, 3));
  step(10);
  const Vec3 p = b.object->position();
  EXPECT_NEAR(p.x, GetParam().expect.x, 1e-4f);
  EXPECT_NEAR(p.y, GetParam().expect.y, 1e-4f);
  EXPECT_NEAR(p.z, GetParam().expect.z, 1e-4f);
}

// The lambda's result becomes part of each test's name, so case names must be unique and hold only
// letters, digits and underscores, hence "y_and_z".
INSTANTIATE_TEST_SUITE_P(Cases, FrozenAxes,
                         ::testing::Values(FreezeCase{"none", Freeze::None, Vec3(0.2f, 0.4f, 0.6f)},
                                           FreezeCase{"x", Freeze::PositionX, Vec3(0, 0.4f, 0.6f)},
                                           FreezeCase{"y_and_z", Freeze::PositionY | Freeze::PositionZ,
                                                      Vec3(0.2f, 0, 0)},
                                           FreezeCase{"rotation_only", Freeze::Rotation, Vec3(0.2f, 0.4f, 0.6f)},
                                           FreezeCase{"all", Freeze::All, Vec3(0)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Fifty steps of 0.02 s are one second, so the free body makes the whole quarter turn. The held
// body gets the same spin but must keep facing +z. Its tolerance is far tighter because it should
// not turn at all, while the free one adds up fifty small rotations.
TEST_F(RigidbodyTest, AngularVelocityTurnsAboutFreeAxesOnly) {
  Box spun = box("spun", Vec3(0));
  Box held = box("held", Vec3(10, 0, 0));
  held.body->constraints = Freeze::RotationY;
  const Vec3 w(0, kPi / 2, 0);  // a quarter turn a second about y
  spun.body->setAngularVelocity(w);
  held.body->setAngularVelocity(w);
  step(50);
  EXPECT_NEAR(glm::distance(spun.object->forward(), Vec3(1, 0, 0)), 0.0f, 2e-3f);  // yaw +90 turns +z to +x
  EXPECT_NEAR(glm::distance(held.object->forward(), Vec3(0, 0, 1)), 0.0f, 1e-6f);
}

// The parent's quarter turn tells world from local velocity: 5 along z for 0.2 s must give (0, 0,
// 1) in the world. Were the velocity taken in the road's space, the bike would end up on the x
// axis.
TEST_F(RigidbodyTest, BodyOnAChildMovesInWorldSpace) {
  Object& road = world.create("road");
  road.setRotation(euler(0, 90, 0));
  Object& bike = world.create("bike", &road);
  auto& body = bike.add<Rigidbody>();
  body.setVelocity(Vec3(0, 0, 5));
  step(10);
  EXPECT_NEAR(glm::distance(bike.position(), Vec3(0, 0, 1)), 0.0f, 1e-4f);
}

// Sleeping clears the velocity, so waking alone does not bring the old motion back. Setting a
// non-zero linear or angular velocity wakes the body by itself; setting zero does not.
TEST_F(RigidbodyTest, SleepHoldsTheBodyUntilAVelocityOrAWakeUp) {
  Box b = box("bike", Vec3(0));
  b.body->setVelocity(Vec3(0, 0, 5));
  b.body->sleep();
  EXPECT_TRUE(b.body->isSleeping());
  EXPECT_EQ(b.body->velocity(), Vec3(0));
  b.body->setVelocity(Vec3(0));  // zeroing a sleeping body's velocity keeps it asleep
  b.body->setAngularVelocity(Vec3(0));
  EXPECT_TRUE(b.body->isSleeping());
  step(5);
  EXPECT_EQ(b.object->position(), Vec3(0));

  b.body->setVelocity(Vec3(0, 0, 5));
  EXPECT_FALSE(b.body->isSleeping());
  step(5);
  // Five steps of 0.02 s at speed 5 cover 0.5.
  EXPECT_NEAR(b.object->position().z, 0.5f, 1e-4f);

  b.body->sleep();
  b.body->wakeUp();
  EXPECT_FALSE(b.body->isSleeping());
  step(5);
  EXPECT_NEAR(b.object->position().z, 0.5f, 1e-4f);  // woken, but sleep stopped it
  b.body->sleep();
  b.body->setAngularVelocity(Vec3(0, 1, 0));
  EXPECT_FALSE(b.body->isSleeping());
}

TEST_F(RigidbodyTest, SleepingBodyIsStillPushedAndWakes) {
  Box parked = box("parked", Vec3(0));
  parked.body->sleep();
  Box bike = box("bike", Vec3(0, 0, -1.2f));
  bike.body->constraints = Freeze::All;  // an immovable pusher
  // The move puts the boxes into overlap before any step has run. The bike's front face is at -0.8
  // + 0.5 = -0.3 and the parked box's rear face at -0.5, so they overlap by 0.2. The bike is
  // frozen on every axis, so the parked body takes the whole correction and ends at z = 0.2.
  bike.object->setPosition(Vec3(0, 0, -0.8f));
  step();
  EXPECT_NEAR(parked.object->position().z, 0.2f, 1e-4f);
  EXPECT_FALSE(parked.body->isSleeping());
}

TEST_F(RigidbodyTest, GravityOnlyWhenAsked) {
  Box plain = box("plain", Vec3(0));
  Box falling = box("falling", Vec3(10, 0, 0));
  Box heldUp = box("heldUp", Vec3(20, 0, 0));
  falling.body->useGravity = true;
  heldUp.body->useGravity = true;
  heldUp.body->constraints = Freeze::PositionY;
  step(50);
  EXPECT_EQ(plain.object->position(), Vec3(0));
  // Fixed steps miss the exact parabola by about half a step's worth of speed: 9.81 * 1 s * 0.02 s
  // / 2 = 0.098. The tolerance of 0.11 leaves room for just that.
  EXPECT_NEAR(falling.object->position().y, -0.5f * 9.81f * 1.0f, 0.11f);  // one second of fall
  EXPECT_EQ(heldUp.object->position(), Vec3(20, 0, 0));
}

TEST_F(RigidbodyTest, GravityBodyComesToRestOnTheRoad) {
  box("road", Vec3(0, -1, 0), Vec3(30, 1, 100), /*scenery=*/true);
  Box b = box("b", Vec3(0, 3, 0));
  b.body->useGravity = true;
  // The box has 3 units to fall, which takes about 0.78 s. The run lasts 3 s, so the check sees it
  // settled and would also catch it sinking slowly through the road.
  step(150);
  EXPECT_NEAR(b.object->position().y, 0.0f, 0.05f);  // resting on the road's top at y = -0.5
}

}  // namespace
}  // namespace nb::test
