/*
 * Runs the tweens of one world from a pool of entries that are reused through a free list and
 * chained per object. Starting a tween goes through allocate, which first releases the object's
 * running tween of the same kind, then fills an entry and returns an id made of its index and
 * generation. Each frame animate passes every live entry to step, which checks that its targets
 * still exist, advances its clock, writes the new value and runs the callbacks. Callbacks can
 * start tweens and so grow the pool, which makes an Entry pointer or reference stale; after a
 * callback, an entry must be looked up again by id.
 */
#include "tween.h"

#include <cmath>
#include <stdexcept>

#include "platform/core/object.h"

namespace nb {

// ---------------------------------------------------------------- ColorRef

ColorRef ColorRef::of(Vec4& color) {
  ColorRef r;
  r.ptr_ = &color;
  return r;
}

// The guarded flag is kept apart from the handle so that alive() can tell a colour that never had
// an owner from one whose owner is gone.
ColorRef ColorRef::of(Vec4& color, Tracked& owner) {
  ColorRef r;
  r.ptr_ = &color;
  r.owner_ = Handle<Tracked>(&owner);
  r.guarded_ = true;
  return r;
}

ColorRef ColorRef::of(MaterialPtr material) {
  ColorRef r;
  r.material_ = std::move(material);
  return r;
}

ColorRef ColorRef::of(std::function<Vec4()> get, std::function<void(const Vec4&)> set) {
  ColorRef r;
  r.get_ = std::move(get);
  r.set_ = std::move(set);
  return r;
}

// The sources are tried in the same order as in set, so reads and writes reach the same colour. An
// empty reference reads as opaque white and ignores writes.
Vec4 ColorRef::get() const {
  if (ptr_) return *ptr_;
  if (material_) return material_->color;
  if (get_) return get_();
  return Vec4(1.0f);
}

void ColorRef::set(const Vec4& c) const {
  if (ptr_)
    *ptr_ = c;
  else if (material_)
    material_->color = c;
  else if (set_)
    set_(c);
}

// ---------------------------------------------------------------- helpers

namespace {

// Bit i of the mask selects component i: mask 5 (X and Z) with current (1, 2, 3) and v (7, 8, 9)
// gives (7, 2, 9).
Vec3 writeMasked(Vec3 current, const Vec3& v, uint8_t mask) {
  for (int i = 0; i < 3; ++i)
    if (mask & (1u << i)) current[i] = v[i];
  return current;
}

Vec4 writeMasked4(Vec4 current, const Vec4& v, uint8_t mask) {
  for (int i = 0; i < 4; ++i)
    if (mask & (1u << i)) current[i] = v[i];
  return current;
}

// Turns the axes outside the mask to zero, which suits amounts that are added; writeMasked suits
// values that replace.
Vec3 onlyMasked(const Vec3& v, uint8_t mask) { return writeMasked(Vec3(0.0f), v, mask); }

Vec3 getPosition(const Object& o, TweenSpace s) { return s == TweenSpace::World ? o.position() : o.localPosition(); }
void setPosition(Object& o, TweenSpace s, const Vec3& p) {
  if (s == TweenSpace::World)
    o.setPosition(p);
  else
    o.setLocalPosition(p);
}
Quat getRotation(const Object& o, TweenSpace s) { return s == TweenSpace::World ? o.rotation() : o.localRotation(); }
void setRotation(Object& o, TweenSpace s, const Quat& q) {
  if (s == TweenSpace::World)
    o.setRotation(q);
  else
    o.setLocalRotation(q);
}

// The end angle reached from `start` the short way round; a half turn keeps the direction the
// caller wrote (a crash roll to -180 falls the other way from one to +180).
float shortestEnd(float start, float end) {
  // From 170 to -170 the wrapped difference is 20, so the end becomes 190 and a plain mix turns 20
  // degrees instead of 340. The result may therefore lie outside -180..180.
  float d = wrapDegrees180(end - start);
  // The tolerance catches half turns that rounding has moved slightly off 180, where the wrapped
  // sign would no longer tell which way the caller meant.
  if (std::fabs(std::fabs(d) - 180.0f) < 1e-3f) d = (end - start) < 0.0f ? -180.0f : 180.0f;
  return start + d;
}

// The punch's shape: out to 1 at the first swing, ringing down to 0 at the end.
float punchCurve(float p) {
  auto raw = [](float t) { return (1.0f - t) * (1.0f - t) * std::sin(3.0f * kPi * t); };
  // The highest point of the raw curve, about 0.72 near t = 0.14, is found by sampling once on the
  // first call. Dividing by it makes the first swing reach the full amount.
  static const float peak = [&raw] {
    float m = 0.0f;
    for (int i = 0; i <= 1000; ++i) m = std::fmax(m, raw(static_cast<float>(i) / 1000.0f));
    return m;
  }();
  return p >= 1.0f ? 0.0f : raw(p) / peak;
}

// A small generator per shake, so shaking does not disturb the game's own random stream.
float shakeNoise(uint64_t& state) {
  // This is the SplitMix64 generator: the state moves by a fixed odd step and the mixing works on
  // a copy, so a seed of any value will do.
  state += 0x9E3779B97F4A7C15ull;
  uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the result can be -1 but stays just below 1.
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24) * 2.0f - 1.0f;  // -1..1
}

constexpr uint32_t kNoEntry = UINT32_MAX;

// Frame times are floats: twenty steps of 0.05 s must finish a 1 s tween, not leave it a hair short.
constexpr double kTimeSlack = 1e-6;

bool isOffsetKind(TweenKind k) {
  return k == TweenKind::Shake || k == TweenKind::PunchPosition || k == TweenKind::PunchRotation ||
         k == TweenKind::PunchScale;
}

}  // namespace

