#include "app/AutoRace.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "app/Autopilot.h"
#include "content/THEME_CITY.h"
#include "content/scenes.h"
#include "missions/InGameUIManager.h"
#include "missions/LevelCompletePage.h"
#include "missions/LevelFailPage.h"
#include "missions/ResumePage.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/state.h"
#include "platform/headless/headless.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_system.h"
#include "race/LoopManager.h"
#include "race/MenuChoices.h"
#include "race/PrefKeys.h"
#include "race/RaceRecord.h"

namespace nb {

namespace {

using WallClock = std::chrono::steady_clock;

bool shown(const Component* page) { return page && page->object().activeInHierarchy(); }

// Moves the log's entries from `seq` on into `out` (the log itself keeps only the latest ones).
void keepLog(std::vector<std::string>& out, uint64_t& seq) {
  for (const LogEntry& e : Log::entries())
    if (e.seq >= seq) out.push_back(e.text);
  seq = Log::nextSeq();
}

}  // namespace

const char* endName(AutoRaceResult::End e) {
  switch (e) {
    case AutoRaceResult::End::Complete: return "complete";
    case AutoRaceResult::End::Fail: return "fail";
    default: return "unfinished";
  }
}

AutoRaceResult runAutoRace(const AutoRaceSetup& setup) {
  AutoRaceResult r;
  // A launch from a fresh install: the store empty and in memory, every class-wide field at its
  // start, the seed, no input left over, the log kept quiet.
  Prefs::close();
  StateRegistry::resetAll();
  Random::seed(setup.seed);
  Input::reset();
  Log::setEcho(false);
  Log::clearMemory();
  if (setup.prepare) setup.prepare();
  r.storeCoinsBefore = PrefKeys::get(PrefKeys::STORECOINS);

  // The level chosen as the level-selection page chooses it.
  MenuChoices::CurrentLevel = setup.level;
  LoopManager::ThemeIndex = setup.level % 3;

  // Nothing is drawn or played: meshes as their boxes, sounds as their lengths, as a headless
  // launch makes them; the caller's setting is put back at the end.
  struct HeadlessArt {
    bool before = artForHeadless();
    HeadlessArt() { buildArtForHeadless(true); }
    ~HeadlessArt() { buildArtForHeadless(before); }
  } art;
  Autopilot autopilot;  // before the world, so it outlives it
  {
    World world;
    registerScenes(world);
    if (setup.first) world.addSystem(setup.first);
    world.addSystem(&autopilot);
    Autopilot::enabled = true;
    Autopilot::trace = setup.trace;
    HeadlessLoop loop(world, setup.dt);
    if (setup.last) world.addSystem(setup.last);
    const WallClock::time_point buildStart = WallClock::now();
    if (!loop.buildStartScene(content::kThemeCityScene)) return r;
    r.buildSeconds = std::chrono::duration<double>(WallClock::now() - buildStart).count();

    const uint64_t maxFrames = static_cast<uint64_t>(std::ceil(setup.maxSeconds / static_cast<double>(setup.dt)));
    if (setup.timeFrames) r.frameSeconds.reserve(static_cast<size_t>(maxFrames));
    bool targetSeen = false;
    WallClock::time_point startWall{};
    uint64_t logSeq = Log::nextSeq();
    for (uint64_t f = 0; f < maxFrames; ++f) {
      const WallClock::time_point before = WallClock::now();
      loop.frame();
      const WallClock::time_point after = WallClock::now();
      if (setup.trace > 0) keepLog(r.log, logSeq);
      const InGameUIManager* manager = InGameUIManager::Obj.get();
      if (!manager) continue;
      if (!r.started) {
        // The race proper starts in the frame the target page closes.
        const Object* target = manager->TargetPage.get();
        if (target && target->activeInHierarchy()) {
          targetSeen = true;
          continue;
        }
        if (!targetSeen) continue;
        r.started = true;
        r.startTime = world.clock.time();
        startWall = before;
      }
      ++r.frames;
      r.peakObjects = std::max(r.peakObjects, world.objectCount());
      if (const RenderSystem* render = world.system<RenderSystem>())
        r.peakRenderers = std::max(r.peakRenderers, render->stats().renderers);
      if (setup.timeFrames) r.frameSeconds.push_back(std::chrono::duration<double>(after - before).count());
      if (shown(manager->_resumepage.get())) r.crashed = true;
      const bool complete = shown(manager->_levelcompletepage.get());
      const bool fail = shown(manager->_levelfailpage.get());
      if (complete || fail) {
        r.end = complete ? AutoRaceResult::End::Complete : AutoRaceResult::End::Fail;
        r.endTime = world.clock.time();
        r.wallSeconds = std::chrono::duration<double>(after - startWall).count();
        break;
      }
    }
    if (r.end == AutoRaceResult::End::Unfinished) r.endTime = world.clock.time();
    r.takedowns = RaceRecord::EnemyKilled;
    r.position = InGameUIManager::PlayerRank;
    r.coins = RaceRecord::collectedCoinsCounts;
    r.strikes = Autopilot::strikes;
    r.storeCoinsAfter = PrefKeys::get(PrefKeys::STORECOINS);
    r.levelsUnlocked = PrefKeys::get(PrefKeys::LEVELSUNLOCK);
    world.clear();
    if (setup.first) world.removeSystem(setup.first);
    if (setup.last) world.removeSystem(setup.last);
  }
  Autopilot::enabled = false;
  Autopilot::trace = 0;
  Input::reset();
  return r;
}

}  // namespace nb
