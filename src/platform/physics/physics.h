#pragma once
// The physics of a world: bodies, box colliders, contacts, trigger volumes and ray casts.
//
// Whoever runs the loop (a backend, a test) makes one Physics per World, after the World, and keeps
// it while the World lives; it adds itself to the World's systems and takes in every collider and
// body already enabled there. Colliders and bodies enabled later join it by themselves.
//
// One physics step (World calls physicsStep every 0.02 s of game time, after the components'
// onPhysicsStep hooks):
//   1. awake bodies move by velocity and spin, except along frozen axes;
//   2. every collider's world box is taken from its transform as it is now (the game may have moved
//      objects, resized a coin's box or switched a collider to a trigger), in one pass over the
//      colliders in the order of their slots, kept side by side in arrays (in the order of the
//      sweep while most slots lie free); a box whose object only
//      moved (same rotation and scale to the bit) keeps its axes and sizes and just follows;
//   3. the broadphase finds the boxes whose bounds meet. Up to `gridFrom` colliders it sorts them
//      along z (the road) and sweeps: only boxes whose z ranges meet are compared. From then on it
//      files them in a grid of cubes about twice the size of an average box and compares only
//      boxes that share a cube, so a dense crowd costs the same per body however many there are;
//      a box that spans more than a few cubes along an axis (a long trigger, the ground) is
//      compared with every other instead. Both find the same pairs. The grid keeps its boxes in
//      the order of their cubes, so a crowd is compared neighbourhood by neighbourhood through
//      memory in order. The boxes that pass are tested exactly (oriented boxes, separating axes);
//   4. solid boxes that overlap are pushed apart along the axis that parts them with the least
//      movement; a body frozen along an axis, a disabled body or a collider with no body does not
//      move (a pair where neither can move stays overlapped); a pushed body loses the part of its
//      velocity that drove it in, and wakes;
//   5. the callbacks, in this order: contact ends and trigger exits, then contact begins and trigger
//      enters, then trigger stays (every overlapping pair, those that entered this step included,
//      where either side's object or body object has a component whose class hears stays: a stay
//      nobody hears is not sent, so a listener added during this step's callbacks hears its first
//      stay at the next step).
//      Within each group pairs go in the order their colliders were enabled. Before each call both
//      colliders are checked again: one that a callback disabled or destroyed (or whose object it
//      deactivated or destroyed) gets no further call, this step or later.
// Solid boxes count as touching while they are less than kContactOffset apart, so a body pushed out
// to just touching keeps its contact instead of beginning it again every step. Triggers overlap only
// while they really overlap.
//
// A steady step (no collider added or removed, pair counts not growing) allocates nothing.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "collider.h"
#include "geometry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "rigidbody.h"

namespace nb {

inline constexpr float kNoDistanceLimit = std::numeric_limits<float>::infinity();

struct RaycastHit {
  Collider* collider = nullptr;
  Object* object = nullptr;       // the collider's object
  Rigidbody* rigidbody = nullptr;  // the body it moves with, if any
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // of the face the ray entered
  float distance = 0.0f;
  // The hit collider's object name ("Play", "UL3", "BACK").
  const std::string& name() const { return object->name; }
};

class Physics final : public System {
 public:
  static constexpr float kContactOffset = 0.01f;

  explicit Physics(World& w);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // The physics of a world, or of the current world; null when there is none.
  static Physics* of(const World& w);
  static Physics* current();

  World& world() const { return *world_; }
  Vec3 gravity{0.0f, -9.81f, 0.0f};

  void physicsStep(World& w, float dt) override;

  // --- queries (they read transforms as they are now, not as of the last step)
  // The nearest collider a ray enters within maxDistance. Colliders that are disabled, destroyed or
  // on inactive objects are not seen; neither is a collider the ray starts inside.
  bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kNoDistanceLimit,
               bool hitTriggers = true) const;
  // The same through a screen point in pixels (origin top-left) of a camera: a tap on the 3D menu.
  bool raycast(const Camera& camera, const Vec2& pixel, RaycastHit& hit, float maxDistance = kNoDistanceLimit,
               bool hitTriggers = true) const;
  // The enabled collider on an active object of this name (the earliest enabled when several are);
  // the script driver's `tap NAME` looks 3D buttons up with it.
  Collider* findCollider(std::string_view objectName) const;
  // Where a collider's box centre shows on screen through `camera` (Camera::main() when null), in
  // pixels with the origin top-left. False with no camera or when the centre is behind it.
  static bool screenPoint(const Collider& collider, Vec2& pixel, const Camera* camera = nullptr);
  // The script driver's tap source for 3D colliders (DriverProbes::TapSource's shape, rank
  // kWorldRank): the screen point of the collider findCollider(name) gives, through the first of
  // the world's cameras (Camera::main() first) whose ray there meets that collider before any
  // other, so a screen's own UI camera finds it under the pointer; when something covers it
  // through every camera, where Camera::main() shows it. False when there is no such collider or
  // camera, or its centre is behind the camera or off the camera's part of the screen.
  static bool tapTarget(World& w, std::string_view name, Vec2& pixel);
  // A collider's box in world space from its current transform.
  static phys::Obb worldBox(const Collider& collider);
  // Collider::bounds() of a collider of this physics: the same values, from what the last step
  // worked out when the collider has only moved since.
  ColliderBounds boundsOf(const Collider& collider) const;

