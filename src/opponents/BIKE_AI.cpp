#include "opponents/BIKE_AI.h"

#include <cstring>

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "race/RaceRecord.h"

namespace nb {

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
  if (Object* found = BikeBody::lastActiveNamed(object(), "Effect")) particleParent = found;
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
  BikeBody::easeBack(backAnchor.get(), back_currentRotation);
  if (isDoubleSpeed == 1.0f) {
    isNitrousMovement = 1.0f;
    hideNitrousParticle();
  } else {
    showNitrousParticle();
    isNitrousMovement = kNitrousMovement;
  }
}

void BIKE_AI::hideNitrousParticle() {
  BikeBody::nitrousLook(false, particleParent.get(), back_currentRotation, Back_RotationTarget, isUsingNitrous);
  if (NitrousParticle) NitrousParticle->setActive(false);
}

void BIKE_AI::showNitrousParticle() {
  BikeBody::nitrousLook(true, particleParent.get(), back_currentRotation, Back_RotationTarget, isUsingNitrous);
  if (NitrousParticle) NitrousParticle->setActive(true);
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

  BikeBody::spinWheels(wheelObjs, wheelSpeed, dt);

  if (Rigidbody* rb = body()) {
    BikeBody::ride(*rb, Vec3(4.0f * smoothX * isNitrousMovement, 0.0f, carSpeed * isDoubleSpeed / brakeSpeed) * turnSpeed,
                   limits);
    const float turn = rb->velocity().x * tilt;
    const Quat yaw = yaw_(0.0f, turn, 0.0f);
    // Riding straight on, the body keeps its rotation: left as it is, it and its rider stay unmoved.
    if (rb->object().parent() || std::memcmp(&yaw, &rb->object().localRotation(), sizeof(Quat)) != 0) rb->setRotation(yaw);
    if (carBody) carBody->setRotation(lean_(0.0f, 0.0f, -turn));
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
  BikeBody::fall(world(), object(), backAnchor.get(), rotateDir, isUsingNitrous);
  if (isUsingNitrous) invoke<&BIKE_AI::bringBikeToGround>(BikeBody::kFallSecondStage);
  isbikefalldown = false;
}

void BIKE_AI::bringBikeToGround() {
  BikeBody::fallToGround(world(), object(), backAnchor.get(), rotateDir);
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
  if (!BikeBody::tagged(c, "trafficCar")) return;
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
