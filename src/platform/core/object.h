#pragma once
// Objects and components: the scene graph every game behaviour lives on.
//
// An object has a name, a tag, an active flag, a transform (parent, children, local position,
// rotation and scale) and components. Objects are made by World::create or World::instantiate and
// destroyed by World::destroy; destruction happens at the end of the frame, and from then on every
// handle to the object or its components reads as absent.
//
// Rules the hooks follow (see Component below for when each one runs):
// - An object is active in the hierarchy when it and every ancestor are active. Only components
//   that are enabled on an object active in the hierarchy get frame and physics-step hooks;
//   contact, trigger and left-view callbacks reach every component of an active object, enabled or
//   not. Delayed calls and routines wait while the object is inactive and go on for a disabled
//   component (scheduler.h).
// - A component added with Object::add to an object that is already built and active gets
//   onCreated and onEnabled inside add(), before add() returns; to set fields first, build the
//   object with World::instantiate and a template.
// - Destroying an object destroys its whole subtree. A child moved out of a destroyed subtree
//   before the end of the frame survives.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "handle.h"
#include "math.h"
#include "routine.h"
#include "scheduler.h"

namespace nb {

class World;
class Component;
class Collider;
class Inspector;
struct Contact;

// glm::inverse of a 4x4 matrix, the same to the last bit (the same products, sums and quotient in
// the same order), four lanes at a time.
Mat4 inverse4(const Mat4& m);
// Vec3(m * Vec4(p, 1)) as glm works it out, to the last bit.
Vec3 transformPoint(const Mat4& m, const Vec3& p);
// glm's p * q, to the last bit (but for the sign of a NaN).
Quat quatProduct(const Quat& p, const Quat& q);

// An object's tag. It reads as a string; every assignment that changes it is counted (in every
// world), so a lookup by tag (the main camera, every object with a tag) may keep its answer while
// the count stands still.
class Tag {
 public:
  Tag() = default;
  Tag(const char* s) : s_(s) {}  // NOLINT: a tag is written as a string
  Tag(std::string s) : s_(std::move(s)) {}  // NOLINT
  Tag(const Tag& o) : s_(o.s_) {}
  Tag& operator=(std::string_view s) {
    if (s_ != s) {
      s_.assign(s);
      ++changes_;
    }
    return *this;
  }
  Tag& operator=(const char* s) { return *this = std::string_view(s); }
  Tag& operator=(const std::string& s) { return *this = std::string_view(s); }
  Tag& operator=(const Tag& o) { return *this = std::string_view(o.s_); }
  operator const std::string&() const { return s_; }  // NOLINT: reads as the string it is
  operator std::string_view() const { return s_; }    // NOLINT
  const std::string& str() const { return s_; }
  size_t find(std::string_view part) const { return s_.find(part); }
  bool empty() const { return s_.empty(); }
  friend bool operator==(const Tag& a, std::string_view b) { return a.s_ == b; }
  friend bool operator==(const Tag& a, const char* b) { return a.s_ == b; }
  friend bool operator==(const Tag& a, const std::string& b) { return a.s_ == b; }
  friend bool operator==(const Tag& a, const Tag& b) { return a.s_ == b.s_; }
  // Changes of any object's tag so far.
  static uint64_t changeCount() { return changes_; }

 private:
  std::string s_;
  static inline uint64_t changes_ = 0;
};

class Object final : public Tracked {
 public:
  std::string name;
  Tag tag{"Untagged"};

  World& world() const { return *world_; }

