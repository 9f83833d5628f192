#include "menus/MenuPlayController.h"

#include <fmt/format.h>

#include "menus/BIKESelection.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"
#include "missions/GamePlayController.h"
#include "missions/Spawning.h"
#include "riding/BIKECamera.h"
#include "riding/UIControl.h"
#include "riding/coinControl.h"
#include "riding/playerBIKEControl.h"

namespace nb {

void MenuPlayController::onEnabled() {
  playerBIKEControl::gameEnded.add<&MenuPlayController::onGameEnd>(this);
  coinControl::isONMagetPower = false;
  // A race that ended with the rider down or the mission met leaves these set, and the enemies
  // and traffic skip their riding while either is: the backdrop's enemies would stand frozen at
  // their spawning height, under the road.
  playerBIKEControl::IsBikerDead = false;
  RaceRecord::isMissionComplete = false;
}

void MenuPlayController::onDisabled() { playerBIKEControl::gameEnded.remove<&MenuPlayController::onGameEnd>(this); }

void MenuPlayController::onStart() {
  collectedCoinsCounts = 0;
  if (!bikeScript) {
    if (Camera* cam = Camera::main()) bikeScript = cam->object().get<BIKECamera>();
  }
  const int index = BIKESelection::BIKEIndex;
  if (index < 0 || static_cast<size_t>(index) >= playerBIKEs.size() || !playerBIKEs[static_cast<size_t>(index)]) {
    Log::error(fmt::format("MenuPlayController: no player bike template for BIKEIndex {}", index));
    return;
  }
  // The template puts the bike where it belongs.
  Object& bike = world().instantiate(playerBIKEs[static_cast<size_t>(index)], Vec3(0.0f));
  playerObj = bike;
  if (UIControl* controls = UIControl::Static.get()) controls->playerRigidBody = bike.getInChildren<Rigidbody>(true);
  if (bikeScript) bikeScript->targetTrans = bike;
}

void MenuPlayController::onFrame() {
  GamePlayController::formatCoins(scratch_, collectedCoinsCounts);
  if (coinsText) coinsText->setText(scratch_);
  scratch_.clear();
  fmt::format_to(std::back_inserter(scratch_), "{} m", distanceTravelled);
  if (distanceText) distanceText->setText(scratch_);
  distanceTravelled = GamePlayController::distanceFor(playerZ());
}

float MenuPlayController::playerZ() const {
  // The race bike publishes its position; a menu rider does not, so the meter and the spawning
  // go by the bike this controller created.
  if (playerObj) return playerObj->position().z;
  return playerBIKEControl::thisPosition.z;
}

void MenuPlayController::OnGameStart() {
  invokeRepeating<&MenuPlayController::generatePowerups>(kPowerupsDelay, kPowerupsPeriod);
  invokeRepeating<&MenuPlayController::generateBIKEs>(kBikesDelay, kBikesPeriod);
  invokeRepeating<&MenuPlayController::generateCoins>(kCoinsDelay, kCoinsPeriod);
}

void MenuPlayController::generateBIKEs() {
  Spawning::spawnEnemyBiker(world(), trafficBikerEnemy, Spawning::kControllerEnemyTemplates, trafficPositions,
                            lastRandom, playerZ(), Spawning::kEnemyAheadMenu);
}

void MenuPlayController::generatePowerups() {
  Spawning::placePowerup(world(), powerPickups, playerZ(), Spawning::kPowerupAheadMenu);
}

void MenuPlayController::generateCoins() { Spawning::spawnCoinSet(world(), coinsParent, playerZ()); }

void MenuPlayController::onGameEnd() {
  cancelAllInvokes();
  invoke<&MenuPlayController::gameEndMenuActive>(kGameEndMenuDelay);
  setEnabled(false);
}

void MenuPlayController::gameEndMenuActive() {
  if (gameEndMenu) gameEndMenu->setActive(true);
}

void MenuPlayController::inspect(Inspector& in) {
  in("lastRandom", lastRandom);
  in.readOnly("playerObj", playerObj);
  in.readOnly("coinsParent", coinsParent);
  in.readOnly("powerPickups", powerPickups);
  in.readOnly("trafficBikerEnemy", trafficBikerEnemy);
  in.readOnly("trafficPositions", trafficPositions);
}

}  // namespace nb
