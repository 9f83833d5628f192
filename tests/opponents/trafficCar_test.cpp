/*
 * Checks how a traffic vehicle drives, stands still, collides and disappears, by stepping a small
 * world and reading back positions, rotations and handles. The shared fixture builds each vehicle,
 * and its frame() advances 1/60 s, so speeds become plain distances: 12 units a second for 60
 * frames is 12 units. The tests about contact step 0.02 s frames instead. Tests that loop over
 * cases clear their vehicles away before the next pass.
 */
#include "opponents/trafficCar.h"

#include <gtest/gtest.h>

#include <string>

#include "race/RaceRecord.h"
#include "traffic_fixture.h"

using namespace nb;

namespace {

using TrafficCarTest = test::TrafficTest;

TEST_F(TrafficCarTest, MovesAlongTheWorldsForwardAxisWhateverWayItFaces) {
  for (float yaw : {0.0f, 90.0f, 180.0f}) {
    SCOPED_TRACE("yaw " + std::to_string(yaw));
    auto v = vehicle(Vec3(3.0f, 4.2f, 50.0f), 12.0f);
    v.root->setEulerAngles(Vec3(0.0f, yaw, 0.0f));
    frame(60);
    EXPECT_NEAR(v.root->position().z, 62.0f, 1e-3f);
    EXPECT_NEAR(v.root->position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(v.root->position().y, 4.2f, 1e-4f);
    // A vehicle left at z 62 would stand where the next pass ends, and two traffic vehicles that
    // touch are removed.
    world.destroy(*v.root);
    frame();
  }
}

TEST_F(TrafficCarTest, WheelsSpinAboutTheirOwnXAtTwiceTheTurnSpeed) {
  auto v = vehicle(Vec3(0.0f, 4.2f, 50.0f));  // wheelTurnSpeed 300: 600 degrees a second
  v.wheels[1]->setLocalEulerAngles(Vec3(0.0f, 180.0f, 0.0f));  // a wheel mounted the other way
  frame(1);
  EXPECT_NEAR(toEuler(v.wheels[0]->localRotation()).x, 10.0f, 1e-3f);
  // The spin is multiplied on the right, so it turns in the wheel's own frame; about the parent's
  // x the dot would be about 0.985 (cos 10 degrees). The absolute value is taken because q and -q
  // are the same rotation.
  const Quat expected = euler(0.0f, 180.0f, 0.0f) * euler(10.0f, 0.0f, 0.0f);
  EXPECT_NEAR(std::fabs(glm::dot(v.wheels[1]->localRotation(), expected)), 1.0f, 1e-5f) << "about its own x";
  frame(2);
  EXPECT_NEAR(toEuler(v.wheels[0]->localRotation()).x, 30.0f, 1e-3f);
}

TEST_F(TrafficCarTest, AVehicleWithoutWheelsStillDrives) {
  auto v = vehicle(Vec3(0.0f, 4.2f, 50.0f), 6.0f, 0);
  frame(30);
  EXPECT_NEAR(v.root->position().z, 53.0f, 1e-3f);
}

TEST_F(TrafficCarTest, AllTrafficStandsStillFromTheFrameEitherFlagIsSet) {
  struct Case {
    const char* flag;
    bool* field;
  };
  // Both flags are static, so each pass has to put its flag back to false or the next would start
  // with traffic frozen.
  const Case cases[] = {{"IsBikerDead", &playerBIKEControl::IsBikerDead},
                        {"isMissionComplete", &RaceRecord::isMissionComplete}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flag);
    auto a = vehicle(Vec3(-3.0f, 4.2f, 50.0f), 10.0f);
    auto b = vehicle(Vec3(3.0f, 4.2f, 80.0f), 20.0f);
    frame(6);
    const Vec3 pa = a.root->position(), pb = b.root->position();
    const Quat wheel = a.wheels[0]->localRotation();
    *c.field = true;
    frame(1);
    EXPECT_EQ(a.root->position(), pa) << "frozen in that same frame";
    EXPECT_EQ(b.root->position(), pb);
    frame(30);
    EXPECT_EQ(a.root->position(), pa);
    EXPECT_EQ(a.wheels[0]->localRotation(), wheel) << "wheels stand still too";
    *c.field = false;
    frame(1);
    EXPECT_GT(a.root->position().z, pa.z);
    world.destroy(*a.root);
    world.destroy(*b.root);
    frame();
  }
}

TEST_F(TrafficCarTest, ItsBodyIsFrozenSoAPushNeverMovesIt) {
  auto v = vehicle(Vec3(0.0f, 4.2f, 50.0f), 0.0f);
  ASSERT_NE(v.car->body(), nullptr);
  EXPECT_EQ(v.car->body()->constraints, Freeze::All);
  Object& ram = world.create("Ram");
  ram.setPosition(Vec3(0.0f, 4.2f, 45.0f));
  ram.add<BoxCollider>().size = Vec3(1.0f);
  // Unhindered, 30 units a second for 0.6 s would carry the ram from z 45 to 63, right through the
  // vehicle.
  ram.add<Rigidbody>().setVelocity(Vec3(0.0f, 0.0f, 30.0f));
  frames(30, 0.02f);
  EXPECT_EQ(v.root->position(), Vec3(0.0f, 4.2f, 50.0f));
  EXPECT_EQ(v.root->rotation(), kIdentityQuat);
  EXPECT_LT(ram.position().z, 50.0f) << "the ram was stopped, not the vehicle moved";
}

TEST_F(TrafficCarTest, TouchingAnotherVehicleRemovesBothAtOnce) {
  struct Case {
    const char* otherTag;
    bool otherIsTraffic;
    bool gone;
  };
  const Case cases[] = {{"trafficCar", true, true},
                        {"trafficBus", false, true},  // the test is "contains traffic"
                        {"Player", false, false},
                        {"EnemyBiker", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.otherTag);
    auto v = vehicle(Vec3(0.0f, 4.2f, 50.0f), 0.0f);
    // A handle turns invalid once its object is destroyed, so it can still be tested after a
    // contact, when a raw pointer such as v.root may dangle.
    Handle<Object> other;
    if (c.otherIsTraffic) {
      other = vehicle(Vec3(0.5f, 4.2f, 52.0f), 0.0f).root;
    } else {
      Object& o = world.create("Other");
      o.tag = c.otherTag;
      o.setPosition(Vec3(0.5f, 4.2f, 52.0f));
      o.add<BoxCollider>().size = Vec3(2.0f);
      o.add<Rigidbody>().constraints = Freeze::All;
      other = o;
    }
    frames(1, 0.02f);
    EXPECT_EQ(v.handle.valid(), !c.gone);
    if (c.otherIsTraffic) {
      EXPECT_FALSE(other.valid()) << "both vehicles see the other's tag";
    }
    if (v.handle) world.destroy(*v.root);
    if (other) world.destroy(*other);
    frame();
  }
}

TEST_F(TrafficCarTest, LeavingTheViewBehindThePlayerRemovesItOneSecondLater) {
  auto v = vehicle(Vec3(0.0f, 4.2f, 40.0f), 0.0f);
  frame();  // seen ahead
  setPlayerZ(100.0f);
  frame();  // behind the camera now: told it left the view
  // 50 frames are 0.83 s and the 12 after them bring the wait to 1.03 s, so the two checks sit on
  // either side of the second.
  frame(50);
  EXPECT_TRUE(v.handle) << "still there before the second is up";
  frame(12);
  EXPECT_FALSE(v.handle);
}

TEST_F(TrafficCarTest, AVehicleThatLeavesTheViewAheadOfThePlayerStays) {
  auto v = vehicle(Vec3(0.0f, 4.2f, 60.0f), 0.0f);
  frame();
  v.root->setPosition(Vec3(400.0f, 4.2f, 60.0f));  // out to the side, still ahead
  // 180 frames are three seconds, so a one-second removal started by leaving the view would have
  // happened long before the check.
  frame(180);
  EXPECT_TRUE(v.handle);
  // Seen again and then left behind, it goes.
  v.root->setPosition(Vec3(0.0f, 4.2f, 60.0f));
  frame();
  setPlayerZ(200.0f);
  frame(70);
  EXPECT_FALSE(v.handle);
}

TEST_F(TrafficCarTest, StopCarStandsItStillWithItsWheelsStill) {
  auto v = vehicle(Vec3(0.0f, 4.2f, 50.0f), 15.0f);
  v.car->StopCar();
  // At speed 15 this half second would cover 7.5 units and turn the wheels 300 degrees, not a
  // whole turn, so both comparisons would notice motion.
  frame(30);
  EXPECT_EQ(v.root->position(), Vec3(0.0f, 4.2f, 50.0f));
  EXPECT_EQ(v.wheels[0]->localRotation(), kIdentityQuat);
}

TEST_F(TrafficCarTest, ASwitchedOffColliderTouchesNothing) {
  auto a = vehicle(Vec3(0.0f, 4.2f, 50.0f), 0.0f);
  auto b = vehicle(Vec3(0.0f, 4.2f, 90.0f), 0.0f);
  a.car->EnableAndDisableCollider(false);
  EXPECT_FALSE(a.root->get<BoxCollider>()->enabled());
  b.root->setPosition(Vec3(0.5f, 4.2f, 51.0f));
  frames(3, 0.02f);
  EXPECT_TRUE(a.handle);
  EXPECT_TRUE(b.handle);
  // The vehicles are already in each other's place when the collider comes back, and that has to
  // count as a touch without either one moving.
  a.car->EnableAndDisableCollider(true);
  frames(1, 0.02f);
  EXPECT_FALSE(a.handle);
  EXPECT_FALSE(b.handle);
}

}  // namespace