  // --- activation
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool on);
  // Counts changes of every object's transform, parent or active state and of every component's
  // enabled-and-active state, in every world. A system that works something out from the scene
  // (the UI's layout) may keep its result while the count stands still.
  static uint64_t changeCount() { return changes_; }
  // What a UI layout watches, so it can keep its result for what did not change. The layout marks
  // every object it looks at; from then on, switching that object on or off in the hierarchy,
  // adding, removing, enabling or disabling one of its components, and adding, removing or
  // reparenting one of its children count in layoutChangeCount() (in every world). Changes of
  // its local transform count in its own poseVersion() instead, and put it on its world's list
  // of moved layout objects (World::layoutMoves).
  void watchLayout() { inLayout_ = true; }
  static uint64_t layoutChangeCount() { return layoutChanges_; }
  // Changes at every change of the local position, rotation or scale, or of the parent (it wraps
  // after 2^32 changes): equal versions of one object mean an unchanged local transform.
  uint32_t poseVersion() const { return poseVersion_; }
  // True once World::destroy was called on this object or an ancestor (it goes at the frame's end).
  // Inline, and at once false while no object of any world is waiting to go: a pass that checks
  // every collider each step walks no parent chains then.
  bool isDestroying() const { return DestroyFlag::raised_ != 0 && destroyingUpTheChain(); }
  // Objects marked so survive scene loads. Only roots are looked at: a marked child goes with its
  // root.
  bool keepOnLoad = false;

