/*
 * Judges arrivals at the finish line. An enemy's crossing stops it and, until the mission is
 * complete, raises PlayerRank; the player's crossing raises the same counter, compares it and the
 * takedowns with the level's row, sets the race flags and schedules a result page or ends an
 * environment race. RaceStanding and the result pages read PlayerRank too.
 */
#include "missions/MissionComplete.h"

#include <fmt/format.h>

#include "missions/GamePlayController.h"
#include "missions/InGameUIManager.h"
#include "missions/LevelTable.h"
#include "opponents/BIKE_AI.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "race/MenuChoices.h"
#include "race/RaceRecord.h"
#include "riding/playerBIKEControl.h"

namespace nb {

namespace {
constexpr const char* kEnemyTag = "EnemyBiker";

// The level table's columns: the in-race manager's when there is one, else the table itself.
int damageAiRow(int level) {
  if (InGameUIManager* m = InGameUIManager::Obj.get()) return LevelTable::row(m->DamageAi, level);
  return LevelTable::row(LevelTable::kDamageAi, level);
}
int levelRankRow(int level) { return LevelTable::row(InGameUIManager::LevelRank, level); }
}  // namespace

// Both conditions must hold. With the default table, level 7 needs 4 takedowns and position 2 or
// better, so 5 takedowns in position 3 still fail.
bool MissionComplete::judge(int level, int killed, int rank) {
  return killed >= damageAiRow(level) && rank <= levelRankRow(level);
}

void MissionComplete::onTriggerEnter(Collider& other) {
  Object& o = other.object();
  if (o.tag.find("Player") != std::string::npos)
    playerCrossed(other);
  else if (o.tag == kEnemyTag)
    enemyCrossed(o);
}

void MissionComplete::playerCrossed(Collider& other) {
  // Counted before judging: after two enemies the player becomes 3, and 3 is what judge() must
  // see.
  InGameUIManager::PlayerRank = addClamped(InGameUIManager::PlayerRank, 1);
  Log::errorf("{}:Rank", InGameUIManager::PlayerRank);
  playerBIKEControl* bike = other.object().getInParent<playerBIKEControl>();
  if (bike) bike->HideBat();

  const int level = MenuChoices::CurrentLevel;
  Log::debugf("KILLED:={}", RaceRecord::EnemyKilled);
  Log::debugf("TARGET:={}", damageAiRow(level));
  Log::debugf("RANK:={}", InGameUIManager::PlayerRank);
  Log::debugf("TARGE TANK:={}", levelRankRow(level));

  InGameUIManager* manager = InGameUIManager::Obj.get();
  if (judge(level, RaceRecord::EnemyKilled, InGameUIManager::PlayerRank)) {
    if (manager) manager->invoke<&InGameUIManager::ShowLevelCompletePage>(kResultDelay);
    RaceRecord::isMissionComplete = true;
  } else if (manager) {
    manager->invoke<&InGameUIManager::ShowLevelFailPage>(kResultDelay);
  }
  // Set for a win and a loss alike; RaceStanding accepts a crossing only with this flag.
  RaceRecord::isGameEnded = true;
  // An environment race has no result pages: its race controller ends the run as after a crash,
  // the spawning stopped and its game-over panel shown 2 s later.
  if (!manager)
    if (GamePlayController* controller = GamePlayController::instance.get()) controller->onGameEnd();

  // From here the bike passes through everything, so it crosses the line once.
  Collider* box = bike ? bike->collider() : nullptr;
  (box ? box : &other)->setEnabled(false);
  // The Handle lets the routine notice a bike destroyed during the wait; without a bike it changes
  // nothing.
  startRoutine(waitForComplete(Handle<playerBIKEControl>(bike)));
}

void MissionComplete::enemyCrossed(Object& enemy) {
  // RaceStanding leaves out riders whose AI is off, so this one is not counted again beside
  // PlayerRank.
  if (BIKE_AI* ai = enemy.getInParent<BIKE_AI>()) ai->setEnabled(false);
  if (Rigidbody* body = enemy.getInParent<Rigidbody>()) body->constraints = Freeze::All;
  // A win freezes the position, which the result page prints only after its delay.
  if (!RaceRecord::isMissionComplete) InGameUIManager::PlayerRank = addClamped(InGameUIManager::PlayerRank, 1);
}

Routine MissionComplete::waitForComplete(Handle<playerBIKEControl> bike) {
  co_await WaitSeconds{kStopDelay};
  if (playerBIKEControl* b = bike.get()) {
    b->carSpeed = 0.0f;
    b->wheelSpeed = 1.0f;
    b->turnSpeed = 0.0f;
  }
}

}  // namespace nb