// ---------------------------------------------------------------- entries

struct TweenSystem::Entry {
  // Raised by allocate on each use, so a running entry has at least 1. That keeps the id of entry
  // 0 different from 0, the "no tween" id, and makes ids of earlier uses fail in find.
  uint32_t gen = 0;
  bool live = false;
  bool started = false;  // start values known (delay over, or a "from" tween)
  TweenKind kind = TweenKind::Move;
  TweenSpace space = TweenSpace::World;
  TweenClock clock = TweenClock::Game;
  Ease ease = Ease::Linear;
  uint8_t mask = axis::All;
  bool guarded = false;
  Handle<Object> object;
  Handle<Tracked> guard;
  float time = 0.0f;
  float delay = 0.0f;
  double elapsed = 0.0;  // seconds on the tween's clock since it first advanced
  uint64_t createdFrame = 0;
  uint64_t noise = 0;
  Vec4 a{0.0f};        // start (value tweens: a.x)
  Vec4 b{0.0f};        // end; shakes and punches: the amount
  Vec3 applied{0.0f};  // offset a shake or punch has added so far
  ColorRef color;
  std::function<void(float)> onUpdate;
  std::function<void()> onComplete;

  // The tweens of one object are chained, so finding them does not look at every tween.
  uint32_t slot = 0;  // the object's handle slot
  uint32_t prev = kNoEntry;
  uint32_t next = kNoEntry;

  TweenId id(uint32_t index) const { return (static_cast<uint64_t>(gen) << 32) | index; }
};

TweenSystem::TweenSystem(World& world) : world_(world) {
  entries_.reserve(64);
  free_.reserve(64);
  world_.addSystem(this);
}

TweenSystem::~TweenSystem() { world_.removeSystem(this); }

TweenSystem& TweenSystem::current() {
  if (auto* t = World::current().system<TweenSystem>()) return *t;
  throw std::logic_error("the world has no TweenSystem");
}

