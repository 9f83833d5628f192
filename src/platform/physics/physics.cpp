#include "physics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <immintrin.h>
#endif

namespace nb {

using phys::Obb;

namespace {

// A collider that moves step after step gets its object's world matrix built every this many steps
// (see refresh).
constexpr uint32_t kStampEvery = 16;

// 1 along each axis a body may move along (or turn about), 0 along a frozen one, by the three
// bits of those axes.
constexpr Vec3 kFree[8] = {Vec3(1, 1, 1), Vec3(0, 1, 1), Vec3(1, 0, 1), Vec3(0, 0, 1),
                           Vec3(1, 1, 0), Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, 0)};
Vec3 positionFree(Freeze f) { return kFree[static_cast<uint8_t>(f) & 7u]; }
Vec3 rotationFree(Freeze f) { return kFree[(static_cast<uint8_t>(f) >> 3) & 7u]; }

// Whether two values are the same to the bit (0 and -0 differ; a NaN equals itself).
template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Asks for the part of an object a step reads (its flags, parent and local pose).
void prefetchObject(const Object& object) {
  const char* o = reinterpret_cast<const char*>(&object);
  __builtin_prefetch(o);
  __builtin_prefetch(o + 64);
  __builtin_prefetch(o + 128);
}

void moveObject(Object& o, const Vec3& d) {
  if (!o.parent())
    o.setLocalPosition(o.localPosition() + d);
  else
    o.setPosition(o.position() + d);
}

}  // namespace

// ---------------------------------------------------------------- components

Rigidbody* Collider::attachedRigidbody() const {
  if (physics_) return physics_->proxies_[slot_].body;
  for (const Object* o = &object(); o; o = o->parent())
    for (size_t i = 0; i < o->componentCount(); ++i)
      if (auto* b = dynamic_cast<Rigidbody*>(o->component(i)); b && b->isActiveAndEnabled()) return b;
  return nullptr;
}

ColliderBounds Collider::bounds() const {
  if (physics_) return physics_->boundsOf(*this);
  const Obb b = Physics::worldBox(*this);
  return {b.center, phys::aabbHalf(b)};
}

void Collider::onEnabled() {
  if (Physics* p = Physics::of(world())) p->addCollider(*this);
}
void Collider::onDisabled() {
  if (physics_) physics_->removeCollider(*this);
}

void Rigidbody::setVelocity(const Vec3& v) {
  velocity_ = v;
  if (v != Vec3(0.0f)) sleeping_ = false;
}
void Rigidbody::setAngularVelocity(const Vec3& w) {
  angularVelocity_ = w;
  if (w != Vec3(0.0f)) sleeping_ = false;
}
void Rigidbody::sleep() {
  sleeping_ = true;
  velocity_ = Vec3(0.0f);
  angularVelocity_ = Vec3(0.0f);
}
void Rigidbody::onEnabled() {
  if (Physics* p = Physics::of(world())) p->addBody(*this);
}
void Rigidbody::onDisabled() {
  if (physics_) physics_->removeBody(*this);
}

// ---------------------------------------------------------------- the system

Physics::Physics(World& w) : world_(&w) {
  w.addSystem(this);
  // Bodies first, so the colliders find them.
  w.walk(
      [&](Object& o) {
        for (size_t i = 0; i < o.componentCount(); ++i)
          if (auto* b = dynamic_cast<Rigidbody*>(o.component(i)); b && b->isActiveAndEnabled()) addBody(*b);
      },
      false);
  w.walk(
      [&](Object& o) {
        for (size_t i = 0; i < o.componentCount(); ++i)
          if (auto* c = dynamic_cast<Collider*>(o.component(i)); c && c->isActiveAndEnabled()) addCollider(*c);
      },
      false);
}

Physics::~Physics() {
  for (Proxy& p : proxies_)
    if (p.collider) p.collider->physics_ = nullptr;
  for (Rigidbody* b : bodies_) {
    b->physics_ = nullptr;
    b->firstSlot_ = kNoSlot;
  }
  // The World may already be gone when the Physics outlives it by mistake; only touch a live one.
  if (World::currentOrNull() == world_) world_->removeSystem(this);
}

Physics* Physics::of(const World& w) { return w.system<Physics>(); }
Physics* Physics::current() {
  World* w = World::currentOrNull();
  return w ? of(*w) : nullptr;
}

Obb Physics::worldBox(const Collider& c) {
  Vec3 pos, scale, center, size;
  Quat rot;
  phys::worldPose(c.object(), pos, rot, scale);
  c.localBox(center, size);
  return phys::makeObb(pos, rot, scale, center, size);
}

ColliderBounds Physics::boundsOf(const Collider& c) const {
  // The last step's box of this collider knows its centre's offset from the object and its reach
  // for the rotation, scale and local box it was made from; while they are the same to the bit,
  // those are what making the box again would give, and only the position is taken afresh.
  Vec3 position, scale, center, size;
  Quat rotation;
  phys::worldPose(c.object(), position, rotation, scale);
  c.localBox(center, size);
  const PoseCache& pc = poses_[c.slot_];
  const Proxy& p = proxies_[c.slot_];
  if (pc.known && sameBits(rotation, pc.rotation) && sameBits(scale, pc.scale) && sameBits(center, p.boxCenter) &&
      sameBits(size, p.boxSize))
    return {position + pc.offset, pc.reach};
  const Obb b = phys::makeObb(position, rotation, scale, center, size);
  return {b.center, phys::aabbHalf(b)};
}

// ---------------------------------------------------------------- registration

