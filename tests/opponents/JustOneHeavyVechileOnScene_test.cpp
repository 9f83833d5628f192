/*
 * Exercises the static flag that lets one heavy vehicle at a time into the traffic. The tests
 * spawn vehicles, run frames, then read the flag and the vehicles' handles, which turn false once
 * the object is gone. Flag and vehicle have separate lifetimes: the flag can clear while its
 * vehicle still exists, or stay set after that vehicle is lost.
 */
#include "opponents/JustOneHeavyVechileOnScene.h"

#include <gtest/gtest.h>

#include "traffic_fixture.h"

using namespace nb;

namespace {

using HeavyVehicleTest = test::TrafficTest;
using Flag = JustOneHeavyVechileOnScene;

TEST_F(HeavyVehicleTest, ASecondHeavyVehicleIsRemovedAtCreation) {
  auto first = vehicle(Vec3(-3.0f, 4.2f, 40.0f), 0.0f, 2, true);
  EXPECT_TRUE(Flag::isHeavyVechileOnScene);
  auto second = vehicle(Vec3(3.0f, 4.2f, 60.0f), 0.0f, 2, true);
  auto light = vehicle(Vec3(0.0f, 4.2f, 80.0f), 0.0f, 2, false);
  frame();
  EXPECT_TRUE(first.handle);
  EXPECT_FALSE(second.handle);
  EXPECT_TRUE(light.handle) << "light traffic is not limited";
  EXPECT_TRUE(Flag::isHeavyVechileOnScene);
}

TEST_F(HeavyVehicleTest, OnceTheFirstIsLeftBehindOutOfViewTheNextOneStays) {
  auto first = vehicle(Vec3(0.0f, 4.2f, 40.0f), 0.0f, 2, true);
  frame();
  setPlayerZ(100.0f);
  frame();
  EXPECT_FALSE(Flag::isHeavyVechileOnScene) << "cleared at once";
  EXPECT_TRUE(first.handle) << "the vehicle itself goes a second later";
  // The flag is already clear, so this one is accepted while the first still exists. The first
  // one's removal during the 70 frames must not clear the flag again.
  auto third = vehicle(Vec3(0.0f, 4.2f, 400.0f), 0.0f, 2, true);
  frame(70);
  EXPECT_FALSE(first.handle);
  EXPECT_TRUE(third.handle);
  EXPECT_TRUE(Flag::isHeavyVechileOnScene);
}

TEST_F(HeavyVehicleTest, LeavingTheViewAheadKeepsTheFlag) {
  auto first = vehicle(Vec3(0.0f, 4.2f, 60.0f), 0.0f, 2, true);
  frame();
  // Only x changes: at z 60 the vehicle is out of view sideways, not left behind.
  first.root->setPosition(Vec3(400.0f, 4.2f, 60.0f));
  frame(2);
  EXPECT_TRUE(Flag::isHeavyVechileOnScene);
  auto next = vehicle(Vec3(0.0f, 4.2f, 300.0f), 0.0f, 2, true);
  frame();
  EXPECT_FALSE(next.handle);
}

// Only the view test clears the flag: a heavy vehicle lost in a traffic contact leaves it set.
TEST_F(HeavyVehicleTest, AHeavyVehicleLostInATrafficContactLeavesTheFlagSet) {
  auto bus = vehicle(Vec3(0.0f, 4.2f, 60.0f), 0.0f, 2, true);
  auto car = vehicle(Vec3(0.5f, 4.2f, 62.0f), 0.0f);
  frames(1, 0.02f);
  EXPECT_FALSE(bus.handle);
  EXPECT_FALSE(car.handle);
  EXPECT_TRUE(Flag::isHeavyVechileOnScene);
  auto later = vehicle(Vec3(0.0f, 4.2f, 300.0f), 0.0f, 2, true);
  frame();
  EXPECT_FALSE(later.handle);
}

}  // namespace
