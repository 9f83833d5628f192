#include "world.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <stdexcept>

#include "log.h"

namespace nb {

namespace {
constexpr int kMaxPhysicsStepsPerFrame = 10;
}  // namespace

World::World() : previous_(current_) { current_ = this; }

World::~World() {
  clear();
  if (current_ == this) current_ = previous_;
}

World& World::current() {
  if (!current_) throw std::logic_error("no World exists");
  return *current_;
}

// ---------------------------------------------------------------- objects

void World::claimLayoutMoves(const void* owner) {
  for (const Handle<Object>& h : layoutMoves_)
    if (Object* o = h.get()) o->inLayoutMoves_ = false;
  layoutMoves_.clear();
  layoutMovesOwner_ = owner;
}

Object& World::create(std::string name, Object* parent) {
  auto owned = std::unique_ptr<Object>(new Object(*this, std::move(name)));
  Object* o = owned.get();
  o->worldIndex_ = objects_.size();
  o->bornInLoad_ = loads_;
  objects_.push_back(std::move(owned));
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
    parent->layoutChanged();
  } else {
    roots_.push_back(o);
  }
  if (buildDepth_ == 0) {
    o->built_ = true;
    o->refreshActive(parent ? parent->activeInHierarchy_ : true);
  } else {
    buildList_.push_back(Handle<Object>(o));
  }
  return *o;
}

Object& World::instantiate(const Template& t, const Vec3& position, const Quat& rotation, Object* parent,
                           std::string name) {
  ++buildDepth_;
  Object& root = create(std::move(name), parent);
  root.setPosition(position);
  root.setRotation(rotation);
  if (t) t(root);
  if (--buildDepth_ == 0) finishBuild();
  return root;
}

void World::finishBuild() {
  std::vector<Handle<Object>> list;
  list.swap(buildList_);
  for (auto& h : list)
    if (Object* o = h.get()) o->built_ = true;
  for (auto& h : list) {
    Object* o = h.get();
    if (!o) continue;
    o->refreshActive(o->parent_ ? o->parent_->activeInHierarchy_ : true);
  }
}

void World::markDestroying(Object& o) {
  o.walk([](Object& d) { d.destroying_ = true; });
}

void World::destroy(Object& o, double delay) {
  if (o.destroying_ || o.dying_) return;
  if (delay > 0.0) {
    delayedDestroys_.push_back({Handle<Object>(&o), clock.time() + delay});
    return;
  }
  o.destroying_ = true;  // descendants read it through isDestroying()
  destroyQueue_.push_back(Handle<Object>(&o));
}

void World::destroy(Component& c) {
  if (c.destroying_) return;
  c.destroying_ = true;
  componentDestroyQueue_.push_back(Handle<Component>(&c));
}

void World::registerComponent(Component* c) {
  c->worldIndex_ = components_.size();
  components_.push_back(c);
  hooked_.push_back(0);
  const size_t words = (components_.size() + 63) / 64;
  for (size_t k = 0; k < hookBits_.size(); ++k) {
    if (hookBits_[k].size() < words) hookBits_[k].push_back(0);
    if (hookWords_[k].size() < (words + 63) / 64) hookWords_[k].push_back(0);
  }
}

void World::setHooked(size_t index, uint8_t hooks) {
  hooked_[index] = hooks;
  const size_t w = index / 64;
  const uint64_t bit = uint64_t{1} << (index % 64);
  const uint64_t wordBit = uint64_t{1} << (w % 64);
  for (size_t k = 0; k < hookBits_.size(); ++k) {
    uint64_t& word = hookBits_[k][w];
    const uint64_t was = word;
    word = (hooks & (1u << k)) ? (word | bit) : (word & ~bit);
    if (word != was) {
      ++hookChanges_[k];
      hookListStale_[k] = true;
    }
    uint64_t& above = hookWords_[k][w / 64];
    above = word != 0 ? (above | wordBit) : (above & ~wordBit);
  }
}

