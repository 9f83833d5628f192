/*
 * Drives a road block's trigger by calling onTriggerEnter by hand and checks how the other block
 * is renamed and moved, how long the justOnce lock holds and which tags count. The fixture builds
 * both blocks and two tagged colliders, and time passes only through frame(), 0.05 s a call. The
 * static roadBlockCount numbers the new names and is shared by the generators, so the tests rely
 * on it being 0 when they begin.
 */
#include "race/RoadGenerator.h"

#include <gtest/gtest.h>

#include "platform/physics/collider.h"
#include "riding/playerBIKEControl.h"
#include "support/test_world.h"

using namespace nb;

namespace {

// Two road blocks: entering the first block's trigger moves the second one. The second block is
// turned a quarter to the right, so "ahead in its own axes" is +x in the world.
struct RoadGeneratorTest : test::WorldTest {
  Object* other = nullptr;
  RoadGenerator* gen = nullptr;
  BoxCollider* bike = nullptr;
  BoxCollider* stranger = nullptr;

  RoadGeneratorTest() {
    other = &world.create("BlockB");
    other->setPosition(Vec3(0.0f, 0.0f, 100.0f));
    other->setEulerAngles(Vec3(0.0f, 90.0f, 0.0f));
    Object& a = world.create("BlockA");
    gen = &a.add<RoadGenerator>();
    gen->otherRoadBlock = other;
    gen->BlockDistance = 200.0f;
    bike = &collider("PlayerBike");  // contains "Player"
    stranger = &collider("trafficCar");
  }
  BoxCollider& collider(const char* tag) {
    Object& o = world.create(tag);
    o.tag = tag;
    return o.add<BoxCollider>();
  }
  void frame(float dt = 0.05f) { world.frame(dt); }
};

TEST_F(RoadGeneratorTest, EntryRenamesAndMovesTheOtherBlockAlongItsOwnAxes) {
  gen->onTriggerEnter(*bike);
  // The name takes the count as it was before the increment: 0 gives "road0", and the count then
  // reads 1.
  EXPECT_EQ(other->name, "road0");
  EXPECT_EQ(RoadGenerator::roadBlockCount, 1);
  // The block started at (0, 0, 100); a move of 200 along the world's z would leave x at 0 and put
  // z at 300.
  EXPECT_NEAR(other->position().x, 200.0f, 1e-3f);
  EXPECT_NEAR(other->position().z, 100.0f, 1e-3f);
  EXPECT_TRUE(gen->justOnce);
}

TEST_F(RoadGeneratorTest, ASecondEntryWithinHalfASecondMovesTheBlockOnce) {
  gen->onTriggerEnter(*bike);
  for (int i = 0; i < 9; ++i) frame();  // 0.45 s
  gen->onTriggerEnter(*bike);
  EXPECT_EQ(RoadGenerator::roadBlockCount, 1);
  EXPECT_NEAR(other->position().x, 200.0f, 1e-3f);
  frame();
  // The tenth frame lands on 0.5 s and the eleventh passes it, so float rounding at the limit
  // cannot decide the result.
  frame();  // 0.55 s: unlocked
  EXPECT_FALSE(gen->justOnce);
  gen->onTriggerEnter(*bike);
  EXPECT_EQ(other->name, "road1");
  EXPECT_NEAR(other->position().x, 400.0f, 1e-3f);
}

TEST_F(RoadGeneratorTest, OnlyATagContainingPlayerCounts) {
  gen->onTriggerEnter(*stranger);
  // A lock taken by a stranger would make the generator ignore a bike arriving just after it, so
  // the lock is checked along with the name.
  EXPECT_EQ(other->name, "BlockB");
  EXPECT_FALSE(gen->justOnce);
  EXPECT_EQ(RoadGenerator::roadBlockCount, 0);
}

TEST_F(RoadGeneratorTest, TheEndOfTheRideKeepsTheLockOn) {
  gen->onTriggerEnter(*bike);
  frame();
  // Raised 0.05 s after the entry, while the unlock is still pending. The 2 s that follow are four
  // times the normal lock, so an unlock that survived would show.
  playerBIKEControl::gameEnded.raise();
  for (int i = 0; i < 40; ++i) frame();  // 2 s
  EXPECT_TRUE(gen->justOnce);
  gen->onTriggerEnter(*bike);
  EXPECT_EQ(RoadGenerator::roadBlockCount, 1);
}

TEST_F(RoadGeneratorTest, ADisabledGeneratorNoLongerHearsTheRideEnd) {
  gen->setEnabled(false);
  EXPECT_TRUE(playerBIKEControl::gameEnded.empty());
  gen->setEnabled(true);
  // Exactly one listener shows that enabling again neither loses the subscription nor doubles it.
  EXPECT_EQ(playerBIKEControl::gameEnded.count(), 1u);
}

TEST_F(RoadGeneratorTest, TheCountRunsOnAcrossGenerators) {
  RoadGenerator::roadBlockCount = 7;  // blocks moved in an earlier race
  gen->onTriggerEnter(*bike);
  EXPECT_EQ(other->name, "road7");
  Object& c = world.create("BlockC");
  auto& second = world.create("BlockD").add<RoadGenerator>();
  second.otherRoadBlock = c;
  // The lock belongs to each generator: the same bike is accepted here although the first
  // generator is still locked.
  second.onTriggerEnter(*bike);
  EXPECT_EQ(c.name, "road8");
  EXPECT_EQ(RoadGenerator::roadBlockCount, 9);
}

}  // namespace