  // --- counts, for tests and the inspector
  size_t colliderCount() const { return colliderCount_; }
  size_t bodyCount() const { return bodies_.size(); }
  // Pairs touching or overlapping as of the last step.
  size_t pairCount() const { return pairs_.size(); }

  // From how many colliders the broadphase may file boxes in a grid instead of sweeping along z
  // (see the step above); it does once the boxes lie so close along z that the sweep would
  // compare each with more than `crowdedFrom` others. Boxes strung along a road sweep fastest.
  size_t gridFrom = 128;
  float crowdedFrom = 16.0f;
  // Whether the last step's broadphase used the grid.
  bool gridUsed() const { return gridUsed_; }

 private:
  friend class Collider;
  friend class Rigidbody;

  static constexpr uint32_t kNoSlot = ~0u;
  struct Proxy {
    Collider* collider = nullptr;  // null while the slot is free
    Rigidbody* body = nullptr;
    uint32_t bodyId = 0;  // body's id, kept here so a step need not read the body
    const Object* parentSeen = nullptr;
    uint32_t id = 0;  // unique per enabling; 0 while free
    // What `box` was worked out from: the object's world stamp and the collider's local box. A
    // collider whose object and box stayed put keeps its box (most of the scenery, parked traffic).
    uint64_t boxStamp = 0;  // 0: worked out while the object was moving
    Vec3 boxCenter{0.0f}, boxSize{0.0f};
    uint32_t movingSteps = 0;  // steps in a row that found the object moved
    // The other colliders moving with the same body, as a list through their slots (kNoSlot ends
    // it), so removing a body visits only its own colliders.
    uint32_t bodyPrev = kNoSlot, bodyNext = kNoSlot;
    const Object* bodyObject = nullptr;  // the body's object, while there is a body
    const BoxCollider* box = nullptr;    // the collider, when it is a box (read without a call)
    uint32_t chain = kNoSlot;  // its ChainCache, once its object has been seen below a root
  };
  // What a collider's box was last built from, by slot, so that a box whose object only moved is
  // moved with it instead of built again: the world rotation and scale, the centre's offset from
  // the object's position and the half size of the bounds they gave. They are compared to the
  // bit, so the moved box is the one building it again would give.
  struct PoseCache {
    bool known = false;
    Quat rotation{kIdentityQuat};
    Vec3 scale{1.0f}, offset{0.0f}, reach{0.0f};
  };
  // How a collider's object's world position was put together, for an object below a root: what
  // each level of the parent chain added to the position (its rotated, scaled local position),
  // worked out from the root's rotation and scale and the local poses below it. While the root's
  // rotation and scale and every local pose below the root stay as they were (to the bit: an
  // animation sets the same pose again every frame), the world rotation and scale are the same
  // and the position is the root's plus the same terms, added in the same order: a car's
  // close-call zones follow the car without a rotation worked out.
  static constexpr uint32_t kChainLevels = 6;
  struct ChainLevel {
    uint32_t version;  // the object's pose version when its pose below was last seen
    Vec3 position, scale;
    Quat rotation;
    Vec3 term;  // what it adds to the world position
  };
  struct ChainCache {
    uint32_t levels = 0;  // below the root; 0: not worked out
    Quat rootRotation{kIdentityQuat};
    Vec3 rootScale{1.0f};
    Quat rotation{kIdentityQuat};  // the world rotation and scale they gave
    Vec3 scale{1.0f};
    ChainLevel level[kChainLevels];  // the collider's object first, then up
  };
  // One collider in the sweep, in z order, with its world bounds.
  struct Entry {
    float minZ, maxZ, minX, maxX, minY, maxY;
    uint32_t slot, id, bodyId;
    uint32_t flags;
    Rigidbody* body;
  };
  // kOut: sits this step out (being destroyed); kHearsStay: its object or body object has a
  // component that hears trigger stays.
  // The body's Freeze bits sit above kFreezeShift.
  enum : uint32_t { kTrigger = 1, kOut = 2, kHearsStay = 4, kFreezeShift = 8 };
  enum class Kind : uint8_t { Contact, Trigger };
  struct Pair {
    uint64_t key;  // ids of both colliders, lower first
    uint32_t slotA, slotB;  // A has the lower id
    Kind kind;
    bool hearsStay;  // a trigger pair whose stays someone hears
    uint8_t freezeA, freezeB;  // the bodies' Freeze bits as of this step
    Rigidbody *bodyA, *bodyB;  // the bodies they move with, as of this step
    // Contacts only (0 for a trigger pair, which tells nothing but that they overlap):
    float separation;
    Vec3 normal;  // from A towards B
    Vec3 point;
  };
  enum class EventType : uint8_t { End, Begin, Stay };
  struct Event {
    uint32_t slotA, slotB, idA, idB;
    Kind kind;
    EventType type;
    float separation;
    Vec3 normal;
    Vec3 point;
  };

