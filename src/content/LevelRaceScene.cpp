/*
 * Puts the whole race together in one pass. The environment is built first because its start
 * marker and camera feed what follows; the manager is then filled with templates, lane positions,
 * level numbers and sounds before the controls and pages are given it. The finish is created
 * hidden and handed to a timer, which the standing display on the HUD canvas also reads.
 */
#include "content/LevelRaceScene.h"

#include <string>

#include "content/HudTemplates.h"
#include "content/PlayerBikeTemplates.h"
#include "content/RacePages.h"
#include "content/RaceTemplates.h"
#include "content/crash_banner.h"
#include "content/THEME_CITY.h"
#include "content/meshes.h"
#include "content/sounds.h"
#include "missions/InGameUIManager.h"
#include "missions/LevelTable.h"
#include "missions/MissionComplete.h"
#include "missions/RaceStanding.h"
#include "missions/TimerForMissionComplete.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/ui/ui.h"
#include "race/Themes.h"

namespace nb::content {

namespace {

// One flag drives three settings: with `music` true the source loops, counts as music and starts
// when enabled. A jingle leaves it false and waits to be started.
AudioSource& addSource(Object& parent, const char* name, std::string_view clip, bool music = false) {
  AudioSource& s = parent.addChild(name).add<AudioSource>();
  s.clip = gameSound(clip);
  s.loop = music;
  s.music = music;
  s.playOnEnable = music;
  return s;
}

}  // namespace

// Copies the position once, at the moment of enabling, so the finish must already stand in its
// final place when it is switched on. Only an end object that is itself active is moved, and
// without a theme nothing happens.
void FinishDressing::onEnabled() {
  Themes* theme = Themes::_instance.get();
  if (!theme) return;
  for (const Handle<Object>& end : {theme->LevelComplete_1, theme->LevelComplete_2}) {
    if (Object* o = end.get(); o && o->activeSelf()) o->setPosition(object().position());
  }
}

TimerForMissionComplete& buildFinish(World& world, const Vec3& start) {
  Object& finish = world.create(TimerForMissionComplete::kFinishName);
  finish.setPosition(start);
  BoxCollider& line = finish.add<BoxCollider>();
  line.isTrigger = true;
  // Raised by half its height so that the trigger stands on the object's own level: 8 high gives a
  // centre at 4 and a span from 0 to 8.
  line.center = Vec3(0.0f, kFinishHeight * 0.5f, 0.0f);
  // Twice kRailOffset spans both sides of the centre line, and the extra 4 adds 2 units beyond
  // each side.
  line.size = Vec3(2.0f * kRailOffset + 4.0f, kFinishHeight, kFinishDepth);
  finish.add<MissionComplete>();
  finish.add<FinishDressing>();
  finish.setActive(false);

  TimerForMissionComplete& timer = world.create("TimerForMissionComplete").add<TimerForMissionComplete>();
  timer.objMissionComplete = finish;
  timer.finishAhead = kFinishAhead;
  return timer;
}

void buildLevelRace(World& world) {
  const ThemeCityEnvironment env = buildThemeCity(world);
  const Vec3 start = env.PlayerPosi->position();
  buildSoundController(world);

  Object& managerObj = world.create("InGameUIManager");
  InGameUIManager& m = managerObj.add<InGameUIManager>();
  m.Player = playerBikeTemplate();
  m.playerPosi = env.PlayerPosi;
  m.Traffic = trafficTemplates();  // each vehicle carries its close-call zones
  m.CoisSet = coinSetTemplates();
  m.PowerPickups = powerupTemplates();
  m.AiBikes = enemyBikerTemplates();
  m.TrafficPositions = trafficLanePositions();
  m.AiPosition = enemyLanePositions();
  m.LevelAiCount = LevelTable::kLevelAiCount;
  m.DamageAi = LevelTable::kDamageAi;
  m.LevelCompClip = addSource(managerObj, "LevelCompClip", sound::kLevelComplete);
  m.LevelFailClip = addSource(managerObj, "LevelFailClip", sound::kLevelFail);
  m.InGameClip = addSource(managerObj, "InGameClip", sound::kRaceMusic, true);
  m.HurtClip = addSource(managerObj, "HurtClip", sound::kHurt);

  // The starting enemies' markers, in pairs either side of the bike's lane.
  for (int i = 0; i < kAiStartMarkers; ++i) {
    Object& marker = world.create("AiInitPosition" + std::to_string(i + 1));
    const float side = i % 2 == 0 ? -kAiStartSide : kAiStartSide;
    // Integer division puts two markers in each row: i = 0 and 1 stand 30 ahead of the start, i =
    // 6 and 7 stand 30 + 18 * 3 = 84 ahead, at x = -3.2 and 3.2.
    marker.setPosition(Vec3(side, start.y, start.z + kAiStartAhead + kAiStartSpacing * static_cast<float>(i / 2)));
    m.AiInitPosition.push_back(marker);
  }

  // The race controls; the pause button opens the pause page.
  RaceHud hud = buildRaceHud(world, env.camera, &m);
  hud.pauseButton->bind<&InGameUIManager::ShowPausepage>(m);
  m.coinsText = hud.coinsText;
  m.TargetCount = hud.TargetCount;

  buildRacePages(world, m);

  // The finish: hidden until the race time runs out, then put ahead of the bike.
  TimerForMissionComplete& timer = buildFinish(world, Vec3(0.0f, start.y, start.z));

  // The position and the way to the finish on the race screen, and the crash banner.
  RaceStanding& standing = hud.canvas->add<RaceStanding>();
  standing.positionText = hud.positionText;
  standing.finishText = hud.finishText;
  standing.timer = timer;
  buildCrashBanner(*hud.canvas);
}

}  // namespace nb::content
