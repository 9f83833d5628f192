/*
 * Runs a level race from the first page to the result. onStart creates the bike and shows the
 * target, directly or after the help; closing the target page places the starting enemies and
 * begins the timed spawning steps. Events from the bike and the enemies come back here: they play
 * the hurt sound, refresh the takedown counter and schedule the resume page. Traffic is remembered
 * as it spawns, so its colliders can be switched off when that page is due and on again after a
 * reset. Showing a result page ends both the spawning and the listening for the ride's end.
 */
#include "missions/InGameUIManager.h"

#include <fmt/format.h>

#include "missions/AdSeam.h"
#include "missions/GamePlayController.h"
#include "missions/LevelCompletePage.h"
#include "missions/LevelFailPage.h"
#include "missions/PausePage.h"
#include "missions/ResumePage.h"
#include "missions/Spawning.h"
#include "platform/physics/rigidbody.h"  // before trafficCar.h, whose body() needs it
#include "opponents/trafficCar.h"
#include "platform/core/inspector.h"
#include "platform/core/log.h"
#include "race/MenuChoices.h"
#include "race/RaceRecord.h"
#include "opponents/EnemyHealth.h"
#include "riding/BIKECamera.h"
#include "riding/NitrousIndicator.h"
#include "riding/UIControl.h"
#include "riding/coinControl.h"
#include "riding/playerBIKEControl.h"

