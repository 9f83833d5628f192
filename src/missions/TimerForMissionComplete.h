#pragma once
// The race timer: the finish object stays hidden until the level's race time has run out (120 s,
// plus 10 s per step of "SelectLevel"), then it is shown ahead of the bike on the endless road and
// stays shown. The timer counts game seconds, so a pause stops it.
//
// The road is endless and the finish is a scene object, so when it is shown it is moved onto the
// road `finishAhead` units in front of the bike's position at that moment: the player meets it
// within seconds, whichever piece of road is under the bike.
//
// Hooks:
//   onCreated  decreaseTimeRemaining every second, the first after 1 s; the "SelectLevel" time
//   onFrame    the finish hidden while time remains; shown (once) when it has run out
#include "platform/core/object.h"

namespace nb {

class TimerForMissionComplete : public Component {
 public:
  NB_COMPONENT(TimerForMissionComplete)
  static constexpr float kRaceTime = 120.0f;
  static constexpr float kSecondsPerSelectLevel = 10.0f;
  static constexpr const char* kFinishName = "objMissionComplete";
  static constexpr const char* kShownLog = "Mission Completed Bridge Has Been Shown!";

  // Seconds until the finish is shown.
  float timeRemaining = kRaceTime;
  // The finish object (editor).
  Handle<Object> objMissionComplete;
  // How far ahead of the bike the finish is put when it is shown. Scene data.
  float finishAhead = 400.0f;

  // One second less; called every second.
  void decreaseTimeRemaining();
  // Takes the scene object named "objMissionComplete" when none is set; once one exists, stops its
  // own repeated calls. Nothing in the race schedules it.
  void FindLevelFinishBoard();

  void onCreated() override;
  void onFrame() override;
  void inspect(Inspector& in) override;

 private:
  void showFinish(Object& finish);
};

}  // namespace nb