  void addCollider(Collider& c);
  void removeCollider(Collider& c);
  void addBody(Rigidbody& b);
  void removeBody(Rigidbody& b);
  Rigidbody* nearestBody(const Object& o) const;
  void reattach(Proxy& p);
  void reattachSubtree(Object& root);

  void integrate(float dt);
  void refresh();
  void refreshSlot(uint32_t slot);
  void sortEntries();
  void findPairs();
  bool crowded() const;
  void sweepPairs();
  void gridPairs();
  void testPair(uint32_t a, uint32_t b);
  void narrow(uint32_t a, uint32_t b);
  void takeBoxes();
  void sortPairs();
  void orderByCube();
  void linkToBody(uint32_t slot, Rigidbody* b);
  void unlinkFromBody(uint32_t slot);
  void pushApart();
  void collectEvents();
  void dispatch();
  bool live(uint32_t slot, uint32_t id) const;
  void deliver(const Event& e, bool sideA);
  void send(const Event& e, bool sideA, Object& target);

  World* world_;
  std::vector<Proxy> proxies_;
  std::vector<uint32_t> entryOf_;   // each slot's entry, kNoSlot while the slot is free
  std::vector<phys::Obb> boxes_;    // each collider's world box, slot for slot
  std::vector<PoseCache> poses_;    // slot for slot
  std::vector<ChainCache> chains_;  // of the colliders below a root, by Proxy::chain
  std::vector<uint32_t> freeChains_;
  // The world pose of a collider's object, as phys::worldPose gives it, from the slot's chain
  // when that still holds (then `same` is true: rotation and scale are the chain's, unchanged
  // since it was made), otherwise composed afresh and kept in the chain.
  void poseOf(const Object& o, Proxy& p, Vec3& position, Quat& rotation, Vec3& scale, bool& same);
  __attribute__((noinline)) static void composePose(const Object& o, ChainCache& chain, Vec3& position,
                                                    Quat& rotation, Vec3& scale);
  std::vector<uint32_t> freeSlots_;
  // The step's refresh writes each collider's bounds into its entry; an entry whose collider went
  // has id 0 and goes at the next refresh.
  std::vector<Entry> entries_;
  bool entriesGone_ = false;  // an entry has id 0
  void indexEntries();        // entryOf_ from entries_, after they were put in another order
  std::vector<phys::Obb> entryBoxes_;  // each entry's world box, entry for entry (see takeBoxes)
  std::vector<Rigidbody*> bodies_;
  std::vector<Pair> pairs_;  // as of the last step, sorted by key
  std::vector<Pair> next_;
  // Scratch of the sorts by key (the pairs by their ids, the grid's entries by their cubes).
  struct Keyed {
    uint64_t key;
    uint32_t index;
  };
  std::vector<Keyed> keyed_, keyedScratch_;
  std::vector<Pair> pairScratch_;
  std::vector<Entry> entryScratch_;
  std::vector<Event> ends_, begins_, stays_;
  // The grid's scratch, kept from step to step: each entry's lowest and highest cube, a record per
  // cube an entry is filed in, the boxes filed cube by cube, the entries too large to file, and an
  // open-addressed table from cube to its number.
  struct CellPos {
    int32_t x, y, z;
  };
  struct CellRecord {
    uint32_t entry, cube;
  };
  // A box as filed in a cube: its lowest corner, its highest plus the contact offset, its body and
  // its lowest cube.
  // The corners are four lanes wide (the fourth 0) so they compare in one go.
  struct alignas(16) Filed {
    float min[4], reach[4];
    uint32_t bodyId, entry;
    int32_t loX, loY, loZ;
  };
  std::vector<CellPos> cellLo_, cellHi_;  // cellHi_.x below cellLo_.x: a large one, filed nowhere
  std::vector<CellPos> cellScratch_;
  std::vector<float> sides_;
  std::vector<CellRecord> records_;
  std::vector<Filed> filed_;  // by cube
  // Whether two filed boxes are of one body or their bounds (with the contact offset) part.
  static bool apart(const Filed& a, const Filed& b);
  std::vector<uint32_t> large_;
  std::vector<uint64_t> tableKey_, cubeKeys_;
  std::vector<uint32_t> tableCube_, tableStamp_, cubeStart_;
  uint32_t tableStampNow_ = 0;
  // The grid puts its entries in the order of their cubes every this many steps.
  static constexpr uint32_t kOrderEvery = 8;
  uint32_t stepsSinceOrdered_ = kOrderEvery;
  bool gridUsed_ = false;
  size_t colliderCount_ = 0;
  uint32_t nextColliderId_ = 0;
  uint32_t nextBodyId_ = 0;
};

}  // namespace nb
