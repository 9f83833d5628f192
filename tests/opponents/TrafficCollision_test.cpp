/*
 * Checks what the bike's contact watcher does when a touch begins and when it ends. A test places
 * an obstacle overlapping the bike, touch() runs one 0.02 s step to begin the contact, and part()
 * moves the bike away to end it. Results are read from static riding state, the brake flag and the
 * speed factor, and from the log.
 */
#include "opponents/TrafficCollision.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "riding/NitrousIndicator.h"
#include "riding/UIControl.h"
#include "riding/playerBIKEControl.h"
#include "support/test_world.h"

using namespace nb;

namespace {

// The player's bike as a body with a box and the watcher, and an obstacle it is pushed against.
struct TrafficCollisionTest : test::WorldTest {
  Physics physics{world};
  Object* bike = nullptr;

  TrafficCollisionTest() {
    bike = &world.create("Player");
    bike->tag = "Player";
    bike->add<BoxCollider>().size = Vec3(1.0f, 1.0f, 2.0f);
    bike->add<Rigidbody>();
    bike->add<TrafficCollision>();
  }
  // Empties the world while physics still exists, since members are destroyed only after this body
  // has run.
  ~TrafficCollisionTest() override { world.clear(); }
  Object& obstacle(const std::string& name, const std::string& tag) {
    Object& o = world.create(name);
    o.tag = tag;
    // The bike's box reaches z 1.0 and this one starts at 0.5, so they overlap by 0.5 from the
    // first step.
    o.setPosition(Vec3(0.0f, 0.0f, 1.5f));  // overlapping the bike's front
    o.add<BoxCollider>().size = Vec3(2.0f);
    o.add<Rigidbody>().constraints = Freeze::All;
    return o;
  }
  void touch() { frames(1, 0.02f); }
  // The obstacle stays in the world, so the contact ends by separation and not by destruction; the
  // step is needed for the end to be noticed.
  void part() {
    bike->setPosition(Vec3(0.0f, 0.0f, -50.0f));
    frames(1, 0.02f);
  }
};

TEST_F(TrafficCollisionTest, TouchingTrafficPutsTheBrakesOnUntilTheContactEnds) {
  obstacle("Tanker", "trafficCar");
  touch();
  EXPECT_TRUE(UIControl::isBrakesOn);
  frames(5, 0.02f);
  EXPECT_TRUE(UIControl::isBrakesOn) << "still touching";
  const uint64_t since = Log::nextSeq();
  part();
  EXPECT_FALSE(UIControl::isBrakesOn);
  EXPECT_TRUE(Log::contains("No longer in contact with Tanker", since));
}

TEST_F(TrafficCollisionTest, AnEnemyContactDoesNotBrakeButItsEndReleasesTheBrakes) {
  obstacle("AI_Player", "EnemyBiker");
  touch();
  EXPECT_FALSE(UIControl::isBrakesOn);
  UIControl::isBrakesOn = true;  // as the bike's own contact handling sets it
  const uint64_t since = Log::nextSeq();
  part();
  EXPECT_FALSE(UIControl::isBrakesOn);
  EXPECT_TRUE(Log::contains("No longer in contact with AI_Player", since));
}

TEST_F(TrafficCollisionTest, BurningNitrousIsCutForTheTouchAndRestoredAfter) {
  struct Case {
    const char* what;
    bool indicator;
    bool burning;
    float start;
    float during;
    float after;
  };
  // Burning, 1.8 drops to 1.0 during the touch and returns to 1.8; without an indicator 1.8 stays
  // untouched and the burning column is not used.
  const Case cases[] = {
      {"burning", true, true, 1.8f, 1.0f, 1.8f},
      {"not burning", true, false, 1.0f, 1.0f, 1.0f},
      {"no indicator", false, true, 1.8f, 1.8f, 1.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NitrousIndicator::Static = nullptr;
    Handle<Object> ind;
    if (c.indicator) {
      Object& o = world.create("NitrousIndicator");
      auto& n = o.add<NitrousIndicator>();
      n.isNitrousOn = c.burning;
      n.setEnabled(false);  // its own burn step would write the factor every frame
      NitrousIndicator::Static = &n;
      ind = o;
    }
    playerBIKEControl::isDoubleSpeed = c.start;
    // part() left the bike at z -50 in the previous case, out of the next obstacle's reach.
    bike->setPosition(Vec3(0.0f));
    Object& car = obstacle("Taxi", "trafficCar");
    touch();
    EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, c.during);
    part();
    EXPECT_FLOAT_EQ(playerBIKEControl::isDoubleSpeed, c.after);
    world.destroy(car);
    if (ind) world.destroy(*ind);
    frames(1, 0.02f);
  }
}

}  // namespace
