#pragma once
// Class-wide multicast events with (sender, args) handlers. Handlers may add or remove handlers,
// including themselves, while the event is being raised: removed ones are not called again (not
// even later in the same raise), added ones are called from the first raise that begins after the
// outermost running one has ended. A handler owned by a component is skipped once that component
// is freed, also when that happens during the raise. A component whose destruction is merely asked
// for is still there until the frame's end and still hears the event; components subscribe in
// onEnabled and unsubscribe in onDisabled. Raising allocates nothing, and neither does adding a
// component's handler once the event has held that many.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "handle.h"

namespace nb {

class Object;
struct NoArgs {};

template <class Args = NoArgs>
class Event {
 public:
  using Fn = std::function<void(Object* sender, const Args& args)>;
  using Id = uint64_t;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Adds a free handler; returns an id for remove().
  Id add(Fn fn) { return push(nullptr, nullptr, std::move(fn), nullptr); }

  // Adds a component's method, keyed by (component, method) so the same pair removes it.
  // The method takes (Object* sender, const Args&) or nothing. Adding a pair twice calls it twice.
  template <auto Method, class C>
  Id add(C* owner) {
    static_assert(std::is_base_of_v<Tracked, C>, "Event::add<&C::m>(owner): owner must be an object or component");
    Fn fn = [owner](Object* s, const Args& a) {
      if constexpr (std::is_invocable_v<decltype(Method), C*, Object*, const Args&>)
        (owner->*Method)(s, a);
      else
        (owner->*Method)();
    };
    return push(owner, key<Method>(), std::move(fn), owner);
  }
  // Removes every registration of the pair.
  template <auto Method, class C>
  void remove(C* owner) {
    kill([&](const Entry& e) { return e.owner == owner && e.key == key<Method>(); });
  }
  void remove(Id id) {
    kill([&](const Entry& e) { return e.id == id; });
  }
  void clear() {
    kill([](const Entry&) { return true; });
  }
  size_t count() const {
    size_t n = 0;
    for (auto& h : handlers_) n += live(h) ? 1 : 0;
    for (auto& h : added_) n += live(h) ? 1 : 0;
    return n;
  }
  bool empty() const { return count() == 0; }

  void raise(Object* sender = nullptr, const Args& args = Args{}) {
    ++depth_;
    // handlers_ neither grows nor shrinks while any raise runs (additions wait in added_), so the
    // entry being called stays put.
    const size_t n = handlers_.size();
    for (size_t i = 0; i < n; ++i) {
      Entry& h = handlers_[i];
      if (!h.alive) continue;
      if (h.hasOwner && !h.ownerHandle.valid()) {
        h.alive = false;
        continue;
      }
      h.fn(sender, args);
    }
    --depth_;
    settle();
  }
  void operator()(Object* sender = nullptr, const Args& args = Args{}) { raise(sender, args); }

 private:
  struct Entry {
    Id id;
    const void* owner;
    const void* key;
    Fn fn;
    bool alive;
    bool hasOwner;
    Handle<Tracked> ownerHandle;
  };
  static bool live(const Entry& e) { return e.alive && (!e.hasOwner || e.ownerHandle.valid()); }
  template <auto Method>
  static const void* key() {
    static const char k = 0;
    return &k;
  }
  Id push(const void* owner, const void* k, Fn fn, Tracked* tracked) {
    Id id = ++nextId_;
    Entry e{id, owner, k, std::move(fn), true, tracked != nullptr, Handle<Tracked>(tracked)};
    if (depth_ > 0)
      added_.push_back(std::move(e));
    else
      handlers_.push_back(std::move(e));
    return id;
  }
  template <class P>
  void kill(P&& pred) {
    for (auto& h : handlers_)
      if (pred(h)) h.alive = false;
    for (auto& h : added_)
      if (pred(h)) h.alive = false;
    settle();
  }
  // Outside every raise: drops dead entries and lets waiting additions in (keeping capacity).
  void settle() {
    if (depth_ > 0) return;
    std::erase_if(handlers_, [](const Entry& e) { return !e.alive; });
    for (auto& e : added_)
      if (e.alive) handlers_.push_back(std::move(e));
    added_.clear();
  }
  std::vector<Entry> handlers_;
  std::vector<Entry> added_;
  Id nextId_ = 0;
  int depth_ = 0;
};

}  // namespace nb