void World::rebuildHookBits() {
  const size_t words = (components_.size() + 63) / 64;
  for (size_t k = 0; k < hookBits_.size(); ++k) {
    hookBits_[k].assign(words, 0);
    hookWords_[k].assign((words + 63) / 64, 0);
    ++hookChanges_[k];
    hookListStale_[k] = true;
  }
  for (size_t i = 0; i < hooked_.size(); ++i)
    for (size_t k = 0; k < hookBits_.size(); ++k)
      if (hooked_[i] & (1u << k)) {
        hookBits_[k][i / 64] |= uint64_t{1} << (i % 64);
        hookWords_[k][i / 4096] |= uint64_t{1} << ((i / 64) % 64);
      }
}

void World::updateHooked(Component* c) {
  setHooked(c->worldIndex_, c->live_ && c->started_ ? static_cast<uint8_t>(kAllHooks & ~c->missingHooks_) : 0);
}

void World::queueStart(Component* c) { startQueue_.push_back(Handle<Component>(c)); }

void World::destroyNow(Object* o) {
  // Deactivate the subtree (onDisabled), then tell every component, then free it all.
  markDestroying(*o);
  o->walk([](Object& d) { d.dying_ = true; });
  o->refreshActive(false);
  std::vector<Object*> subtree;
  o->walk([&](Object& d) { subtree.push_back(&d); });
  for (Object* d : subtree) {
    for (size_t i = 0; i < d->components_.size(); ++i) {
      Component* c = d->components_[i].get();
      c->destroying_ = true;
      if (c->created_) c->onDestroyed();
    }
  }
  // Anything a callback parented under the subtree meanwhile goes too.
  subtree.clear();
  o->walk([&](Object& d) { subtree.push_back(&d); });
  o->layoutChanged();
  if (o->parent_) {
    std::erase(o->parent_->children_, o);
    o->parent_->layoutChanged();
  } else {
    std::erase(roots_, o);
  }
  o->parent_ = nullptr;
  o->transformsChanged();
  for (Object* d : subtree) {
    for (auto& c : d->components_) {
      if (c->scheduled_) {
        scheduler.stopAll(c.get(), nullptr);
        scheduler.cancel(c.get(), nullptr);
      }
      components_[c->worldIndex_] = nullptr;
      setHooked(c->worldIndex_, 0);
      ++deadComponents_;
    }
    d->children_.clear();
  }
  for (Object* d : subtree) {
    size_t idx = d->worldIndex_;
    size_t last = objects_.size() - 1;
    if (idx != last) {
      std::swap(objects_[idx], objects_[last]);
      objects_[idx]->worldIndex_ = idx;
    }
    objects_.pop_back();  // frees the object and its components
  }
}

void World::destroyComponentNow(Component* c) {
  Object& o = *c->object_;
  o.layoutChanged();  // its components change, whether it was live or not
  if (c->live_) {
    c->live_ = false;
    ++Object::changes_;
    updateHooked(c);
    c->onDisabled();
  }
  if (c->created_) c->onDestroyed();
  if (c->scheduled_) {
    scheduler.stopAll(c, nullptr);
    scheduler.cancel(c, nullptr);
  }
  components_[c->worldIndex_] = nullptr;
  setHooked(c->worldIndex_, 0);
  ++deadComponents_;
  auto it = std::find_if(o.components_.begin(), o.components_.end(), [c](auto& p) { return p.get() == c; });
  if (it != o.components_.end()) o.components_.erase(it);
}

void World::compactComponents() {
  if (deadComponents_ == 0) return;
  size_t w = 0;
  for (size_t r = 0; r < components_.size(); ++r) {
    if (!components_[r]) continue;
    components_[w] = components_[r];
    hooked_[w] = hooked_[r];
    components_[w]->worldIndex_ = w;
    ++w;
  }
  components_.resize(w);
  hooked_.resize(w);
  rebuildHookBits();
  deadComponents_ = 0;
}

// ---------------------------------------------------------------- finding

namespace {
template <class P>
Object* findIn(Object* o, P&& pred, bool includeInactive) {
  if (!includeInactive && !o->activeInHierarchy()) return nullptr;
  if (pred(*o)) return o;
  for (Object* c : o->children())
    if (Object* f = findIn(c, pred, includeInactive)) return f;
  return nullptr;
}
}  // namespace