Rigidbody* Physics::nearestBody(const Object& obj) const {
  for (const Object* o = &obj; o; o = o->parent())
    for (size_t i = 0; i < o->componentCount(); ++i)
      if (auto* b = dynamic_cast<Rigidbody*>(o->component(i)); b && b->physics_ == this) return b;
  return nullptr;
}

void Physics::reattach(Proxy& p) {
  Rigidbody* b = nearestBody(p.collider->object());
  const uint32_t slot = p.collider->slot_;
  if (p.body != b) {
    if (p.body) unlinkFromBody(slot);
    if (b) linkToBody(slot, b);
  }
  p.parentSeen = p.collider->object().parent();
}

void Physics::linkToBody(uint32_t slot, Rigidbody* b) {
  Proxy& p = proxies_[slot];
  p.body = b;
  p.bodyId = b->id_;
  p.bodyObject = &b->object();
  p.bodyPrev = kNoSlot;
  p.bodyNext = b->firstSlot_;
  if (b->firstSlot_ != kNoSlot) proxies_[b->firstSlot_].bodyPrev = slot;
  b->firstSlot_ = slot;
}

void Physics::unlinkFromBody(uint32_t slot) {
  Proxy& p = proxies_[slot];
  if (p.bodyPrev != kNoSlot)
    proxies_[p.bodyPrev].bodyNext = p.bodyNext;
  else
    p.body->firstSlot_ = p.bodyNext;
  if (p.bodyNext != kNoSlot) proxies_[p.bodyNext].bodyPrev = p.bodyPrev;
  p.bodyPrev = p.bodyNext = kNoSlot;
  p.body = nullptr;
  p.bodyId = 0;
  p.bodyObject = nullptr;
}

void Physics::reattachSubtree(Object& root) {
  root.walk(
      [&](Object& o) {
        for (size_t i = 0; i < o.componentCount(); ++i)
          if (auto* c = dynamic_cast<Collider*>(o.component(i)); c && c->physics_ == this) reattach(proxies_[c->slot_]);
      },
      false);
}

void Physics::addCollider(Collider& c) {
  if (c.physics_) return;
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(proxies_.size());
    proxies_.emplace_back();
    entryOf_.emplace_back();
    boxes_.emplace_back();
    poses_.emplace_back();
  }
  c.physics_ = this;
  c.slot_ = slot;
  Proxy& p = proxies_[slot];
  p.collider = &c;
  p.body = nullptr;
  p.id = ++nextColliderId_;
  p.box = dynamic_cast<const BoxCollider*>(&c);
  poses_[slot] = PoseCache{};
  reattach(p);
  Obb& box = boxes_[slot];
  box = worldBox(c);
  p.boxStamp = 0;  // its first step works the box out again, from the pose it has then
  const Vec3 h = phys::aabbHalf(box);
  const Vec3 lo = box.center - h, hi = box.center + h;
  entryOf_[slot] = static_cast<uint32_t>(entries_.size());
  entries_.push_back({lo.z, hi.z, lo.x, hi.x, lo.y, hi.y, slot, p.id, 0, 0, nullptr});
  ++colliderCount_;
}

void Physics::removeCollider(Collider& c) {
  if (c.physics_ != this) return;
  Proxy& p = proxies_[c.slot_];
  if (p.body) unlinkFromBody(c.slot_);
  if (p.chain != kNoSlot) freeChains_.push_back(p.chain);
  p = Proxy{};
  entries_[entryOf_[c.slot_]].id = 0;
  entryOf_[c.slot_] = kNoSlot;
  entriesGone_ = true;
  freeSlots_.push_back(c.slot_);
  c.physics_ = nullptr;
  --colliderCount_;
  // Its sweep entry goes at the next step, and its pairs: their ids no longer match a proxy.
}

void Physics::addBody(Rigidbody& b) {
  if (b.physics_) return;
  b.physics_ = this;
  b.slot_ = static_cast<uint32_t>(bodies_.size());
  b.id_ = ++nextBodyId_;
  bodies_.push_back(&b);
  reattachSubtree(b.object());
}

void Physics::removeBody(Rigidbody& b) {
  if (b.physics_ != this) return;
  Rigidbody* last = bodies_.back();
  bodies_[b.slot_] = last;
  last->slot_ = b.slot_;
  bodies_.pop_back();
  b.physics_ = nullptr;
  // Colliders still moving with it fall to the next body up, or become scenery.
  for (uint32_t s = b.firstSlot_; s != kNoSlot;) {
    const uint32_t next = proxies_[s].bodyNext;
    reattach(proxies_[s]);
    s = next;
  }
}

// ---------------------------------------------------------------- the step

void Physics::physicsStep(World& w, float dt) {
  if (&w != world_) return;
  integrate(dt);
  refresh();
  findPairs();
  pushApart();
  collectEvents();
  dispatch();
}

void Physics::integrate(float dt) {
  for (Rigidbody* b : bodies_) {
    if (b->sleeping_) continue;
    const Freeze f = b->constraints;
    if (b->useGravity && !has(f, Freeze::PositionY)) b->velocity_ += gravity * dt;
    const Vec3 dp = b->velocity_ * positionFree(f) * dt;
    const Vec3 w = b->angularVelocity_ * rotationFree(f);
    Object& o = b->object();
    if (dp != Vec3(0.0f)) moveObject(o, dp);
    if (w != Vec3(0.0f)) {
      const Quat q = o.rotation();
      const Quat spin(0.0f, w.x, w.y, w.z);
      Quat r = q + (spin * q) * (0.5f * dt);
      o.setRotation(glm::normalize(r));
    }
  }
}