  // --- hierarchy
  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return children_; }
  Object* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  size_t childCount() const { return children_.size(); }
  // Reparents; with keepWorld the world pose stays, otherwise the local pose does.
  void setParent(Object* p, bool keepWorld = true);
  Object& addChild(std::string childName);
  Object* findChild(std::string_view childName) const;       // direct children only
  Object* findDescendant(std::string_view childName) const;  // any depth, hierarchy order
  Object* root();
  bool isDescendantOf(const Object* other) const;
  // Visits this object and its descendants in hierarchy order (pre-order).
  template <class F>
  void walk(F&& f, bool includeInactive = true) {
    if (!includeInactive && !activeInHierarchy_) return;
    f(*this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->walk(f, includeInactive);
  }

  // --- transform
  const Vec3& localPosition() const { return localPosition_; }
  const Quat& localRotation() const { return localRotation_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    transformsChanged();
  }
  void setLocalRotation(const Quat& q) {
    localRotation_ = q;
    transformsChanged();
  }
  void setLocalScale(const Vec3& s) {
    localScale_ = s;
    transformsChanged();
  }
  Vec3 localEulerAngles() const { return toEuler(localRotation_); }
  void setLocalEulerAngles(const Vec3& deg) { setLocalRotation(euler(deg)); }

  Vec3 position() const;
  void setPosition(const Vec3& p);
  Quat rotation() const;
  void setRotation(const Quat& q);
  Vec3 eulerAngles() const { return toEuler(rotation()); }
  void setEulerAngles(const Vec3& deg) { setRotation(euler(deg)); }
  Vec3 lossyScale() const;
  Mat4 localMatrix() const;
  Mat4 worldMatrix() const { return worldMatrixRef(); }
  // The cached world matrix itself: good until this object or an ancestor moves.
  const Mat4& worldMatrixRef() const {
    if (worldDirty_) rebuildWorld();
    return worldCache_;
  }
  // A number that changes whenever this object's world pose may have changed (its own transform,
  // an ancestor's, or its parent moved); equal stamps of one object mean an unchanged world pose.
  // Stamps are never reused, so a cache may keep one beside what it worked out from the pose.
  uint64_t worldStamp() const {
    if (worldDirty_) rebuildWorld();
    return worldStamp_;
  }
  // The stamp as it stands, without building the matrix: 0 while the object or an ancestor has
  // moved since the matrix was last built.
  uint64_t builtWorldStamp() const { return worldDirty_ ? 0 : worldStamp_; }
  Vec3 transformPoint(const Vec3& p) const { return nb::transformPoint(worldMatrixRef(), p); }
  Vec3 inverseTransformPoint(const Vec3& p) const { return nb::transformPoint(inverseWorldRef(), p); }
  // The inverse of the world matrix (glm::inverse of it), kept until this object or an ancestor
  // moves: a rider asks for its bike's every frame, a child placed in world space for its parent's.
  const Mat4& inverseWorldRef() const {
    const uint64_t stamp = worldStamp();
    if (inverseStamp_ != stamp) {
      inverseCache_ = inverse4(worldCache_);
      inverseStamp_ = stamp;
    }
    return inverseCache_;
  }
  Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
  void translate(const Vec3& d) { setPosition(position() + d); }

  // --- components
  template <class T, class... A>
  T& add(A&&... args);
  template <class T>
  T* get() const {
    for (auto& c : components_)
      if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
  }
  // The first T on this object or a descendant, in hierarchy order.
  template <class T>
  T* getInChildren(bool includeInactive = false) const;
  template <class T>
  void getAllInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* getInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (T* t = o->get<T>()) return t;
    return nullptr;
  }
  size_t componentCount() const { return components_.size(); }
  Component* component(size_t i) const { return i < components_.size() ? components_[i].get() : nullptr; }

  // Deliver a physics or visibility callback to every component of this object while the object is
  // active, including disabled components (a disabled script still hears its collisions).
  void sendContactBegin(const Contact& c);
  void sendContactEnd(const Contact& c);
  void sendTriggerEnter(Collider& other);
  void sendTriggerStay(Collider& other);
  void sendTriggerExit(Collider& other);
  void sendLeftView();
  // Whether a component of a class that overrides onLeftView was ever added to the object: only
  // then is there anyone to tell, so the visibility pass tests only such objects' renderers.
  bool hearsLeftView() const { return hears_ & kHearsLeftView; }
  // Counts objects (of every world) that came to hear it after they were built, when their
  // renderers may be enabled already: a list of the renderers to test is made again then.
  static uint64_t leftViewListenersGained() { return listenersGained_; }
  // The same for onTriggerStay: the physics sends stays only where someone hears them.
  bool hearsTriggerStay() const { return hears_ & kHearsTriggerStay; }

 private:
  friend class World;
  friend class Component;
  explicit Object(World& w, std::string n) : name(std::move(n)), world_(&w) {}
  void refreshActive(bool parentActive);
  void collectActive(bool parentActive, std::vector<Object*>& changed);
  enum : uint8_t { kHearsLeftView = 1, kHearsTriggerStay = 2 };
  void attachComponent(std::unique_ptr<Component> c, uint8_t hears);

  // destroy() was called on the object: a flag that counts the objects (of every world) it is
  // raised on, so that while none is, no object is being destroyed.
  class DestroyFlag {
   public:
    DestroyFlag() = default;
    DestroyFlag(const DestroyFlag&) = delete;
    DestroyFlag& operator=(const DestroyFlag&) = delete;
    ~DestroyFlag() { *this = false; }
    DestroyFlag& operator=(bool on) {
      if (on != on_) raised_ += on ? 1 : -1;
      on_ = on;
      return *this;
    }
    operator bool() const { return on_; }  // NOLINT: read as the flag it is
    static inline int64_t raised_ = 0;

   private:
    bool on_ = false;
  };
  bool destroyingUpTheChain() const;

  World* world_;
  Object* parent_ = nullptr;
  // Beside world_ and parent_, so a pass that checks many objects for movement, activity or
  // destruction (up their parent chains) reads one cache line of each.
  mutable uint64_t worldStamp_ = 0;
  mutable bool worldDirty_ = true;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool built_ = false;  // false while a template or scene builder is still filling it in
  DestroyFlag destroying_;  // destroy() was called on this object; it goes at the end of the frame
  bool dying_ = false;       // being torn down now: reads as inactive
  uint8_t hears_ = 0;  // kHears* of the classes of every component ever added
  bool inLayout_ = false;  // a UI layout has looked at it (watchLayout)
  bool inLayoutMoves_ = false;  // on its world's list of moved layout objects
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{kIdentityQuat};
  Vec3 localScale_{1.0f};
  // World matrices are cached per object until it or an ancestor moves: moving an object marks
  // its subtree (a subtree already marked is skipped: a marked object's descendants are all
  // marked, since a child's matrix is only ever rebuilt after its parent's). A pass that reads
  // many still objects (visibility, drawing, physics) rebuilds none of them.
  void transformsChanged() {
    ++changes_;
    ++poseVersion_;
    if (!worldDirty_) markMoved();
    if (inLayout_) noteLayoutMove();
  }
  void noteLayoutMove();
  // A change that may alter a watched layout's outcome (see watchLayout).
  void layoutChanged() const {
    if (inLayout_) ++layoutChanges_;
  }
  void markMoved();
  void rebuildWorld() const;
  static inline uint64_t lastStamp_ = 0;
  static inline uint64_t changes_ = 0;
  static inline uint64_t layoutChanges_ = 0;
  static inline uint64_t listenersGained_ = 0;
  mutable Mat4 worldCache_{1.0f};
  mutable Mat4 inverseCache_{1.0f};
  mutable uint64_t inverseStamp_ = 0;  // the world stamp inverseCache_ was made at (0: none)
  size_t worldIndex_ = 0;
  uint32_t bornInLoad_ = 0;  // the world's scene load this object was made in
  uint32_t poseVersion_ = 0;
};