Object* World::find(std::string_view name, bool includeInactive) const {
  for (Object* r : roots_)
    if (Object* f = findIn(r, [&](Object& o) { return o.name == name && !o.dying_; }, includeInactive)) return f;
  return nullptr;
}

Object* World::findWithTag(std::string_view tag) const {
  for (Object* r : roots_)
    if (Object* f = findIn(r, [&](Object& o) { return o.tag == tag && !o.dying_; }, false)) return f;
  return nullptr;
}

void World::findAllWithTag(std::string_view tag, std::vector<Object*>& out) const {
  walk(
      [&](Object& o) {
        if (o.tag == tag && !o.dying_) out.push_back(&o);
      },
      false);
}

size_t World::countWithTag(std::string_view tag) const {
  size_t n = 0;
  walk([&](Object& o) { n += (o.tag == tag && !o.dying_) ? 1 : 0; }, false);
  return n;
}

// ---------------------------------------------------------------- scenes

void World::registerScene(std::string name, SceneBuilder builder) {
  for (auto& s : scenes_)
    if (s.name == name) {
      s.builder = std::move(builder);
      return;
    }
  scenes_.push_back({std::move(name), std::move(builder)});
}

int World::sceneIndex(std::string_view name) const {
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool World::loadScene(std::string_view name) {
  int idx = sceneIndex(name);
  if (idx < 0) {
    Log::errorf("Scene '{}' is not registered", name);
    return false;
  }
  return loadScene(idx);
}

bool World::loadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size())) {
    Log::errorf("Scene build position {} does not exist", buildIndex);
    return false;
  }
  if (inFrame_ || loading_ || flushing_ || callDepth_ > 0)
    pendingLoad_ = buildIndex;
  else
    runLoad(buildIndex);
  return true;
}

void World::runLoad(int index) {
  loading_ = true;
  for (System* s : systems_) s->sceneUnloading(*this);
  std::vector<Object*> doomed;
  for (Object* r : roots_)
    if (!r->keepOnLoad) doomed.push_back(r);
  std::vector<Handle<Object>> handles(doomed.begin(), doomed.end());
  for (auto& h : handles)
    if (Object* o = h.get()) destroyNow(o);
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.target.valid(); });
  ++loads_;
  sceneName_ = scenes_[index].name;
  sceneIndex_ = index;
  ++buildDepth_;
  SceneBuilder builder = scenes_[index].builder;  // a builder may register scenes
  if (builder) builder(*this);
  if (--buildDepth_ == 0) finishBuild();
  compactComponents();
  sceneLoaded.raise(nullptr, SceneLoaded{sceneName_, sceneIndex_});
  loading_ = false;  // a load asked for by the builder or a handler waits for the frame's end
}

size_t World::countLeftFromUnloadedScenes() const {
  size_t n = 0;
  for (const auto& o : objects_) {
    if (o->bornInLoad_ == loads_ || o->isDestroying()) continue;
    const Object* r = o.get();
    while (r->parent()) r = r->parent();
    if (!r->keepOnLoad) ++n;
  }
  return n;
}

// ---------------------------------------------------------------- systems

void World::addSystem(System* s) {
  if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
  systemCache_ = {};
  rebuildStepSystems();
}
void World::removeSystem(System* s) {
  std::erase(systems_, s);
  systemCache_ = {};
  rebuildStepSystems();
}

void World::rebuildStepSystems(bool found) {
  if (found)
    for (System* s : systems_) s->missingSteps_ |= s->lacking_;
  for (size_t k = 0; k < stepSystems_.size(); ++k) {
    stepSystems_[k].clear();
    for (System* s : systems_)
      if (!(s->missingSteps_ & (1u << k))) stepSystems_[k].push_back(s);
  }
  if (found) stepSystemsStale_ = false;
}

void System::lacksStep(World& w, Step s) {
  lacking_ |= static_cast<uint8_t>(1u << s);
  w.stepSystemsStale_ = true;
}
void System::pollInput(World& w) { lacksStep(w, kPollInput); }
void System::physicsStep(World& w, float) { lacksStep(w, kPhysicsStep); }
void System::animate(World& w) { lacksStep(w, kAnimate); }
void System::visibility(World& w) { lacksStep(w, kVisibility); }
void System::draw(World& w) { lacksStep(w, kDraw); }
void System::endFrame(World& w) { lacksStep(w, kEndFrame); }