inline void Physics::poseOf(const Object& o, Proxy& p, Vec3& position, Quat& rotation, Vec3& scale, bool& same) {
  same = false;
  if (p.chain == kNoSlot) {
    if (!freeChains_.empty()) {
      p.chain = freeChains_.back();
      freeChains_.pop_back();
    } else {
      p.chain = static_cast<uint32_t>(chains_.size());
      chains_.emplace_back();
    }
    chains_[p.chain].levels = 0;
  }
  ChainCache& chain = chains_[p.chain];
  // The chain still holds while every object below the root keeps its local pose and the root
  // (still a root) its rotation and scale.
  if (chain.levels != 0) {
    const Object* up = &o;
    uint32_t at = 0;
    for (; at < chain.levels && up->parent(); ++at, up = up->parent()) {
      ChainLevel& l = chain.level[at];
      if (up->poseVersion() == l.version) continue;
      if (!sameBits(up->localPosition(), l.position) || !sameBits(up->localRotation(), l.rotation) ||
          !sameBits(up->localScale(), l.scale))
        break;
      l.version = up->poseVersion();  // set again as it was
    }
    if (at == chain.levels && !up->parent() && sameBits(up->localRotation(), chain.rootRotation) &&
        sameBits(up->localScale(), chain.rootScale)) {
      Vec3 sum = up->localPosition();
      for (uint32_t i = chain.levels; i-- > 0;) sum = sum + chain.level[i].term;
      position = sum;
      rotation = chain.rotation;
      scale = chain.scale;
      same = true;
      return;
    }
  }
  composePose(o, chain, position, rotation, scale);
}

void Physics::composePose(const Object& o, ChainCache& chain, Vec3& position, Quat& rotation, Vec3& scale) {
  // From the root down as phys::worldPose does it, term for term.
  const Object* path[kChainLevels];
  uint32_t levels = 0;
  const Object* root = &o;
  for (; root->parent(); root = root->parent()) {
    if (levels == kChainLevels) {  // too deep to keep
      chain.levels = 0;
      phys::worldPose(o, position, rotation, scale);
      return;
    }
    path[levels++] = root;
  }
  Vec3 sum = root->localPosition();
  Quat r = root->localRotation();
  Vec3 sc = root->localScale();
  chain.rootRotation = r;
  chain.rootScale = sc;
  for (uint32_t i = levels; i-- > 0;) {
    const Object& down = *path[i];
    ChainLevel& l = chain.level[i];
    l.version = down.poseVersion();
    l.position = down.localPosition();
    l.rotation = down.localRotation();
    l.scale = down.localScale();
    l.term = r * (sc * l.position);
    sum = sum + l.term;
    r = r * l.rotation;
    sc = sc * l.scale;
  }
  chain.levels = levels;
  chain.rotation = r;
  chain.scale = sc;
  position = sum;
  rotation = r;
  scale = sc;
}

__attribute__((always_inline)) inline void Physics::refreshSlot(uint32_t s) {
  Proxy& p = proxies_[s];
  Entry& out = entries_[entryOf_[s]];
  Collider& c = *p.collider;
  const Object& o = c.object();
  if (o.parent() != p.parentSeen) reattach(p);
  if (c.isDestroying()) {
    out.flags = kOut;
    return;
  }
  // The box comes from the local poses up the chain, not from the world matrix, so a collider
  // that keeps moving (a body, every step) has its box worked out without building a matrix
  // nobody may read; once in a while the matrix is built for its stamp, so one that has
  // stopped keeps its box from then on.
  uint64_t stamp = o.builtWorldStamp();
  if (stamp != 0) {
    p.movingSteps = 0;
  } else if (++p.movingSteps >= kStampEvery) {
    p.movingSteps = 0;
    stamp = o.worldStamp();
  }
  Vec3 center, size;
  if (p.box) {
    center = p.box->center;
    size = p.box->size;
  } else {
    c.localBox(center, size);
  }
  // A local box the same to the bit is the same box (one with a NaN too: made again from the
  // same values it would come out the same).
  const bool sameLocalBox = sameBits(center, p.boxCenter) && sameBits(size, p.boxSize);
  if (stamp == 0 || stamp != p.boxStamp || (!sameLocalBox && (center != p.boxCenter || size != p.boxSize))) {
    p.boxStamp = stamp;
    if (!sameLocalBox) {
      p.boxCenter = center;
      p.boxSize = size;
    }
    // Unchanged to the bit, the rotation, scale and local box give the same axes, sizes and
    // centre offset as last time; then only the position is new.
    PoseCache& pc = poses_[s];
    Obb& box = boxes_[s];
    Vec3 position, scale;
    Quat rotation;
    bool samePose = false;
    if (!o.parent()) {
      position = o.localPosition();
      rotation = o.localRotation();
      scale = o.localScale();
    } else {
      poseOf(o, p, position, rotation, scale, samePose);
    }
    if (pc.known && sameLocalBox && (samePose || (sameBits(rotation, pc.rotation) && sameBits(scale, pc.scale)))) {
      box.center = position + pc.offset;
    } else {
      box = phys::makeObb(position, rotation, scale, center, size);
      pc.known = true;
      pc.rotation = rotation;
      pc.scale = scale;
      pc.offset = phys::centerOffset(rotation, scale, center);
      pc.reach = phys::aabbHalf(box);
    }
    const Vec3 h = pc.reach;
    const Vec3 lo = box.center - h, hi = box.center + h;
    out.minZ = lo.z, out.maxZ = hi.z, out.minX = lo.x, out.maxX = hi.x, out.minY = lo.y, out.maxY = hi.y;
  }
  out.bodyId = p.bodyId;
  out.body = p.body;
  const bool hears = o.hearsTriggerStay() || (p.bodyObject && p.bodyObject->hearsTriggerStay());
  out.flags = (c.isTrigger ? uint32_t{kTrigger} : 0u) | (hears ? uint32_t{kHearsStay} : 0u) |
              (p.body ? static_cast<uint32_t>(p.body->constraints) << kFreezeShift : 0u);
}