namespace nb {

namespace {
// The long target sentence starts from this level.
constexpr int kTwoLineTargetFrom = 4;

void play(const Handle<AudioSource>& s) {
  if (s) s->play();
}
void stop(const Handle<AudioSource>& s) {
  if (s) s->stop();
}
}  // namespace

void InGameUIManager::onCreated() {
  Obj = this;
  RaceRecord::collectedCoinsCounts = 0;
  PlayerRank = 0;
  RaceRecord::EnemyKilled = 0;
  RaceRecord::isGameEnded = false;
  coinControl::isONMagetPower = false;
  RaceRecord::isMissionComplete = false;
  NitrousIndicator::isOnce = false;
  LevelCompletePage::raceCredited = false;
  AllTrafficCars.reserve(kTrafficListReserve);
}

void InGameUIManager::onStart() {
  if (TargetPage) TargetPage->setActive(false);
  isFromIngame = true;
  PlayerRank = 0;
  coinControl::isONMagetPower = false;

  if (Player) {
    const Vec3 at = playerPosi ? playerPosi->position() : Vec3(0.0f);
    Object& bike = world().instantiate(Player, at, kIdentityQuat);
    bike.setPosition(at);  // with no rotation, whatever the template's own
    bike.setRotation(kIdentityQuat);
    PlayerObj = bike;
  }

  // Paired with three removals: onDisabled and both result pages take this handler off.
  playerBIKEControl::gameEnded.add<&InGameUIManager::onGameEnd>(this);
  CheckTarget();
  if (MenuChoices::CurrentLevel == 1)
    startRoutine<&InGameUIManager::showHelp>();
  else
    ShowTarget();
  AdSeam::RunActions(AdSeam::PageType::InGame, MenuChoices::CurrentLevel, 0);
}

void InGameUIManager::onFrame() {
  if (!coinsText) return;
  // coinsMade_ is empty at first and so differs from any count; later the text is rebuilt only
  // when the count changes.
  if (coinsMade_ != RaceRecord::collectedCoinsCounts) {
    GamePlayController::formatCoins(coinScratch_, RaceRecord::collectedCoinsCounts);
    coinsMade_ = RaceRecord::collectedCoinsCounts;
  }
  coinsText->setText(coinScratch_);
}

// Both events are static and outlive the scene's objects, so onDisabled has to undo these two
// lines.
void InGameUIManager::onEnabled() {
  playerBIKEControl::hurt.add<&InGameUIManager::HurtSound>(this);
  EnemyHealth::takenDown.add<&InGameUIManager::onTakenDown>(this);
}

void InGameUIManager::onDisabled() {
  playerBIKEControl::gameEnded.remove<&InGameUIManager::onGameEnd>(this);
  playerBIKEControl::hurt.remove<&InGameUIManager::HurtSound>(this);
  EnemyHealth::takenDown.remove<&InGameUIManager::onTakenDown>(this);
}

void InGameUIManager::CheckTarget() {
  // Without a counter label there is nothing to refresh; the takedowns themselves are kept in
  // RaceRecord.
  if (!TargetCount) return;
  targetScratch_.clear();
  const int required = LevelTable::row(DamageAi, MenuChoices::CurrentLevel);
  // The counter stops at its target and marks it reached; more takedowns still count in the race.
  const bool reached = RaceRecord::EnemyKilled >= required;
  // With 3 required, 2 takedowns read "TARGET:  2/3", while 5 read "TARGET:  3/3" followed by the
  // mark.
  fmt::format_to(std::back_inserter(targetScratch_), "TARGET:  {}/{}", reached ? required : RaceRecord::EnemyKilled,
                 required);
  if (reached) targetScratch_ += kTargetReachedMark;
  TargetCount->setText(targetScratch_);
  TargetCount->color = reached ? kTargetReachedColor : kTargetColor;
}

void InGameUIManager::HurtSound() { play(HurtClip); }

void InGameUIManager::onTakenDown() {
  HurtSound();
  CheckTarget();
}

// ---- the target and the start

Routine InGameUIManager::showHelp() {
  // Counted from the start of the routine, the first screen shows at 1 s, the second at 4 s and
  // the target page at 7 s. Each wait hands control back, so the race screen keeps running
  // meanwhile.
  co_await WaitSeconds{kHelpFirstDelay};
  if (HelpPage) HelpPage->setActive(true);
  if (Help_1) Help_1->setActive(true);
  if (Help_2) Help_2->setActive(false);
  co_await WaitSeconds{kHelpScreenTime};
  if (Help_1) Help_1->setActive(false);
  if (Help_2) Help_2->setActive(true);
  co_await WaitSeconds{kHelpScreenTime};
  if (HelpPage) HelpPage->setActive(false);
  ShowTarget();
}

std::string InGameUIManager::targetText(int level) const {
  const int d = LevelTable::row(DamageAi, level);
  // Levels 1 to 3 ask only for takedowns; from level 4 the sentence also names the worst position
  // allowed, read from the shared LevelRank table.
  if (level < kTwoLineTargetFrom) return fmt::format("DAMAGE {} ENIMES TO CLEAR THE LEVEL", d);
  return fmt::format("DAMAGE {} ENIMES AND\nGET {} POSITION TO CLEAR THE LEVEL", d, LevelTable::row(LevelRank, level));
}

void InGameUIManager::ShowTarget() {
  if (TargetPage) TargetPage->setActive(true);
  if (TargetText) TargetText->setText(targetText(MenuChoices::CurrentLevel));
}

// The spawning begins through this call, so a target page left open holds the race back.
void InGameUIManager::CloseTargetpage() {
  if (TargetPage) TargetPage->setActive(false);
  StartGame();
}

void InGameUIManager::StartGame() {
  AiCount = LevelTable::row(LevelAiCount, MenuChoices::CurrentLevel);
  // Without a first template no starting enemies are placed, yet the spawning below still begins.
  if (!AiBikes.empty() && AiBikes[0]) {
    for (int i = 0; i < AiCount; ++i) {
      // Too few markers end the placing with one log entry: with AiCount 5 and 3 markers, three
      // enemies can be placed and the entry names index 3.
      if (static_cast<size_t>(i) >= AiInitPosition.size()) {
        Log::errorf("InGameUIManager: no start marker for enemy {}", i);
        break;
      }
      Object* marker = AiInitPosition[static_cast<size_t>(i)].get();
      // An empty marker loses its enemy; no later marker is used to make up the number.
      if (!marker) continue;
      const Vec3 at = marker->position();
      Object& enemy = world().instantiate(AiBikes[0], at, kIdentityQuat);
      enemy.setPosition(at);
      enemy.setRotation(kIdentityQuat);
    }
  }
  OnGameStart();
}

void InGameUIManager::OnGameStart() {
  Spawning::start<&InGameUIManager::generatePowerups, &InGameUIManager::generateAiBIKEs,
                  &InGameUIManager::generateTrafficCars, &InGameUIManager::generateCoins>(*this,
                                                                                          Spawning::kCoinsLevel);
}

// The four steps named here must match those in OnGameStart, or a step left out would go on
// spawning behind the result page.
void InGameUIManager::stopSpawning() {
  Spawning::stop<&InGameUIManager::generatePowerups, &InGameUIManager::generateAiBIKEs,
                 &InGameUIManager::generateTrafficCars, &InGameUIManager::generateCoins>(*this);
}

// ---- spawning: the shared rules; nothing while the rider is down

bool InGameUIManager::riderDown() const { return playerBIKEControl::IsBikerDead; }

// The spawning steps measure from here. The bike object is asked first; its last published
// position stands in when the object is gone.
float InGameUIManager::playerZ() const {
  if (PlayerObj) return PlayerObj->position().z;
  return playerBIKEControl::thisPosition.z;
}

void InGameUIManager::generateTrafficCars() {
  if (riderDown()) return;
  // The helper may return nothing, and then nothing is listed; only real vehicles enter the list
  // that the collider switch walks.
  if (Object* car = Spawning::spawnTrafficCar(world(), Traffic, TrafficPositions, lastRandomPoint, playerZ()))
    AllTrafficCars.push_back(car);
}

void InGameUIManager::generateAiBIKEs() {
  if (riderDown()) return;
  // Passes the full number of templates, unlike the race controller, which hands over a fixed
  // count.
  Spawning::spawnEnemyBiker(world(), AiBikes, static_cast<int>(AiBikes.size()), AiPosition, lastRandom, playerZ());
}

void InGameUIManager::generatePowerups() {
  if (riderDown()) return;
  Spawning::spawnPowerup(world(), PowerPickups, playerZ());
}

void InGameUIManager::generateCoins() {
  if (riderDown()) return;
  Spawning::spawnCoinSet(world(), CoisSet, playerZ());
}

// ---- the end of a ride

void InGameUIManager::onGameEnd() {
  // Once the rider is down the call already scheduled is left alone, so the page still comes.
  // Before that each raise moves it: raises at 0 s and 0.5 s open it at 2.5 s.
  if (playerBIKEControl::IsBikerDead) return;
  cancelInvoke<&InGameUIManager::ShowResumePage>();
  Log::debug("Show ResumePage...");
  invoke<&InGameUIManager::ShowResumePage>(kResumePageDelay);
}

void InGameUIManager::ShowResumePage() {
  ResumePage* page = _resumepage.get();
  // An open page means the colliders were already dealt with. With no page set, the colliders are
  // still switched off.
  if (page && page->object().activeSelf()) return;
  if (page) page->Open();
  DisableAllAiColliders(false);
}

void InGameUIManager::DisableAllAiColliders(bool isdisable) {
  for (const Handle<Object>& h : AllTrafficCars) {
    Object* o = h.get();
    // Vehicles destroyed since they spawned leave empty handles in the list, which must be
    // skipped.
    if (!o) continue;
    if (trafficCar* car = o->get<trafficCar>()) car->EnableAndDisableCollider(isdisable);
  }
}

void InGameUIManager::ResetPlayer() {
  if (PlayerObj) {
    if (auto* bike = PlayerObj->getInChildren<playerBIKEControl>(true)) bike->ResetPlayer();
  }
  // The delay lets the rider move off before traffic can be hit again; it is scheduled even when
  // there is no bike to reset.
  invoke<&InGameUIManager::EnableAiColliders>(kCollidersBackDelay);
}

void InGameUIManager::EnableAiColliders() { DisableAllAiColliders(true); }

// ---- pages

void InGameUIManager::ShowLevelCompletePage() {
  // Taken off before the page opens, so that a later raise of gameEnded cannot schedule the resume
  // page over the result.
  playerBIKEControl::gameEnded.remove<&InGameUIManager::onGameEnd>(this);
  stopSpawning();
  if (_levelcompletepage) _levelcompletepage->Open();
  play(LevelCompClip);
  stop(LevelFailClip);
  stop(InGameClip);
}

// The same order as for a completed level, with the two jingles swapped; the other jingle is
// stopped so that they do not overlap.
void InGameUIManager::ShowLevelFailPage() {
  playerBIKEControl::gameEnded.remove<&InGameUIManager::onGameEnd>(this);
  stopSpawning();
  if (_levelfailpage) _levelfailpage->Open();
  stop(LevelCompClip);
  play(LevelFailClip);
  stop(InGameClip);
}

void InGameUIManager::ShowLoadingPage() {
  if (_loadingpage) _loadingpage->Open();
}

void InGameUIManager::ShowPausepage() {
  if (_pausepage) _pausepage->Open();
}

// ---- the race screen's buttons

void InGameUIManager::KickButton() {
  // The four attack flags are kept exclusive: setting one clears the other three, so the rider has
  // a single move to play.
  UIControl::isKickActive = true;
  UIControl::isPunchActive = false;
  UIControl::isLeftKickActive = false;
  UIControl::isRightPunchActive = false;
  if (NitrousIndicator* n = NitrousIndicator::Static.get()) n->isNitrousOn = false;
}

void InGameUIManager::PunchButton() {
  UIControl::isPunchActive = true;
  UIControl::isKickActive = false;
  UIControl::isLeftKickActive = false;
  UIControl::isRightPunchActive = false;
  if (NitrousIndicator* n = NitrousIndicator::Static.get()) n->isNitrousOn = false;
}

void InGameUIManager::NitroButton() {
  NitrousIndicator* n = NitrousIndicator::Static.get();
  // The indicator is part of the test so that no unit is spent when there is nothing to switch on.
  // With 1 left the count drops to 0 and the next press is refused.
  if (NitrousIndicator::NitrousCount > 0.0f && !NitrousIndicator::isOnce && n) {
    NitrousIndicator::NitrousCount -= 1.0f;
    n->isNitrousOn = true;
  }
}

void InGameUIManager::ChangeCamAngles() {
  if (BIKECamera* cam = BIKECamera::Static.get()) cam->ChangeCamera();
}

void InGameUIManager::inspect(Inspector& in) {
  in("AiCount", AiCount);
  in("lastRandomPoint", lastRandomPoint);
  in("lastRandom", lastRandom);
  in.readOnly("PlayerObj", PlayerObj);
  in.readOnly("AllTrafficCars", AllTrafficCars);
  in.readOnly("AiInitPosition", AiInitPosition);
  in.readOnly("LevelAiCount", LevelAiCount);
  in.readOnly("DamageAi", DamageAi);
}

}  // namespace nb
