#pragma once
// The race controller of the environment race scenes: one of the two conductors of a race (the
// in-race manager conducts the level races). It resets the race record (race/RaceRecord.h) at each
// race start.
//
// As a scene component the controller creates the chosen bike at the start marker, shows the coin
// counter, the distance meter and the game-over label, runs the spawning steps once OnGameStart
// (the scene's start button) is clicked, and shows ResumePage 2 s after the ride ends, by a crash
// or at the finish line (MissionComplete tells it then, as the race has no in-race manager).
#include <optional>
#include <string>
#include <vector>

#include "platform/core/inspector.h"
#include "platform/core/object.h"
#include "platform/core/state.h"
#include "platform/core/world.h"
#include "race/RaceRecord.h"

namespace nb {

class BIKECamera;
class Text;

class GamePlayController : public Component, public RaceRecord {
 public:
  NB_COMPONENT(GamePlayController)

  // ---- class-wide: the single instance
  // The controller of the current scene; absent in scenes without one.
  NB_STATIC(GamePlayController, Handle<GamePlayController>, instance);
  // The race statistics (collectedCoinsCounts, distanceTravelled, isGameEnded, EnemyKilled,
  // isMissionComplete) are RaceRecord's (race/RaceRecord.h), under this class's name.

  // ---- editor fields
  std::vector<Template> trafficCars;        // index 0 is never spawned: at least 11
  std::vector<Template> coinsParent;        // coin sets; the last one is never spawned
  std::vector<Template> powerPickups;       // magnet, instant nitrous; the last one is never spawned
  std::vector<Template> playerBIKEs;        // by BIKESelection.BIKEIndex
  std::vector<Template> trafficBikerEnemy;  // only 0 and 1 are spawned
  Handle<Object> ResumePage;
  Handle<Text> coinsText;
  Handle<Text> distanceText;
  Handle<Text> gameOverTxt;
  Handle<BIKECamera> bikeScript;            // taken from the main camera at start when unset
  std::vector<float> trafficPositions;      // enemy lateral positions; the last is never used
  std::vector<float> trafficBusesPositions; // traffic lateral positions; the last is never used
  Handle<Object> initParticalSystem;        // blood effect the bike adopts when it has none
  Handle<Object> PlayerPosi;                // the player's start marker

  // ---- run-time fields
  Handle<Object> playerObj;  // the bike created at start
  int lastRandomPoint = 0;   // traffic template used last
  int lastRandom = 0;        // enemy template used last

  // ---- operations
  // Starts the four repeating spawning steps; bound to the scene's start button.
  void OnGameStart();
  void generateTrafficCars();
  void generateBIKEs();
  void generatePowerups();
  void generateCoins();
  // Resumes the player's bike after a crash.
  void ResetPlayer();
  // Heard from playerBIKEControl.gameEnded (raised on every frame until the rider is down): stops
  // every pending call, the spawning included, and shows ResumePage 2 s after the last raise.
  void onGameEnd();
  void gameEndMenuActive();
  // Loads the 3D front end's main menu: the game-over panel's way back after the run.
  void ShowMainMenu();
  static constexpr const char* kMainMenuScene = "MainMenu";

  // The coin counter's text: at least 3 characters, left-padded with '0' (7 -> "007").
  static std::string coinText(int coins);
  // The same into `out`, reusing its storage (the per-frame counters).
  static void formatCoins(std::string& out, int coins);
  // The meter for a bike at world z: the integer nearest to (z + 1104.015) / 10, halves to even.
  static int distanceFor(float z);

  // at creation: instance = this, collectedCoinsCounts = 0
  void onCreated() override;
  // when enabled: the race start's resets; listens to gameEnded
  void onEnabled() override;
  void onDisabled() override;
  // at start (every object of the scene exists): the chase camera, the player's bike at the start
  // marker (given the scene's blood effect when it has none), handed to the race controls and the
  // camera
  void onStart() override;
  // each frame: coin counter, distance meter, game-over label, the distance itself
  void onFrame() override;
  void inspect(Inspector& in) override;

 private:
  float playerZ() const;
  // The per-frame texts, kept (so they do not allocate) and made again only when their number
  // changes: the coins and the distance they were made from.
  std::string coinsScratch_, distanceScratch_;
  std::optional<int> coinsMade_, distanceMade_;
};

}  // namespace nb
