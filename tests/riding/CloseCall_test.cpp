/*
 * Checks when a CloseCall zone pays: it compares where a rider entered with where the rider left,
 * and more than 20 units earns 50 coins and shows the message. The first tests call the two
 * trigger callbacks by hand through passThrough, while the last rides a bike through a zone under
 * the physics. Paying also needs UIControl::Static, and entering ends a running nitrous burn.
 */
#include "riding/CloseCall.h"

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/ui/text.h"
#include "race/RaceRecord.h"
#include "riding_fixture.h"

namespace nb::test {
namespace {

struct CloseCallTest : RidingTest {
  Object* message = nullptr;
  CloseCallTest() {
    // The message starts hidden and is wired to the race controls, so its becoming active is a
    // sign of payment.
    message = &world.create("messageParent");
    message->setActive(false);
    controls->messageParent = *message;
  }
  // A rider's box tagged `tag`, entering the zone at `from` and leaving it at `to`.
  void passThrough(CloseCall& zone, const std::string& tag, const Vec3& from, const Vec3& to) {
    Object& rider = world.create("Rider");
    rider.tag = tag;
    BoxCollider& box = rider.add<BoxCollider>();
    rider.setPosition(from);
    zone.onTriggerEnter(box);
    // The move has to come between the two calls, since the zone measures from the rider's
    // position at each.
    rider.setPosition(to);
    zone.onTriggerExit(box);
    world.destroy(rider);
  }
};

TEST_F(CloseCallTest, OnlyMoreThanTwentyUnitsBetweenEntryAndExitPays) {
  struct Case {
    const char* name;
    const char* tag;
    Vec3 travel;
    bool pays;
  };
  // The limit is strict and measured in a straight line: 12 across and 16 along give the square
  // root of 144 + 256, exactly 20, which does not pay.
  const Case cases[] = {
      {"exactly 20 along the road", "Player", {0.0f, 0.0f, 20.0f}, false},
      {"just over 20", "Player", {0.0f, 0.0f, 20.01f}, true},
      {"exactly 20 on a slant (12 across, 16 along)", "Player", {12.0f, 0.0f, 16.0f}, false},
      {"25 along", "Player", {0.0f, 0.0f, 25.0f}, true},
      {"5 along", "Player", {0.0f, 0.0f, 5.0f}, false},
      {"a tag that contains Player", "PlayerBike", {0.0f, 0.0f, 30.0f}, true},
      {"an enemy biker", "EnemyBiker", {0.0f, 0.0f, 30.0f}, false},
  };
  CloseCall& zone = world.create("CloseCall").add<CloseCall>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RaceRecord::collectedCoinsCounts = 0;
    message->setActive(false);
    // Marks the place in the log, so that a line written by an earlier row is not counted for this
    // one.
    const uint64_t since = Log::nextSeq();
    const Vec3 from(1.0f, 3.05f, 100.0f);
    passThrough(zone, c.tag, from, from + c.travel);
    EXPECT_EQ(RaceRecord::collectedCoinsCounts, c.pays ? 50 : 0);
    EXPECT_EQ(message->activeSelf(), c.pays);
    EXPECT_EQ(Log::contains(" close call added coins ", since), c.pays);
  }
}

TEST_F(CloseCallTest, WithoutTheRaceControlsAnExitPaysNothing) {
  UIControl::Static = nullptr;
  CloseCall& zone = world.create("CloseCall").add<CloseCall>();
  // 30 units would pay if the controls were there.
  passThrough(zone, "Player", Vec3(0.0f), Vec3(0.0f, 0.0f, 30.0f));
  EXPECT_EQ(RaceRecord::collectedCoinsCounts, 0);
}

// A zone beside a frozen traffic vehicle, ridden through by the bike under the physics.
TEST_F(CloseCallTest, RidingAlongAZoneBesideAVehiclePaysOnceAndEnteringEndsTheBurn) {
  Object& car = obstacle("Car", "trafficCar", Vec3(-3.0f, 4.2f, 30.0f), Vec3(1.8f, 1.5f, 4.5f));
  Object& zoneObj = car.addChild("CloseCall");
  // The zone's centre is at x = -3 + 1.7 = -1.3, the line the bike rides on. It reaches from -2.1
  // to -0.5, so it begins where the car's box ends.
  zoneObj.setLocalPosition(Vec3(1.7f, 0.0f, 0.0f));
  BoxCollider& zoneBox = zoneObj.add<BoxCollider>();
  zoneBox.isTrigger = true;
  zoneBox.size = Vec3(1.6f, 1.5f, 30.0f);
  zoneObj.add<CloseCall>();

  Bike b = makeBike(Vec3(-1.3f, 3.05f, 0.0f));
  // The burn's three parts are set by hand, so that entering the zone has something to end.
  nitrous->isNitrousOn = true;
  NitrousIndicator::isOnce = true;
  playerBIKEControl::isDoubleSpeed = 1.8f;
  int entered = -1;
  // Single steps find the moment of entry, and the bound of 200 stops the loop if the bike never
  // gets there.
  for (int i = 0; i < 200 && entered < 0; ++i) {
    steps(1);
    if (!nitrous->isNitrousOn) entered = i;
  }
  ASSERT_GE(entered, 0) << "the bike reached the zone";
  EXPECT_FALSE(NitrousIndicator::isOnce);
  EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, 1.0f);
  // The zone is 30 long about z = 30, so it begins at 15; the check allows 2 units before that and
  // fails if the burn ended any earlier.
  EXPECT_GT(b.root->position().z, 30.0f - 15.0f - 2.0f);

  // Rides on past the zone's far end at z = 45, because the coins are paid on leaving.
  for (int i = 0; i < 400 && b.root->position().z < 60.0f; ++i) steps(1);
  EXPECT_EQ(RaceRecord::collectedCoinsCounts, 50);
  EXPECT_TRUE(message->activeSelf());
  EXPECT_FALSE(b.control->collisionOccur) << "the zone is no obstacle";
}

}  // namespace
}  // namespace nb::test
