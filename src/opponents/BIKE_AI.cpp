#include "opponents/BIKE_AI.h"

#include <string_view>

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "race/RaceRecord.h"

namespace nb {

namespace {

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The tag test of a contact: the touched collider's object, or the body it moves with.
bool tagged(const Contact& c, std::string_view part) {
  if (c.otherObject && contains(c.otherObject->tag, part)) return true;
  return c.otherBody && contains(c.otherBody->object().tag, part);
}

// Every object of `o` and its descendants (pre-order) whose name contains `part` overwrites
// `found`, going only through objects that are active themselves (read from the own flags: while
// the enemy is being switched on, its children do not read as active in the hierarchy yet).
void lastActiveNamed(Object& o, std::string_view part, Handle<Object>& found) {
  if (!o.activeSelf()) return;
  if (contains(o.name, part)) found = &o;
  for (size_t i = 0; i < o.childCount(); ++i) lastActiveNamed(*o.child(i), part, found);
}

}  // namespace

Rigidbody* BIKE_AI::body() const { return body_.get(); }

// ---------------------------------------------------------------- lifecycle

void BIKE_AI::onCreated() {
  body_ = object().get<Rigidbody>();
  originalSpeed = carSpeed;
  isEnemyChasingConstantSpeed = false;
  isNitrousAvailable = false;
  if (!playBike) {
    playBike = world().findWithTag("Player");
    startRoutine<&BIKE_AI::FindPlayerBike>();
  }
  brakeSpeed = 1.0f;
  // A skin pair; with no skins there is nothing to draw from.
  if (!AllBikeMat.empty()) {
    const auto i = static_cast<size_t>(Random::range(0, static_cast<int>(AllBikeMat.size())));
    if (Bike) Bike->setMaterial(AllBikeMat[i]);
    if (Biker && i < AllBikerMat.size()) Biker->setMaterial(AllBikerMat[i]);
  }
}

Routine BIKE_AI::FindPlayerBike() {
  co_await WaitSeconds{kFindPlayerAgain};
  playBike = world().findWithTag("Player");
}

void BIKE_AI::onEnabled() {
  rotateDir = Random::range(-4, 4) <= 0 ? -1.0f : 1.0f;
  thisTrans = &object();
  lastActiveNamed(object(), "Effect", particleParent);
  isDoubleSpeed = 1.0f;
}

// ---------------------------------------------------------------- each frame

void BIKE_AI::onFrame() {
  if (playerBIKEControl::IsBikerDead || RaceRecord::isMissionComplete) return;
  if (currentState == playerstates::playerLive) {
    LiveUpdate();
    playerIFixedUpdate();
  } else {
    fallStep();
  }
}

void BIKE_AI::LiveUpdate() {
  if (backAnchor) backAnchor->setLocalRotation(nlerp(backAnchor->localRotation(), back_currentRotation, 0.1f));
  if (isDoubleSpeed == 1.0f) {
    isNitrousMovement = 1.0f;
    hideNitrousParticle();
  } else {
    showNitrousParticle();
    isNitrousMovement = kNitrousMovement;
  }
}

void BIKE_AI::hideNitrousParticle() {
  if (particleParent) particleParent->setActive(false);
  back_currentRotation = kIdentityQuat;
  isUsingNitrous = false;
  if (NitrousParticle) NitrousParticle->setActive(false);
}

void BIKE_AI::showNitrousParticle() {
  if (particleParent) particleParent->setActive(true);
  if (NitrousParticle) NitrousParticle->setActive(true);
  isUsingNitrous = true;
  back_currentRotation = Back_RotationTarget;
}

void BIKE_AI::playerIFixedUpdate() {
  Object* self = thisTrans ? thisTrans.get() : &object();
  Object* player = playBike.get();
  if (player) relativePoint = self->inverseTransformPoint(player->position());

  smoothX *= isNitrousMovement;

  if (player) {
    const float z = relativePoint.z;
    const float x = relativePoint.x;
    if (z > -kAlongside && z < kAlongside) {
      if (x < -kCloseInOffset) {
        smoothX = -kSteer;
      } else if (x > kCloseInOffset) {
        smoothX = kSteer;
      } else {
        smoothX = 0.0f;
        isKickActive = false;
        isPunchActive = false;
      }
      if (z > -kAttackWindow && z < kAttackWindow) {
        if (x < 0.0f)
          isPunchActive = true;
        else if (x > 0.0f)
          isKickActive = true;
      }
    } else {
      smoothX = 0.0f;
      isKickActive = false;
      isPunchActive = false;
    }
    if (z > 0.0f && !isEnemyChasingConstantSpeed) startRoutine<&BIKE_AI::waitGetForConstantSpeed>();
    if (z > kNitrousGap && !isNitrousAvailable) startRoutine<&BIKE_AI::waitGetForNitrous>();
  }

  // Only acts while no player bike is known: with one, smoothX is 0 or +-0.065 here.
  const float dt = world().clock.deltaTime();
  if (smoothX < -0.5f)
    smoothX = lerp(smoothX, -1.0f, dt / 6.0f);
  else if (smoothX > 0.5f)
    smoothX = lerp(smoothX, 1.0f, dt / 6.0f);

  const Quat spin = glm::angleAxis(-(wheelSpeed * dt) * kDeg2Rad, Vec3(1, 0, 0));
  for (const Handle<Object>& w : wheelObjs)
    if (w) w->setLocalRotation(w->localRotation() * spin);

  if (Rigidbody* rb = body()) {
    rb->setVelocity(Vec3(4.0f * smoothX * isNitrousMovement, 0.0f, carSpeed * isDoubleSpeed / brakeSpeed) * turnSpeed);
    const Vec3 p = rb->position();
    rb->setPosition(Vec3(clampf(p.x, limits[0], limits[1]), kRideHeight, p.z));
    const float turn = rb->velocity().x * tilt;
    rb->setRotation(euler(0.0f, turn, 0.0f));
    if (carBody) carBody->setRotation(euler(0.0f, 0.0f, -turn));
  }
}

Routine BIKE_AI::waitGetForConstantSpeed() {
  isEnemyChasingConstantSpeed = true;
  if (Object* p = playBike.get())
    if (auto* control = p->get<playerBIKEControl>()) carSpeed = control->carSpeed;
  co_await WaitSeconds{kMatchSeconds};
  carSpeed = originalSpeed;
  co_await WaitSeconds{kOwnSpeedSeconds};
  isEnemyChasingConstantSpeed = false;
}

Routine BIKE_AI::waitGetForNitrous() {
  isNitrousAvailable = true;
  isDoubleSpeed = kNitrousFactor;
  co_await WaitSeconds{kBurstSeconds};
  isDoubleSpeed = 1.0f;
  isNitrousAvailable = false;
}

// ---------------------------------------------------------------- the fall (Playerdead)

void BIKE_AI::fallStep() {
  if (!isbikefalldown) return;
  TweenSystem* tw = world().system<TweenSystem>();
  if (backAnchor && tw) {
    const Vec3 p = object().position();
    const float d = rotateDir;
    TweenOptions turn;
    turn.time = 1.0f;
    TweenOptions move;
    move.time = 2.0f;
    if (isUsingNitrous) {
      tw->rotateTo(*backAnchor, Vec3(180.0f * d, 0.0f, 0.0f), std::move(turn));
      tw->moveTo(*backAnchor, p + Vec3(10.0f * d, 15.0f, 40.0f), std::move(move));
    } else {
      tw->rotateTo(*backAnchor, Vec3(0.0f, 50.0f * d, 70.0f * d), std::move(turn));
      tw->moveTo(*backAnchor, p + Vec3(10.0f * d, 0.0f, 40.0f), std::move(move));
    }
  }
  if (isUsingNitrous) invoke<&BIKE_AI::bringBikeToGround>(0.3);
  isbikefalldown = false;
}

void BIKE_AI::bringBikeToGround() {
  if (TweenSystem* tw = world().system<TweenSystem>(); backAnchor && tw) {
    TweenOptions move;
    move.time = 1.5f;
    tw->moveTo(*backAnchor, object().position() + Vec3(0.0f, 90.0f * rotateDir, 60.0f), std::move(move));
  }
  isbikefalldown = true;
  isUsingNitrous = false;
}

// ---------------------------------------------------------------- contacts

void BIKE_AI::stop() {
  if (Rigidbody* rb = body()) {
    rb->setVelocity(Vec3(0.0f));
    rb->setAngularVelocity(Vec3(0.0f));
    rb->setRotation(kIdentityQuat);
  }
}

void BIKE_AI::onContactBegin(const Contact& c) {
  if (!tagged(c, "trafficCar")) return;
  if (Rigidbody* rb = body()) rb->sleep();
  stop();
  collisionOccur = true;
}

void BIKE_AI::onContactEnd(const Contact&) {
  collisionOccur = false;
  stop();
  if (Rigidbody* rb = body()) rb->wakeUp();
}

void BIKE_AI::inspect(Inspector& in) {
  in("turnSpeed", turnSpeed);
  in("carSpeed", carSpeed);
  in.readOnly("originalSpeed", originalSpeed);
  in("tilt", tilt);
  in("wheelSpeed", wheelSpeed);
  in("isDoubleSpeed", isDoubleSpeed);
  in("isbikefalldown", isbikefalldown);
  in("brakeSpeed", brakeSpeed);
  in("currentState", currentState);
  in.readOnly("collisionOccur", collisionOccur);
  in("smoothX", smoothX);
  in.readOnly("relativePoint", relativePoint);
  in("isPunchActive", isPunchActive);
  in("isKickActive", isKickActive);
  in.readOnly("isNitrousAvailable", isNitrousAvailable);
  in.readOnly("isNitrousMovement", isNitrousMovement);
  in.readOnly("isEnemyChasingConstantSpeed", isEnemyChasingConstantSpeed);
  in.readOnly("rotateDir", rotateDir);
  in.readOnly("isUsingNitrous", isUsingNitrous);
}

}  // namespace nb
