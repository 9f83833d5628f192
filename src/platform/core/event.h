#pragma once
// Class-wide multicast events with (sender, args) handlers. Handlers may add or remove handlers,
// including themselves, while the event is being raised: removed ones are not called again, added
// ones are called from the next raise on. A handler owned by a component is skipped once that
// component is gone.
#include <functional>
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

  // Adds a free handler; returns an id for remove().
  Id add(Fn fn) { return push(nullptr, nullptr, std::move(fn)); }

  // Adds a component's method, keyed by (component, method) so the same pair removes it.
  // The method takes (Object* sender, const Args&) or nothing.
  template <auto Method, class C>
  Id add(C* owner) {
    Fn fn = [owner](Object* s, const Args& a) {
      if constexpr (std::is_invocable_v<decltype(Method), C*, Object*, const Args&>)
        (owner->*Method)(s, a);
      else
        (owner->*Method)();
    };
    return push(owner, key<Method>(), std::move(fn), owner);
  }
  template <auto Method, class C>
  void remove(C* owner) {
    for (auto& h : handlers_)
      if (h.owner == owner && h.key == key<Method>()) h.alive = false;
    compact();
  }
  void remove(Id id) {
    for (auto& h : handlers_)
      if (h.id == id) h.alive = false;
    compact();
  }
  void clear() {
    for (auto& h : handlers_) h.alive = false;
    compact();
  }
  size_t count() const {
    size_t n = 0;
    for (auto& h : handlers_) n += h.alive ? 1 : 0;
    return n;
  }
  bool empty() const { return count() == 0; }

  void raise(Object* sender = nullptr, const Args& args = Args{}) {
    ++depth_;
    const size_t n = handlers_.size();  // handlers added during the raise wait for the next one
    for (size_t i = 0; i < n; ++i) {
      if (!handlers_[i].alive) continue;
      if (handlers_[i].hasOwner && !handlers_[i].ownerHandle.valid()) {
        handlers_[i].alive = false;
        continue;
      }
      Fn fn = handlers_[i].fn;  // the vector may grow inside the call
      fn(sender, args);
    }
    --depth_;
    compact();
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
  template <auto Method>
  static const void* key() {
    static const char k = 0;
    return &k;
  }
  Id push(const void* owner, const void* k, Fn fn, Tracked* tracked = nullptr) {
    Id id = ++nextId_;
    handlers_.push_back({id, owner, k, std::move(fn), true, tracked != nullptr, Handle<Tracked>(tracked)});
    return id;
  }
  void compact() {
    if (depth_ > 0) return;
    std::erase_if(handlers_, [](const Entry& e) { return !e.alive; });
  }
  std::vector<Entry> handlers_;
  Id nextId_ = 0;
  int depth_ = 0;
};

}  // namespace nb
