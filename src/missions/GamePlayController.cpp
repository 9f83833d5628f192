/*
 * Conducts a race in scenes without levels: it creates the chosen bike, keeps the on-screen
 * counters current and drives the shared spawning helpers. Creation and enabling clear the static
 * race flags, then onStart places the bike and hands it to the controls and the camera.
 * OnGameStart later sets the spawning steps going, each of which reads the bike's position along z
 * through playerZ. The game-ended event leads to onGameEnd, which drops the pending calls and
 * schedules the page that offers to go on.
 */
#include "missions/GamePlayController.h"

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/text.h"
#include "missions/Spawning.h"
#include "race/MenuChoices.h"
#include "riding/BIKECamera.h"
#include "riding/NitrousIndicator.h"
#include "riding/UIControl.h"
#include "riding/coinControl.h"
#include "riding/playerBIKEControl.h"

namespace nb {

namespace {
// The meter counts from a start about 1104 units before the origin; ten world units are a metre.
constexpr double kDistanceOrigin = 1104.015;
constexpr double kUnitsPerMetre = 10.0;
constexpr double kResumePageDelay = 2.0;
constexpr const char* kGameOverText = "GAME OVER :(";
}  // namespace

// Pads on the left only when short: 7 gives "7", which needs two zeros and becomes "007", while
// 1234 is left whole.
void GamePlayController::formatCoins(std::string& out, int coins) {
  out.clear();
  fmt::format_to(std::back_inserter(out), "{}", coins);
  if (out.size() < 3) out.insert(0, 3 - out.size(), '0');
}

std::string GamePlayController::coinText(int coins) {
  std::string s;
  formatCoins(s, coins);
  return s;
}

// At z = 0 this is 1104.015 / 10 = 110.4, so the meter reads 110; at z = 100 it reads 120. The sum
// is done in double before rounding.
int GamePlayController::distanceFor(float z) {
  return roundToInt((static_cast<double>(z) + kDistanceOrigin) / kUnitsPerMetre);
}

void GamePlayController::onCreated() {
  instance = this;
  collectedCoinsCounts = 0;
}

void GamePlayController::onEnabled() {
  EnemyKilled = 0;
  isGameEnded = false;
  // The event is static and holds this object, so onDisabled must take the same handler off again.
  playerBIKEControl::gameEnded.add<&GamePlayController::onGameEnd>(this);
  coinControl::isONMagetPower = false;
  isMissionComplete = false;
  NitrousIndicator::isOnce = false;
}

void GamePlayController::onDisabled() { playerBIKEControl::gameEnded.remove<&GamePlayController::onGameEnd>(this); }

void GamePlayController::onStart() {
  if (!bikeScript) {
    if (Camera* cam = Camera::main()) bikeScript = cam->object().get<BIKECamera>();
  }
  const int index = MenuChoices::BIKEIndex;
  // With a bad index or an empty template no bike is made: playerObj stays unset, and the controls
  // and the camera get no target.
  if (index < 0 || static_cast<size_t>(index) >= playerBIKEs.size() || !playerBIKEs[static_cast<size_t>(index)]) {
    Log::error(fmt::format("GamePlayController: no player bike template for BIKEIndex {}", index));
    return;
  }
  const Vec3 start = PlayerPosi ? PlayerPosi->position() : Vec3(0.0f);
  Object& bike = world().instantiate(playerBIKEs[static_cast<size_t>(index)], start);
  bike.setPosition(start);
  playerObj = bike;
  // A bike without a blood effect of its own takes the scene's, hidden.
  playerBIKEControl* control = bike.getInChildren<playerBIKEControl>(true);
  if (control && !control->initParticalSystem && initParticalSystem) {
    control->initParticalSystem = initParticalSystem;
    initParticalSystem->setActive(false);
  }
  // The bike publishes its position from its first frame on, which is after this controller's
  // first meter reading: start the meter from where the bike stands, not from the last race.
  playerBIKEControl::thisPosition = start;
  // These hand-overs need the finished bike, so they come after its creation.
  if (UIControl::Static) UIControl::Static->playerRigidBody = bike.getInChildren<Rigidbody>(true);
  if (bikeScript) bikeScript->targetTrans = bike;
}

void GamePlayController::onFrame() {
  // coinsMade_ starts empty, which equals no number, so the first frame builds the text even for a
  // count of 0.
  if (coinsMade_ != collectedCoinsCounts) {
    formatCoins(coinsScratch_, collectedCoinsCounts);
    coinsMade_ = collectedCoinsCounts;
  }
  if (coinsText) coinsText->setText(coinsScratch_);
  if (distanceMade_ != distanceTravelled) {
    distanceScratch_.clear();
    fmt::format_to(std::back_inserter(distanceScratch_), "{} m", distanceTravelled);
    distanceMade_ = distanceTravelled;
  }
  if (distanceText) distanceText->setText(distanceScratch_);
  // The end overrides the texts set just above, and the return skips the update below, so
  // distanceTravelled keeps its final value for later readers.
  if (isGameEnded) {
    if (coinsText) coinsText->setText("");
    if (distanceText) distanceText->setText("");
    if (gameOverTxt) gameOverTxt->setText(kGameOverText);
    return;
  }
  // Computed after the text is set, so the meter shows the value of the frame before.
  distanceTravelled = distanceFor(playerBIKEControl::thisPosition.z);
}

float GamePlayController::playerZ() const {
  // Prefers the bike's own position; the published one serves while there is no bike object.
  if (playerObj) return playerObj->position().z;
  return playerBIKEControl::thisPosition.z;
}

void GamePlayController::OnGameStart() {
  Spawning::start<&GamePlayController::generatePowerups, &GamePlayController::generateBIKEs,
                  &GamePlayController::generateTrafficCars, &GamePlayController::generateCoins>(
      *this, Spawning::kCoinsController);
}

void GamePlayController::generateTrafficCars() {
  Spawning::spawnTrafficCar(world(), trafficCars, trafficBusesPositions, lastRandomPoint, playerZ());
}

void GamePlayController::generateBIKEs() {
  Spawning::spawnEnemyBiker(world(), trafficBikerEnemy, Spawning::kControllerEnemyTemplates, trafficPositions,
                            lastRandom, playerZ());
}

void GamePlayController::generatePowerups() { Spawning::spawnPowerup(world(), powerPickups, playerZ()); }

void GamePlayController::generateCoins() { Spawning::spawnCoinSet(world(), coinsParent, playerZ()); }

void GamePlayController::ResetPlayer() {
  if (!playerObj) return;
  if (auto* bike = playerObj->getInChildren<playerBIKEControl>(true)) bike->ResetPlayer();
}

void GamePlayController::onGameEnd() {
  // The cancel must come first, since after the invoke it would drop the page's call as well.
  cancelAllInvokes();
  invoke<&GamePlayController::gameEndMenuActive>(kResumePageDelay);
}

void GamePlayController::gameEndMenuActive() {
  if (ResumePage) ResumePage->setActive(true);
}

void GamePlayController::ShowMainMenu() { world().loadScene(kMainMenuScene); }

void GamePlayController::inspect(Inspector& in) {
  in("lastRandomPoint", lastRandomPoint);
  in("lastRandom", lastRandom);
  in.readOnly("playerObj", playerObj);
  in.readOnly("trafficCars", trafficCars);
  in.readOnly("trafficBikerEnemy", trafficBikerEnemy);
  in.readOnly("coinsParent", coinsParent);
  in.readOnly("powerPickups", powerPickups);
  in.readOnly("trafficPositions", trafficPositions);
  in.readOnly("trafficBusesPositions", trafficBusesPositions);
}

}  // namespace nb