// The first T on an object, as Object::get finds it, kept between calls for a hook that asks
// every step: looked up again only when asked about another object or once the one found is gone
// (an object's components only ever join at the end, so the first one stays the first).
template <class T>
class FirstOf {
 public:
  T* get(const Object* o) const {
    T* t = found_.get();
    if (o != of_ || !t) {
      of_ = o;
      t = o ? o->get<T>() : nullptr;
      found_ = Handle<T>(t);
    }
    return t;
  }

 private:
  mutable const Object* of_ = nullptr;
  mutable Handle<T> found_;
};

// A behaviour attached to an object. Hooks, in the order a frame calls them:
//   onCreated     once, when the object is first active in the hierarchy (after its template has
//                 been filled in, so editor fields are set), even if the component itself is
//                 disabled. A component of an object that is never activated never gets it.
//   onEnabled     each time the component becomes enabled on an active object (right after
//                 onCreated the first time, component by component)
//   onStart       once, before the component's first physics step, frame or after-frame hook: at
//                 the start of the next frame (before physics) for a component enabled between
//                 frames or late in a frame, in the start step (before onFrame) for one enabled
//                 during the physics step. Disabled again before then, it waits until re-enabled.
//   onPhysicsStep every fixed physics step (0.02 s of game time), before movement and contacts
//   onContactBegin/End, onTriggerEnter/Stay/Exit   after the physics step's movement
//   onFrame       every frame
//   onAfterFrame  every frame after the scheduler, tweens and animation (cameras, sky)
//   onLeftView    when the object's bounds left every camera's view
//   onDisabled    when the component is disabled, its object deactivated, or before destruction
//   onDestroyed   at the end of the frame in which it (or its object) was destroyed, after
//                 onDisabled; only for a component that got onCreated
// Frame hooks are called only while the component is enabled and its object active in the
// hierarchy, in the order the components were created. A component created or enabled during a
// hook gets its first frame hook in the next frame, after its onStart.
class Component : public Tracked {
 public:
  ~Component() override;
  Object& object() const { return *object_; }
  World& world() const { return object_->world(); }
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const { return live_; }
  bool isDestroying() const { return destroying_ || object_->isDestroying(); }
  virtual const char* typeName() const { return "Component"; }
  // Lists the component's editor fields for the inspector and the driver (see inspector.h):
  //   void inspect(Inspector& in) override { in("carSpeed", carSpeed); in("isBrakesOn", isBrakesOn); }
  virtual void inspect(Inspector&) {}

