/*
 * Runs delayed calls and coroutines against one clock, a step at a time. A call lives in a
 * reusable slot of calls_, while heap_ orders slot indices by due time; a heap entry counts only
 * while its sequence number matches the slot's, so cancelling need not search the heap. tick()
 * first requeues parked calls whose object is active again, then runs due calls, then resumes due
 * routines. Starting a routine resumes it immediately, and each suspension leaves its wait in the
 * promise, from which resume() copies it for later steps.
 */
#include "scheduler.h"

#include <algorithm>
#include <cmath>

#include "clock.h"
#include "object.h"
#include "world.h"

namespace nb {

namespace {
constexpr double kEps = 1e-9;
// Floor for positive periods, so the catch-up loop in tick() advances by a real amount on each
// firing: a 0.1 s frame holds at most about 1000 firings of one call.
constexpr double kMinPeriod = 1e-4;
// The clock of the scheduler resuming a routine right now: waits measure from it.
const Clock* g_resumingClock = nullptr;
const Clock& waitClock() { return g_resumingClock ? *g_resumingClock : World::current().clock; }
}  // namespace

namespace detail {
double gameNow() { return waitClock().time(); }
double realNow() { return waitClock().realTime(); }
uint64_t frameNow() { return waitClock().frameCount(); }
}  // namespace detail

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
  for (auto& r : routines_)
    if (r.h && !r.running) r.h.destroy();
  routines_.clear();
  calls_.clear();
  freeCalls_.clear();
  parked_.clear();
  heap_.clear();
  live_ = 0;
}

// ---------------------------------------------------------------- calls

void Scheduler::call(Component* target, CallThunk fn, double delay, double period) {
  uint32_t index;
  if (!freeCalls_.empty()) {
    index = freeCalls_.back();
    freeCalls_.pop_back();
  } else {
    index = static_cast<uint32_t>(calls_.size());
    calls_.emplace_back();
  }
  target->scheduled_ = true;
  Call& c = calls_[index];
  c.target = Handle<Component>(target);
  c.raw = target;
  c.fn = fn;
  // A NaN due time would compare false with everything and break the heap's order.
  if (delay < 0.0 || std::isnan(delay)) delay = 0.0;
  c.start = clock_.time() + delay;
  c.due = c.start;
  c.period = period > 0.0 ? std::max(period, kMinPeriod) : 0.0;
  c.fires = 0;
  // A fresh number for each request also invalidates heap entries left by the slot's previous
  // call.
  c.seq = ++seq_;
  c.alive = true;
  c.parked = false;
  ++live_;
  push({c.due, c.seq, index});
}

void Scheduler::freeCall(uint32_t index) {
  // Only the slot is released here; its index may still sit in heap_ or parked_, and tick()
  // discards it there.
  Call& c = calls_[index];
  if (!c.alive) return;
  c.alive = false;
  c.target.reset();
  c.raw = nullptr;
  --live_;
  freeCalls_.push_back(index);
}

void Scheduler::cancel(const Component* target, CallThunk fn) {
  for (uint32_t i = 0; i < calls_.size(); ++i) {
    Call& c = calls_[i];
    if (c.alive && c.raw == target && (fn == nullptr || c.fn == fn)) freeCall(i);
  }
}

bool Scheduler::pending(const Component* target, CallThunk fn) const {
  for (const Call& c : calls_)
    if (c.alive && c.raw == target && (fn == nullptr || c.fn == fn) && c.target.valid()) return true;
  return false;
}

// Cancelled calls leave their heap entries behind until they come due; a component that cancels
// and re-asks for a far-off call every frame would grow the heap, so it is rebuilt now and then.
void Scheduler::compactHeap() {
  // With 100 live calls the heap is left alone up to 264 entries, so the linear rebuild stays
  // rare.
  if (heap_.size() <= 2 * live_ + 64) return;
  std::erase_if(heap_, [this](const HeapItem& it) {
    const Call& c = calls_[it.index];
    return !c.alive || c.seq != it.seq || c.parked;
  });
  std::make_heap(heap_.begin(), heap_.end(), std::greater<HeapItem>());
}

