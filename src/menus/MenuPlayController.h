#pragma once
// The menu's backdrop race controller: a trimmed race controller that creates the 3D garage's
// chosen bike, hands it to the chase camera, shows its own coin counter and distance meter in 3D
// texts, and once OnGameStart is called spawns coin sets, power-ups and enemy bikers around it.
// When the bike raises gameEnded it stops spawning, switches itself off and shows gameEndMenu 2 s
// later; it does not restart by itself. Nothing here writes saved data: its coin count and distance
// are its own (class-wide, apart from the race's statistics), and the counter reads 000 throughout,
// as nothing in the backdrop race adds to it.
//
// Hooks:
//   onEnabled   listens to gameEnded; the coin magnet off; the enemies ride again after a race
//               that ended dead or with the mission met (IsBikerDead, isMissionComplete cleared)
//   onDisabled  stops listening
//   onStart     coin count 0; the chase camera (the main camera's when not set); the bike of
//               BIKESelection.BIKEIndex where its template puts it, handed to the race controls
//               and the chase camera
//   onFrame     the counter and the meter, then the distance of the bike
#include <string>
#include <vector>

#include "platform/core/inspector.h"
#include "platform/core/object.h"
#include "platform/core/state.h"
#include "platform/core/world.h"

namespace nb {

class BIKECamera;
class TextMesh;

class MenuPlayController : public Component {
 public:
  NB_COMPONENT(MenuPlayController)

  // The spawning schedule: first call after the delay, then every period, in seconds.
  static constexpr double kPowerupsDelay = 15.0, kPowerupsPeriod = 15.0;
  static constexpr double kBikesDelay = 3.0, kBikesPeriod = 7.0;
  static constexpr double kCoinsDelay = 0.0, kCoinsPeriod = 2.0;
  static constexpr double kGameEndMenuDelay = 2.0;

  // ---- class-wide: the backdrop race's own coin count (starts 0) and distance in metres
  NB_STATIC(MenuPlayController, int, collectedCoinsCounts, 0);
  NB_STATIC(MenuPlayController, int, distanceTravelled, 0);

  // ---- editor fields
  std::vector<Template> coinsParent;        // coin sets; the last is never spawned
  std::vector<Template> powerPickups;       // power-ups; the last is never spawned
  std::vector<Template> playerBIKEs;        // by BIKESelection.BIKEIndex; each places itself
  std::vector<Template> trafficBikerEnemy;  // enemy bikers: 0 and 1 are spawned
  std::vector<float> trafficPositions;      // enemy lateral positions; the last is never used
  Handle<Object> gameEndMenu;               // shown 2 s after the ride ends
  Handle<TextMesh> coinsText;               // coin counter
  Handle<TextMesh> distanceText;            // distance meter
  Handle<BIKECamera> bikeScript;            // the chase camera; the main camera's when not set

  // ---- run-time fields
  Handle<Object> playerObj;  // the bike created at start
  int lastRandom = 0;        // the enemy template used last

  // Starts the three repeating spawning steps.
  void OnGameStart();
  void generatePowerups();
  void generateBIKEs();
  void generateCoins();
  // Heard from playerBIKEControl.gameEnded: every pending call stops, gameEndMenu shows 2 s
  // later and this component switches off.
  void onGameEnd();
  void gameEndMenuActive();

  void onEnabled() override;
  void onDisabled() override;
  void onStart() override;
  void onFrame() override;
  void inspect(Inspector& in) override;

 private:
  // Where the bike is: the created bike's z, or the race bike's published position without one.
  float playerZ() const;
  std::string scratch_;  // kept so the per-frame texts do not allocate
};

}  // namespace nb
