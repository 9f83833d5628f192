// The unconditional finish: the player's bike (not the menu race's "AI_Player") opens the
// level-complete page at once, without judging.
#include "missions/FinishTrigger.h"

#include "missions/GamePlayController.h"
#include "missions_fixture.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace nb::test {
namespace {

using FinishTriggerTest = MissionsTest;

TEST_F(FinishTriggerTest, OnlyThePlayersBikeOpensTheLevelCompletePage) {
  struct Case {
    const char* name;
    const char* tag;
    bool opens;
  };
  const Case cases[] = {
      {"Player", "Player", true},
      {"AI_Player", "Player", false},
      {"EnemyBiker1", "EnemyBiker", false},
      {"Rider", "PlayerBike", false},
  };
  Object& line = world.create("FinishTrigger");
  line.setPosition(Vec3(0.0f, 0.0f, 10.0f));
  line.add<BoxCollider>().size = Vec3(20.0f, 4.0f, 1.0f);
  line.add<FinishTrigger>();
  GamePlayController::EnemyKilled = 0;  // no takedowns, position 0: not judged
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    complete->Close();
    const uint64_t since = Log::nextSeq();
    Object& o = world.create(c.name);
    o.tag = c.tag;
    o.setPosition(Vec3(0.0f, 0.0f, 8.5f));
    o.add<Rigidbody>().setVelocity(Vec3(0.0f, 0.0f, 20.0f));
    o.add<BoxCollider>();
    steps(5);
    EXPECT_TRUE(Log::contains(c.tag, since));
    EXPECT_EQ(shown(*complete), c.opens);
    world.destroy(o);
    frames(1);
  }
}

}  // namespace
}  // namespace nb::test
