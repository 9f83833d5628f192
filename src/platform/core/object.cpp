#include "object.h"

#include <algorithm>
#include <cstring>

#include "world.h"

namespace nb {

// ---------------------------------------------------------------- Object

bool Object::destroyingUpTheChain() const {
  for (const Object* o = this; o; o = o->parent_)
    if (o->destroying_) return true;
  return false;
}

void Object::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void Object::refreshActive(bool parentActive) {
  // First the whole subtree takes its new state, then the components hear of it in hierarchy
  // order: a parent's onCreated/onEnabled already sees its children active, as a template expects.
  // The list is the world's reusable scratch, used as a stack: a hook that switches objects on or
  // off itself appends past our end and cuts back to where it started before returning.
  std::vector<Object*>& changed = world_->activationScratch_;
  const size_t begin = changed.size();
  collectActive(parentActive, changed);
  const size_t end = changed.size();
  for (size_t k = begin; k < end; ++k) {
    Object* o = changed[k];
    for (size_t i = 0; i < o->components_.size(); ++i) o->components_[i]->refreshLive();
  }
  changed.resize(begin);
}

void Object::collectActive(bool parentActive, std::vector<Object*>& changed) {
  const bool now = parentActive && activeSelf_ && built_ && !dying_;
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  ++changes_;
  layoutChanged();
  changed.push_back(this);
  for (Object* c : children_) c->collectActive(now, changed);
}

void Object::setParent(Object* p, bool keepWorld) {
  if (p == parent_ || p == this || (p && p->isDescendantOf(this))) return;
  layoutChanged();
  if (parent_) parent_->layoutChanged();
  if (p) p->layoutChanged();
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) {
    std::erase(parent_->children_, this);
  } else {
    std::erase(world_->roots_, this);
  }
  parent_ = p;
  transformsChanged();
  if (p)
    p->children_.push_back(this);
  else
    world_->roots_.push_back(this);
  if (keepWorld) {
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = p ? p->lossyScale() : Vec3(1.0f);
    setLocalScale(Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z));
  }
  refreshActive(p ? p->activeInHierarchy_ : true);
}

Object& Object::addChild(std::string childName) { return world_->create(std::move(childName), this); }

Object* Object::findChild(std::string_view childName) const {
  for (Object* c : children_)
    if (c->name == childName) return c;
  return nullptr;
}

Object* Object::findDescendant(std::string_view childName) const {
  for (Object* c : children_) {
    if (c->name == childName) return c;
    if (Object* d = c->findDescendant(childName)) return d;
  }
  return nullptr;
}

Object* Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

bool Object::isDescendantOf(const Object* other) const {
  for (const Object* o = parent_; o; o = o->parent_)
    if (o == other) return true;
  return false;
}

// The local and world matrices four floats at a time. Every lane does the arithmetic glm does
// (translate of the identity, times mat4_cast of the rotation, scale, then parent times local), in
// the same order and with the same operands first, so the matrices are the same to the last bit
// as glm's: only faster.
namespace {
typedef float F4 __attribute__((vector_size(16)));

inline F4 splat(float x) { return F4{x, x, x, x}; }

struct Cols {
  F4 c[4];
};

inline Cols load(const Mat4& m) {
  Cols out;
  std::memcpy(out.c, &m, sizeof out.c);
  return out;
}

inline void store(const Cols& in, Mat4& m) { std::memcpy(&m, in.c, sizeof in.c); }

// glm's a * b: column j is a0 * b[j][0] + a1 * b[j][1] + a2 * b[j][2] + a3 * b[j][3], left to right.
inline Cols mul(const Cols& a, const Cols& b) {
  Cols r;
  for (int j = 0; j < 4; ++j)
    r.c[j] = a.c[0] * splat(b.c[j][0]) + a.c[1] * splat(b.c[j][1]) + a.c[2] * splat(b.c[j][2]) +
             a.c[3] * splat(b.c[j][3]);
  return r;
}

Cols local(const Vec3& p, const Quat& q, const Vec3& s) {
  // glm::translate(Mat4(1), p): the identity with column 3 = i0 * p.x + i1 * p.y + i2 * p.z + i3.
  const F4 i0{1, 0, 0, 0}, i1{0, 1, 0, 0}, i2{0, 0, 1, 0}, i3{0, 0, 0, 1};
  const Cols t{{i0, i1, i2, i0 * splat(p.x) + i1 * splat(p.y) + i2 * splat(p.z) + i3}};
  // glm::mat4_cast(q), as glm's mat3_cast works it out.
  const float qxx = q.x * q.x, qyy = q.y * q.y, qzz = q.z * q.z;
  const float qxz = q.x * q.z, qxy = q.x * q.y, qyz = q.y * q.z;
  const float qwx = q.w * q.x, qwy = q.w * q.y, qwz = q.w * q.z;
  const Cols r{{F4{1.0f - 2.0f * (qyy + qzz), 2.0f * (qxy + qwz), 2.0f * (qxz - qwy), 0.0f},
                F4{2.0f * (qxy - qwz), 1.0f - 2.0f * (qxx + qzz), 2.0f * (qyz + qwx), 0.0f},
                F4{2.0f * (qxz + qwy), 2.0f * (qyz - qwx), 1.0f - 2.0f * (qxx + qyy), 0.0f}, i3}};
  Cols m = mul(t, r);
  // glm::scale(m, s).
  m.c[0] = m.c[0] * splat(s.x);
  m.c[1] = m.c[1] * splat(s.y);
  m.c[2] = m.c[2] * splat(s.z);
  return m;
}
}  // namespace

