/*
 * Checks that ApplyDamage subtracts from health, stops at 0 and logs the rider's death whenever
 * the result is 0.
 */
#include "riding/PlayerHealth.h"

#include "platform/core/log.h"
#include "support/test_world.h"

namespace nb::test {
namespace {

using PlayerHealthTest = WorldTest;

TEST_F(PlayerHealthTest, DamageStopsAtZeroAndADownedRiderIsReported) {
  struct Case {
    float start;
    float damage;
    float end;
    bool died;
  };
  // The report depends on the result and not on a change: 0 damage at 0 health still reports, and
  // 1 - 2 is raised from -1 to 0.
  const Case cases[] = {
      {100.0f, 2.0f, 98.0f, false},   // an enemy blow
      {100.0f, 100.0f, 0.0f, true},   // a traffic hit
      {1.0f, 2.0f, 0.0f, true},       // never below 0
      {2.0f, 2.0f, 0.0f, true},       // exactly 0 is down
      {-1.0f, 2.0f, 0.0f, true},      // already down after a handled crash: back to 0, reported again
      {0.0f, 0.0f, 0.0f, true},
  };
  auto& health = world.create("Player").add<PlayerHealth>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    health.health = c.start;
    // The same component serves all rows, so only lines logged from here on count for this one.
    const uint64_t since = Log::nextSeq();
    health.ApplyDamage(c.damage);
    EXPECT_FLOAT_EQ(health.health, c.end);
    EXPECT_EQ(Log::contains("Player Has Been Died!", since), c.died);
  }
}

TEST_F(PlayerHealthTest, FiftyEnemyBlowsTakeAFullRiderDown) {
  auto& health = world.create("Player").add<PlayerHealth>();
  // 49 blows of 2 take 98 and leave 2, so a report must be absent here and come with the fiftieth.
  for (int i = 0; i < 49; ++i) health.ApplyDamage(2.0f);
  EXPECT_FLOAT_EQ(health.health, 2.0f);
  EXPECT_FALSE(Log::contains("Player Has Been Died!"));
  health.ApplyDamage(2.0f);
  EXPECT_FLOAT_EQ(health.health, 0.0f);
  EXPECT_TRUE(Log::contains("Player Has Been Died!"));
}

}  // namespace
}  // namespace nb::test
