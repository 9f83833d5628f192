/*
 * Turns tilt, brake and nitrous state into the bike's velocity and lean, and handles its contacts
 * and pickups. On a frame the bike either runs LiveUpdate and then playerIFixedUpdate, or, once
 * currentState is Playerdead, the crash fall; the health check afterwards makes that switch.
 * Contacts do not move the bike by themselves: they set collisionOccur and the shared brake flag,
 * which the next live frame turns into a smaller forward speed. isDoubleSpeed is the other shared
 * value, read by the movement, the nitrous effects and the flying coins.
 */
#include "riding/playerBIKEControl.h"

#include <string_view>

#include "platform/core/inspector.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "race/MenuChoices.h"
#include "race/PrefKeys.h"
#include "race/RaceRecord.h"
#include "riding/BIKECamera.h"
#include "riding/BikeBody.h"
#include "riding/NitrousIndicator.h"
#include "riding/PlayerHealth.h"
#include "riding/SoundController.h"
#include "riding/UIControl.h"
#include "riding/coinControl.h"

namespace nb {

namespace {

// Matches any substring and is case-sensitive: a tag such as "coinRow" counts as a coin, while
// "Coin" does not.
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// Raised with no sender and no arguments, and only while someone listens.
void raise(Event<>& e) {
  if (!e.empty()) e.raise();
}

TweenSystem* tweenSystem(World& w) { return w.system<TweenSystem>(); }

// The rider's lean at full tilt, in degrees.
constexpr float kLeanDegrees = 35.0f;
// The steering value: 0.75 of the accelerometer's x; beyond 0.5 it is nudged towards +-1.
constexpr float kTiltGain = 0.75f;
constexpr float kStrongTilt = 0.5f;
constexpr float kCoinValue = 50.0f;
constexpr float kTrafficDamage = 100.0f;

}  // namespace

// ---------------------------------------------------------------- queries

float playerBIKEControl::steering(float accelerometerX, float dt) {
  // An x of 0.4 gives 0.3 and is left alone. An x of 0.8 gives 0.6, and with dt = 0.06 the nudge
  // is 1% of the way to 1, so 0.604. The value starts afresh from the accelerometer on each call,
  // so nudges do not add up over frames.
  float a = kTiltGain * accelerometerX;
  if (a < -kStrongTilt)
    a = lerp(a, -1.0f, dt / 6.0f);
  else if (a > kStrongTilt)
    a = lerp(a, 1.0f, dt / 6.0f);
  return a;
}

bool playerBIKEControl::nitrousOn() {
  NitrousIndicator* n = NitrousIndicator::Static.get();
  return n && n->isNitrousOn;
}

PlayerHealth* playerBIKEControl::health() const { return health_.get(); }
Rigidbody* playerBIKEControl::body() const { return body_.get(); }
Collider* playerBIKEControl::collider() const { return collider_.get(); }

// ---------------------------------------------------------------- lifecycle

void playerBIKEControl::onCreated() {
  health_ = object().get<PlayerHealth>();
  body_ = object().get<Rigidbody>();
  // The solid box of the bike itself (not a pick-up or attack volume).
  Collider* solid = nullptr;
  Collider* any = nullptr;
  for (size_t i = 0; i < object().componentCount(); ++i) {
    auto* c = dynamic_cast<Collider*>(object().component(i));
    if (!c) continue;
    if (!any) any = c;
    if (!solid && !c->isTrigger) solid = c;
  }
  // A bike that carries only triggers falls back to the first of them; with no collider at all the
  // handle stays empty, which is why callers test collider().
  collider_ = solid ? solid : any;

  const int bike = MenuChoices::SelecetedBikeNo;
  // A choice outside the table leaves carSpeed as it was set on the component. With the default
  // table, choice 2 gives 6.0.
  if (bike >= 0 && bike < static_cast<int>(BikeSpeed.size())) carSpeed = BikeSpeed[bike];
  applySkins();
  isBloodShown = false;

  IsBikerDead = false;
  if (CoinEffect) CoinEffect->setActive(false);
  Screen::setKeepAwake(true);
  // Taken before any fall can move the group, because ResetPlayer puts it back at exactly this
  // place.
  if (backAnchor) anchorRidePosition_ = backAnchor->localPosition();
}

void playerBIKEControl::applySkins() {
  const int bike = MenuChoices::SelecetedBikeNo;
  // A negative choice has to leave before the cast, which would turn it into a huge index. The two
  // skin tables are then checked separately, so they may differ in length.
  if (bike < 0) return;
  const auto i = static_cast<size_t>(bike);
  if (Bike && i < AllBikeMat.size()) Bike->setMaterial(AllBikeMat[i]);
  if (Biker && i < AllBikerMat.size()) Biker->setMaterial(AllBikerMat[i]);
}

void playerBIKEControl::onEnabled() {
  // A draw of 0 counts as the -1 side, so the factor is never zero and the fall always has a
  // direction.
  rotateDir = Random::range(-4, 4) >= 1 ? 1.0f : -1.0f;

  thisTrans = &object();
  if (!particleParent)
    if (Object* found = BikeBody::lastActiveNamed(object(), "Effect")) particleParent = found;
  // The factor is class-wide and outlives a single bike, so a value left from an earlier ride is
  // cleared here.
  isDoubleSpeed = 1.0f;

  Camera* cam = Camera::main();
  bikeScript = cam ? cam->object().get<BIKECamera>() : nullptr;
  if (bikeScript) bikeScript->targetTrans = thisTrans;
}

// ---------------------------------------------------------------- each frame

void playerBIKEControl::onFrame() {
  if (IsBikerDead) return;
  // The frame on which health runs out has already taken the live branch; the fall starts on the
  // following frame, when this test sees the state set below.
  if (currentState == playerstates::Playerdead) {
    crashFallStep();
  } else {
    LiveUpdate();
    playerIFixedUpdate();
  }

  // The ride-end check. Health is left at -1, which still reads as down, so this repeats on every
  // frame until the rider animation marks the rider dead.
  PlayerHealth* h = health();
  if (h && h->health <= 0.0f) {
    isDoubleSpeed = 1.0f;
    RaceRecord::isGameEnded = true;
    raise(gameEnded);
    shakeMainCamera(0.6f);
    if (SoundController* s = SoundController::Static.get()) s->PlayBIKECrashSound();
    currentState = playerstates::Playerdead;
    // The wreck stops where it is: with its box off it would otherwise glide on at its last
    // (braked) velocity, through the car it hit.
    if (Rigidbody* rb = body()) rb->sleep();
    if (Collider* c = collider()) c->setEnabled(false);
    setEnabled(true);
    h->health = -1.0f;
  }
}

void playerBIKEControl::LiveUpdate() {
  // Eases towards the pose chosen on the previous frame, since the nitrous look is updated only
  // after this call.
  BikeBody::easeBack(backAnchor.get(), back_currentRotation);
  // The exact comparison works because this class assigns 1.0f itself when it ends the boost. The
  // needle index set in either branch is provisional: playerIFixedUpdate runs next and overwrites
  // it with 1 while braking.
  if (isDoubleSpeed == 1.0f) {
    hideNitrousEffects();
    if (UIControl* ui = UIControl::Static.get()) ui->neddleIndex = 0;
  } else {
    showNitrousEffects();
  }
}

void playerBIKEControl::hideNitrousEffects() {
  BikeBody::nitrousLook(false, particleParent.get(), back_currentRotation, Back_RotationTarget, isUsingNitrous);
  if (SoundController* s = SoundController::Static.get(); s && s->boostAudioControl)
    s->boostAudioControl->setEnabled(false);
  if (UIControl* ui = UIControl::Static.get(); ui && ui->NitrousParticle) ui->NitrousParticle->setActive(false);
}

void playerBIKEControl::showNitrousEffects() {
  BikeBody::nitrousLook(true, particleParent.get(), back_currentRotation, Back_RotationTarget, isUsingNitrous);
  if (SoundController* s = SoundController::Static.get(); s && s->boostAudioControl)
    s->boostAudioControl->setEnabled(true);
  if (UIControl* ui = UIControl::Static.get()) {
    ui->neddleIndex = 2;
    if (ui->NitrousParticle) ui->NitrousParticle->setActive(true);
  }
}

void playerBIKEControl::playerIFixedUpdate() {
  thisPosition = thisTrans ? thisTrans->position() : object().position();

  // If the brake flag is cleared while a contact is still open, neither branch runs and the
  // divisor keeps its last value until rideOn clears collisionOccur.
  if (UIControl::isBrakesOn) {
    brakeSpeed = kBrakeDivisor;
    if (UIControl* ui = UIControl::Static.get()) ui->neddleIndex = 1;
    if (SoundController* s = SoundController::Static.get()) s->playBrakeSound();
  } else if (!collisionOccur) {
    brakeSpeed = 1.0f;
  }

  const float dt = world().clock.deltaTime();
  const float a = steering(Input::acceleration().x, dt);

  BikeBody::spinWheels(wheelObjs, wheelSpeed, dt);

  if (Rigidbody* rb = body()) {
    // With carSpeed 6, nitrous 1.8, brake divisor 4 and turnSpeed 1, the forward speed is 6 x 1.8
    // / 4 = 2.7; a steering value of 0.3 adds 0.6 sideways.
    BikeBody::ride(*rb, Vec3(2.0f * a, 0.0f, carSpeed * isDoubleSpeed / brakeSpeed) * turnSpeed, limits);
    if (carBody) carBody->setRotation(lean_(0.0f, 0.0f, -(rb->velocity().x * tilt)));
  }

  if (BikeChild) {
    const Quat current = BikeChild->localRotation();
    const Vec3 e = toEuler(current);
    const float x = object().position().x;
    // A steering value of 0.3 aims at a roll of -10.5 degrees; at or beyond the bound the target
    // is upright. Pitch and yaw are carried over from the current rotation. The blend covers dt x
    // 5 of the remaining way, a tenth at dt = 0.02, so the lean lags the tilt smoothly.
    const float roll = (x > -kLeanBound && x < kLeanBound) ? a * -kLeanDegrees : 0.0f;
    BikeChild->setLocalRotation(nlerp(current, euler(e.x, e.y, roll), dt * 5.0f));
  }
}

void playerBIKEControl::shakeMainCamera(float seconds) {
  Camera* cam = Camera::main();
  TweenSystem* tw = tweenSystem(world());
  if (!cam || !tw) return;
  TweenOptions opt;
  opt.time = seconds;
  tw->shakePosition(cam->object(), Vec3(1.0f), std::move(opt));
}

// ---------------------------------------------------------------- the crash fall

void playerBIKEControl::crashFallStep() {
  // onFrame calls this on every frame of the dead state, so the flag is used up by the first call;
  // otherwise the fall would restart each frame.
  if (!isbikefalldown) return;
  BikeBody::fall(world(), object(), backAnchor.get(), rotateDir, isUsingNitrous, fallReach);
  // isUsingNitrous still tells how the bike was riding when it crashed: the ride-end check resets
  // the speed factor, but LiveUpdate, which would hide the effects, does not run in the dead
  // state.
  if (isUsingNitrous) invoke<&playerBIKEControl::bringBikeToGround>(BikeBody::kFallSecondStage);
  isbikefalldown = false;
}

void playerBIKEControl::bringBikeToGround() {
  BikeBody::fallToGround(world(), object(), backAnchor.get(), rotateDir, fallReach);
  isbikefalldown = true;
  isUsingNitrous = false;
}

void playerBIKEControl::ResetPlayer() {
  IsBikerDead = false;
  RaceRecord::isGameEnded = false;
  currentState = playerstates::playerLive;
  if (Collider* c = collider()) c->setEnabled(true);
  // Health must be above zero again before the next frame, or the ride-end check would end the
  // ride at once.
  if (PlayerHealth* h = health()) h->health = PlayerHealth::kFullHealth;
  // The fall moved the bike-and-rider group up to 40 units away from the bike's body; it goes back
  // onto the bike, or the player would ride an invisible bike behind a wreck. Its rotation eases
  // back in the live frames.
  if (backAnchor) {
    // The move is stopped before the position is written, since a fall still in progress would
    // carry the group away again.
    if (TweenSystem* tw = tweenSystem(world())) tw->stop(*backAnchor, TweenKind::Move);
    backAnchor->setLocalPosition(anchorRidePosition_);
  }
}

void playerBIKEControl::HideBat() {
  if (Bat) Bat->setActive(false);
}

// ---------------------------------------------------------------- contacts

void playerBIKEControl::stopOnContact() {
  if (Rigidbody* rb = body()) {
    rb->sleep();
    rb->setVelocity(Vec3(0.0f));
    rb->setAngularVelocity(Vec3(0.0f));
    rb->setRotation(kIdentityQuat);
  }
  collisionOccur = true;
  UIControl::isBrakesOn = true;
  // The boost is suspended, not cancelled: rideOn restores it only if the indicator still reports
  // nitrous, so a boost that runs out during the contact stays off.
  if (nitrousOn()) isDoubleSpeed = 1.0f;
}

// Can run twice for one contact, from onContactEnd and from waitForReset, so it must not assume
// that a contact is still open.
void playerBIKEControl::rideOn() {
  collisionOccur = false;
  if (Rigidbody* rb = body()) {
    rb->setVelocity(Vec3(0.0f));
    rb->setAngularVelocity(Vec3(0.0f));
    rb->setRotation(kIdentityQuat);
    rb->wakeUp();
  }
  UIControl::isBrakesOn = false;
  if (nitrousOn()) isDoubleSpeed = kNitrousFactor;
}

void playerBIKEControl::onContactBegin(const Contact& c) {
  const bool traffic = BikeBody::tagged(c, "trafficCar");
  const bool enemy = !traffic && BikeBody::tagged(c, "EnemyBiker");
  if (traffic || enemy) {
    stopOnContact();
    if (traffic) {
      if (PlayerHealth* h = health()) h->ApplyDamage(kTrafficDamage);
      shakeMainCamera(0.001f);
      raise(hurt);
    }
    // One blood effect at a time: a second hit within the 3.5 seconds starts no new routine, so
    // the first one's end cannot cut a later effect short.
    if (!isBloodShown) {
      isBloodShown = true;
      startRoutine(showBlood());
    }
  }
  // Frees a bike that stays pressed against something: after the wait it rides on even if no
  // contact end has arrived.
  startRoutine<&playerBIKEControl::waitForReset>();
}

void playerBIKEControl::onContactEnd(const Contact&) { rideOn(); }

Routine playerBIKEControl::waitForReset() {
  co_await WaitSeconds{2.0};
  rideOn();
}

Routine playerBIKEControl::showBlood() {
  if (initParticalSystem) initParticalSystem->setActive(true);
  co_await WaitSeconds{3.5};
  if (initParticalSystem) initParticalSystem->setActive(false);
  isBloodShown = false;
}

// ---------------------------------------------------------------- pickups

void playerBIKEControl::onTriggerStay(Collider& other) {
  Object& o = other.object();
  if (contains(o.tag, "coin")) {
    if (auto* coin = o.get<coinControl>()) coin->moveToPlayer = true;
    // The coin's pick-up volume goes at once (the physics names a collider being destroyed in no
    // further callback), so the coin counts once however many steps it still overlaps.
    world().destroy(other);
    if (CoinEffect) {
      // Restarts the one-second timer. With coins at 0 s and 0.6 s the flash lasts until 1.6 s
      // instead of going out at 1.0 s.
      cancelInvoke<&playerBIKEControl::DisableCoinEffect>();
      CoinEffect->setActive(true);
      invoke<&playerBIKEControl::DisableCoinEffect>(1.0);
    }
    RaceRecord::collectedCoinsCounts = addClamped(RaceRecord::collectedCoinsCounts, static_cast<int>(kCoinValue));
    return;
  }
  if (contains(o.name, "Magnet")) {
    // Here the whole object goes, while a coin loses only its collider because it still has to fly
    // to the bike.
    world().destroy(o);
    // The magnet flag follows the magnet even when no coin is on the road to hear the event (the
    // coins set it too), so coins created later start the right size.
    coinControl::isONMagetPower = true;
    raise(switchOnMagnetPower);
    // The stored magnet count adds whole seconds: a base of 3 and a count of 2 give 5 seconds.
    invoke<&playerBIKEControl::EndMagnetPower>(magnetPowerTime + static_cast<float>(PrefKeys::get(PrefKeys::MagnetCount)));
  } else if (contains(o.name, "InstantNitrous")) {
    world().destroy(o);
    NitrousIndicator::NitrousCount += 1.0f;
    if (NitrousIndicator* n = NitrousIndicator::Static.get()) n->UpdateNitrousDisplay();
  } else {
    // Leaves before the power-up sound, so unrelated triggers stay silent. Coins returned earlier;
    // they play their own sound on arrival.
    return;
  }
  if (SoundController* s = SoundController::Static.get()) s->PlayPowerPickUp();
}

void playerBIKEControl::DisableCoinEffect() {
  if (CoinEffect) CoinEffect->setActive(false);
}

void playerBIKEControl::EndMagnetPower() {
  // Cleared directly as well as through the event, because raise does nothing without listeners
  // and later coins would otherwise start enlarged.
  coinControl::isONMagetPower = false;
  raise(switchOFFMagnetPower);
}

// ---------------------------------------------------------------- inspector

void playerBIKEControl::inspect(Inspector& in) {
  in("turnSpeed", turnSpeed);
  in("carSpeed", carSpeed);
  in("tilt", tilt);
  in("wheelSpeed", wheelSpeed);
  in("magnetPowerTime", magnetPowerTime);
  in("isbikefalldown", isbikefalldown);
  in("fallReach", fallReach);
  in("brakeSpeed", brakeSpeed);
  in("currentState", currentState);
  in("collisionOccur", collisionOccur);
  in("isBloodShown", isBloodShown);
  in("rotateDir", rotateDir);
  in("isUsingNitrous", isUsingNitrous);
  // Where the bike is across the road (the driver compares single numbers only).
  const float x = object().position().x;
  in.readOnly("thisTrans.position.x", x);
  in.readOnly("initParticalSystem", initParticalSystem);
  in.readOnly("particleParent", particleParent);
  in.readOnly("CoinEffect", CoinEffect);
  in.readOnly("Bat", Bat);
}

}  // namespace nb