void Scheduler::push(const HeapItem& it) {
  heap_.push_back(it);
  std::push_heap(heap_.begin(), heap_.end(), std::greater<HeapItem>());
}

Scheduler::HeapItem Scheduler::pop() {
  std::pop_heap(heap_.begin(), heap_.end(), std::greater<HeapItem>());
  HeapItem it = heap_.back();
  heap_.pop_back();
  return it;
}

// ---------------------------------------------------------------- routines

RoutineId Scheduler::start(Component* owner, Routine r, const void* key) {
  auto h = r.release();
  // An empty routine yields 0, which no started routine gets because ids begin at 1.
  if (!h) return 0;
  owner->scheduled_ = true;
  RoutineEntry e;
  e.h = h;
  e.owner = Handle<Component>(owner);
  e.raw = owner;
  e.key = key;
  e.id = ++nextRoutine_;
  e.alive = true;
  routines_.push_back(e);
  RoutineId id = e.id;
  resume(routines_.size() - 1);
  return id;
}

void Scheduler::resume(size_t index) {
  // The body may start further routines and reallocate routines_, so the handle is copied out and
  // the entry is looked up again afterwards. Starts can nest, which is why the previous clock is
  // saved and restored.
  auto h = routines_[index].h;
  routines_[index].running = true;
  const Clock* outer = g_resumingClock;
  g_resumingClock = &clock_;
  ++routineDepth_;
  h.resume();
  --routineDepth_;
  g_resumingClock = outer;
  RoutineEntry& e = routines_[index];  // the vector may have grown
  e.running = false;
  // A routine that stopped itself only had alive cleared by end(); now that it is suspended, its
  // frame can be destroyed.
  if (h.done() || !e.alive) {
    h.destroy();
    e.h = {};
    e.alive = false;
    return;
  }
  const auto& p = h.promise();
  e.wait = p.wait;
  e.wakeAt = p.wakeAt;
  e.suspendedFrame = p.suspendedFrame;
}

// Ends a routine; one that is running now (it stopped itself) is destroyed once it suspends.
void Scheduler::end(RoutineEntry& e) {
  e.alive = false;
  if (!e.running && e.h) {
    e.h.destroy();
    e.h = {};
  }
}

Scheduler::RoutineEntry* Scheduler::findRoutine(RoutineId id) {
  // Binary search relies on ascending ids. The entry found may already have ended, so callers
  // check alive.
  auto it = std::lower_bound(routines_.begin(), routines_.end(), id,
                             [](const RoutineEntry& e, RoutineId v) { return e.id < v; });
  return it != routines_.end() && it->id == id ? &*it : nullptr;
}

void Scheduler::stop(RoutineId id) {
  if (RoutineEntry* e = findRoutine(id); e && e->alive) end(*e);
}

void Scheduler::stopAll(const Component* owner, const void* key) {
  for (auto& e : routines_)
    if (e.alive && e.raw == owner && (key == nullptr || e.key == key)) end(e);
}

bool Scheduler::running(RoutineId id) const {
  const RoutineEntry* e = const_cast<Scheduler*>(this)->findRoutine(id);
  return e && e->alive && e->owner.valid();
}

bool Scheduler::running(const Component* owner, const void* key) const {
  for (const auto& e : routines_)
    if (e.alive && e.raw == owner && e.key == key && e.owner.valid()) return true;
  return false;
}

size_t Scheduler::routineCount() const {
  size_t n = 0;
  for (const auto& e : routines_) n += e.alive ? 1 : 0;
  return n;
}

// ---------------------------------------------------------------- the step