// Takes a free entry or adds one, and resets only what the starters rely on. A reused entry keeps
// other old fields, such as the mask and space, so a starter must set each one its kind reads in
// step or release.
uint32_t TweenSystem::allocate(Object& o, TweenKind kind) {
  // Must come before the entry is picked: it takes back a running shake's offset before the new
  // one begins, and the index it frees can be used again at once.
  replace(o, kind);
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[index];
  ++e.gen;
  e.live = true;
  e.started = false;
  e.elapsed = 0.0;
  e.applied = Vec3(0.0f);
  e.guarded = false;
  e.guard.reset();
  e.createdFrame = world_.clock.frameCount();
  e.kind = kind;
  e.object = Handle<Object>(&o);
  // Chain it first among the object's tweens.
  e.slot = o.handleSlot();
  // The table is indexed directly by handle slot, so it grows to the highest slot that has had a
  // tween.
  if (e.slot >= heads_.size()) heads_.resize(e.slot + 1, kNoEntry);
  e.prev = kNoEntry;
  e.next = heads_[e.slot];
  if (e.next != kNoEntry) entries_[e.next].prev = index;
  heads_[e.slot] = index;
  ++live_;
  return index;
}

// Rejects 0, an index out of range, a finished tween and an entry since given to another tween.
// The pointer holds only until entries_ next grows.
TweenSystem::Entry* TweenSystem::find(TweenId id) {
  const uint32_t index = static_cast<uint32_t>(id & 0xFFFFFFFFu);
  const uint32_t gen = static_cast<uint32_t>(id >> 32);
  if (id == 0 || index >= entries_.size()) return nullptr;
  Entry& e = entries_[index];
  return (e.live && e.gen == gen) ? &e : nullptr;
}

const TweenSystem::Entry* TweenSystem::find(TweenId id) const {
  return const_cast<TweenSystem*>(this)->find(id);
}

// Ends a tween without calling its callbacks. undoOffset is true when a tween is stopped or
// replaced, and false when it finishes or its target is gone.
void TweenSystem::release(Entry& e, bool undoOffset) {
  if (!e.live) return;
  if (undoOffset && isOffsetKind(e.kind) && e.applied != Vec3(0.0f)) {
    if (Object* o = e.object.get()) {
      switch (e.kind) {
        case TweenKind::Shake:
        case TweenKind::PunchPosition:
          // Subtracts the offset from the position as it is now and does not restore a saved one,
          // so movement from elsewhere during the shake is kept.
          setPosition(*o, e.space, getPosition(*o, e.space) - e.applied);
          break;
        case TweenKind::PunchScale:
          o->setLocalScale(o->localScale() - e.applied);
          break;
        case TweenKind::PunchRotation:
          // step multiplies the punch on the right, so its inverse must also go on the right;
          // quaternion products depend on order.
          setRotation(*o, e.space, getRotation(*o, e.space) * glm::inverse(euler(e.applied)));
          break;
        default:
          break;
      }
    }
  }
  // The index comes from the entry's address, so e must be an element of entries_ and never a
  // copy.
  const uint32_t index = static_cast<uint32_t>(&e - entries_.data());
  if (e.prev != kNoEntry)
    entries_[e.prev].next = e.next;
  else
    heads_[e.slot] = e.next;
  if (e.next != kNoEntry) entries_[e.next].prev = e.prev;
  e.prev = e.next = kNoEntry;
  e.live = false;
  e.object.reset();
  // Clearing these now drops the material and whatever the callbacks captured, instead of holding
  // them until the entry is used again.
  e.color = ColorRef();
  e.onUpdate = nullptr;
  e.onComplete = nullptr;
  --live_;
  free_.push_back(index);
}

// f may release the entry it is given but no other: releasing the one saved in next would cut the
// walk short. It must not start tweens either, since growing entries_ would leave its reference
// dangling.
template <class F>
void TweenSystem::forEachOf(const Object& o, F&& f) {
  const uint32_t slot = o.handleSlot();
  if (slot >= heads_.size()) return;
  for (uint32_t i = heads_[slot]; i != kNoEntry;) {
    const uint32_t next = entries_[i].next;  // read first: f may release entry i
    // A slot is reused by new objects; tweens of a gone object may still wait in the chain.
    if (entries_[i].object == &o) f(entries_[i]);
    i = next;
  }
}

