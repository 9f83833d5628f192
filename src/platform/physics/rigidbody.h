#pragma once
// A physics body: what makes an object move by velocity and be pushed out of solid boxes. The bikes
// set their velocity every frame; traffic gets a fully frozen body so contacts never push or turn
// it; an enemy that crosses the finish is frozen where it stands.
//
// The body moves its own object's transform (and with it every collider below it that has no nearer
// body). There is no gravity unless useGravity is set: the game holds heights itself. Each physics
// step, before contacts, an awake body moves by velocity * step and turns by angular velocity *
// step, except along frozen axes. A body sleeps only when told to; while asleep it does not move by
// velocity, but it still touches and can still be pushed (which wakes it).
//
// The body takes part while enabled on an active object; disabled, its colliders count as scenery.
#include <cstdint>

#include "platform/core/inspector.h"
#include "platform/core/object.h"

namespace nb {

class Physics;

// Axes a body may not move along or turn about (world axes).
enum class Freeze : uint8_t {
  None = 0,
  PositionX = 1,
  PositionY = 2,
  PositionZ = 4,
  RotationX = 8,
  RotationY = 16,
  RotationZ = 32,
  Position = 7,
  Rotation = 56,
  All = 63,
};
constexpr Freeze operator|(Freeze a, Freeze b) {
  return static_cast<Freeze>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr Freeze operator&(Freeze a, Freeze b) {
  return static_cast<Freeze>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
constexpr Freeze operator~(Freeze a) { return static_cast<Freeze>(~static_cast<uint8_t>(a) & 63u); }
// True when every axis in `axes` is frozen in `f`.
constexpr bool has(Freeze f, Freeze axes) { return (f & axes) == axes; }

class Rigidbody final : public Component {
 public:
  NB_COMPONENT(Rigidbody)

  // Frozen axes; may be changed at any time. Freeze::All: the body never moves by physics, whatever
  // touches it (the game may still place it directly).
  Freeze constraints = Freeze::None;
  // Adds Physics::gravity to the velocity every step (not along a frozen y).
  bool useGravity = false;

  // World units per second. Setting a non-zero velocity wakes the body.
  const Vec3& velocity() const { return velocity_; }
  void setVelocity(const Vec3& v);
  // Radians per second about the world axes. Setting a non-zero one wakes the body.
  const Vec3& angularVelocity() const { return angularVelocity_; }
  void setAngularVelocity(const Vec3& w);

  // The object's world pose, set directly (freezing does not stop these).
  Vec3 position() const { return object().position(); }
  void setPosition(const Vec3& p) { object().setPosition(p); }
  Quat rotation() const { return object().rotation(); }
  void setRotation(const Quat& q) { object().setRotation(q); }

  // Puts the body to sleep: velocity and spin become zero and it stays put until woken.
  void sleep();
  void wakeUp() { sleeping_ = false; }
  bool isSleeping() const { return sleeping_; }

  void onEnabled() override;
  void onDisabled() override;
  void inspect(Inspector& in) override {
    in.readOnly("velocity", velocity_);
    in.readOnly("angularVelocity", angularVelocity_);
    in.readOnly("isSleeping", sleeping_);
    in("useGravity", useGravity);
  }

 private:
  friend class Physics;
  Vec3 velocity_{0.0f};
  Vec3 angularVelocity_{0.0f};
  bool sleeping_ = false;
  Physics* physics_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t id_ = 0;
  // The slot of the first collider moving with it (the rest follow through the proxies' links), or
  // ~0u for none; removing the body walks only those.
  uint32_t firstSlot_ = ~0u;
};

}  // namespace nb
