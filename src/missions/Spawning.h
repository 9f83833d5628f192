#pragma once
// The spawning rules shared by the race controller (GamePlayController) and the in-race manager
// of level races: four repeating steps that place traffic, enemy bikers, power-ups and coin sets
// ahead of the player. The two callers differ only in what they pass: their arrays, their
// last-index fields, the enemy index range, the coin period, and what they do around a step (the
// in-race manager keeps a list of its traffic and skips steps while the rider is down).
//
// Random integers are uniform with the lower bound included and the upper excluded; the comments
// write the closed ranges. "Player z" is the bike's z when the step runs; the road runs along +z.
#include <vector>

#include "platform/core/world.h"

namespace nb::Spawning {

// ---- the schedule: first call after `delay` s, then every `period` s
struct Schedule {
  double delay;
  double period;
};
inline constexpr Schedule kPowerups{15.0, 30.0};
inline constexpr Schedule kBikes{3.0, 7.0};
inline constexpr Schedule kTraffic{3.0, 4.0};
inline constexpr Schedule kCoinsController{0.0, 1.0};
inline constexpr Schedule kCoinsLevel{0.0, 5.0};

// Starts the four repeating calls on `c`, in the order the game starts them.
template <auto Powerups, auto Bikes, auto Traffic, auto Coins, class C>
void start(C& c, const Schedule& coins) {
  c.template invokeRepeating<Powerups>(kPowerups.delay, kPowerups.period);
  c.template invokeRepeating<Bikes>(kBikes.delay, kBikes.period);
  c.template invokeRepeating<Traffic>(kTraffic.delay, kTraffic.period);
  c.template invokeRepeating<Coins>(coins.delay, coins.period);
}

// Stops the four: once a race's result is shown nothing more is spawned, so a result page left
// open does not fill the road ahead of a bike that stands still.
template <auto Powerups, auto Bikes, auto Traffic, auto Coins, class C>
void stop(C& c) {
  c.template cancelInvoke<Powerups>();
  c.template cancelInvoke<Bikes>();
  c.template cancelInvoke<Traffic>();
  c.template cancelInvoke<Coins>();
}

// ---- the rules, one piece each
// Traffic template indices 1..10: index 0 of the array is never spawned, so it needs 11 entries.
inline constexpr int kTrafficIndexFirst = 1;
inline constexpr int kTrafficIndexEnd = 11;  // excluded
// The race controller draws its enemy template among the first two.
inline constexpr int kControllerEnemyTemplates = 2;
// Enemies are spawned only while at most one object with this tag is on the road.
inline constexpr const char* kEnemyTag = "EnemyBiker";

// An index in lo..(hiExclusive - 1) that differs from `last`: one redraw when the first equals
// `last`; -1 (spawn nothing this time) when the redraw equals it too.
int drawIndexWithRetry(int lo, int hiExclusive, int last);
// An index in 0..(count - 2): the last entry is never picked. A count of 1 gives 0 (equal bounds
// give the lower bound), and so does an empty array (callers check).
int drawBelowLast(size_t count);
// The lateral position at drawBelowLast(positions.size()); 0 for an empty array.
float pickLateral(const std::vector<float>& positions);

// Each step returns the object it created, or nullptr when it spawned nothing. Arrays too short
// for the index drawn spawn nothing instead of reading past their end.

// Draws a template in 1..10 against `lastRandomPoint` (which it updates), places it at
// (lateral, 4.2, player z + 170 + 10 × 25..29): 420 to 460 units ahead.
Object* spawnTrafficCar(World& w, const std::vector<Template>& templates, const std::vector<float>& positions,
                        int& lastRandomPoint, float playerZ);
// How far ahead template 0 of the enemies comes from (before the 180 or 190 of the draw): the races
// place it 350 or 360 ahead; the menu's backdrop race 380 or 390.
inline constexpr float kEnemyAheadRace = 170.0f;
inline constexpr float kEnemyAheadMenu = 200.0f;
// How far ahead power-ups come from (before the 10 to 90 of the draw): 810 to 890 units in the
// races, 410 to 490 in the menu's backdrop race.
inline constexpr float kPowerupAheadRace = 800.0f;
inline constexpr float kPowerupAheadMenu = 400.0f;

// Nothing while more than one "EnemyBiker" is on the road. Draws a template in
// 0..(indexCount - 1) against `lastRandom` (which it updates) and places it at
// (lateral, 0, player z + base + 10 × 18..19), base `aheadFirst` for template 0 and -200 for any
// other (10 or 20 behind, catching up).
Object* spawnEnemyBiker(World& w, const std::vector<Template>& templates, int indexCount,
                        const std::vector<float>& positions, int& lastRandom, float playerZ,
                        float aheadFirst = kEnemyAheadRace);
// Nothing while the player holds any nitrous (NitrousIndicator.NitrousCount > 0). Logs the count,
// then places a power-up as placePowerup does, 810 to 890 units ahead.
Object* spawnPowerup(World& w, const std::vector<Template>& templates, float playerZ);
// Draws a template in 0..(count - 2) and places it at (-5..4, 5, player z + ahead + 10 × 1..9),
// with no test of the player's nitrous.
Object* placePowerup(World& w, const std::vector<Template>& templates, float playerZ, float ahead);
// Draws a coin set in 0..(count - 2) and places it at (-8..5, 3, player z + 180).
Object* spawnCoinSet(World& w, const std::vector<Template>& templates, float playerZ);

}  // namespace nb::Spawning
