#include "object.h"

#include <algorithm>

#include "world.h"

namespace nb {

// ---------------------------------------------------------------- Object

bool Object::isDestroying() const {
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
  changed.push_back(this);
  for (Object* c : children_) c->collectActive(now, changed);
}

void Object::setParent(Object* p, bool keepWorld) {
  if (p == parent_ || p == this || (p && p->isDescendantOf(this))) return;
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

Mat4 Object::localMatrix() const {
  Mat4 m = glm::translate(Mat4(1.0f), localPosition_);
  m = m * glm::mat4_cast(localRotation_);
  return glm::scale(m, localScale_);
}

const Mat4& Object::worldMatrixRef() const {
  if (worldDirty_) rebuildWorld();
  return worldCache_;
}
Mat4 Object::worldMatrix() const { return worldMatrixRef(); }

void Object::markMoved() {
  worldDirty_ = true;
  for (Object* c : children_)
    if (!c->worldDirty_) c->markMoved();
}

void Object::rebuildWorld() const {
  worldCache_ = parent_ ? parent_->worldMatrixRef() * localMatrix() : localMatrix();
  worldDirty_ = false;
  worldStamp_ = ++lastStamp_;
}

Vec3 Object::position() const {
  if (!parent_) return localPosition_;
  return Vec3(parent_->worldMatrixRef() * Vec4(localPosition_, 1.0f));
}

void Object::setPosition(const Vec3& p) {
  if (!parent_) {
    setLocalPosition(p);
    return;
  }
  setLocalPosition(Vec3(glm::inverse(parent_->worldMatrix()) * Vec4(p, 1.0f)));
}

Quat Object::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Object::setRotation(const Quat& q) {
  setLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q);
}

Vec3 Object::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

void Object::attachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  components_.push_back(std::move(c));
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
