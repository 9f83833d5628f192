#pragma once
// Handles to objects and components that may be destroyed. A handle is a slot index plus a
// generation; destroying the target bumps the slot's generation, so every handle to it reads as
// absent from then on, even after the slot is reused for something new.
//
// A handle reads as present until its target is actually freed: an object handed to
// World::destroy stays reachable (and isDestroying()) until the end of the frame. Two handles are
// equal when they reach the same target; every absent handle equals every other and nullptr.
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace nb {

class Tracked;

class HandleTable {
 public:
  static uint32_t acquire(Tracked* t);
  static void release(uint32_t index);
  // Inline: every handle read comes here, many times a frame.
  static Tracked* lookup(uint32_t index, uint32_t gen) {
    if (index >= size_) return nullptr;
    const Slot& slot = data_[index];
    return slot.gen == gen ? slot.ptr : nullptr;
  }
  static uint32_t generation(uint32_t index) { return data_[index].gen; }

 private:
  struct Slot {
    Tracked* ptr = nullptr;
    uint32_t gen = 1;  // generation 0 never matches: it is the null handle's
  };
  static std::vector<Slot>& slots();
  static std::vector<uint32_t>& freeList();
  // The slots' array as it stands (set whenever the table grows). Plain values, set before any
  // dynamic initialisation and never destroyed, so a lookup is safe at any point of start-up or exit.
  static inline Slot* data_ = nullptr;
  static inline uint32_t size_ = 0;
};

// Base of everything a handle can point at.
class Tracked {
 public:
  Tracked() : slot_(HandleTable::acquire(this)), gen_(HandleTable::generation(slot_)) {}
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;
  virtual ~Tracked() { HandleTable::release(slot_); }
  uint32_t handleSlot() const { return slot_; }
  uint32_t handleGeneration() const { return gen_; }

 private:
  uint32_t slot_;
  uint32_t gen_;
};

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* p) {  // NOLINT: handles are made from pointers everywhere
    if (p) {
      idx_ = p->handleSlot();
      gen_ = p->handleGeneration();
    }
  }
  Handle(T& p) : Handle(&p) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Handle(const Handle<U>& o) : Handle(static_cast<T*>(o.get())) {}

  T* get() const { return static_cast<T*>(HandleTable::lookup(idx_, gen_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool valid() const { return get() != nullptr; }
  void reset() { idx_ = 0, gen_ = 0; }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  uint32_t idx_ = 0;
  uint32_t gen_ = 0;
};

}  // namespace nb
