/*
 * Places traffic, enemy bikers, powerups and coin sets relative to the player's z. Each spawner
 * draws a template index, checks it, draws an offset and hands the result to place(), returning
 * null when nothing is spawned. Traffic and enemies avoid drawing the same index twice running
 * through a last-index variable owned by the caller; powerups and coins use a plain draw that
 * leaves out the final entry of longer lists.
 */
#include "missions/Spawning.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/state.h"
#include "riding/NitrousIndicator.h"

namespace nb::Spawning {

namespace {

// Heights and distances of the placements (world units).
constexpr float kTrafficY = 4.2f;
constexpr float kTrafficAhead = 170.0f;
constexpr int kTrafficStepsFirst = 25, kTrafficStepsEnd = 30;  // 10 x 25..29
constexpr float kEnemyY = 0.0f;
constexpr float kEnemyAheadOthers = -200.0f;  // the others come from behind and catch up
constexpr int kEnemyStepsFirst = 18, kEnemyStepsEnd = 20;  // 10 x 18..19
constexpr float kPowerupY = 5.0f;
constexpr int kPowerupXFirst = -5, kPowerupXEnd = 5;
constexpr int kPowerupStepsFirst = 1, kPowerupStepsEnd = 10;  // 10 x 1..9
constexpr float kCoinsY = 3.0f;
constexpr float kCoinsAhead = 180.0f;
constexpr int kCoinsXFirst = -8, kCoinsXEnd = 6;

Object* place(World& w, const Template& t, const Vec3& at) {
  Object& o = w.instantiate(t, at);
  o.setPosition(at);  // the template keeps its own rotation; the position is the spawn's
  return &o;
}

// Covers an index past the list, an empty list and an unset template slot, so callers can index
// afterwards.
bool usable(const std::vector<Template>& templates, int index) {
  return index >= 0 && static_cast<size_t>(index) < templates.size() && templates[static_cast<size_t>(index)];
}

}  // namespace

// Allows one second draw when the first repeats `last`; if that repeats too, -1 tells the caller
// to skip this spawn. With last = 2, draws of 2 then 4 give 4, and 2 then 2 give -1.
int drawIndexWithRetry(int lo, int hiExclusive, int last) {
  int i = Random::range(lo, hiExclusive);
  if (i == last) {
    i = Random::range(lo, hiExclusive);
    if (i == last) return -1;
  }
  return i;
}

// Four entries give 0 to 2, so the last one is drawn only when it stands alone. An empty list also
// gives 0, hence the callers' checks before indexing.
int drawBelowLast(size_t count) {
  const int n = static_cast<int>(count);
  return Random::range(0, n - 1);  // n <= 1: the bounds meet or cross, which gives 0
}

float pickLateral(const std::vector<float>& positions) {
  const int i = drawBelowLast(positions.size());
  return positions.empty() ? 0.0f : positions[static_cast<size_t>(i)];
}

Object* spawnTrafficCar(World& w, const std::vector<Template>& templates, const std::vector<float>& positions,
                        int& lastRandomPoint, float playerZ) {
  const int index = drawIndexWithRetry(kTrafficIndexFirst, kTrafficIndexEnd, lastRandomPoint);
  if (index < 0) return nullptr;
  // Remembered before the template check, so an unset slot also counts as the last draw.
  lastRandomPoint = index;
  if (!usable(templates, index)) return nullptr;
  const float x = pickLateral(positions);
  // 170 plus 250 to 290 puts the car 420 to 460 ahead.
  const float z = playerZ + kTrafficAhead + 10.0f * static_cast<float>(Random::range(kTrafficStepsFirst, kTrafficStepsEnd));
  return place(w, templates[static_cast<size_t>(index)], Vec3(x, kTrafficY, z));
}

Object* spawnEnemyBiker(World& w, const std::vector<Template>& templates, int indexCount,
                        const std::vector<float>& positions, int& lastRandom, float playerZ, float aheadFirst) {
  // With two tagged bikers present nothing is drawn or spawned; the next waits until one is gone.
  if (w.countWithTag(kEnemyTag) > 1) return nullptr;
  const int index = drawIndexWithRetry(0, indexCount, lastRandom);
  if (index < 0) return nullptr;
  lastRandom = index;
  if (!usable(templates, index)) return nullptr;
  const float x = pickLateral(positions);
  const float base = index == 0 ? aheadFirst : kEnemyAheadOthers;  // template 0 comes from ahead
  // The others start at -200 plus 180 or 190, only 20 or 10 behind the player.
  const float z = playerZ + base + 10.0f * static_cast<float>(Random::range(kEnemyStepsFirst, kEnemyStepsEnd));
  return place(w, templates[static_cast<size_t>(index)], Vec3(x, kEnemyY, z));
}

Object* spawnPowerup(World& w, const std::vector<Template>& templates, float playerZ) {
  // A powerup comes only once NitrousCount is down to 0.
  if (NitrousIndicator::NitrousCount > 0.0f) return nullptr;
  std::string line = "NitrousIndicator Added NitrousCount :";
  line += formatValue(NitrousIndicator::NitrousCount);
  Log::debug(line);
  return placePowerup(w, templates, playerZ, kPowerupAheadRace);
}

Object* placePowerup(World& w, const std::vector<Template>& templates, float playerZ, float ahead) {
  const int index = drawBelowLast(templates.size());
  if (!usable(templates, index)) return nullptr;
  const float x = static_cast<float>(Random::range(kPowerupXFirst, kPowerupXEnd));
  // Lands 10 to 90 beyond `ahead`, in steps of 10.
  const float z = playerZ + ahead + 10.0f * static_cast<float>(Random::range(kPowerupStepsFirst, kPowerupStepsEnd));
  return place(w, templates[static_cast<size_t>(index)], Vec3(x, kPowerupY, z));
}

Object* spawnCoinSet(World& w, const std::vector<Template>& templates, float playerZ) {
  const int index = drawBelowLast(templates.size());
  if (!usable(templates, index)) return nullptr;
  // Whole units from -8 to 5, since the upper bound is left out.
  const float x = static_cast<float>(Random::range(kCoinsXFirst, kCoinsXEnd));
  return place(w, templates[static_cast<size_t>(index)], Vec3(x, kCoinsY, playerZ + kCoinsAhead));
}

}  // namespace nb::Spawning
