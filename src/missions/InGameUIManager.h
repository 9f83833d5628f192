#pragma once
// The in-race manager: the conductor of a level race. One lives in every level scene, reachable
// everywhere through Obj. It resets the race statistics, creates the player's bike, shows the
// level's target (after a short two-screen help on level 1), places the level's starting enemies
// and starts the spawning when the player closes the target page, offers the resume page when a
// ride ends, resets the player after a resume, and opens the result, pause and loading pages. It
// also carries the race screen's buttons (kick, punch, nitrous, camera, pause) and the race music.
//
// The race starts only when the target page is closed: until then nothing is spawned. The spawning
// steps follow the rules both race drivers share (missions/Spawning.h); here they keep running
// through a ride end and skip their work while the rider is down, and stop when a result page
// opens.
//
// Hooks:
//   onCreated   Obj = this; the race statistics, the magnet flag, the nitrous lock and the
//               position back to their start values (before anything else in the scene runs a
//               frame)
//   onEnabled   listens to the bike's hurt (the hurt sound) and to EnemyHealth.takenDown (the hurt
//               sound and the takedown counter)
//   onStart     target page hidden, isFromIngame; the bike at its start marker; listens to the
//               bike's gameEnded; the takedown counter; the help (level 1) or the target; the page
//               reported to the ad manager (InGame)
//   onFrame     the coin counter, three digits at least
//   onDisabled  stops listening to gameEnded, hurt and takenDown
#include <optional>
#include <string>
#include <vector>

#include "missions/LevelTable.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/core/state.h"
#include "platform/core/world.h"
#include "platform/ui/page.h"
#include "platform/ui/text.h"

namespace nb {

class LevelCompletePage;
class LevelFailPage;
class PausePage;
class ResumePage;

class InGameUIManager : public Component {
 public:
  NB_COMPONENT(InGameUIManager)

  // ---- class-wide
  // The in-race manager of the current scene, set at creation.
  NB_STATIC(InGameUIManager, Handle<InGameUIManager>, Obj);
  // True from the start of a race and after a result page's Next: the menu scene then opens the
  // garage instead of the main menu.
  NB_STATIC(InGameUIManager, bool, isFromIngame, false);
  // The player's finishing position, counted at the finish line.
  NB_STATIC(InGameUIManager, int, PlayerRank, 0);
  // The worst position allowed, per level (the level table's third column).
  NB_STATIC(InGameUIManager, std::vector<int>, LevelRank, LevelTable::kLevelRank.begin(),
            LevelTable::kLevelRank.end());

  // The resume page opens this long after the last gameEnded; traffic collides again this long
  // after a reset.
  static constexpr double kResumePageDelay = 2.0;
  static constexpr double kCollidersBackDelay = 2.0;
  // The two help screens of level 1: the first after 1 s, each for 3 s.
  static constexpr double kHelpFirstDelay = 1.0;
  static constexpr double kHelpScreenTime = 3.0;
  // The takedown counter once the level's takedowns are reached: it shows the target, this mark
  // after it, in this colour.
  static constexpr const char* kTargetReachedMark = "  \u2713";
  static constexpr Vec4 kTargetReachedColor{0.45f, 1.0f, 0.45f, 1.0f};
  static constexpr Vec4 kTargetColor{1.0f, 1.0f, 1.0f, 1.0f};
  // Room kept for the race's traffic list, so spawning does not grow it in the first minutes.
  static constexpr size_t kTrafficListReserve = 256;

