/*
 * Stateless helpers that move a bike and its parts; the caller passes in its own objects, limits
 * and flags. Wheel spin, riding and leaning take effect at each call. The two fall stages instead
 * hand the group to the tween system, which carries the motion out over later frames.
 */
#include "riding/BikeBody.h"

#include <cstring>

#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween.h"

namespace nb {

namespace {
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }
}  // namespace

void BikeBody::spinWheels(const std::vector<Handle<Object>>& wheels, float degreesPerSecond, float dt) {
  // A positive speed gives a negative angle: 360 degrees per second for 0.5 s turns by -180.
  // Multiplying on the right in the loop applies the spin in the wheel's own axes.
  const Quat spin = glm::angleAxis(-(degreesPerSecond * dt) * kDeg2Rad, Vec3(1, 0, 0));
  for (const Handle<Object>& w : wheels)
    if (w) w->setLocalRotation(w->localRotation() * spin);
}

void BikeBody::ride(Rigidbody& body, const Vec3& velocity, const std::array<float, 2>& limits) {
  body.setVelocity(velocity);
  const Vec3 p = body.position();
  // With limits -5 and 5, a body at (7, 2, 30) is held at (5, 3.05, 30); z stays free so the bike
  // can advance.
  const Vec3 held(clampf(p.x, limits[0], limits[1]), kRideHeight, p.z);
  // A bike on the road and inside its limits is where it is held already (always so between two
  // physics steps): it is left unmoved, and so is everything riding on it.
  if (body.object().parent() || std::memcmp(&held, &p, sizeof(Vec3)) != 0) body.setPosition(held);
}

void BikeBody::easeBack(Object* backAnchor, const Quat& pose) {
  // Each call leaves about 0.9 of the remaining turn, so roughly 35 % is left after ten calls.
  if (backAnchor) backAnchor->setLocalRotation(nlerp(backAnchor->localRotation(), pose, 0.1f));
}

void BikeBody::nitrousLook(bool on, Object* effect, Quat& pose, const Quat& nitrousPose, bool& usingNitrous) {
  if (effect) effect->setActive(on);
  // Nothing turns here: pose is only the goal that easeBack approaches on later calls.
  pose = on ? nitrousPose : kIdentityQuat;
  usingNitrous = on;
}

void BikeBody::fall(World& world, Object& bike, Object* backAnchor, float side, bool usingNitrous, float reach) {
  TweenSystem* tw = world.system<TweenSystem>();
  if (!backAnchor || !tw) return;
  const Vec3 p = bike.position();
  TweenOptions turn;
  turn.time = 1.0f;
  TweenOptions move;
  move.time = 2.0f;
  if (usingNitrous) {
    tw->rotateTo(*backAnchor, Vec3(180.0f * side, 0.0f, 0.0f), std::move(turn));
    // Measured from the bike, not from the group: side -1 and reach 0.5 give an end point (-5,
    // 7.5, 20) away from it.
    tw->moveTo(*backAnchor, p + Vec3(10.0f * side, 15.0f, 40.0f) * reach, std::move(move));
  } else {
    tw->rotateTo(*backAnchor, Vec3(0.0f, 50.0f * side, 70.0f * side), std::move(turn));
    tw->moveTo(*backAnchor, p + Vec3(10.0f * side, 0.0f, 40.0f) * reach, std::move(move));
  }
}

void BikeBody::fallToGround(World& world, Object& bike, Object* backAnchor, float side, float reach) {
  TweenSystem* tw = world.system<TweenSystem>();
  if (!backAnchor || !tw) return;
  TweenOptions move;
  move.time = 1.5f;
  // The start of the measure is the bike's position at this call, not the first stage's end point.
  tw->moveTo(*backAnchor, bike.position() + Vec3(0.0f, 90.0f * side, 60.0f) * reach, std::move(move));
}

Object* BikeBody::lastActiveNamed(Object& o, std::string_view part) {
  if (!o.activeSelf()) return nullptr;
  Object* found = contains(o.name, part) ? &o : nullptr;
  // A later match replaces an earlier one, so a matching child wins over its parent.
  for (size_t i = 0; i < o.childCount(); ++i)
    if (Object* f = lastActiveNamed(*o.child(i), part)) found = f;
  return found;
}

bool BikeBody::tagged(const Contact& c, std::string_view part) {
  if (c.otherObject && contains(c.otherObject->tag, part)) return true;
  // Catches a hit on an untagged child collider whose body carries the tag.
  return c.otherBody && contains(c.otherBody->object().tag, part);
}

}  // namespace nb
