#include "handle.h"

namespace nb {

// Never freed: a Tracked object that outlives static destruction (a static World, a class-wide
// component) must still find its slot when it goes.
std::vector<HandleTable::Slot>& HandleTable::slots() {
  static auto* s = new std::vector<Slot>;
  return *s;
}
std::vector<uint32_t>& HandleTable::freeList() {
  static auto* f = new std::vector<uint32_t>;
  return *f;
}

uint32_t HandleTable::acquire(Tracked* t) {
  auto& s = slots();
  auto& f = freeList();
  uint32_t idx;
  if (!f.empty()) {
    idx = f.back();
    f.pop_back();
  } else {
    idx = static_cast<uint32_t>(s.size());
    s.push_back({});
    data_ = s.data();
    size_ = static_cast<uint32_t>(s.size());
  }
  s[idx].ptr = t;
  return idx;
}

void HandleTable::release(uint32_t index) {
  auto& s = slots();
  s[index].ptr = nullptr;
  if (++s[index].gen == 0) s[index].gen = 1;
  freeList().push_back(index);
}

}  // namespace nb