// glm's compute_inverse for 4x4: its eighteen 2x2 cofactors, laid out as its six Fac vectors, are
// worked out a vector at a time; the rest of it already goes by vectors.
Mat4 inverse4(const Mat4& in) {
  const Cols c = load(in);
  const F4 m0 = c.c[0], m1 = c.c[1], m2 = c.c[2], m3 = c.c[3];
  // Fac(a, b) = (Coef of rows a, b from columns 2,3 | 2,3 | 1,3 | 1,2).
  const auto fac = [&](int a, int b) {
    return F4{m2[a], m2[a], m1[a], m1[a]} * F4{m3[b], m3[b], m3[b], m2[b]} -
           F4{m3[a], m3[a], m3[a], m2[a]} * F4{m2[b], m2[b], m1[b], m1[b]};
  };
  const F4 fac0 = fac(2, 3), fac1 = fac(1, 3), fac2 = fac(1, 2), fac3 = fac(0, 3), fac4 = fac(0, 2), fac5 = fac(0, 1);
  const F4 vec0{m1[0], m0[0], m0[0], m0[0]};
  const F4 vec1{m1[1], m0[1], m0[1], m0[1]};
  const F4 vec2{m1[2], m0[2], m0[2], m0[2]};
  const F4 vec3{m1[3], m0[3], m0[3], m0[3]};
  const F4 signA{+1, -1, +1, -1}, signB{-1, +1, -1, +1};
  const F4 inv0 = (vec1 * fac0 - vec2 * fac1 + vec3 * fac2) * signA;
  const F4 inv1 = (vec0 * fac0 - vec2 * fac3 + vec3 * fac4) * signB;
  const F4 inv2 = (vec0 * fac1 - vec1 * fac3 + vec3 * fac5) * signA;
  const F4 inv3 = (vec0 * fac2 - vec1 * fac4 + vec2 * fac5) * signB;
  const F4 dot0 = m0 * F4{inv0[0], inv1[0], inv2[0], inv3[0]};
  const float dot1 = (dot0[0] + dot0[1]) + (dot0[2] + dot0[3]);
  const F4 oneOver = splat(1.0f / dot1);
  Mat4 out;
  store(Cols{{inv0 * oneOver, inv1 * oneOver, inv2 * oneOver, inv3 * oneOver}}, out);
  return out;
}

Mat4 Object::localMatrix() const {
  Mat4 m;
  store(local(localPosition_, localRotation_, localScale_), m);
  return m;
}

void Object::noteLayoutMove() {
  if (inLayoutMoves_) return;
  inLayoutMoves_ = true;
  world_->layoutMoves_.push_back(Handle<Object>(this));
}

void Object::markMoved() {
  worldDirty_ = true;
  for (Object* c : children_)
    if (!c->worldDirty_) c->markMoved();
}

void Object::rebuildWorld() const {
  const Cols l = local(localPosition_, localRotation_, localScale_);
  store(parent_ ? mul(load(parent_->worldMatrixRef()), l) : l, worldCache_);
  worldDirty_ = false;
  worldStamp_ = ++lastStamp_;
}

// glm's m * Vec4(p, 1): (m0 * p.x + m1 * p.y) + (m2 * p.z + m3 * 1), here a column at a time.
Vec3 transformPoint(const Mat4& m, const Vec3& p) {
  const Cols c = load(m);
  const F4 r = (c.c[0] * splat(p.x) + c.c[1] * splat(p.y)) + (c.c[2] * splat(p.z) + c.c[3] * splat(1.0f));
  return Vec3(r[0], r[1], r[2]);
}

Vec3 Object::position() const {
  if (!parent_) return localPosition_;
  return nb::transformPoint(parent_->worldMatrixRef(), localPosition_);
}

void Object::setPosition(const Vec3& p) {
  if (!parent_) {
    setLocalPosition(p);
    return;
  }
  setLocalPosition(nb::transformPoint(parent_->inverseWorldRef(), p));
}

