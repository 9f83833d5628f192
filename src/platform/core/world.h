#pragma once
// The world: every object, the scenes, the clock, the scheduler and the frame loop.
//
// One frame (World::frame):
//   1. input is polled into the input model                       (System::pollInput)
//   2. physics steps at a fixed 0.02 s of game time, as many as are due: physics-step hooks, then
//      movement and contacts, then contact and trigger callbacks  (System::physicsStep)
//   3. start hooks of components that became enabled since the last frame
//   4. per-frame hooks
//   5. the scheduler: delayed and repeating calls that are due, timed routines that are due
//   6. tweens and animation advance                               (System::animate)
//   7. after-frame hooks (cameras, sky, scrolling textures)
//   8. visibility: objects that left every camera's view are told (System::visibility)
//   9. the backend draws                                          (System::draw)
//  10. end of frame: deferred destroys, then a requested scene load
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clock.h"
#include "event.h"
#include "object.h"
#include "scheduler.h"

namespace nb {

// An engine facility that takes part in the frame (physics, tweens, rendering, a backend...).
// A frame calls each step only on the systems whose class has it: the first call of one a class
// does not override tells the world, which leaves that system out of the step from then on.
class System {
 public:
  virtual ~System() = default;
  virtual void pollInput(World&);
  virtual void physicsStep(World&, float fixedDt);
  virtual void animate(World&);
  virtual void visibility(World&);
  virtual void draw(World&);
  virtual void endFrame(World&);
  // Before a scene's objects are destroyed by a load.
  virtual void sceneUnloading(World&) {}

 private:
  friend class World;
  enum Step : uint8_t { kPollInput, kPhysicsStep, kAnimate, kVisibility, kDraw, kEndFrame, kStepCount };
  void lacksStep(World& w, Step s);
  uint8_t missingSteps_ = 0;  // bit per Step the class turned out not to have, as the lists have it
  uint8_t lacking_ = 0;       // the same, found during a step and taken in once the step is over
};

using SceneBuilder = std::function<void(World&)>;
using Template = std::function<void(Object& root)>;

struct SceneLoaded {
  std::string name;
  int buildIndex;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world components run in (one per process at a time).
  static World& current();
  static World* currentOrNull() { return current_; }

  Clock clock;
  Scheduler scheduler{clock};

  // --- objects
  // A new, empty root object (or child of `parent`), active at once. Inside a template or a scene
  // builder it waits, like the rest of the tree, until the build is done.
  Object& create(std::string name, Object* parent = nullptr);
  // Builds an object tree from a template. Components' onCreated/onEnabled run after the whole
  // tree has been filled in, so they see the template's field values. `position` and `rotation`
  // are world values.
  Object& instantiate(const Template& t, const Vec3& position, const Quat& rotation = kIdentityQuat,
                      Object* parent = nullptr, std::string name = "");
  // Destroys the object and its subtree at the end of this frame, or at the end of the first frame
  // by which `delay` game seconds have passed (so a delay stands still under time scale 0). Asked
  // for between frames, it happens at the next frame's end (or the next flushEndOfFrame()). Until
  // then the object is still there: it gets its hooks and handles to it read as present.
  void destroy(Object& o, double delay = 0.0);
  void destroy(Component& c);
  size_t objectCount() const { return objects_.size(); }
  const std::vector<Object*>& roots() const { return roots_; }
  // The objects a UI layout watches (Object::watchLayout) whose local transform or parent changed
  // since the list's owner last claimed it, each once, in the order they first changed; entries of
  // destroyed objects read as absent. One layout at a time owns the list: claiming it empties it,
  // so a layout that does not own it must find what moved by itself.
  const std::vector<Handle<Object>>& layoutMoves() const { return layoutMoves_; }
  bool ownsLayoutMoves(const void* owner) const { return layoutMovesOwner_ == owner; }
  void claimLayoutMoves(const void* owner);
  // Objects made before the last scene load that are still here without a keepOnLoad root (nor on
  // their way out): a load leaves none, so anything counted here outlived its scene.
  size_t countLeftFromUnloadedScenes() const;