void Physics::refresh() {
  // One pass over the slots: the proxies lie side by side; with many of them, the colliders and
  // objects they point to are asked for a few slots ahead (a few fit the cache anyway).
  const size_t n = proxies_.size();
  if (2 * colliderCount_ < n) {
    // Most slots lie free (a crowd that came and went): the sweep entries list the colliders
    // there are, without the gaps. The order does not matter: each slot's box is its own.
    for (const Entry& e : entries_)
      if (e.id != 0) refreshSlot(e.slot);
  } else if (n >= 256) {
    for (size_t s = 0; s < n; ++s) {
      if (s + 8 < n)
        if (const Collider* ahead = proxies_[s + 8].collider) __builtin_prefetch(ahead);
      if (s + 4 < n)
        if (const Collider* ahead = proxies_[s + 4].collider) prefetchObject(ahead->object());
      if (proxies_[s].collider) refreshSlot(static_cast<uint32_t>(s));
    }
  } else {
    for (size_t s = 0; s < n; ++s)
      if (proxies_[s].collider) refreshSlot(static_cast<uint32_t>(s));
  }
  // The entries of colliders removed since the last step go; the rest keep their order.
  if (entriesGone_) {
    entriesGone_ = false;
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].id == 0) continue;
      entryOf_[entries_[i].slot] = static_cast<uint32_t>(kept);
      entries_[kept++] = entries_[i];
    }
    entries_.resize(kept);
  }
}

void Physics::indexEntries() {
  for (size_t i = 0; i < entries_.size(); ++i) entryOf_[entries_[i].slot] = static_cast<uint32_t>(i);
}

void Physics::sortEntries() {
  // Nearly sorted from the last step: insertion sort, unless much has changed.
  const size_t n = entries_.size();
  size_t moves = 0;
  for (size_t i = 1; i < n; ++i) {
    if (!(entries_[i].minZ < entries_[i - 1].minZ)) continue;
    const Entry e = entries_[i];
    size_t j = i;
    while (j > 0 && entries_[j - 1].minZ > e.minZ) {
      entries_[j] = entries_[j - 1];
      entryOf_[entries_[j].slot] = static_cast<uint32_t>(j);
      --j;
    }
    entries_[j] = e;
    entryOf_[e.slot] = static_cast<uint32_t>(j);
    moves += i - j;
    if (moves > 8 * n + 64) {
      std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.minZ < b.minZ; });
      indexEntries();
      return;
    }
  }
}

void Physics::findPairs() {
  next_.clear();
  gridUsed_ = crowded();
  if (!gridUsed_) stepsSinceOrdered_ = kOrderEvery;  // the sweep sorts them its own way
  if (gridUsed_) {
    gridPairs();
  } else {
    sortEntries();
    sweepPairs();
  }
  sortPairs();
}

namespace {

// Sorts items by their 64-bit key, least significant byte first, skipping the bytes in which all
// keys agree: a handful of passes over memory in order, however many items there are.
template <class Item>
void radixSort(std::vector<Item>& items, std::vector<Item>& scratch) {
  const size_t n = items.size();
  if (n < 2) return;
  uint32_t counts[8][256] = {};
  for (const Item& it : items)
    for (int d = 0; d < 8; ++d) ++counts[d][(it.key >> (8 * d)) & 0xFF];
  scratch.resize(n);
  for (int d = 0; d < 8; ++d) {
    uint32_t* c = counts[d];
    if (c[(items[0].key >> (8 * d)) & 0xFF] == n) continue;  // every key has this byte
    uint32_t at = 0;
    for (int v = 0; v < 256; ++v) {
      const uint32_t k = c[v];
      c[v] = at;
      at += k;
    }
    for (const Item& it : items) scratch[c[(it.key >> (8 * d)) & 0xFF]++] = it;
    items.swap(scratch);
  }
}

// Spreads the low 21 bits of v three places apart (for a Morton order of cubes).
uint64_t spread3(uint32_t v) {
  uint64_t x = v & 0x1FFFFF;
  x = (x | x << 32) & 0x1F00000000FFFFull;
  x = (x | x << 16) & 0x1F0000FF0000FFull;
  x = (x | x << 8) & 0x100F00F00F00F00Full;
  x = (x | x << 4) & 0x10C30C30C30C30C3ull;
  x = (x | x << 2) & 0x1249249249249249ull;
  return x;
}

}  // namespace