  // ---- editor fields
  Handle<LevelCompletePage> _levelcompletepage;
  Handle<LevelFailPage> _levelfailpage;
  Handle<Page> _loadingpage;         // the menus' LoadingPage
  Handle<PausePage> _pausepage;
  Handle<ResumePage> _resumepage;
  Handle<Text> coinsText;             // the race's coin counter
  Template Player;                    // the player's bike
  Handle<Object> playerPosi;          // the player's start marker
  // Spawning data (missions/Spawning.h): traffic needs 11 templates (index 0 is never spawned); the
  // last entry of the coin sets, the power-ups and both position arrays is never used.
  std::vector<Template> Traffic;
  std::vector<Template> CoisSet;
  std::vector<Template> PowerPickups;
  std::vector<Template> AiBikes;
  std::vector<float> TrafficPositions;
  std::vector<float> AiPosition;
  std::vector<Handle<Object>> AiInitPosition;  // start markers of the starting enemies (8)
  // The level table's first two columns.
  std::vector<int> LevelAiCount = LevelTable::kLevelAiCount;
  std::vector<int> DamageAi = LevelTable::kDamageAi;
  Handle<Object> HelpPage;   // the help overlay and its two screens
  Handle<Object> Help_1;
  Handle<Object> Help_2;
  Handle<Object> TargetPage;
  Handle<Text> TargetText;   // the target sentence on the target page
  Handle<Text> TargetCount;  // the takedown counter on the race screen
  Handle<AudioSource> LevelCompClip;  // level-complete jingle
  Handle<AudioSource> LevelFailClip;  // level-fail jingle
  Handle<AudioSource> InGameClip;     // race music
  Handle<AudioSource> HurtClip;       // the hurt sound

  // ---- run-time fields
  Handle<Object> PlayerObj;  // the bike created at start
  int AiCount = 3;           // starting enemies of this race
  int lastRandomPoint = 0;   // traffic template used last
  int lastRandom = 0;        // enemy template used last
  // Every traffic vehicle spawned in this race, in spawning order; destroyed ones stay as absent
  // entries.
  std::vector<Handle<Object>> AllTrafficCars;

  // ---- the race
  // The target page's button: hides the page and starts the race.
  void CloseTargetpage();
  // Places the level's starting enemies (all of the first template) at the first AiCount start
  // markers, then OnGameStart().
  void StartGame();
  // Starts the four repeating spawning steps.
  void OnGameStart();
  // Stops them, when a result page opens: the race is over, and what is on the road stays.
  void stopSpawning();
  void generateTrafficCars();
  void generateAiBIKEs();
  void generatePowerups();
  void generateCoins();
  // Shows the target page with the level's target.
  void ShowTarget();
  // The target sentence of a level: "DAMAGE d ENIMES TO CLEAR THE LEVEL" on levels 1 to 3, from
  // level 4 a second line "GET r POSITION TO CLEAR THE LEVEL".
  std::string targetText(int level) const;
  // Level 1's help: the two screens, then the target.
  Routine showHelp();

  // Refreshes the takedown counter: "TARGET:", two spaces, takedowns "/" required; once they are
  // reached, the required number twice and a check mark, in green.
  void CheckTarget();
  void HurtSound();
  // Heard from EnemyHealth.takenDown: the hurt sound, then the takedown counter.
  void onTakenDown();

  // ---- the end of a ride
  // Heard from the bike's gameEnded: (re)schedules the resume page 2 s ahead, unless the rider is
  // already down.
  void onGameEnd();
  // Opens the resume page (once: nothing while it is open) and takes every traffic vehicle's
  // collider away.
  void ShowResumePage();
  // Sets the collider of every listed traffic vehicle on (true) or off (false).
  void DisableAllAiColliders(bool isdisable);
  // After a watched video: the bike back to riding; traffic collides again 2 s later.
  void ResetPlayer();
  void EnableAiColliders();

  // ---- pages
  void ShowLevelCompletePage();
  void ShowLevelFailPage();
  void ShowLoadingPage();
  void ShowPausepage();

  // ---- the race screen's buttons
  // A kick: the rider animation plays it. Clearing isNitrousOn only stops the burn from being
  // renewed: the speed factor stays 1.8 until the burn's scheduled end.
  void KickButton();
  // A punch, the same way.
  void PunchButton();
  // A burn for one unit, refused while one runs (isOnce) or with nothing left; 0.5 left is allowed
  // and leaves -0.5.
  void NitroButton();
  // The chase camera's next view.
  void ChangeCamAngles();

  void onCreated() override;
  void onEnabled() override;
  void onStart() override;
  void onFrame() override;
  void onDisabled() override;
  void inspect(Inspector& in) override;

 private:
  float playerZ() const;
  bool riderDown() const;
  std::string targetScratch_;  // kept so the counters do not allocate
  std::string coinScratch_;
  std::optional<int> coinsMade_;  // the count coinScratch_ was made from
};

}  // namespace nb
