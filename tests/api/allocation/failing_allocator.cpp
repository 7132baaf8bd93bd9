/*
 * Replaces the program's global operator new and delete with malloc and free, so library code that
 * allocates through them is covered too. Each allocation passes through one function, which either
 * uses up the armed countdown and fails or adds to the byte count. The state is atomic because
 * codec threads allocate concurrently.
 */
#include "failing_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace kelzi::test {
namespace {

std::atomic<int64_t> g_countdown{-1};
std::atomic<bool> g_failed{false};
std::atomic<uint64_t> g_bytes{0};

void* allocate(std::size_t bytes) {
  // fetch_sub returns the old value: armed with 2, two allocations pass, the third sees 0 and
  // fails, and the countdown rests at -1, disarmed.
  if (g_countdown.load(std::memory_order_relaxed) >= 0 && g_countdown.fetch_sub(1) == 0) {
    g_failed.store(true);
    return nullptr;
  }
  g_bytes.fetch_add(bytes, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like a failure.
  return std::malloc(bytes != 0 ? bytes : 1);
}

void* allocateOrThrow(std::size_t bytes) {
  void* p = allocate(bytes);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void failAllocation(int64_t index) {
  g_failed.store(false);
  g_countdown.store(index);
}

bool allocationFailed() { return g_failed.load(); }

void startCountingBytes() { g_bytes.store(0); }

uint64_t countedBytes() { return g_bytes.load(); }

}  // namespace kelzi::test

void* operator new(std::size_t bytes) { return kelzi::test::allocateOrThrow(bytes); }
void* operator new[](std::size_t bytes) { return kelzi::test::allocateOrThrow(bytes); }
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept { return kelzi::test::allocate(bytes); }
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept { return kelzi::test::allocate(bytes); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