// glm's p * q, lane by lane in its storage order (x, y, z, w): each lane adds or takes away the
// same four products in the same order as glm does (taking away as adding the negated product,
// which is the same for every value but a NaN).
Quat quatProduct(const Quat& p, const Quat& q) {
  typedef int I4 __attribute__((vector_size(16)));
  F4 a, b;
  std::memcpy(&a, &p, sizeof a);
  std::memcpy(&b, &q, sizeof b);
  const F4 t1 = splat(p.w) * b;
  const F4 t2 = __builtin_shufflevector(a, a, 0, 1, 2, 0) * __builtin_shufflevector(b, b, 3, 3, 3, 0);
  const F4 t3 = __builtin_shufflevector(a, a, 1, 2, 0, 1) * __builtin_shufflevector(b, b, 2, 0, 1, 1);
  const F4 t4 = __builtin_shufflevector(a, a, 2, 0, 1, 2) * __builtin_shufflevector(b, b, 1, 2, 0, 2);
  const I4 lastLane{0, 0, 0, INT32_MIN}, every{INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN};
  const auto flip = [](const F4& v, const I4& sign) { return reinterpret_cast<F4>(reinterpret_cast<I4>(v) ^ sign); };
  const F4 r = ((t1 + flip(t2, lastLane)) + flip(t3, lastLane)) + flip(t4, every);
  Quat out;
  std::memcpy(&out, &r, sizeof out);
  return out;
}

Quat Object::rotation() const { return parent_ ? quatProduct(parent_->rotation(), localRotation_) : localRotation_; }

void Object::setRotation(const Quat& q) {
  setLocalRotation(parent_ ? glm::normalize(quatProduct(glm::inverse(parent_->rotation()), q)) : q);
}

Vec3 Object::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Object::attachComponent(std::unique_ptr<Component> c, uint8_t hears) {
  Component* raw = c.get();
  raw->object_ = this;
  components_.push_back(std::move(c));
  if (built_ && (hears & kHearsLeftView) && !(hears_ & kHearsLeftView)) ++listenersGained_;
  hears_ |= hears;
  layoutChanged();
  world_->registerComponent(raw);
  if (built_) raw->refreshLive();
}

namespace {
template <class F>
void sendToAll(Object& o, const std::vector<std::unique_ptr<Component>>& comps, F&& f) {
  if (!o.activeInHierarchy()) return;
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->isDestroying()) f(*c);
    if (!o.activeInHierarchy()) return;
  }
}
}  // namespace

void Object::sendContactBegin(const Contact& ct) {
  sendToAll(*this, components_, [&](Component& c) { c.onContactBegin(ct); });
}
void Object::sendContactEnd(const Contact& ct) {
  sendToAll(*this, components_, [&](Component& c) { c.onContactEnd(ct); });
}
void Object::sendTriggerEnter(Collider& other) {
  sendToAll(*this, components_, [&](Component& c) { c.onTriggerEnter(other); });
}
void Object::sendTriggerStay(Collider& other) {
  sendToAll(*this, components_, [&](Component& c) { c.onTriggerStay(other); });
}
void Object::sendTriggerExit(Collider& other) {
  sendToAll(*this, components_, [&](Component& c) { c.onTriggerExit(other); });
}
void Object::sendLeftView() {
  sendToAll(*this, components_, [&](Component& c) { c.onLeftView(); });
}

// ---------------------------------------------------------------- Component

Component::~Component() = default;

Scheduler& Component::scheduler() const { return object_->world_->scheduler; }

void Component::onPhysicsStep() { lacksHook(World::kPhysicsStepHook); }
void Component::onFrame() { lacksHook(World::kFrameHook); }
void Component::onAfterFrame() { lacksHook(World::kAfterFrameHook); }

void Component::lacksHook(uint8_t bit) {
  missingHooks_ |= bit;
  object_->world_->updateHooked(this);
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (object_->built_) refreshLive();
}

void Component::refreshLive() {
  World::CallGuard guard(*object_->world_);  // a scene load asked for in these hooks waits
  const bool objActive = object_->activeInHierarchy_;
  if (objActive && !created_ && !destroying_) {
    created_ = true;
    onCreated();
  }
  const bool should = object_->activeInHierarchy_ && enabled_ && created_ && !destroying_;
  if (should == live_) return;
  live_ = should;
  ++Object::changes_;
  object_->layoutChanged();
  object_->world_->updateHooked(this);
  if (should) {
    if (!started_ && !startQueued_) {
      startQueued_ = true;
      object_->world_->queueStart(this);
    }
    onEnabled();
  } else {
    onDisabled();
  }
}

}  // namespace nb
