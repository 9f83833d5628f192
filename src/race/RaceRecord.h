#pragma once
// The record of the race in progress: its statistics and the signal that the ride ended. It is
// class-wide and lives at the bottom of the game's folders, so every race component reads and
// writes it without knowing who conducts the race. The fields keep the names they are known by in
// scripts and saved runs ("GamePlayController.collectedCoinsCounts", "playerBIKEControl.gameEnded");
// GamePlayController derives from RaceRecord, so GamePlayController::EnemyKilled names the same
// field. They survive scene loads; the conductor of a race resets them at its start.
#include "platform/core/event.h"
#include "platform/core/state.h"

namespace nb {

struct RaceRecord {
  // Coins earned in this race (+50 per coin and per close call).
  NB_STATIC(GamePlayController, int, collectedCoinsCounts, 0);
  // The distance meter in metres; recomputed each frame by the race controller, never reset.
  NB_STATIC(GamePlayController, int, distanceTravelled, 0);
  // True once the ride ended (crash with health gone, or the finish line).
  NB_STATIC(GamePlayController, bool, isGameEnded, false);
  // Enemy bikers taken down in this race.
  NB_STATIC(GamePlayController, int, EnemyKilled, 0);
  // True once the finish line was crossed with the mission met.
  NB_STATIC(GamePlayController, bool, isMissionComplete, false);

  // The ride ended (the rider's health is exhausted): raised by the player's bike on every frame
  // until the rider's fall marks the rider dead, with no sender and no arguments. Listeners
  // subscribe in onEnabled and unsubscribe in onDisabled.
  NB_STATIC(playerBIKEControl, Event<>, gameEnded);
};

}  // namespace nb
