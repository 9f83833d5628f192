#pragma once
// Delayed calls, repeating calls and timed routines, all on the scaled game clock.
//
// Calls are keyed by the method they call (Component::invoke<&Class::method>), so a misspelt name
// does not compile. A repeating call fires once per elapsed period, catching up inside a long frame:
// its n-th call is due at start + n * period, computed, never accumulated, so it does not drift.
//
// Rules:
// - Due calls run in the order they are due (ties: the order they were asked for), then due
//   routines in the order they were started.
// - A call asked for during the scheduler step (by a call or a routine) runs at the earliest in the
//   next frame's step; a routine started during it has already run to its first wait.
// - Calls and routines of a component whose object is inactive wait until it is active again (a
//   repeating call then goes on from that moment, without catching up the inactive time); those of
//   a disabled component on an active object go on as usual.
// - Destroying a component or its object drops its calls and ends its routines (their frames are
//   destroyed at once, so locals' destructors run).
// - Callbacks may add, cancel, start or stop entries, their own included, at any time.
// - Time scale 0 stops game-time waits, delays and periods; real-time waits go on.
#include <cstdint>
#include <vector>

#include "handle.h"
#include "routine.h"

namespace nb {

class Component;
class Clock;
using CallThunk = void (*)(Component*);

class Scheduler {
 public:
  explicit Scheduler(const Clock& clock) : clock_(clock) {}
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  void call(Component* target, CallThunk fn, double delay, double period);
  void cancel(const Component* target, CallThunk fn);  // fn == nullptr cancels all of target's calls
  bool pending(const Component* target, CallThunk fn) const;  // fn == nullptr: any call
  size_t callCount() const { return live_; }

  // `key` (may be null) names the routine for stopAll/running by key.
  RoutineId start(Component* owner, Routine r, const void* key);
  void stop(RoutineId id);
  void stopAll(const Component* owner, const void* key);  // key == nullptr: every routine of owner
  bool running(RoutineId id) const;
  bool running(const Component* owner, const void* key) const;
  size_t routineCount() const;

  // The scheduler step of a frame: due calls, then due routines.
  void tick();
  // Drops everything (a world being torn down).
  void clear();

 private:
  struct Call {
    Handle<Component> target;
    const Component* raw = nullptr;
    CallThunk fn = nullptr;
    double due = 0.0;
    double start = 0.0;
    double period = 0.0;  // <= 0: once
    uint64_t fires = 0;
    uint64_t seq = 0;
    bool alive = false;
    bool parked = false;  // waiting for its object to become active
  };
  struct HeapItem {
    double due;
    uint64_t seq;
    uint32_t index;
    bool operator>(const HeapItem& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  struct RoutineEntry {
    Routine::handle_type h;
    Handle<Component> owner;
    const Component* raw = nullptr;
    const void* key = nullptr;
    RoutineId id = 0;
    double wakeAt = 0.0;  // the wait, copied from the promise so the step needs not touch the frame
    uint64_t suspendedFrame = 0;
    WaitKind wait = WaitKind::None;
    bool alive = false;
    bool running = false;
  };
  void freeCall(uint32_t index);
  void resume(size_t index);
  void end(RoutineEntry& e);
  RoutineEntry* findRoutine(RoutineId id);
  void compactHeap();
  void push(const HeapItem& it);
  HeapItem pop();

  const Clock& clock_;
  std::vector<Call> calls_;
  std::vector<uint32_t> freeCalls_;
  std::vector<HeapItem> heap_;  // a min-heap on (due, seq) through std::push_heap/pop_heap
  std::vector<HeapItem> later_;  // scratch for tick()
  std::vector<uint32_t> parked_;
  std::vector<RoutineEntry> routines_;  // start order, so ids ascend
  uint64_t seq_ = 0;
  RoutineId nextRoutine_ = 0;
  size_t live_ = 0;
  int routineDepth_ = 0;
};

}  // namespace nb
