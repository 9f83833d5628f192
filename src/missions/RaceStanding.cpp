/*
 * Keeps the player's place and the finish text up to date. Each frame it refreshes the rider list
 * if due, decides whether the bike has crossed, picks the live count or PlayerRank, and rewrites a
 * text only when its value has changed. It relies on what MissionComplete leaves behind:
 * PlayerRank, the game-ended flag, switched-off rider AIs and the disabled bike collider.
 */
#include "missions/RaceStanding.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>

#include "missions/GamePlayController.h"
#include "missions/InGameUIManager.h"
#include "missions/TimerForMissionComplete.h"
#include "opponents/BIKE_AI.h"
#include "opponents/EnemyHealth.h"
#include "platform/core/inspector.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/ui/text.h"
#include "race/RaceRecord.h"
#include "riding/PlayerHealth.h"
#include "riding/playerBIKEControl.h"

namespace nb {

namespace {
constexpr size_t kRidersReserve = 64;
// Finish values as one int, so a text is only rewritten when what it says changes.
constexpr int kFinished = -1;
// Metres sit at -3 and below, clear of -1 for finished and the initial -2: 0 m becomes -3 and 320
// m becomes -323. Negative distances count as 0.
int encodeMetres(int m) { return -3 - std::max(m, 0); }
}  // namespace

std::string RaceStanding::ordinal(int n) {
  // The tens digit catches the teens: 11 and 112 get "th", while 21 gets "st".
  const int tens = (n / 10) % 10, last = n % 10;
  const char* suffix = "th";
  if (tens != 1 && last == 1) suffix = "st";
  if (tens != 1 && last == 2) suffix = "nd";
  if (tens != 1 && last == 3) suffix = "rd";
  return fmt::format("{}{}", n, suffix);
}

int RaceStanding::positionAt(float playerZ, int crossed, const std::vector<Rider>& riders) {
  int p = 1 + std::max(crossed, 0);
  // With playerZ 100, one enemy across and living riders at 120 and 80, the result is 1 + 1 + 1 =
  // 3; a rider level with the bike is not ahead.
  for (const Rider& r : riders) {
    const EnemyHealth* e = r.health.get();
    if (!e || e->health <= 0.0f) continue;
    if (const BIKE_AI* ai = r.ai.get(); ai && !ai->enabled()) continue;  // stopped at the line: counted
    if (e->object().position().z > playerZ) ++p;
  }
  return p;
}

void RaceStanding::onCreated() {
  riders_.reserve(kRidersReserve);
  found_.reserve(kRidersReserve);
  scratch_.reserve(32);
}

// Riders are kept as Handles because a biker can vanish between refreshes; positionAt() skips
// those that no longer resolve.
void RaceStanding::refreshRiders() {
  found_.clear();
  world().findAllWithTag(kEnemyTag, found_);
  riders_.clear();
  for (Object* o : found_)
    if (EnemyHealth* e = o->get<EnemyHealth>()) riders_.push_back({Handle<EnemyHealth>(e), Handle<BIKE_AI>(o->get<BIKE_AI>())});
}

bool RaceStanding::bikeCrossed() const {
  // The line switches the bike's collider off for good as the bike meets it; a crash (health
  // gone) may switch it off too, and is no crossing.
  const InGameUIManager* m = InGameUIManager::Obj.get();
  const Object* bike = m ? m->PlayerObj.get() : nullptr;
  const playerBIKEControl* control = bike ? bike->get<playerBIKEControl>() : nullptr;
  const Collider* box = control ? control->collider() : nullptr;
  const PlayerHealth* health = bike ? bike->get<PlayerHealth>() : nullptr;
  return box && !box->enabled() && (!health || health->health > 0.0f);
}

void RaceStanding::onFrame() {
  // Real time keeps the refresh going while the time scale is 0, and the initial 0 fills the list
  // on the first frame.
  refreshIn_ -= world().clock.unscaledDeltaTime();
  if (refreshIn_ <= 0.0) {
    refreshRiders();
    refreshIn_ = kRefreshSeconds;
  }
  const float z = playerBIKEControl::thisPosition.z;
  const TimerForMissionComplete* t = timer.get();
  const Object* finish = t ? t->objMissionComplete.get() : nullptr;
  const bool finishShown = t && t->timeRemaining <= 0.0f && finish && finish->activeInHierarchy();
  const bool crossed = finishShown && RaceRecord::isGameEnded && bikeCrossed();
  // PlayerRank includes the player only after the crossing; before it, positionAt() adds that 1
  // itself.
  position_ = crossed ? InGameUIManager::PlayerRank : positionAt(z, InGameUIManager::PlayerRank, riders_);

  if (Text* p = positionText.get(); p && position_ != shownPosition_) {
    shownPosition_ = position_;
    p->setText(ordinal(position_));
  }
  Text* f = finishText.get();
  if (!f || !t) return;
  // Seconds round up, so 104.2 left gives 105 and reads 1:45. With the time out but the finish not
  // active, the text stays at 0:00.
  int value;
  if (crossed)
    value = kFinished;
  else if (finishShown)
    value = encodeMetres(GamePlayController::distanceFor(finish->position().z) - GamePlayController::distanceFor(z));
  else
    value = static_cast<int>(std::ceil(std::max(t->timeRemaining, 0.0f)));
  if (value == shownFinish_) return;
  shownFinish_ = value;
  scratch_.clear();
  if (value == kFinished)
    scratch_ = kFinishedText;
  else if (value <= -3)
    fmt::format_to(std::back_inserter(scratch_), "FINISH {} m", -3 - value);
  else
    fmt::format_to(std::back_inserter(scratch_), "FINISH IN {}:{:02}", value / 60, value % 60);
  f->setText(scratch_);
}

void RaceStanding::inspect(Inspector& in) {
  in.readOnly("position", position_);
  int riders = static_cast<int>(riders_.size());
  in.readOnly("riders", riders);
}

}  // namespace nb