  virtual void onCreated() {}
  virtual void onEnabled() {}
  virtual void onDisabled() {}
  virtual void onStart() {}
  // These three do nothing here. The first call of one that a class does not override tells the
  // world to stop calling it for that component, so an override never calls the base version.
  virtual void onPhysicsStep();
  virtual void onFrame();
  virtual void onAfterFrame();
  virtual void onContactBegin(const Contact&) {}
  virtual void onContactEnd(const Contact&) {}
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerStay(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  // The visibility pass tests only the renderers of an object with a component whose class
  // overrides this (see Object::hearsLeftView).
  virtual void onLeftView() {}
  virtual void onDestroyed() {}

  // --- delayed and repeating calls, keyed by the method: invoke<&Bike::bringBikeToGround>(0.3).
  // The method must be a no-argument member of this component's class (or a base of it).
  // A delay counts game seconds from now; a zero or negative delay fires in the next scheduler step
  // (the one of this frame when asked for before it, even under time scale 0).
  template <auto Method>
  void invoke(double delay) {
    checkMethod<Method>();
    scheduler().call(this, &thunk<Method>, delay, 0.0);
  }
  // First call after `firstDelay`, then every `period` (at least 0.0001 s); one call per elapsed
  // period, several in one frame when the frame is longer than the period.
  template <auto Method>
  void invokeRepeating(double firstDelay, double period) {
    checkMethod<Method>();
    scheduler().call(this, &thunk<Method>, firstDelay, period);
  }
  template <auto Method>
  void cancelInvoke() {
    scheduler().cancel(this, &thunk<Method>);
  }
  void cancelAllInvokes() { scheduler().cancel(this, nullptr); }
  // True while a call of Method is pending (also while it waits for its object to be active
  // again); false inside the method's own one-shot call.
  template <auto Method>
  bool isInvoking() const {
    return scheduler().pending(this, &thunk<Method>);
  }
  bool isInvokingAny() const { return scheduler().pending(this, nullptr); }

  // --- timed routines
  RoutineId startRoutine(Routine r) { return scheduler().start(this, std::move(r), nullptr); }
  // Starts the routine method by its key, so it can be stopped and queried by the same key:
  //   startRoutine<&Bike::waitForReset>();  stopRoutine<&Bike::waitForReset>();
  template <auto Method, class... A>
  RoutineId startRoutine(A&&... args) {
    using C = typename member_class<decltype(Method)>::type;
    static_assert(std::is_base_of_v<Component, C>, "startRoutine<&C::m>: C must be a Component");
    return scheduler().start(this, (static_cast<C*>(this)->*Method)(std::forward<A>(args)...),
                             &routineKey<Method>);
  }
  void stopRoutine(RoutineId id) { scheduler().stop(id); }
  template <auto Method>
  void stopRoutine() {
    scheduler().stopAll(this, &routineKey<Method>);
  }
  void stopAllRoutines() { scheduler().stopAll(this, nullptr); }
  bool isRoutineRunning(RoutineId id) const { return scheduler().running(id); }
  template <auto Method>
  bool isRoutineRunning() const {
    return scheduler().running(this, &routineKey<Method>);
  }

  template <auto Method>
  static void thunk(Component* c) {
    using C = typename member_class<decltype(Method)>::type;
    (static_cast<C*>(c)->*Method)();
  }

 protected:
  Component() = default;

 private:
  template <class T>
  struct member_class;
  template <class C, class R>
  struct member_class<R C::*> {
    using type = C;
  };
  template <auto Method>
  static void checkMethod() {
    using C = typename member_class<decltype(Method)>::type;
    static_assert(std::is_base_of_v<Component, C>, "invoke<&C::m>: C must be a Component");
    static_assert(std::is_invocable_v<decltype(Method), C*>, "invoke<&C::m>: m must take no arguments");
  }
  template <auto Method>
  static inline const char routineKey = 0;
  friend class Object;
  friend class World;
  friend class Scheduler;
  Scheduler& scheduler() const;
  void refreshLive();
  void lacksHook(uint8_t bit);

  Object* object_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool live_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool destroying_ = false;
  bool scheduled_ = false;  // has had a delayed call or a routine: destruction must drop them
  uint8_t missingHooks_ = 0;  // World::HookBit of the frame hooks its class turned out not to have
  size_t worldIndex_ = 0;
};

// Declares the component's type name, used by the inspector and the driver.
#define NB_COMPONENT(Name) \
  const char* typeName() const override { return #Name; }

template <class T, class... A>
T& Object::add(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "add<T>: T must be a Component");
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  T& ref = *c;
  // A class whose hook is still Component's own hears nothing when told.
  constexpr bool leftView = !std::is_same_v<decltype(&T::onLeftView), void (Component::*)()>;
  constexpr bool stay = !std::is_same_v<decltype(&T::onTriggerStay), void (Component::*)(Collider&)>;
  attachComponent(std::move(c), static_cast<uint8_t>((leftView ? kHearsLeftView : 0) | (stay ? kHearsTriggerStay : 0)));
  return ref;
}

template <class T>
T* Object::getInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = get<T>()) return t;
  for (Object* ch : children_)
    if (T* t = ch->getInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void Object::getAllInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (auto& c : components_)
    if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
  for (Object* ch : children_) ch->getAllInChildren<T>(out, includeInactive);
}

}  // namespace nb
