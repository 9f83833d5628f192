/*
 * Checks the random spawning of traffic, enemy bikers, power-ups and coin sets: which template is
 * drawn, where the object lands relative to the player, and when nothing is spawned. Templates
 * from `numbered` write their index into the object's name and `indexOf` reads it back, so a test
 * can tell which one was drawn. For traffic and enemies the caller owns `last` and passes it from
 * tick to tick; a spawn updates it and a tick without one leaves it alone. Because the draws are
 * random, the tests repeat them many times and compare the results with the allowed sets or
 * bounds.
 */
#include "missions/Spawning.h"

#include <cmath>
#include <set>
#include <string>

#include "platform/core/log.h"
#include "race/race_fixture.h"
#include "riding/NitrousIndicator.h"

namespace nb {
namespace {

// Templates that name their root after their index ("T3") and give it `tag`.
std::vector<Template> numbered(int n, const std::string& tag = "Untagged") {
  std::vector<Template> out;
  for (int i = 0; i < n; ++i)
    out.push_back([i, tag](Object& root) {
      root.name = "T" + std::to_string(i);
      root.tag = tag;
    });
  return out;
}
// Drops the leading letter and reads the rest, so "T10" gives 10; a name with no digits after it
// makes std::stoi throw.
int indexOf(const Object& o) { return std::stoi(o.name.substr(1)); }

// onTenGrid compares the number of tens with its nearest whole number: 420 gives 42 and passes,
// 425 gives 42.5 and fails. The tolerance absorbs float rounding.
struct SpawningTest : test::RaceTest {
  // Steps 0..9 along z; whole multiples of 10 from the player, as the rules place them.
  static bool onTenGrid(float dz) { return std::fabs(dz / 10.0f - std::round(dz / 10.0f)) < 1e-3f; }
};

TEST_F(SpawningTest, RetryNeverRepeatsTheLastIndex) {
  struct Case {
    int lo, hi, last;
  };
  // `hi` is exclusive. In the first case the last index 0 lies outside 1..10, so no draw can be
  // rejected; {0, 2, 1} leaves only 0 or -1.
  const Case cases[] = {{1, 11, 0}, {1, 11, 4}, {0, 2, 0}, {0, 2, 1}, {0, 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi - 1 << " last " << c.last);
    std::set<int> seen;
    // With ten candidates two even draws both hit the last index about once in 100 rounds, so 2000
    // rounds bring up the -1 some 20 times.
    for (int i = 0; i < 2000; ++i) {
      const int got = Spawning::drawIndexWithRetry(c.lo, c.hi, c.last);
      EXPECT_NE(got, c.last);
      if (got >= 0) {
        EXPECT_GE(got, c.lo);
        EXPECT_LT(got, c.hi);
      }
      seen.insert(got);
    }
    const bool lastInRange = c.last >= c.lo && c.last < c.hi;
    // With the last index in range, both draws can hit it: some ticks spawn nothing.
    EXPECT_EQ(seen.count(-1), lastInRange ? 1u : 0u);
  }
  // A single candidate equal to the last one: never anything.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(Spawning::drawIndexWithRetry(5, 6, 5), -1);
}

TEST_F(SpawningTest, LateralPositionsNeverUseTheLastEntry) {
  struct Case {
    std::vector<float> positions;
    std::set<float> allowed;
  };
  const Case cases[] = {
      {{}, {0.0f}},                             // nothing to draw from: the road's centre
      {{3.5f}, {3.5f}},                         // length 1: the empty range gives index 0
      {{-2.0f, 2.0f}, {-2.0f}},                 // length 2: only the first
      {{-5.4f, -1.8f, 1.8f, 5.4f, 9.0f}, {-5.4f, -1.8f, 1.8f, 5.4f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.positions.size());
    std::set<float> seen;
    // Equality with the allowed set also asks that each allowed value turns up, so one draw per
    // case would not do.
    for (int i = 0; i < 400; ++i) seen.insert(Spawning::pickLateral(c.positions));
    EXPECT_EQ(seen, c.allowed);
  }
}

TEST_F(SpawningTest, TrafficSkipsIndexZeroAndRepeatsAndPlacesAhead) {
  const auto templates = numbered(11, "trafficCar");
  // 99 is the last lane and must never be drawn; the eleven templates leave 1 to 10 once index 0
  // is skipped.
  const std::vector<float> lanes{-5.0f, 0.0f, 5.0f, 99.0f};
  int last = 0;
  int skipped = 0;
  const float playerZ = 1000.0f;
  std::set<int> used;
  for (int tick = 0; tick < 400; ++tick) {
    const int before = last;
    Object* car = Spawning::spawnTrafficCar(world, templates, lanes, last, playerZ);
    if (!car) {
      ++skipped;
      EXPECT_EQ(last, before) << "a skipped tick keeps lastRandomPoint";
      continue;
    }
    const int index = indexOf(*car);
    used.insert(index);
    EXPECT_NE(index, 0);
    EXPECT_NE(index, before);
    EXPECT_EQ(last, index);
    const Vec3 p = car->position();
    EXPECT_TRUE(p.x == -5.0f || p.x == 0.0f || p.x == 5.0f) << p.x;
    EXPECT_FLOAT_EQ(p.y, 4.2f);
    EXPECT_GE(p.z - playerZ, 420.0f);
    EXPECT_LE(p.z - playerZ, 460.0f);
    EXPECT_TRUE(onTenGrid(p.z - playerZ));
  }
  EXPECT_GT(skipped, 0) << "the double repeat must have come up in 400 ticks";
  EXPECT_EQ(used.size(), 10u);  // 1..10 all appear
}

TEST_F(SpawningTest, TrafficArrayTooShortSpawnsNothingInstead) {
  const auto templates = numbered(3, "trafficCar");
  int last = 0;
  for (int tick = 0; tick < 200; ++tick) {
    // A drawn index past the three templates must give null, so only cars that came out are
    // checked.
    if (Object* car = Spawning::spawnTrafficCar(world, templates, {0.0f, 0.0f}, last, 0.0f)) {
      EXPECT_LT(indexOf(*car), 3);
    }
  }
}

TEST_F(SpawningTest, EnemiesOnlyWhileAtMostOneIsOnTheRoad) {
  const auto templates = numbered(2, "EnemyBiker");
  struct Case {
    int present;
    bool spawns;
  };
  const Case cases[] = {{0, true}, {1, true}, {2, false}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.present);
    world.clear();
    for (int i = 0; i < c.present; ++i) world.create("Rival").tag = "EnemyBiker";
    // An inactive enemy is not on the road.
    Object& parked = world.create("Parked");
    // With one rival present, counting this one would make two and block the spawn, so the {1,
    // true} case catches it.
    parked.tag = "EnemyBiker";
    parked.setActive(false);
    // lastRandom 0 with two templates: the draw gives 1, or 0 twice (no spawn); try until a verdict.
    Object* spawned = nullptr;
    for (int tries = 0; tries < 50 && !spawned; ++tries) {
      int last = 0;
      spawned = Spawning::spawnEnemyBiker(world, templates, Spawning::kControllerEnemyTemplates, {0.0f, 0.0f}, last, 0.0f);
    }
    EXPECT_EQ(spawned != nullptr, c.spawns);
  }
}

TEST_F(SpawningTest, EnemiesAlternateAndComeFromAheadOrBehind) {
  const auto templates = numbered(2, "EnemyBiker");
  const std::vector<float> lanes{-3.0f, 3.0f, 50.0f};
  int last = 0;
  int previous = last;
  int spawned = 0;
  const float playerZ = 200.0f;
  for (int tick = 0; tick < 200; ++tick) {
    Object* e = Spawning::spawnEnemyBiker(world, templates, Spawning::kControllerEnemyTemplates, lanes, last, playerZ);
    if (!e) {
      EXPECT_EQ(last, previous);
      continue;
    }
    ++spawned;
    const int index = indexOf(*e);
    EXPECT_NE(index, previous) << "two templates alternate";
    previous = index;
    const Vec3 p = e->position();
    EXPECT_TRUE(p.x == -3.0f || p.x == 3.0f) << p.x;  // never the last entry
    EXPECT_EQ(p.y, 0.0f);
    const float dz = p.z - playerZ;
    // Template 0 comes from ahead and template 1 from behind: with the player at 200 that is z 550
    // or 560, and 190 or 180.
    if (index == 0)
      EXPECT_TRUE(dz == 350.0f || dz == 360.0f) << dz;
    else
      EXPECT_TRUE(dz == -10.0f || dz == -20.0f) << dz;
    // The enemy has to leave the road before the next tick, flush included; two of them standing
    // would refuse each later spawn and the count of 50 would not be reached.
    world.destroy(*e);
    world.flushEndOfFrame();
  }
  EXPECT_GT(spawned, 50);
}

TEST_F(SpawningTest, LevelVariantDrawsAmongAllItsTemplates) {
  const auto templates = numbered(4, "EnemyBiker");
  int last = 0;
  std::set<int> used;
  for (int tick = 0; tick < 300; ++tick) {
    if (Object* e = Spawning::spawnEnemyBiker(world, templates, 4, {0.0f, 0.0f}, last, 0.0f)) {
      used.insert(indexOf(*e));
      world.destroy(*e);
      world.flushEndOfFrame();
    }
  }
  EXPECT_EQ(used, (std::set<int>{0, 1, 2, 3}));
}

TEST_F(SpawningTest, PowerupsOnlyWithoutNitrous) {
  const auto templates = numbered(3);
  struct Case {
    float nitrous;
    bool spawns;
  };
  // The test is "greater than 0", not "at least 1".
  const Case cases[] = {{0.0f, true}, {0.5f, false}, {1.0f, false}, {10.0f, false}, {-0.5f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nitrous);
    NitrousIndicator::NitrousCount = c.nitrous;
    // Marks the log's position so that a message from an earlier case cannot satisfy this one.
    const uint64_t since = Log::nextSeq();
    Object* p = Spawning::spawnPowerup(world, templates, 100.0f);
    EXPECT_EQ(p != nullptr, c.spawns);
    EXPECT_EQ(Log::contains("NitrousIndicator Added NitrousCount :" + formatValue(c.nitrous), since), c.spawns);
    if (!p) continue;
    EXPECT_LT(indexOf(*p), 2);  // the last template never appears
    const Vec3 at = p->position();
    EXPECT_EQ(at.x, std::round(at.x));
    EXPECT_GE(at.x, -5.0f);
    EXPECT_LE(at.x, 4.0f);
    EXPECT_EQ(at.y, 5.0f);
    EXPECT_GE(at.z - 100.0f, 810.0f);
    EXPECT_LE(at.z - 100.0f, 890.0f);
    EXPECT_TRUE(onTenGrid(at.z - 100.0f));
  }
}

TEST_F(SpawningTest, CoinSetsPlacedAheadAcrossTheRoad) {
  const auto templates = numbered(3);
  std::set<int> used;
  std::set<float> xs;
  for (int tick = 0; tick < 400; ++tick) {
    Object* c = Spawning::spawnCoinSet(world, templates, -50.0f);
    // No last index is kept here, so no tick is skipped for a repeat.
    ASSERT_NE(c, nullptr);
    used.insert(indexOf(*c));
    const Vec3 at = c->position();
    xs.insert(at.x);
    EXPECT_EQ(at.y, 3.0f);
    EXPECT_EQ(at.z, 130.0f);
  }
  EXPECT_EQ(used, (std::set<int>{0, 1}));
  std::set<float> expected;
  // Fourteen whole positions, -8 to 5; 400 ticks are enough for each to come up.
  for (int x = -8; x <= 5; ++x) expected.insert(static_cast<float>(x));
  EXPECT_EQ(xs, expected);
}

TEST_F(SpawningTest, EmptyArraysSpawnNothing) {
  int last = 0;
  EXPECT_EQ(Spawning::spawnCoinSet(world, {}, 0.0f), nullptr);
  EXPECT_EQ(Spawning::spawnPowerup(world, {}, 0.0f), nullptr);
  EXPECT_EQ(Spawning::spawnEnemyBiker(world, {}, 2, {}, last, 0.0f), nullptr);
}

}  // namespace
}  // namespace nb
