#pragma once
// The level race, the scene "THEME_CITY" that every level of the page menu is raced in: the road
// loop's environment (THEME_CITY.h) with the in-race manager and its level table, the start markers
// of eight enemies, the race controls (coin and takedown counters, nitrous button and count, health
// bar, speedometer, kick, punch, camera and pause buttons), the help, target, pause, resume,
// level-complete, level-fail and loading pages, the tilt hint, the close-call zones on the traffic,
// the finish object with the race timer, the sound controller, the race music and the jingles.
//
// The level is LevelselectionPage.CurrentLevel and the theme LoopManager.ThemeIndex, both chosen
// before the scene loads.
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace nb {
class TimerForMissionComplete;
}

namespace nb::content {

// ---- editor values of the level race
// The starting enemies stand in pairs, one each side of the bike's lane, from this far ahead of
// the start marker and this far apart: they ride off as the race starts and the bike meets them
// within seconds.
inline constexpr float kAiStartAhead = 30.0f;
inline constexpr float kAiStartSpacing = 18.0f;
inline constexpr float kAiStartSide = 3.2f;
inline constexpr int kAiStartMarkers = 8;
// The finish is put this far ahead of the bike when the race time runs out: 5 to 8 s away at the
// garage bikes' speeds, beyond the enemies riding near the bike.
inline constexpr float kFinishAhead = 400.0f;
// The finish's trigger: across the road and its shoulders, up past the riders, 8 deep so the
// fastest bike (3 units a physics step) cannot skip it.
inline constexpr float kFinishDepth = 8.0f;
inline constexpr float kFinishHeight = 8.0f;

// Dresses the finish: when the finish object shows, the active theme's level-end object (the arch
// of levels 1 to 3 or the bridge of later levels) moves onto it.
class FinishDressing : public Component {
 public:
  NB_COMPONENT(FinishDressing)
  void onEnabled() override;
};

// The finish object "objMissionComplete" at `start` (hidden, with its trigger across the road, the
// finish judge and the dressing) and the race timer "TimerForMissionComplete" that shows it ahead
// of the bike when the race time has run out.
TimerForMissionComplete& buildFinish(World& world, const Vec3& start);

void buildLevelRace(World& world);

}  // namespace nb::content
