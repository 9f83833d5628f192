/*
 * Drives a menu bike through one of two paths chosen each frame by currentState: riding, which
 * rewrites the rigidbody's velocity, position and rotation, or falling, which starts two tweens on
 * the back anchor. Enabling picks the fall side and finds the effect object that riding later
 * hides. Contact handlers halt the body between frames, but they do not change currentState, so
 * the next riding frame sets the speed again.
 */
#include "menus/Menu_BIKE_AI.h"

#include <string_view>

#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween.h"
#include "riding/SoundController.h"

namespace nb {

namespace {

// Matches a substring, so a tag such as "trafficCar2" counts as "trafficCar" too.
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// The tag test of a contact: the touched collider's object, or the body it moves with.
bool touchedTagged(const Contact& c, std::string_view part) {
  return (c.otherObject && contains(c.otherObject->tag, part)) || (c.otherBody && contains(c.otherBody->object().tag, part));
}

}  // namespace

Rigidbody* Menu_BIKE_AI::body() const { return body_.get(); }

void Menu_BIKE_AI::onCreated() { body_ = object().get<Rigidbody>(); }

void Menu_BIKE_AI::onEnabled() {
  rotateDir = Random::range(-4, 4) <= 0 ? -1.0f : 1.0f;
  thisTrans = &object();
  // Every object of the rider, inactive ones too, in hierarchy order: the last match wins.
  object().walk([this](Object& o) {
    // Overwritten on each match without stopping the walk; with no match the handle keeps its
    // earlier value.
    if (contains(o.name, "Effect")) particleParent = &o;
  });
  isDoubleSpeed = 1.0f;
}

void Menu_BIKE_AI::onFrame() {
  if (currentState == playerstates::playerLive)
    ride();
  else
    fall();
}

void Menu_BIKE_AI::ride() {
  if (backAnchor) backAnchor->setLocalRotation(nlerp(backAnchor->localRotation(), back_currentRotation, kAnchorEase));
  // The exact float comparison works because onEnabled assigns the literal 1; any other factor
  // leaves the effects and the boost sound untouched.
  if (isDoubleSpeed == 1.0f) {
    if (particleParent) particleParent->setActive(false);
    if (NitrousParticle) NitrousParticle->setActive(false);
    back_currentRotation = kIdentityQuat;
    if (SoundController* s = SoundController::Static.get(); s && s->boostAudioControl)
      s->boostAudioControl->setEnabled(false);
  }

  const float dt = world().clock.deltaTime();
  // The minus sign sets the rolling direction: at wheelSpeed 360, a 0.02 s frame turns each wheel
  // -7.2 degrees about its local x axis.
  const Quat spin = glm::angleAxis(-(wheelSpeed * dt) * kDeg2Rad, Vec3(1, 0, 0));
  for (const Handle<Object>& w : wheelObjs)
    if (w) w->setLocalRotation(w->localRotation() * spin);

  Rigidbody* rb = body();
  // Without a rigidbody the anchor and wheels still animate, but the bike does not move.
  if (!rb) return;
  // No steering input: straight along +z.
  rb->setVelocity(Vec3(0.0f, 0.0f, carSpeed * isDoubleSpeed) * turnSpeed);
  const Vec3 p = rb->position();
  // Keeps the bike within the road's x limits and pins its height to 0: x 7.5 with the default
  // limits becomes 6, while z passes through.
  rb->setPosition(Vec3(clampf(p.x, limits[0], limits[1]), 0.0f, p.z));
  const float turn = rb->velocity().x * tilt;
  rb->setRotation(euler(0.0f, turn, 0.0f));
  // Set after the body's yaw because this is a world rotation: the lean replaces whatever the
  // child would take from its parent.
  if (carBody) carBody->setRotation(euler(0.0f, 0.0f, -turn));
}

void Menu_BIKE_AI::fall() {
  // Lets the fall start once; otherwise each frame would start the tweens again.
  if (!isbikefalldown) return;
  TweenSystem* tw = world().system<TweenSystem>();
  if (backAnchor && tw) {
    const Vec3 from = thisTrans ? thisTrans->position() : object().position();
    const float d = rotateDir;
    TweenOptions turn;
    turn.time = kFallTurnSeconds;
    tw->rotateTo(*backAnchor, Vec3(0.0f, kFallYaw * d, kFallRoll * d), std::move(turn));
    TweenOptions move;
    move.time = kFallMoveSeconds;
    // For a rider at (2, 0, 100) and rotateDir -1, the anchor slides to (-8, 0, 140).
    tw->moveTo(*backAnchor, from + Vec3(kFallSide * d, 0.0f, kFallAhead), std::move(move));
  }
  // Cleared even when the anchor or tween system is absent, so the fall is not tried again later.
  isbikefalldown = false;
}

void Menu_BIKE_AI::stop() {
  if (Rigidbody* rb = body()) {
    rb->setVelocity(Vec3(0.0f));
    rb->setAngularVelocity(Vec3(0.0f));
    rb->setRotation(kIdentityQuat);
  }
}

void Menu_BIKE_AI::onContactBegin(const Contact& c) {
  if (!touchedTagged(c, "trafficCar")) return;
  if (Rigidbody* rb = body()) rb->sleep();
  stop();
  collisionOccur = true;
}

void Menu_BIKE_AI::onContactEnd(const Contact&) {
  collisionOccur = false;
  stop();
  if (Rigidbody* rb = body()) rb->wakeUp();
}

void Menu_BIKE_AI::inspect(Inspector& in) {
  in("turnSpeed", turnSpeed);
  in("carSpeed", carSpeed);
  in("tilt", tilt);
  in("wheelSpeed", wheelSpeed);
  in("isDoubleSpeed", isDoubleSpeed);
  in("currentState", currentState);
  in("isbikefalldown", isbikefalldown);
  in.readOnly("collisionOccur", collisionOccur);
  in.readOnly("rotateDir", rotateDir);
  in.readOnly("particleParent", particleParent);
}

}  // namespace nb