void TweenSystem::replace(const Object& o, TweenKind kind) {
  forEachOf(o, [&](Entry& e) {
    if (e.kind == kind) release(e, true);
  });
}

TweenId TweenSystem::begin(uint32_t index) { return entries_[index].id(index); }

// ---------------------------------------------------------------- starting

TweenId TweenSystem::startTransform(Object& o, TweenKind kind, const Vec3& value, bool from, TweenOptions& opt) {
  const uint32_t index = allocate(o, kind);
  Entry& e = entries_[index];
  // Scales are read and written only as local scale, whatever space the caller asked for.
  e.space = kind == TweenKind::Scale || kind == TweenKind::PunchScale ? TweenSpace::Local : opt.space;
  e.clock = opt.clock;
  e.ease = opt.ease;
  e.mask = opt.axes & axis::All;
  e.time = opt.time;
  e.delay = opt.delay > 0.0f ? opt.delay : 0.0f;
  e.onUpdate = std::move(opt.onUpdate);
  e.onComplete = std::move(opt.onComplete);
  // The id differs for each tween, so two shakes started together do not jitter in step.
  e.noise = e.id(index);
  if (isOffsetKind(kind)) {
    e.b = Vec4(onlyMasked(value, e.mask), 0.0f);
    // Shakes and punches add to whatever the object has at each step, so they need no start value
    // and skip that part of step.
    e.started = true;
    return begin(index);
  }
  if (!from) {
    e.b = Vec4(value, 0.0f);  // the start, and the unmasked axes of the end, are read later
    return begin(index);
  }
  // A "from" tween: jump to the start now, head back to where the object is.
  Vec3 current;
  switch (kind) {
    case TweenKind::Move: current = getPosition(o, e.space); break;
    case TweenKind::Rotate: current = toEuler(getRotation(o, e.space)); break;
    default: current = o.localScale(); break;
  }
  // Axes outside the mask start and end at the current value, so they do not travel.
  Vec3 start = writeMasked(current, value, e.mask);
  Vec3 end = current;
  if (kind == TweenKind::Rotate)
    for (int i = 0; i < 3; ++i) end[i] = shortestEnd(start[i], end[i]);
  e.a = Vec4(start, 0.0f);
  e.b = Vec4(end, 0.0f);
  e.started = true;
  switch (kind) {
    case TweenKind::Move: setPosition(o, e.space, writeMasked(getPosition(o, e.space), start, e.mask)); break;
    case TweenKind::Rotate: setRotation(o, e.space, euler(start)); break;
    default: o.setLocalScale(writeMasked(o.localScale(), start, e.mask)); break;
  }
  return begin(index);
}

// Colour is a single kind per object: a fade replaces a running colour tween on the same object
// even if the two write different colours.
TweenId TweenSystem::startColor(Object& o, ColorRef& color, const Vec4& value, uint8_t mask, bool from,
                                TweenOptions& opt) {
  // Checked before allocate, so an empty reference leaves a colour tween that is already running
  // untouched.
  if (!color.valid()) return 0;
  const uint32_t index = allocate(o, TweenKind::Color);
  Entry& e = entries_[index];
  e.clock = opt.clock;
  e.ease = opt.ease;
  e.mask = mask;
  e.time = opt.time;
  e.delay = opt.delay > 0.0f ? opt.delay : 0.0f;
  e.onUpdate = std::move(opt.onUpdate);
  e.onComplete = std::move(opt.onComplete);
  e.color = std::move(color);
  if (from) {
    const Vec4 current = e.color.get();
    e.a = writeMasked4(current, value, mask);
    e.b = current;
    e.started = true;
    e.color.set(e.a);
  } else {
    // Holds the raw target for now; step fills the channels outside the mask from the colour it
    // finds once the delay is over.
    e.b = value;
  }
  return begin(index);
}

