/*
 * Ties a coin's pick-up box to the magnet events and, once playerBIKEControl::onTriggerStay has
 * set moveToPlayer, moves the coin towards the bike's class-wide position. The magnet flag is
 * shared by the whole class, so a coin enabled in mid-magnet reads it instead of waiting for an
 * event.
 */
#include "riding/coinControl.h"

#include "platform/core/inspector.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "riding/SoundController.h"
#include "riding/playerBIKEControl.h"

namespace nb {

void coinControl::onEnabled() {
  thisTrans = &object();
  if (!box) box = object().get<BoxCollider>();
  // This must be read before the enlargement at the end, or offMagenetPower would shrink the box
  // back to 9 instead of its normal size.
  if (box) originalScale = box->size;
  playerBIKEControl::switchOnMagnetPower.add<&coinControl::onMagenetPower>(this);
  playerBIKEControl::switchOFFMagnetPower.add<&coinControl::offMagenetPower>(this);
  playerBIKEControl::gameEnded.add<&coinControl::onGameEnd>(this);
  if (isONMagetPower && box) box->size = Vec3(kMagnetBoxSize);
}

void coinControl::onDisabled() {
  playerBIKEControl::switchOnMagnetPower.remove<&coinControl::onMagenetPower>(this);
  playerBIKEControl::switchOFFMagnetPower.remove<&coinControl::offMagenetPower>(this);
  playerBIKEControl::gameEnded.remove<&coinControl::onGameEnd>(this);
}

void coinControl::onMagenetPower() {
  isONMagetPower = true;
  if (box) box->size = Vec3(kMagnetBoxSize);
}

void coinControl::offMagenetPower() {
  isONMagetPower = false;
  if (box) box->size = originalScale;
}

void coinControl::onGameEnd() { world().destroy(object()); }

void coinControl::onFrame() {
  if (!moveToPlayer) return;
  Object& self = thisTrans ? *thisTrans : object();
  const Vec3 bike = playerBIKEControl::thisPosition;
  // With nitrous on, the step is 2 x 1.8 = 3.6 units, so the coin keeps pace with the faster bike.
  self.setPosition(moveTowards(self.position(), bike, kFlightPerFrame * playerBIKEControl::isDoubleSpeed));
  // A coin that flies faster than the bike rides lands exactly on the bike's position and would
  // never lie behind it: reaching the bike counts as passing it.
  if (self.position().z <= bike.z) {
    moveToPlayer = false;
    if (SoundController* s = SoundController::Static.get()) s->playCoinHit();
    world().destroy(object());
  }
}

void coinControl::inspect(Inspector& in) {
  in("moveToPlayer", moveToPlayer);
  in("originalScale", originalScale);
  in.readOnly("box", box);
}

}  // namespace nb