void Physics::sortPairs() {
  // Few pairs (a race): a plain sort. Many (a crowd): by radix on their keys, then moved into
  // place in one pass, so the cost per pair stays the same however many there are.
  const size_t n = next_.size();
  if (n < 256) {
    std::sort(next_.begin(), next_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    return;
  }
  keyed_.resize(n);
  for (size_t i = 0; i < n; ++i) keyed_[i] = {next_[i].key, static_cast<uint32_t>(i)};
  radixSort(keyed_, keyedScratch_);
  pairScratch_.resize(n);
  for (size_t i = 0; i < n; ++i) pairScratch_[i] = next_[keyed_[i].index];
  next_.swap(pairScratch_);
}

void Physics::takeBoxes() {
  // The grid's boxes side by side in the order the pairs are looked for in, so the exact tests
  // read memory near what they read last instead of wherever each collider's slot lies. (The
  // sweep, which finds few pairs among many boxes, reads them from the slots.)
  const size_t n = entries_.size();
  entryBoxes_.resize(n);
  for (size_t i = 0; i < n; ++i) entryBoxes_[i] = boxes_[entries_[i].slot];
}

bool Physics::crowded() const {
  const size_t n = entries_.size();
  if (n < gridFrom) return false;
  // How many boxes the sweep would find each box's z range meeting: boxes times the average z
  // length over the length of road they lie along.
  float lo = std::numeric_limits<float>::infinity(), hi = -lo;
  double lengths = 0.0;
  for (const Entry& e : entries_) {
    lo = std::min(lo, e.minZ);
    hi = std::max(hi, e.maxZ);
    lengths += static_cast<double>(e.maxZ - e.minZ);
  }
  if (!(hi > lo)) return true;  // all at one z: the sweep would compare every pair
  return lengths / static_cast<double>(hi - lo) > static_cast<double>(crowdedFrom);
}

void Physics::sweepPairs() {
  const float off = kContactOffset;
  const Entry* const first = entries_.data();
  const Entry* const end = first + entries_.size();
  for (const Entry* a = first; a != end; ++a) {
    if (a->flags & kOut) continue;
    const float limit = a->maxZ + off;
    for (const Entry* b = a + 1; b != end && b->minZ <= limit; ++b) {
      if (b->flags & kOut) continue;
      if (a->bodyId == b->bodyId) continue;  // both scenery, or parts of one body
      if (b->minX > a->maxX + off || a->minX > b->maxX + off) continue;
      if (b->minY > a->maxY + off || a->minY > b->maxY + off) continue;
      // narrow() adds to the pairs, never to the entries: the pointers stay good.
      narrow(static_cast<uint32_t>(a - first), static_cast<uint32_t>(b - first));
    }
  }
}

namespace {

// Cube coordinates are kept within +-(2^20 - 1), so three fit one 64-bit key; boxes beyond that
// share the outermost cubes, which only costs extra comparisons.
constexpr float kCellLimit = 1048575.0f;
// A box spanning more cubes than this along an axis is compared with every other box instead.
constexpr int32_t kLargeSpan = 4;

int32_t cellOf(float v, float inv) {
  float c = std::floor(v * inv);
  if (!(c >= -kCellLimit)) c = -kCellLimit;  // NaN too
  if (c > kCellLimit) c = kCellLimit;
  return static_cast<int32_t>(c);
}

uint64_t cellKey(int32_t x, int32_t y, int32_t z) {
  constexpr uint64_t m = (uint64_t{1} << 21) - 1;
  return ((static_cast<uint64_t>(static_cast<uint32_t>(x)) & m) << 42) |
         ((static_cast<uint64_t>(static_cast<uint32_t>(y)) & m) << 21) | (static_cast<uint64_t>(static_cast<uint32_t>(z)) & m);
}

}  // namespace

void Physics::testPair(uint32_t ia, uint32_t ib) {
  const Entry& a = entries_[ia];
  const Entry& b = entries_[ib];
  const float off = kContactOffset;
  if (a.bodyId == b.bodyId) return;  // both scenery, or parts of one body
  if (b.minZ > a.maxZ + off || a.minZ > b.maxZ + off) return;
  if (b.minX > a.maxX + off || a.minX > b.maxX + off) return;
  if (b.minY > a.maxY + off || a.minY > b.maxY + off) return;
  narrow(ia, ib);
}

void Physics::orderByCube() {
  // The entries in the Morton order of their lowest cubes, so the cubes are numbered, filed and
  // compared neighbourhood by neighbourhood, and the boxes each cube's tests read lie together.
  // Those sitting the step out go last.
  const size_t n = entries_.size();
  CellPos least{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
                std::numeric_limits<int32_t>::max()};
  for (size_t i = 0; i < n; ++i) {
    if (entries_[i].flags & kOut) continue;
    least.x = std::min(least.x, cellLo_[i].x);
    least.y = std::min(least.y, cellLo_[i].y);
    least.z = std::min(least.z, cellLo_[i].z);
  }
  keyed_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const CellPos c = cellLo_[i];
    const uint64_t key = (entries_[i].flags & kOut)
                             ? ~uint64_t{0}
                             : spread3(static_cast<uint32_t>(c.x - least.x)) |
                                   spread3(static_cast<uint32_t>(c.y - least.y)) << 1 |
                                   spread3(static_cast<uint32_t>(c.z - least.z)) << 2;
    keyed_[i] = {key, static_cast<uint32_t>(i)};
  }
  radixSort(keyed_, keyedScratch_);
  entryScratch_.resize(n);
  for (size_t i = 0; i < n; ++i) entryScratch_[i] = entries_[keyed_[i].index];
  entries_.swap(entryScratch_);
  indexEntries();
  cellScratch_.resize(n);
  for (size_t i = 0; i < n; ++i) cellScratch_[i] = cellLo_[keyed_[i].index];
  cellLo_.swap(cellScratch_);
  for (size_t i = 0; i < n; ++i) cellScratch_[i] = cellHi_[keyed_[i].index];
  cellHi_.swap(cellScratch_);
}

bool Physics::apart(const Filed& a, const Filed& b) {
#ifdef __SSE2__
  const __m128 aMin = _mm_load_ps(a.min), aReach = _mm_load_ps(a.reach);
  const __m128 bMin = _mm_load_ps(b.min), bReach = _mm_load_ps(b.reach);
  const int gaps = _mm_movemask_ps(_mm_or_ps(_mm_cmpgt_ps(bMin, aReach), _mm_cmpgt_ps(aMin, bReach)));
  return (gaps != 0) | (a.bodyId == b.bodyId);
#else
  bool gap = a.bodyId == b.bodyId;
  for (int k = 0; k < 3; ++k) gap |= (b.min[k] > a.reach[k]) | (a.min[k] > b.reach[k]);
  return gap;
#endif
}