TweenId TweenSystem::moveTo(Object& o, const Vec3& to, TweenOptions opt) {
  return startTransform(o, TweenKind::Move, to, false, opt);
}
TweenId TweenSystem::moveFrom(Object& o, const Vec3& from, TweenOptions opt) {
  return startTransform(o, TweenKind::Move, from, true, opt);
}
TweenId TweenSystem::rotateTo(Object& o, const Vec3& toDegrees, TweenOptions opt) {
  return startTransform(o, TweenKind::Rotate, toDegrees, false, opt);
}
TweenId TweenSystem::rotateFrom(Object& o, const Vec3& fromDegrees, TweenOptions opt) {
  return startTransform(o, TweenKind::Rotate, fromDegrees, true, opt);
}
TweenId TweenSystem::scaleTo(Object& o, const Vec3& to, TweenOptions opt) {
  return startTransform(o, TweenKind::Scale, to, false, opt);
}
TweenId TweenSystem::scaleFrom(Object& o, const Vec3& from, TweenOptions opt) {
  return startTransform(o, TweenKind::Scale, from, true, opt);
}
TweenId TweenSystem::shakePosition(Object& o, const Vec3& amount, TweenOptions opt) {
  return startTransform(o, TweenKind::Shake, amount, false, opt);
}
TweenId TweenSystem::punchPosition(Object& o, const Vec3& amount, TweenOptions opt) {
  return startTransform(o, TweenKind::PunchPosition, amount, false, opt);
}
TweenId TweenSystem::punchRotation(Object& o, const Vec3& amountDegrees, TweenOptions opt) {
  return startTransform(o, TweenKind::PunchRotation, amountDegrees, false, opt);
}
TweenId TweenSystem::punchScale(Object& o, const Vec3& amount, TweenOptions opt) {
  return startTransform(o, TweenKind::PunchScale, amount, false, opt);
}

TweenId TweenSystem::colorTo(Object& o, ColorRef color, const Vec4& to, TweenOptions opt) {
  return startColor(o, color, to, 0xF, false, opt);
}
TweenId TweenSystem::fadeTo(Object& o, ColorRef color, float alpha, TweenOptions opt) {
  // Mask 0x8 is the fourth component, alpha; the zeros for red, green and blue are never written.
  return startColor(o, color, Vec4(0.0f, 0.0f, 0.0f, alpha), 0x8, false, opt);
}
TweenId TweenSystem::fadeFrom(Object& o, ColorRef color, float alpha, TweenOptions opt) {
  return startColor(o, color, Vec4(0.0f, 0.0f, 0.0f, alpha), 0x8, true, opt);
}

// Writes nothing to the object, which only decides lifetime, pausing and replacement. A second
// value tween on the same object ends the first, so two counters that run together need two
// objects.
TweenId TweenSystem::valueTo(Object& o, float from, float to, TweenOptions opt) {
  const uint32_t index = allocate(o, TweenKind::Value);
  Entry& e = entries_[index];
  e.clock = opt.clock;
  e.ease = opt.ease;
  e.time = opt.time;
  e.delay = opt.delay > 0.0f ? opt.delay : 0.0f;
  e.onUpdate = std::move(opt.onUpdate);
  e.onComplete = std::move(opt.onComplete);
  e.a = Vec4(from, 0.0f, 0.0f, 0.0f);
  e.b = Vec4(to, 0.0f, 0.0f, 0.0f);
  e.started = true;
  return begin(index);
}

TweenId TweenSystem::valueTo(Component& owner, float from, float to, TweenOptions opt) {
  const TweenId id = valueTo(owner.object(), from, to, std::move(opt));
  // Cannot be null, as the tween was started just above and nothing has run since. The guard comes
  // on top of the object check, so the tween also ends when only the component goes.
  Entry* e = find(id);
  e->guard = Handle<Tracked>(static_cast<Tracked*>(&owner));
  e->guarded = true;
  return id;
}

