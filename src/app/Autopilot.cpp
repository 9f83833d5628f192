#include "app/Autopilot.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "content/RaceTemplates.h"
#include "missions/InGameUIManager.h"
#include "missions/LevelTable.h"
#include "missions/TimerForMissionComplete.h"
#include "opponents/EnemyHealth.h"
#include "opponents/MotorAnimation.h"
#include "opponents/trafficCar.h"
#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "race/MenuChoices.h"
#include "race/RaceRecord.h"
#include "riding/NitrousIndicator.h"
#include "riding/PlayerHealth.h"
#include "riding/UIControl.h"
#include "riding/playerBIKEControl.h"

namespace nb {

namespace {

using autopilot::Box;
using autopilot::Pickup;
using autopilot::Rider;

// The power-ups, by their objects' names.
constexpr std::string_view kTrafficTag = content::kTrafficTag;
constexpr std::string_view kEnemyTag = content::kEnemyTag;
constexpr std::string_view kCoinTag = content::kCoinTag;
constexpr std::string_view kMagnetName = "Magnet";
constexpr std::string_view kNitrousName = "InstantNitrous";
// Room kept beside an enemy's body on top of the plan's traffic margin: a touch brakes the bike to
// a quarter of its speed for up to 2 s, which lets the traffic behind catch it.
constexpr float kEnemyRoom = 0.4f;
// The bodies of the bikes the plan steers around: the player's box and an enemy's (0.9 x 2.2).
constexpr float kBikeHalfWidth = 0.45f;
constexpr float kBikeHalfLength = 1.1f;
// Things this far behind the bike are behind for good (traffic closing from behind is only a
// danger while the bike brakes, at 12.5 units a second: the fastest car gains 16 a second).
constexpr float kLookBehind = 60.0f;
// Traffic and pickups beyond this are not looked at: 2.5 s of nitrous closing on the slowest car.
constexpr float kLookAhead = 450.0f;
// Coin sets are about 50 units long: a set whose start lies this far behind may still hold coins
// ahead.
constexpr float kCoinSetLength = 50.0f;
// Riders that may still get ahead before the line when the position is judged: one (a new enemy is
// placed 350 units ahead, or one behind bursts past).
constexpr int kPositionSpare = 1;
// New enemies are sent while at most one is on the road: two are kept once the takedowns are made.
constexpr int kRidersKept = 2;
// The end game: from this many seconds before the line is shown (it is shown 400 units ahead, 8 s
// of riding) a rider ahead is taken down whatever comes after: a new one would come too late.
constexpr float kEndGame = 6.0f;
// Below this health the riders alongside are fought whatever the race asks: their blows take 2
// each, about one a second from each rider alongside, so 40 lasts some 20 s of being hit.
constexpr float kWornHealth = 40.0f;

bool starts(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

void Autopilot::forget() {
  bike_ = {};
  control_ = {};
  body_ = {};
  health_ = {};
  animation_ = {};
  timer_ = {};
  lookAgain_ = 0;
  partCount_ = 0;
  boxCount_ = riderCount_ = pickupCount_ = 0;
  intent_ = {};
  plan_ = {};
}

void Autopilot::standDown() {
  holdNitrous(false);
  if (tiltFed_ && tilt_ != 0.0f) {
    tilt_ = 0.0f;
    Input::feedAcceleration(Vec3(0.0f, 0.0f, -1.0f));
  }
}

void Autopilot::tap(const Vec2& at) {
  Input::feedPointerMove(at);
  Input::feedPointerDown(at);
  Input::feedPointerUp(at);
  tapBusy_ = kTapFrames;
}

bool Autopilot::tapButton(World& w, const char* name) {
  if (tapBusy_ > 0) return false;
  const UISystem* ui = w.system<UISystem>();
  if (!ui) return false;
  const std::string_view wanted = name;
  // The hit list of the frame's layout holds exactly what the pointer can click now; topmost last.
  const auto& hits = ui->hitList();
  for (size_t i = hits.size(); i-- > 0;) {
    const UISystem::HitItem& h = hits[i];
    if (h.kind != UISystem::HitItem::Kind::Button) continue;
    const Component* c = h.target.get();
    if (!c || c->object().name != wanted) continue;
    tap(h.rect.center());
    return true;
  }
  return false;
}

bool Autopilot::closePages(World& w) {
  if (pageLook_ > 0) {
    --pageLook_;
    return false;
  }
  pageLook_ = kPageLookFrames;
  for (const char* name : kPageButtons)
    if (tapButton(w, name)) {
      ++pageTaps;
      return true;
    }
  return false;
}

bool Autopilot::findBike(World& w) {
  if (bike_ && control_) return true;
  if (lookAgain_ > 0) {
    --lookAgain_;
    return false;
  }
  lookAgain_ = kLookAgainFrames;
  Object* o = w.findWithTag("Player");
  playerBIKEControl* c = o ? o->get<playerBIKEControl>() : nullptr;
  if (!c) return false;
  bike_ = o;
  control_ = c;
  body_ = o->get<Rigidbody>();
  health_ = o->get<PlayerHealth>();
  animation_ = o->get<MotorAnimation>();
  timer_ = w.findComponent<TimerForMissionComplete>(true);
  return true;
}

Autopilot::Parts* Autopilot::partsOf(Object& o) {
  // The address picks the slot at a glance; the handle says whether it is still that object, as a
  // new object may be made where a gone one was.
  for (size_t i = 0; i < partCount_; ++i)
    if (parts_[i].address == &o && parts_[i].object.get() == &o) return &parts_[i];
  // A new vehicle or rider: its parts are looked up once, in the slot of one gone or a new one.
  size_t slot = partCount_;
  for (size_t i = 0; i < partCount_; ++i)
    if (!parts_[i].object) {
      slot = i;
      break;
    }
  if (slot == kMaxParts) return nullptr;
  if (slot == partCount_) ++partCount_;
  Parts& p = parts_[slot];
  p.address = &o;
  p.object = &o;
  p.box = o.get<BoxCollider>();
  p.car = o.get<trafficCar>();
  p.body = o.get<Rigidbody>();
  p.health = o.get<EnemyHealth>();
  return &p;
}

void Autopilot::readRoad(World& w, const autopilot::Bike& bike) {
  boxCount_ = riderCount_ = pickupCount_ = 0;
  const bool trafficStands = playerBIKEControl::IsBikerDead || RaceRecord::isMissionComplete;
  // Only what is active and not on its way out is read; the second test waits until the object is
  // known to be something the autopilot reads, as most roots are road and scenery.
  for (Object* o : w.roots()) {
    if (!o->activeInHierarchy()) continue;
    const std::string_view tag = o->tag;
    if (tag == kTrafficTag) {
      if (o->isDestroying()) continue;
      const float dz = o->position().z - bike.z;
      if (dz < -kLookBehind || dz > kLookAhead || boxCount_ == kMaxBoxes) continue;
      const Parts* parts = partsOf(*o);
      const BoxCollider* box = parts ? parts->box.get() : nullptr;
      if (!box || !box->isActiveAndEnabled()) continue;  // no collider (after a crash): rides through
      const ColliderBounds b = box->bounds();
      const trafficCar* car = parts->car.get();
      boxes_[boxCount_++] = Box{b.center.x, b.center.z, b.extents.x, b.extents.z,
                                (car && !trafficStands) ? car->speed : 0.0f};
    } else if (tag == kEnemyTag) {
      if (o->isDestroying()) continue;
      const Vec3 p = o->position();
      if (p.z - bike.z < -kLookBehind || p.z - bike.z > kLookAhead) continue;
      const Parts* parts = partsOf(*o);
      const Rigidbody* rb = parts ? parts->body.get() : nullptr;
      float speed = rb ? rb->velocity().z : 0.0f;
      if (rb && (has(rb->constraints, Freeze::PositionZ) || rb->isSleeping())) speed = 0.0f;
      const EnemyHealth* h = parts ? parts->health.get() : nullptr;
      if (riderCount_ < kMaxRiders) riders_[riderCount_++] = Rider{p.x, p.z, speed, h && h->health > 0.0f};
      if (boxCount_ < kMaxBoxes)
        boxes_[boxCount_++] = Box{p.x, p.z, kBikeHalfWidth + kEnemyRoom, kBikeHalfLength, speed, true};
    } else {
      const std::string_view name = o->name;
      if (name == kMagnetName || name == kNitrousName) {
        if (o->isDestroying()) continue;
        const Vec3 p = o->position();
        if (p.z < bike.z || p.z - bike.z > kLookAhead || pickupCount_ == kMaxPickups) continue;
        pickups_[pickupCount_++] = Pickup{p.x, p.z, name == kMagnetName ? Pickup::Kind::Magnet : Pickup::Kind::Nitrous};
      } else if (starts(name, "Coin")) {
        if (o->isDestroying()) continue;
        const float dz = o->position().z - bike.z;
        if (dz < -kCoinSetLength || dz > kLookAhead) continue;
        for (const Object* c : o->children()) {
          if (pickupCount_ == kMaxPickups) break;
          if (std::string_view(c->tag) != kCoinTag || !c->activeInHierarchy()) continue;
          const Vec3 p = c->position();
          if (p.z > bike.z) pickups_[pickupCount_++] = Pickup{p.x, p.z, Pickup::Kind::Coin};
        }
      }
    }
  }
}

autopilot::Goal Autopilot::goal() const {
  autopilot::Goal g;
  const InGameUIManager* manager = InGameUIManager::Obj.get();
  if (!manager) return g;  // a race without a mission: fight whoever comes
  const int level = MenuChoices::CurrentLevel;
  g.takedowns = RaceRecord::EnemyKilled < LevelTable::row(manager->DamageAi, level);
  // The position counts once the riders ahead, and one more that may still come past or be placed
  // ahead, would put the bike behind the worst position allowed.
  int ahead = 0;
  for (size_t i = 0; i < riderCount_; ++i)
    if (riders_[i].alive && riders_[i].z > playerBIKEControl::thisPosition.z) ++ahead;
  g.position = ahead + 1 + kPositionSpare > LevelTable::row(InGameUIManager::LevelRank, level);
  int alive = 0;
  for (size_t i = 0; i < riderCount_; ++i) alive += riders_[i].alive ? 1 : 0;
  g.spare = alive - kRidersKept;
  const TimerForMissionComplete* timer = timer_.get();
  g.finishNear = timer && timer->timeRemaining < kEndGame;
  const PlayerHealth* health = health_.get();
  g.worn = health && health->health < kWornHealth;
  return g;
}

void Autopilot::steer(float x, float targetX, float turnSpeed) {
  const float t = autopilot::tiltFor(x, targetX, turnSpeed);
  if (tiltFed_ && t == tilt_) return;
  tilt_ = t;
  tiltFed_ = true;
  // The phone turned about its long axis: the gravity vector leans into x, still 1 g long.
  Input::feedAcceleration(Vec3(t, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - t * t))));
}

void Autopilot::holdNitrous(bool want) {
  if (want && !keyHeld_) {
    Input::feedKey(kNitrousKey, true);
    keyHeld_ = true;
    keyHeldFrames_ = 0;
    ++nitrousPresses;
  } else if (!want && keyHeld_) {
    Input::feedKey(kNitrousKey, false);
    keyHeld_ = false;
  } else if (keyHeld_ && ++keyHeldFrames_ > kTapFrames && playerBIKEControl::isDoubleSpeed <= 1.0f) {
    // The burn ran out (5 s at most) while the key is still down: let go, press again next frame.
    Input::feedKey(kNitrousKey, false);
    keyHeld_ = false;
  }
}

void Autopilot::logTrace(World& w, const autopilot::Bike& bike, bool burn) const {
  std::string line = fmt::format("autopilot t={:.1f} x={:.2f} z={:.1f} v={:.1f} to={:.2f} safe={} clear={:.2f} want={:.2f}"
                                 " target={} chase={} cruise={} burn={} kills={} health={:.0f}",
                                 w.clock.time(), bike.x, bike.z, bike.speed, plan_.targetX, plan_.safe, plan_.clearTime,
                                 intent_.wantedX, intent_.target, intent_.chase, intent_.cruise, burn,
                                 RaceRecord::EnemyKilled, health_ ? health_->health : 0.0f);
  for (size_t i = 0; i < riderCount_; ++i)
    line += fmt::format(" rider({:.1f} {:.1f} {:.0f}{})", riders_[i].x - bike.x, riders_[i].z - bike.z, riders_[i].speed,
                        riders_[i].alive ? "" : " down");
  for (size_t i = 0; i < pickupCount_; ++i)
    if (pickups_[i].kind != autopilot::Pickup::Kind::Coin)
      line += fmt::format(" {}({:.1f} {:.1f})", pickups_[i].kind == autopilot::Pickup::Kind::Magnet ? "magnet" : "bottle",
                          pickups_[i].x - bike.x, pickups_[i].z - bike.z);
  line += fmt::format(" stock={}", NitrousIndicator::NitrousCount);
  for (size_t i = 0; i < boxCount_; ++i)
    if (!boxes_[i].soft && boxes_[i].z - bike.z < 150.0f)
      line += fmt::format(" car({:.1f} {:.1f} {:.0f} w{:.1f})", boxes_[i].x - bike.x, boxes_[i].z - bike.z, boxes_[i].speed,
                          boxes_[i].halfWidth);
  Log::debug(line);
}

void Autopilot::endFrame(World& w) {
  if (tapBusy_ > 0) --tapBusy_;
  if (!enabled) {
    if (playing_) standDown();
    playing_ = false;
    return;
  }
  playing_ = true;

  if (closePages(w)) {
    standDown();
    return;
  }
  if (!findBike(w)) {
    standDown();
    return;
  }
  playerBIKEControl* c = control_.get();
  const PlayerHealth* health = health_.get();
  const bool live = c->currentState == playerstates::playerLive && !playerBIKEControl::IsBikerDead &&
                    !RaceRecord::isGameEnded && (!health || health->health > 0.0f) && c->isActiveAndEnabled();
  if (!live) {
    standDown();
    return;
  }

  const Rigidbody* rb = body_.get();
  const Vec3 at = bike_->position();
  autopilot::Bike bike;
  bike.x = at.x;
  bike.z = at.z;
  bike.speed = rb ? rb->velocity().z : c->carSpeed * c->turnSpeed;
  bike.nitrousSpeed = c->carSpeed * playerBIKEControl::kNitrousFactor / std::max(1.0f, c->brakeSpeed) * c->turnSpeed;
  bike.minX = c->limits[0];
  bike.maxX = c->limits[1];
  bike.halfWidth = kBikeHalfWidth;
  bike.halfLength = kBikeHalfLength;
  readRoad(w, bike);

  const std::span<const autopilot::Box> boxes(boxes_.data(), boxCount_);
  const std::span<const autopilot::Rider> riders(riders_.data(), riderCount_);
  const std::span<const autopilot::Pickup> pickups(pickups_.data(), pickupCount_);
  const bool stock = NitrousIndicator::NitrousCount > 0.0f && NitrousIndicator::Static;
  const autopilot::Goal g = goal();
  autopilot::markFights(bike, std::span<autopilot::Rider>(riders_.data(), riderCount_), g);
  intent_ = autopilot::decide(bike, riders, pickups, g, !stock);

  // Nitrous when there is a gap to close or nothing to fight, and only along a road that stays
  // clear at the burn's speed; never while braking after a contact.
  const bool braking = UIControl::isBrakesOn || c->brakeSpeed > 1.0f;
  bool burn = stock && !braking && (intent_.chase || intent_.cruise);
  plan_ = autopilot::planLane(bike, bike.speed, boxes, intent_.wantedX, previousTarget_);
  if (burn) {
    const autopilot::LanePlan fast = autopilot::planLane(bike, bike.nitrousSpeed, boxes, intent_.wantedX, previousTarget_);
    if (fast.safe && fast.clean)
      plan_ = fast;
    else
      burn = false;
  }
  previousTarget_ = plan_.targetX;
  if (trace > 0 && w.clock.frameCount() % static_cast<uint64_t>(trace) == 0) logTrace(w, bike, burn);
  holdNitrous(burn);
  steer(bike.x, plan_.targetX, c->turnSpeed);

  // A blow when an enemy will be in reach during the strike, once the last one is over.
  const MotorAnimation* anim = animation_.get();
  const bool ready = !(anim && anim->punchEnable) && !UIControl::isKickActive && !UIControl::isPunchActive;
  if (ready && tapBusy_ == 0) {
    const float lateral = rb ? rb->velocity().x : 0.0f;
    const autopilot::Strike s = autopilot::strikeFor(bike, lateral, riders);
    if (s != autopilot::Strike::None && tapButton(w, s == autopilot::Strike::Kick ? kKickButton : kPunchButton))
      ++strikes;
  }
}

}  // namespace nb
