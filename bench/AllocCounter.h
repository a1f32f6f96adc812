#pragma once
// Counts heap allocations of the whole program: include in exactly one source of a bench binary
// (each bench is a binary of one source), then read AllocCounter::count around the work measured.
#include <atomic>
#include <cstdlib>
#include <new>

struct AllocCounter {
  static inline std::atomic<long long> count{0};
};

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  AllocCounter::count.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