// Calls one step on the systems that have it, in the order they were added. A system added or
// removed meanwhile is seen as a walk over every system would see it; one found to lack the step
// leaves the list once the step is over.
template <System::Step S, class F>
void World::eachSystem(F&& call) {
  const std::vector<System*>& list = stepSystems_[S];
  for (size_t i = 0; i < list.size(); ++i) call(*list[i]);
  if (stepSystemsStale_) rebuildStepSystems(true);
}

// ---------------------------------------------------------------- the frame

// Calls a frame hook on every component that gets it, in creation order. A hook may add, enable
// or disable components: every component whose bit is set when the walk reaches it gets the call,
// as a walk over the components one by one would give. While no bit changes, the walk goes down
// the list made from the bits; after a change it goes on over the bits themselves, reading each
// word again after each call (and the word count), from the component after the one it called.
template <void (Component::*Hook)(), uint8_t Bit>
void World::callHooked() {
  constexpr size_t k = Bit == kPhysicsStepHook ? 0 : Bit == kFrameHook ? 1 : 2;
  static_assert((1u << k) == Bit);
  if (hookListStale_[k]) rebuildHookList(k);
  const std::vector<uint32_t>& list = hookList_[k];
  const uint64_t changes = hookChanges_[k];
  for (size_t i = 0; i < list.size(); ++i) {
    const uint32_t index = list[i];
    (components_[index]->*Hook)();
    if (hookChanges_[k] != changes) {
      walkHookBits<Hook>(k, static_cast<size_t>(index) + 1);
      return;
    }
  }
}

void World::rebuildHookList(size_t k) {
  std::vector<uint32_t>& list = hookList_[k];
  list.clear();
  const std::vector<uint64_t>& bits = hookBits_[k];
  const std::vector<uint64_t>& words = hookWords_[k];
  for (size_t s = 0; s < words.size(); ++s)
    for (uint64_t above = words[s]; above != 0; above &= above - 1) {
      const size_t w = s * 64 + static_cast<size_t>(std::countr_zero(above));
      for (uint64_t word = bits[w]; word != 0; word &= word - 1)
        list.push_back(static_cast<uint32_t>(w * 64 + static_cast<size_t>(std::countr_zero(word))));
    }
  hookListStale_[k] = false;
}

// The walk over the bits of hook k from component `from` on. The words above them let it skip 64
// words with no hook at a time.
template <void (Component::*Hook)()>
void World::walkHookBits(size_t k, size_t from) {
  const std::vector<uint64_t>& bits = hookBits_[k];
  const std::vector<uint64_t>& words = hookWords_[k];
  auto walkWord = [&](size_t w, unsigned first) {
    uint64_t word = bits[w] & (~uint64_t{0} << first);
    while (word != 0) {
      const unsigned b = static_cast<unsigned>(std::countr_zero(word));
      (components_[w * 64 + b]->*Hook)();
      word = b == 63 ? 0 : bits[w] & (~uint64_t{0} << (b + 1));
    }
  };
  const size_t w0 = from / 64;
  if (w0 < bits.size()) walkWord(w0, static_cast<unsigned>(from % 64));
  const size_t next = w0 + 1;
  for (size_t s = next / 64; s < words.size(); ++s) {
    uint64_t above = words[s];
    if (s == next / 64) above &= ~uint64_t{0} << (next % 64);
    while (above != 0) {
      const unsigned j = static_cast<unsigned>(std::countr_zero(above));
      walkWord(s * 64 + j, 0);
      above = j == 63 ? 0 : words[s] & (~uint64_t{0} << (j + 1));
    }
  }
}

void World::runStarts() {
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i].get();
    if (!c) continue;
    c->startQueued_ = false;
    if (c->live_ && !c->started_) {
      c->started_ = true;
      c->onStart();
      updateHooked(c);  // onStart may have disabled it
    }
  }
  startQueue_.clear();
}