  // --- finding (hierarchy order; `active` ones only unless said otherwise)
  Object* find(std::string_view name, bool includeInactive = false) const;
  Object* findWithTag(std::string_view tag) const;
  void findAllWithTag(std::string_view tag, std::vector<Object*>& out) const;
  size_t countWithTag(std::string_view tag) const;
  template <class T>
  T* findComponent(bool includeInactive = false) const {
    for (Object* r : roots_)
      if (T* t = r->getInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void findComponents(std::vector<T*>& out, bool includeInactive = false) const {
    for (Object* r : roots_) r->getAllInChildren<T>(out, includeInactive);
  }
  template <class F>
  void walk(F&& f, bool includeInactive = true) const {
    for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->walk(f, includeInactive);
  }

  // --- scenes: build position = registration order; registering a known name again replaces its
  // builder and keeps its position.
  void registerScene(std::string name, SceneBuilder builder);
  int sceneIndex(std::string_view name) const;
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  // A load destroys every root object not marked keepOnLoad (handles to them read as absent), runs
  // the scene's builder, then raises sceneLoaded (after the new objects' onCreated/onEnabled, before
  // their onStart). Asked for during a frame, or from a hook, a builder or a sceneLoaded handler
  // outside a frame, it happens at the end of the (next) frame; the last request wins. Asked for
  // between frames by the caller itself, at once. False (and an error logged) for an unknown scene.
  bool loadScene(std::string_view name);
  bool loadScene(int buildIndex);
  const std::string& sceneName() const { return sceneName_; }
  int sceneBuildIndex() const { return sceneIndex_; }
  bool loadPending() const { return pendingLoad_ >= 0; }
  Event<SceneLoaded> sceneLoaded;

  // --- systems
  void addSystem(System* s);
  void removeSystem(System* s);
  // The first system that is a T, or null. The answer is kept per type until a system is added
  // or removed (colliders ask for the physics each time they are enabled, the autopilot asks for
  // the UI every frame).
  template <class T>
  T* system() const {
    static const char key = 0;  // one per type
    for (const SystemCacheEntry& e : systemCache_)
      if (e.key == &key) return static_cast<T*>(e.system);
    T* found = nullptr;
    for (System* s : systems_)
      if (auto* t = dynamic_cast<T*>(s)) {
        found = t;
        break;
      }
    systemCache_[systemCacheNext_++ % systemCache_.size()] = {&key, found};
    return found;
  }

  // --- the frame
  // One frame of `realDt` real seconds (negative counts as 0); game time advances by
  // realDt * timeScale.
  void frame(float realDt);
  bool inFrame() const { return inFrame_; }
  // Does the end-of-frame work now: due delayed destroys, deferred destroys, a requested load
  // (used between frames by tests and loaders; a no-op when called from inside that work).
  void flushEndOfFrame();
  // Destroys every object, pending call and routine (end of a run); keepOnLoad does not save them.
  void clear();

 private:
  friend class Object;
  friend class Component;
  friend class System;
  // Marks engine code that calls out to hooks, so a load asked for inside them is deferred.
  struct CallGuard {
    explicit CallGuard(World& w) : w_(w) { ++w_.callDepth_; }
    ~CallGuard() { --w_.callDepth_; }
    CallGuard(const CallGuard&) = delete;
    CallGuard& operator=(const CallGuard&) = delete;
    World& w_;
  };
  void registerComponent(Component* c);
  void queueStart(Component* c);
  void destroyNow(Object* o);
  void destroyComponentNow(Component* c);
  void finishBuild();
  static void markDestroying(Object& o);
  void runStarts();
  void runLoad(int index);
  void compactComponents();

  struct SceneEntry {
    std::string name;
    SceneBuilder builder;
  };
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Object*> roots_;
  std::vector<Component*> components_;  // creation order
  // Beside components_: one bit per frame hook the component gets (while it is live and started,
  // less the hooks its class turned out not to have), so a frame skips the rest without touching
  // their memory.
  enum HookBit : uint8_t { kPhysicsStepHook = 1, kFrameHook = 2, kAfterFrameHook = 4, kAllHooks = 7 };
  std::vector<uint8_t> hooked_;
  // The same, one bit a component for each hook (bit i of word i / 64), so a frame's walk over
  // thousands of components that never get a hook reads a word per 64 of them.
  std::array<std::vector<uint64_t>, 3> hookBits_;
  // Above each of those, bit j of word i set when word 64 * i + j of the hook's bits is not zero,
  // so the walk skips runs of components with no hook 64 words at a time.
  std::array<std::vector<uint64_t>, 3> hookWords_;
  // The components each hook's bits name, in order, made again from the bits at the start of a
  // walk after they changed; a walk goes down the list until a hook changes a bit, then on over
  // the bits. hookChanges_ counts the changes of each hook's bits.
  std::array<std::vector<uint32_t>, 3> hookList_;
  std::array<bool, 3> hookListStale_{};
  std::array<uint64_t, 3> hookChanges_{};
  void rebuildHookList(size_t k);
  template <void (Component::*Hook)()>
  void walkHookBits(size_t k, size_t from);
  void setHooked(size_t index, uint8_t hooks);
  void rebuildHookBits();
  void updateHooked(Component* c);
  template <void (Component::*Hook)(), uint8_t Bit>
  void callHooked();
  size_t deadComponents_ = 0;
  std::vector<Handle<Component>> startQueue_;
  std::vector<Handle<Object>> destroyQueue_;
  std::vector<Handle<Component>> componentDestroyQueue_;
  struct DelayedDestroy {
    Handle<Object> target;
    double due;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<SceneEntry> scenes_;
  std::vector<System*> systems_;
  // systems_ less those that lack the step, one list per System::Step, in the same order; made
  // again after a step in which a system was found to lack it, and when systems come or go.
  std::array<std::vector<System*>, System::kStepCount> stepSystems_;
  bool stepSystemsStale_ = false;
  // `found`: takes in what the systems were found to lack (only between steps, so that a list
  // never loses an entry while it is being walked).
  void rebuildStepSystems(bool found = false);
  template <System::Step S, class F>
  void eachSystem(F&& call);
  struct SystemCacheEntry {
    const void* key = nullptr;
    void* system = nullptr;  // the T* itself
  };
  mutable std::array<SystemCacheEntry, 8> systemCache_{};
  mutable uint32_t systemCacheNext_ = 0;
  std::string sceneName_;
  int sceneIndex_ = -1;
  uint32_t loads_ = 0;  // scene loads so far: objects are stamped with it when made
  int pendingLoad_ = -1;
  int buildDepth_ = 0;
  bool loading_ = false;
  std::vector<Object*> activationScratch_;  // Object::refreshActive's working list
  std::vector<Handle<Object>> buildList_;  // objects made while a template or scene is being built
  bool inFrame_ = false;
  bool flushing_ = false;
  std::vector<Handle<Object>> layoutMoves_;
  const void* layoutMovesOwner_ = nullptr;
  int callDepth_ = 0;
  std::vector<Handle<Component>> flushComps_;  // scratch, kept to avoid allocating every frame
  std::vector<Handle<Object>> flushObjs_;
  World* previous_ = nullptr;
  static inline World* current_ = nullptr;
};

// Shorthands for components and game code.
inline World& world() { return World::current(); }
inline const Clock& gameClock() { return World::current().clock; }

}  // namespace nb