void Physics::gridPairs() {
  const size_t n = entries_.size();
  const float off = kContactOffset;
  // The cube side: twice the median of the boxes' largest sides, so a few huge boxes (the ground)
  // do not make the cubes hold whole crowds.
  std::vector<float>& sides = sides_;
  sides.clear();
  for (const Entry& e : entries_)
    if (!(e.flags & kOut)) sides.push_back(std::max({e.maxX - e.minX, e.maxY - e.minY, e.maxZ - e.minZ}));
  if (sides.empty()) return;
  std::nth_element(sides.begin(), sides.begin() + static_cast<std::ptrdiff_t>(sides.size() / 2), sides.end());
  const float side = std::max(2.0f * sides[sides.size() / 2], 1e-3f);
  const float inv = std::isfinite(side) ? 1.0f / side : 0.0f;

  // Each box's cubes, from its lowest corner to its highest plus the contact offset: two boxes
  // that pass the bounds test share the cube of the higher of their lowest corners, and the pair
  // is tested in that cube only.
  cellLo_.resize(n);
  cellHi_.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    const Entry& e = entries_[i];
    if (e.flags & kOut) continue;
    cellLo_[i] = {cellOf(e.minX, inv), cellOf(e.minY, inv), cellOf(e.minZ, inv)};
    cellHi_[i] = {cellOf(e.maxX + off, inv), cellOf(e.maxY + off, inv), cellOf(e.maxZ + off, inv)};
  }
  // Boxes drift only a little from step to step, so the order stays close enough for a few.
  if (++stepsSinceOrdered_ >= kOrderEvery) {
    orderByCube();
    stepsSinceOrdered_ = 0;
  }
  takeBoxes();
  large_.clear();
  size_t records = 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (entries_[i].flags & kOut) continue;
    const CellPos lo = cellLo_[i], hi = cellHi_[i];
    if (hi.x - lo.x >= kLargeSpan || hi.y - lo.y >= kLargeSpan || hi.z - lo.z >= kLargeSpan) {
      large_.push_back(i);
      cellHi_[i].x = lo.x - 1;  // filed nowhere
      continue;
    }
    records += static_cast<size_t>(hi.x - lo.x + 1) * static_cast<size_t>(hi.y - lo.y + 1) * static_cast<size_t>(hi.z - lo.z + 1);
  }

  // The table from cube to its number: at least twice as many slots as records, kept from step
  // to step; a slot counts as empty unless it carries this step's stamp.
  size_t cap = 64;
  while (cap < 2 * records) cap *= 2;
  if (tableKey_.size() < cap) {
    tableKey_.assign(cap, 0);
    tableCube_.assign(cap, 0);
    tableStamp_.assign(cap, 0);
  }
  if (++tableStampNow_ == 0) {
    std::fill(tableStamp_.begin(), tableStamp_.end(), 0u);
    tableStampNow_ = 1;
  }
  const uint64_t mask = tableKey_.size() - 1;
  const int shift = 64 - std::countr_zero(static_cast<uint64_t>(tableKey_.size()));
  const uint32_t now = tableStampNow_;
  records_.clear();
  cubeKeys_.clear();
  cubeStart_.clear();
  for (uint32_t i = 0; i < n; ++i) {
    if (entries_[i].flags & kOut) continue;
    const CellPos lo = cellLo_[i], hi = cellHi_[i];
    for (int32_t x = lo.x; x <= hi.x; ++x)
      for (int32_t y = lo.y; y <= hi.y; ++y)
        for (int32_t z = lo.z; z <= hi.z; ++z) {
          const uint64_t key = cellKey(x, y, z);
          uint64_t t = (key * 0x9E3779B97F4A7C15ull) >> shift;
          while (tableStamp_[t] == now && tableKey_[t] != key) t = (t + 1) & mask;
          if (tableStamp_[t] != now) {
            tableStamp_[t] = now;
            tableKey_[t] = key;
            tableCube_[t] = static_cast<uint32_t>(cubeKeys_.size());
            cubeKeys_.push_back(key);
            cubeStart_.push_back(0);
          }
          records_.push_back({i, tableCube_[t]});
          ++cubeStart_[tableCube_[t]];
        }
  }
  // Each cube's boxes side by side (a counting sort of the records by cube), with what the
  // comparison reads, so a crowded cube is compared in one run through memory.
  const size_t cubes = cubeKeys_.size();
  uint32_t at = 0;
  for (size_t c = 0; c < cubes; ++c) {
    const uint32_t k = cubeStart_[c];
    cubeStart_[c] = at;
    at += k;
  }
  cubeStart_.push_back(at);
  filed_.resize(records_.size());
  for (const CellRecord& r : records_) {
    const Entry& e = entries_[r.entry];
    const CellPos lo = cellLo_[r.entry];
    filed_[cubeStart_[r.cube]++] = {{e.minX, e.minY, e.minZ, 0.0f},
                                    {e.maxX + off, e.maxY + off, e.maxZ + off, 0.0f},
                                    e.bodyId,
                                    r.entry,
                                    lo.x,
                                    lo.y,
                                    lo.z};
  }
  // The scatter moved each start to the next cube's: cube c now begins at cubeStart_[c - 1].
  for (size_t c = 0; c < cubes; ++c) {
    const uint64_t key = cubeKeys_[c];
    const uint32_t begin = c == 0 ? 0 : cubeStart_[c - 1], end = cubeStart_[c];
    for (uint32_t p = begin; p < end; ++p) {
      const Filed& a = filed_[p];
      for (uint32_t q = p + 1; q < end; ++q) {
        const Filed& b = filed_[q];
        // All the tests at once: most pairs of a cube fail one of them, and no branch guesses which.
        if (apart(a, b)) continue;
        if (cellKey(std::max(a.loX, b.loX), std::max(a.loY, b.loY), std::max(a.loZ, b.loZ)) != key) continue;
        narrow(a.entry, b.entry);
      }
    }
  }
  // The large boxes against every other box (two large ones once).
  for (size_t k = 0; k < large_.size(); ++k) {
    const uint32_t i = large_[k];
    for (uint32_t j = 0; j < n; ++j) {
      const Entry& b = entries_[j];
      if (j == i || (b.flags & kOut)) continue;
      if (cellHi_[j].x < cellLo_[j].x && j < i) continue;  // a large one that came before
      testPair(i, j);
    }
  }
}

