#pragma once
// Colliders: the boxes the physics step tests. A bike's body box, a traffic car's box, a coin's
// pick-up box that grows to (9, 9, 9) under the magnet and shrinks back, a road piece's trigger
// across the road, the 3D menu's buttons that a tap's ray picks by name.
//
// A collider takes part while it is enabled and its object is active in the hierarchy. It moves with
// the nearest Rigidbody on its object or a parent (its attached body); one with no body is part of
// the scenery: it never moves by physics and counts as immovable.
//
// Hooks (see Physics for the order inside a step):
//   onContactBegin/End(const Contact&)  two solid colliders started or stopped touching, when at
//       least one of them has a body. Sent to each collider's object and, when its body sits on
//       another object (a parent), to the body's object too.
//   onTriggerEnter/Stay/Exit(Collider& other)  a trigger and another collider started, go on
//       (every physics step while they overlap, the first one included) or stopped overlapping, when
//       at least one of them has a body. Sent to both sides the same way: the trigger's object and
//       the other collider's object (and their bodies' objects when those differ).
// Disabling or destroying a collider, or deactivating or destroying its object, ends its contacts
// and overlaps quietly: neither side hears an end or exit for them, and no callback names it again.
// Enabled again while still touching, it begins afresh.
#include <cstdint>

#include "platform/core/inspector.h"
#include "platform/core/object.h"

namespace nb {

class Physics;
class Rigidbody;

// What a contact callback is told. The pointers are valid during the callback only; keep a Handle
// to hold on to the other side.
struct Contact {
  Collider* otherCollider = nullptr;
  Object* otherObject = nullptr;     // the other collider's object
  Rigidbody* otherBody = nullptr;    // the body the other collider moves with, if any
  Collider* thisCollider = nullptr;  // the collider of the side being told
  Vec3 point{0.0f};                  // a world point where the two boxes meet
  Vec3 normal{0.0f, 1.0f, 0.0f};     // unit, pointing from the other collider towards this one
  float separation = 0.0f;           // when last seen: negative while the boxes overlapped
};

// World-space axis-aligned bounds of a collider (named apart from the render model's mesh Bounds, so
// game code can include both).
struct ColliderBounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};  // half the size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
};

class Collider : public Component {
 public:
  // A trigger reports overlaps and never pushes or is pushed. May be changed at any time.
  bool isTrigger = false;

  // The nearest enabled Rigidbody on this object or a parent, or null.
  Rigidbody* attachedRigidbody() const;
  // The world bounds from the current transform.
  ColliderBounds bounds() const;
  // The box in the object's local space (centre and full size).
  virtual void localBox(Vec3& center, Vec3& size) const = 0;

  void onEnabled() override;
  void onDisabled() override;

 protected:
  Collider() = default;

 private:
  friend class Physics;
  Physics* physics_ = nullptr;  // the physics this collider is registered with, while it is
  uint32_t slot_ = 0;
};

class BoxCollider final : public Collider {
 public:
  NB_COMPONENT(BoxCollider)
  // In the object's local space; both may be changed at any time and count from the next step.
  Vec3 center{0.0f};
  Vec3 size{1.0f};

  void localBox(Vec3& c, Vec3& s) const override {
    c = center;
    s = size;
  }
  void inspect(Inspector& in) override {
    in("center", center);
    in("size", size);
    in("isTrigger", isTrigger);
  }
};

}  // namespace nb
