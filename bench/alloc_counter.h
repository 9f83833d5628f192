#pragma once
// Counts heap allocations for the benchmarks that print "allocations per frame": include it in
// exactly one source file of a benchmark program (it replaces the global operator new).
#include <atomic>
#include <cstdlib>
#include <new>

inline std::atomic<long> g_allocs{0};

// Counting replacements of the global allocator; GCC cannot see that they pair up malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