void Scheduler::tick() {
  const double now = clock_.time();
  const uint64_t frame = clock_.frameCount();

  // Calls parked on an inactive object go back in line once it is active again.
  for (size_t i = 0; i < parked_.size();) {
    uint32_t idx = parked_[i];
    Call& c = calls_[idx];
    Component* t = c.alive ? c.target.get() : nullptr;
    if (!c.alive || !c.parked) {
      // Swap removal: i stays put so that the entry moved into this place is examined too.
      parked_[i] = parked_.back();
      parked_.pop_back();
      continue;
    }
    if (!t) {
      freeCall(idx);
      parked_[i] = parked_.back();
      parked_.pop_back();
      continue;
    }
    if (t->object().activeInHierarchy()) {
      c.parked = false;
      c.due = now;
      // Shifts start so the period grid passes through now. With period 2, 3 firings and now = 20,
      // start becomes 14; the call fires at 20 and next at 14 + 4 * 2 = 22.
      c.start = now - static_cast<double>(c.fires) * c.period;
      push({c.due, c.seq, idx});
      parked_[i] = parked_.back();
      parked_.pop_back();
      continue;
    }
    ++i;
  }

  // Calls added during this step carry a sequence number above this one and wait for the next frame.
  const uint64_t lastSeq = seq_;
  later_.clear();
  while (!heap_.empty() && heap_.front().due <= now + kEps) {
    HeapItem it = pop();
    if (it.index >= calls_.size()) continue;
    {
      Call& c = calls_[it.index];
      if (!c.alive || c.seq != it.seq || c.parked) continue;
      if (c.seq > lastSeq) {
        // Set aside until the loop ends; pushed back now, it would be popped again at once.
        later_.push_back(it);
        continue;
      }
      Component* t = c.target.get();
      if (!t) {
        freeCall(it.index);
        continue;
      }
      if (!t->object().activeInHierarchy()) {
        c.parked = true;
        parked_.push_back(it.index);
        continue;
      }
      CallThunk fn = c.fn;
      const bool repeating = c.period > 0.0;
      // Freed before the callback, so pending() no longer reports this call and the callback can
      // ask for it again, perhaps getting the same slot.
      if (!repeating) freeCall(it.index);
      fn(t);
      if (!repeating) continue;
    }
    Call& c = calls_[it.index];  // re-fetched: the callback may have added calls
    if (!c.alive || c.seq != it.seq) continue;  // cancelled itself
    ++c.fires;
    // A new due time that is still not past now is popped again in this loop. With start 1, period
    // 0.5 and now = 2.2, firings at 1, 1.5 and 2 all run in this step, and 2.5 remains queued.
    c.due = c.start + static_cast<double>(c.fires) * c.period;
    push({c.due, c.seq, it.index});
  }
  for (const auto& it : later_) push(it);
  compactHeap();

  // Routines that are due. Ones started during this step have already run to their first wait.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& e = routines_[i];
    if (!e.alive) continue;
    Component* owner = e.owner.get();
    if (!owner) {
      end(e);
      continue;
    }
    // Even a wait of 0 s taken in frame 10 cannot resume before frame 11.
    if (frame <= e.suspendedFrame) continue;
    bool due = false;
    switch (e.wait) {
      case WaitKind::None:
      case WaitKind::Frame:
        due = true;
        break;
      case WaitKind::GameTime:
        due = now + kEps >= e.wakeAt;
        break;
      case WaitKind::RealTime:
        due = clock_.realTime() + kEps >= e.wakeAt;
        break;
    }
    // A due routine on an inactive object keeps its wait unchanged and is tested again each step.
    if (due && owner->object().activeInHierarchy()) resume(i);
  }
  // resume() holds an index into routines_ while a body runs, so ended entries are removed only
  // when none is on the stack. Erasing keeps the order findRoutine() needs.
  if (routineDepth_ == 0) std::erase_if(routines_, [](const RoutineEntry& e) { return !e.alive; });
}

}  // namespace nb