void Physics::narrow(uint32_t ia, uint32_t ib) {
  if (entries_[ib].id < entries_[ia].id) std::swap(ia, ib);
  const Entry& a = entries_[ia];
  const Entry& b = entries_[ib];
  const Obb& boxA = gridUsed_ ? entryBoxes_[ia] : boxes_[a.slot];
  const Obb& boxB = gridUsed_ ? entryBoxes_[ib] : boxes_[b.slot];
  const bool trigger = ((a.flags | b.flags) & kTrigger) != 0;
  Pair pr;
  if (trigger) {
    // A trigger only tells that they overlap: no depth, normal or point.
    if (!phys::boxesOverlap(boxA, boxB)) return;
    pr.separation = 0.0f;
    pr.normal = Vec3(0.0f);
    pr.point = Vec3(0.0f);
  } else {
    const Vec3 freeA = a.bodyId ? positionFree(static_cast<Freeze>(a.flags >> kFreezeShift)) : Vec3(0.0f);
    const Vec3 freeB = b.bodyId ? positionFree(static_cast<Freeze>(b.flags >> kFreezeShift)) : Vec3(0.0f);
    const phys::Separation s = phys::boxSeparation(boxA, boxB, freeA, freeB, kContactOffset);
    if (!(s.separation < kContactOffset)) return;
    pr.separation = s.separation;
    if (s.separation < 0.0f && s.canPush) {
      pr.separation = -s.pushDepth;
      pr.normal = s.pushNormal;
    } else {
      pr.normal = s.normal;
    }
    pr.point = (phys::closestPoint(boxA, boxB.center) + phys::closestPoint(boxB, boxA.center)) * 0.5f;
  }
  pr.key = (static_cast<uint64_t>(a.id) << 32) | b.id;
  pr.slotA = a.slot;
  pr.slotB = b.slot;
  pr.freezeA = static_cast<uint8_t>(a.flags >> kFreezeShift);
  pr.freezeB = static_cast<uint8_t>(b.flags >> kFreezeShift);
  pr.bodyA = a.body;
  pr.bodyB = b.body;
  pr.kind = trigger ? Kind::Trigger : Kind::Contact;
  pr.hearsStay = trigger && ((a.flags | b.flags) & kHearsStay) != 0;
  next_.push_back(pr);
}

void Physics::pushApart() {
  // The bodies a crowd pushes lie all over memory: those of the pairs a few ahead are asked for
  // while this one is pushed.
  const size_t count = next_.size();
  for (size_t i = 0; i < count; ++i) {
    if (i + 8 < count) {
      __builtin_prefetch(next_[i + 8].bodyA);
      __builtin_prefetch(next_[i + 8].bodyB);
    }
    if (i + 4 < count) {
      const Pair& ahead = next_[i + 4];
      if (ahead.bodyA) prefetchObject(ahead.bodyA->object());
      if (ahead.bodyB) prefetchObject(ahead.bodyB->object());
    }
    const Pair& pr = next_[i];
    if (pr.kind != Kind::Contact || pr.separation >= 0.0f) continue;
    Rigidbody* ba = pr.bodyA;
    Rigidbody* bb = pr.bodyB;
    const Vec3 fa = ba ? positionFree(static_cast<Freeze>(pr.freezeA)) : Vec3(0.0f);
    const Vec3 fb = bb ? positionFree(static_cast<Freeze>(pr.freezeB)) : Vec3(0.0f);
    const Vec3 n = pr.normal;
    const float ka = glm::dot(fa, n * n), kb = glm::dot(fb, n * n);
    if (ka + kb < 1e-4f) continue;  // neither can move along this axis
    const float s = -pr.separation / (ka + kb);
    auto push = [&](Rigidbody* b, const Vec3& free, float k, float dir) {
      if (!b || k < 1e-6f) return;
      const Vec3 step = free * n * (s * dir);
      moveObject(b->object(), step);
      // Keep the velocity from driving it straight back in.
      const float into = glm::dot(b->velocity_, n) * dir;
      if (into < 0.0f) b->velocity_ -= free * n * (glm::dot(b->velocity_, n) / k);
      b->sleeping_ = false;
    };
    push(ba, fa, ka, -1.0f);
    push(bb, fb, kb, 1.0f);
  }
}