void World::frame(float realDt) {
  if (realDt < 0.0f) realDt = 0.0f;
  inFrame_ = true;
  clock.unscaledDeltaTime_ = realDt;
  clock.deltaTime_ = realDt * clock.timeScale_;
  clock.time_ += clock.deltaTime_;
  clock.realTime_ += realDt;
  ++clock.frameCount_;

  // 1. input
  eachSystem<System::kPollInput>([this](System& s) { s.pollInput(*this); });

  // 2. physics at the fixed step (components made since the last frame start first)
  runStarts();
  clock.fixedAccumulator_ += clock.deltaTime_;
  int steps = 0;
  const double fixed = clock.fixedDeltaTime_;
  while (clock.fixedAccumulator_ + 1e-9 >= fixed) {
    if (steps == kMaxPhysicsStepsPerFrame) {
      clock.fixedAccumulator_ = 0.0;  // a stall: drop the backlog rather than teleport
      break;
    }
    clock.fixedAccumulator_ -= fixed;
    clock.fixedTime_ += fixed;
    clock.inFixedStep_ = true;
    callHooked<&Component::onPhysicsStep, kPhysicsStepHook>();
    eachSystem<System::kPhysicsStep>([this, fixed](System& s) { s.physicsStep(*this, static_cast<float>(fixed)); });
    clock.inFixedStep_ = false;
    ++steps;
  }

  // 3. start
  runStarts();
  // 4. per frame
  callHooked<&Component::onFrame, kFrameHook>();
  // 5. scheduler
  scheduler.tick();
  // 6. tweens and animation
  eachSystem<System::kAnimate>([this](System& s) { s.animate(*this); });
  // 7. after frame
  callHooked<&Component::onAfterFrame, kAfterFrameHook>();
  // 8. visibility
  eachSystem<System::kVisibility>([this](System& s) { s.visibility(*this); });
  // 9. draw
  eachSystem<System::kDraw>([this](System& s) { s.draw(*this); });
  inFrame_ = false;
  // 10. end of frame
  flushEndOfFrame();
  eachSystem<System::kEndFrame>([this](System& s) { s.endFrame(*this); });
}

void World::flushEndOfFrame() {
  if (flushing_ || loading_) return;
  flushing_ = true;
  const double now = clock.time();
  for (size_t i = 0; i < delayedDestroys_.size();) {
    if (delayedDestroys_[i].due <= now + 1e-9) {
      if (Object* o = delayedDestroys_[i].target.get()) destroy(*o);
      delayedDestroys_[i] = delayedDestroys_.back();
      delayedDestroys_.pop_back();
    } else {
      ++i;
    }
  }
  // onDestroyed callbacks may destroy more: loop until quiet.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    flushComps_.swap(componentDestroyQueue_);
    for (auto& h : flushComps_)
      if (Component* c = h.get()) destroyComponentNow(c);
    flushComps_.clear();
    flushObjs_.swap(destroyQueue_);
    for (auto& h : flushObjs_)
      if (Object* o = h.get()) destroyNow(o);
    flushObjs_.clear();
  }
  flushing_ = false;
  if (pendingLoad_ >= 0) {
    int idx = pendingLoad_;
    pendingLoad_ = -1;
    runLoad(idx);
  }
  // The list is closed up once an eighth of it is gone, not after every destroy: closing up walks
  // every component, which on a race's few thousand made each frame with a destroy a slow one.
  if (deadComponents_ * 8 >= components_.size()) compactComponents();
}

void World::clear() {
  CallGuard guard(*this);
  // Roots made by onDestroyed hooks meanwhile go too (a few rounds; a hook that keeps making
  // objects as it dies leaves the rest to be freed without hooks).
  for (int round = 0; round < 4 && !roots_.empty(); ++round) {
    std::vector<Handle<Object>> all(roots_.begin(), roots_.end());
    for (auto& h : all)
      if (Object* o = h.get()) destroyNow(o);
  }
  pendingLoad_ = -1;
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  delayedDestroys_.clear();
  startQueue_.clear();
  scheduler.clear();
  compactComponents();
}

}  // namespace nb
