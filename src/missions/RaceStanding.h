#pragma once
// Where the player stands in a level race, on the race screen: the position among the riders
// ("2nd") and how far the finish is ("FINISH IN 1:45" until it is shown, then "FINISH 320 m").
//
// The game counts the position at the finish line only: each enemy crossing it before the bike
// adds 1 to InGameUIManager.PlayerRank (and stops there, its BIKE_AI off), the bike adds 1 on
// arrival. The screen counts it as it would come out if the race ended now: 1 + the enemies that
// have crossed + the enemy bikers still riding (health above 0, BIKE_AI on) ahead of the bike. At
// the moment the bike crosses that is the number the line counts, since every enemy ahead of it
// has crossed first and none behind it has. Once the bike has crossed, the screen shows
// PlayerRank itself.
//
// Hooks:
//   onFrame  the riders list refreshed every kRefreshSeconds of real time (spawns and
//            takedowns), the position and the finish counted, the texts set when they change
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace nb {

class BIKE_AI;
class EnemyHealth;
class Text;
class TimerForMissionComplete;

class RaceStanding : public Component {
 public:
  NB_COMPONENT(RaceStanding)
  static constexpr double kRefreshSeconds = 0.25;
  static constexpr const char* kEnemyTag = "EnemyBiker";
  static constexpr const char* kFinishedText = "FINISHED";

  Handle<Text> positionText;
  Handle<Text> finishText;
  Handle<TimerForMissionComplete> timer;  // the race timer, with the finish object

  // The position the screen shows now (1 = first).
  int position() const { return position_; }

  // "1st", "2nd", "3rd", "4th" ... "11th", "12th", "13th", "21st" ...
  static std::string ordinal(int n);
  struct Rider {
    Handle<EnemyHealth> health;
    Handle<BIKE_AI> ai;  // absent: counts as riding
  };
  // The position if the race ended with the bike at `playerZ`, `crossed` enemies across the line
  // already and the riders given.
  static int positionAt(float playerZ, int crossed, const std::vector<Rider>& riders);

  void onCreated() override;
  void onFrame() override;
  void inspect(Inspector& in) override;

 private:
  void refreshRiders();
  bool bikeCrossed() const;
  std::vector<Rider> riders_;
  std::vector<Object*> found_;  // scratch for the refresh
  double refreshIn_ = 0.0;
  int position_ = 1;
  int shownPosition_ = -1;
  int shownFinish_ = -2;  // seconds left (>= 0), metres (encoded below -2), or -1 for finished
  std::string scratch_;
};

}  // namespace nb