void Physics::collectEvents() {
  ends_.clear();
  begins_.clear();
  stays_.clear();
  auto make = [&](const Pair& p, EventType t) {
    return Event{p.slotA,     p.slotB, static_cast<uint32_t>(p.key >> 32), static_cast<uint32_t>(p.key), p.kind, t,
                 p.separation, p.normal, p.point};
  };
  auto ended = [&](const Pair& p) {
    Event e = make(p, EventType::End);
    // A side that went away (disabled, destroyed, inactive) ends its pairs quietly.
    if (live(e.slotA, e.idA) && live(e.slotB, e.idB)) ends_.push_back(e);
  };
  auto began = [&](const Pair& p) {
    begins_.push_back(make(p, EventType::Begin));
    if (p.hearsStay) stays_.push_back(make(p, EventType::Stay));
  };
  size_t i = 0, j = 0;
  while (i < pairs_.size() || j < next_.size()) {
    if (j == next_.size() || (i < pairs_.size() && pairs_[i].key < next_[j].key)) {
      ended(pairs_[i++]);
    } else if (i == pairs_.size() || next_[j].key < pairs_[i].key) {
      began(next_[j++]);
    } else {
      if (pairs_[i].kind != next_[j].kind) {  // a collider switched between trigger and solid
        ended(pairs_[i]);
        began(next_[j]);
      } else if (next_[j].hearsStay) {
        stays_.push_back(make(next_[j], EventType::Stay));
      }
      ++i;
      ++j;
    }
  }
  pairs_.swap(next_);
}

bool Physics::live(uint32_t slot, uint32_t id) const {
  if (slot >= proxies_.size()) return false;
  const Proxy& p = proxies_[slot];
  return p.id == id && !p.collider->isDestroying();
}

void Physics::deliver(const Event& e, bool sideA) {
  // Everything is read again here: an earlier callback may have changed it.
  const uint32_t selfSlot = sideA ? e.slotA : e.slotB, selfId = sideA ? e.idA : e.idB;
  const uint32_t otherSlot = sideA ? e.slotB : e.slotA, otherId = sideA ? e.idB : e.idA;
  auto both = [&] { return live(selfSlot, selfId) && live(otherSlot, otherId); };
  if (!both()) return;
  // The collider's object hears it first, then the body's object when that is another one; the
  // first call may destroy the second object, so that one is held by a handle.
  Object* first = &proxies_[selfSlot].collider->object();
  Rigidbody* body = proxies_[selfSlot].body;
  if (e.type == EventType::Stay && !first->hearsTriggerStay() && !(body && body->object().hearsTriggerStay()))
    return;  // neither would do anything with it
  const Handle<Object> second(body && &body->object() != first ? &body->object() : nullptr);
  send(e, sideA, *first);
  if (!second) return;
  Object* target = second.get();
  if (target && both()) send(e, sideA, *target);
}

void Physics::send(const Event& e, bool sideA, Object& target) {
  const Proxy& self = proxies_[sideA ? e.slotA : e.slotB];
  const Proxy& other = proxies_[sideA ? e.slotB : e.slotA];
  if (e.kind == Kind::Trigger) {
    // A stay goes to both sides once either hears it; a side whose components would all do nothing
    // with it is not walked.
    if (e.type == EventType::Stay && !target.hearsTriggerStay()) return;
    Collider& oc = *other.collider;
    if (e.type == EventType::Begin)
      target.sendTriggerEnter(oc);
    else if (e.type == EventType::Stay)
      target.sendTriggerStay(oc);
    else
      target.sendTriggerExit(oc);
    return;
  }
  Contact c;
  c.otherCollider = other.collider;
  c.otherObject = &other.collider->object();
  c.otherBody = other.body;
  c.thisCollider = self.collider;
  c.point = e.point;
  c.normal = sideA ? -e.normal : e.normal;
  c.separation = e.separation;
  if (e.type == EventType::Begin)
    target.sendContactBegin(c);
  else
    target.sendContactEnd(c);
}

void Physics::dispatch() {
  // As in the push: what the events a few ahead will read is asked for early.
  for (auto* list : {&ends_, &begins_, &stays_}) {
    for (size_t i = 0; i < list->size(); ++i) {
      if (i + 8 < list->size()) {
        __builtin_prefetch(&proxies_[(*list)[i + 8].slotA]);
        __builtin_prefetch(&proxies_[(*list)[i + 8].slotB]);
      }
      if (i + 4 < list->size()) {
        const Event& ahead = (*list)[i + 4];
        for (const uint32_t slot : {ahead.slotA, ahead.slotB})
          if (slot < proxies_.size())
            if (const Collider* c = proxies_[slot].collider) {
              __builtin_prefetch(c);
              prefetchObject(c->object());
            }
      }
      const Event e = (*list)[i];
      deliver(e, true);
      deliver(e, false);
    }
  }
}

// ---------------------------------------------------------------- queries

bool Physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance, bool hitTriggers) const {
  const float len = glm::length(ray.direction);
  if (len < 1e-9f) return false;
  const Vec3 dir = ray.direction / len;
  bool found = false;
  float best = maxDistance;
  uint32_t bestId = 0;
  for (const Proxy& p : proxies_) {
    if (!p.collider || p.collider->isDestroying()) continue;
    if (!hitTriggers && p.collider->isTrigger) continue;
    const Obb box = worldBox(*p.collider);
    float d;
    Vec3 n;
    if (!phys::rayBox(box, ray.origin, dir, d, n) || d > best) continue;
    if (found && d == best && p.id > bestId) continue;  // a tie goes to the earlier collider
    found = true;
    best = d;
    bestId = p.id;
    hit.collider = p.collider;
    hit.object = &p.collider->object();
    hit.rigidbody = p.body;
    hit.point = ray.origin + dir * d;
    hit.normal = n;
    hit.distance = d;
  }
  return found;
}

Collider* Physics::findCollider(std::string_view objectName) const {
  Collider* best = nullptr;
  uint32_t bestId = 0;
  for (const Proxy& p : proxies_) {
    if (!p.collider || p.collider->isDestroying() || p.collider->object().name != objectName) continue;
    if (!best || p.id < bestId) {
      best = p.collider;
      bestId = p.id;
    }
  }
  return best;
}

}  // namespace nb