// ---------------------------------------------------------------- control

void TweenSystem::stop(TweenId id) {
  // An id that is 0, finished or replaced finds nothing, so stopping twice does no harm. The
  // completion callback is not called.
  if (Entry* e = find(id)) release(*e, true);
}

void TweenSystem::stop(const Object& o, TweenKind kind) { replace(o, kind); }

void TweenSystem::stopAll(const Object& o) {
  forEachOf(o, [&](Entry& e) { release(e, true); });
}

bool TweenSystem::isRunning(TweenId id) const { return find(id) != nullptr; }

bool TweenSystem::isTweening(const Object& o) const {
  bool any = false;
  // The cast is needed because forEachOf hands out mutable entries; this lambda only sets the
  // flag.
  const_cast<TweenSystem*>(this)->forEachOf(o, [&](Entry&) { any = true; });
  return any;
}

bool TweenSystem::isTweening(const Object& o, TweenKind kind) const {
  bool any = false;
  const_cast<TweenSystem*>(this)->forEachOf(o, [&](Entry& e) { any = any || e.kind == kind; });
  return any;
}

// ---------------------------------------------------------------- the tweens step

void TweenSystem::animate(World& w) {
  const float gameDt = w.clock.frameDeltaTime();
  const float realDt = w.clock.unscaledDeltaTime();
  // Tweens started by callbacks land at the end and wait for the next frame (createdFrame).
  for (uint32_t i = 0; i < entries_.size(); ++i) {
    if (!entries_[i].live) continue;
    step(i, entries_[i].clock == TweenClock::Real ? realDt : gameDt);
  }
}

