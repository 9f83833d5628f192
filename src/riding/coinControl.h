#pragma once
// A coin on the road. The bike's touch adds its 50 coins and sets moveToPlayer; the coin then flies
// into the bike, plays the coin sound once it has reached or passed it and goes. While a magnet is
// on, the coin's pick-up volume grows to (9, 9, 9), also for coins created during the magnet. Every
// coin removes itself when the ride ends; a coin passed by stays where it is.
//
// Hooks:
//   onEnabled   caches the transform and the pick-up box (its size at that moment is the size to
//               shrink back to); listens to the magnet on / off events and gameEnded; starts
//               enlarged when a magnet is already on
//   onDisabled  stops listening
//   onFrame     the flight to the bike, at most 2 x isDoubleSpeed units per frame
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class BoxCollider;

class coinControl : public Component {
 public:
  NB_COMPONENT(coinControl)
  // True while a magnet is active; cleared at every race start.
  NB_STATIC(coinControl, bool, isONMagetPower, false);

  // The pick-up volume under a magnet, in the coin's local units.
  static constexpr float kMagnetBoxSize = 9.0f;
  // The flight per frame (not per second), times the bike's speed factor.
  static constexpr float kFlightPerFrame = 2.0f;

  // The coin's pick-up volume (a trigger); the coin's own box when not set.
  Handle<BoxCollider> box;
  // The pick-up volume's size at enable time.
  Vec3 originalScale{1.0f};
  // True once the bike has touched the coin: the coin then flies to the bike.
  bool moveToPlayer = false;
  // The coin's own transform.
  Handle<Object> thisTrans;

  // Listeners of the bike's switchOnMagnetPower, switchOFFMagnetPower and gameEnded.
  void onMagenetPower();
  void offMagenetPower();
  void onGameEnd();

  void onEnabled() override;
  void onDisabled() override;
  void onFrame() override;
  void inspect(Inspector& in) override;
};

}  // namespace nb