bool TweenSystem::step(uint32_t index, float dt) {
  Entry* e = &entries_[index];
  Object* o = e->object.get();
  if (!o || o->isDestroying() || (e->guarded && !e->guard.valid()) ||
      (e->kind == TweenKind::Color && !e->color.alive())) {
    release(*e, false);  // ends quietly: nothing written, no callback
    return false;
  }
  // Returns before elapsed moves, so an inactive object pauses the delay as well as the motion.
  if (!o->activeInHierarchy() || e->createdFrame >= world_.clock.frameCount()) return true;
  e->elapsed += dt;
  // Seconds since the delay ended: with a delay of 0.5, an elapsed time of 0.75 gives 0.25 plus
  // the slack. Time beyond the delay counts, so the first visible step can already be part of the
  // way along.
  const double run = e->elapsed - e->delay + kTimeSlack;
  if (run < 0.0) return true;

  if (!e->started) {  // a "to" tween reads its start now
    e->started = true;
    Vec3 start;
    switch (e->kind) {
      case TweenKind::Move: start = getPosition(*o, e->space); break;
      case TweenKind::Rotate: start = toEuler(getRotation(*o, e->space)); break;
      case TweenKind::Scale: start = o->localScale(); break;
      case TweenKind::Color: {
        const Vec4 c = e->color.get();
        e->a = c;
        e->b = writeMasked4(c, e->b, e->mask);
        break;
      }
      default: break;
    }
    if (e->kind != TweenKind::Color) {
      // Axes outside the mask take the start value as their end, which matters for rotations
      // because these are written whole.
      Vec3 end = writeMasked(start, Vec3(e->b), e->mask);
      if (e->kind == TweenKind::Rotate)
        for (int i = 0; i < 3; ++i) end[i] = shortestEnd(start[i], end[i]);
      e->a = Vec4(start, 0.0f);
      e->b = Vec4(end, 0.0f);
    }
  }

  // run is at least 0 here, so a time of 0 or less is done at once and the division below never
  // sees it.
  const bool done = run >= e->time;
  float p = done ? 1.0f : static_cast<float>((run - kTimeSlack) / e->time);
  // A run smaller than the slack turns slightly negative once the slack is taken off.
  if (p < 0.0f) p = 0.0f;
  const float k = evaluateEase(e->ease, p);
  float reported = k;

  switch (e->kind) {
    case TweenKind::Move: {
      const Vec3 v = glm::mix(Vec3(e->a), Vec3(e->b), k);
      // Reads the position again so that axes outside the mask keep what other code gave them
      // during the tween.
      setPosition(*o, e->space, writeMasked(getPosition(*o, e->space), v, e->mask));
      break;
    }
    case TweenKind::Rotate:
      // All three angles are written together; those outside the mask hold the angle read at the
      // start.
      setRotation(*o, e->space, euler(glm::mix(Vec3(e->a), Vec3(e->b), k)));
      break;
    case TweenKind::Scale:
      o->setLocalScale(writeMasked(o->localScale(), glm::mix(Vec3(e->a), Vec3(e->b), k), e->mask));
      break;
    case TweenKind::Shake: {
      // Fades with plain progress, not with the eased k.
      const float fade = 1.0f - p;
      Vec3 off(shakeNoise(e->noise), shakeNoise(e->noise), shakeNoise(e->noise));
      off = off * Vec3(e->b) * fade;
      // Swaps the old offset for the new one on the current position. With 0.5 applied, an object
      // at 10 stands at 10.5; if other code moves it to 11.5 and the next offset is -0.25, it
      // lands on 10.75, so the move of 1 survives.
      setPosition(*o, e->space, getPosition(*o, e->space) - e->applied + off);
      e->applied = off;
      break;
    }
    case TweenKind::PunchPosition: {
      const Vec3 off = Vec3(e->b) * punchCurve(p);
      setPosition(*o, e->space, getPosition(*o, e->space) - e->applied + off);
      e->applied = off;
      break;
    }
    case TweenKind::PunchScale: {
      const Vec3 off = Vec3(e->b) * punchCurve(p);
      o->setLocalScale(o->localScale() - e->applied + off);
      e->applied = off;
      break;
    }
    case TweenKind::PunchRotation: {
      const Vec3 off = Vec3(e->b) * punchCurve(p);
      // Removes the old punch and adds the new one on the right, in the order that release undoes.
      setRotation(*o, e->space, getRotation(*o, e->space) * glm::inverse(euler(e->applied)) * euler(off));
      e->applied = off;
      break;
    }
    case TweenKind::Color: {
      // Curves that overshoot would leave the colour range, for example alpha near 1.1 with
      // EaseOutBack, so the written channels are clamped.
      Vec4 c = glm::clamp(glm::mix(e->a, e->b, k), Vec4(0.0f), Vec4(1.0f));
      e->color.set(writeMasked4(e->color.get(), c, e->mask));
      break;
    }
    case TweenKind::Value:
      // Not clamped: counting from 0 to 100 with EaseOutBack reports values up to about 110 on the
      // way.
      reported = e->a.x + (e->b.x - e->a.x) * k;
      break;
  }
  // At p = 1 the shake's fade and the punch curve are both 0, so the step above has already taken
  // the offset out and nothing is left to undo.
  if (done && isOffsetKind(e->kind)) e->applied = Vec3(0.0f);

  // Taken before the callback, because afterwards e may point into freed memory or at another
  // tween.
  const TweenId id = e->id(index);
  if (e->onUpdate) {
    // The callback may start tweens (the vector may grow) or stop this one: call it from a local.
    auto fn = std::move(e->onUpdate);
    fn(reported);
    // Null when the callback stopped this tween or started one of the same kind on the object; the
    // completion callback is then skipped.
    e = find(id);
    if (!e) return false;
    e->onUpdate = std::move(fn);
  }
  if (done) {
    // Moved out first because release clears it, and called last so that the tween no longer
    // counts as running. It can then start the next tween of the same kind with nothing to
    // replace, and e is not used after it.
    auto fin = std::move(e->onComplete);
    release(*e, false);
    if (fin) fin();
    return false;
  }
  return true;
}

}  // namespace nb
