// A place where threads wait until a condition over shared state holds, and
// that the threads changing that state signal. A waiter spins for a short
// while where spinning pays (contention.h) and then sleeps, so that a waiter
// never keeps a processor from the thread it waits for; a signal costs one
// atomic look while nobody sleeps.
//
// The state a condition reads must be changed with sequentially consistent
// operations before signal(), and read with them in the condition: then
// either the signal sees the sleeper or the sleeper sees the change.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "threads/os/contention.h"
#include "threads/os/spin_wait.h"

namespace kelzi::os {

// How long a waiter looks before it sleeps, where spinning pays: the waits of
// an encoder run (for the searches, for the last counting jobs) last up to a
// few hundred microseconds on a machine whose threads each have a processor,
// and a waiter that slept there must be woken on the path of the run's end
// (about 4% of the frame rate of 14 threads). Where the processor is
// contended the waiter sleeps at once.
constexpr int64_t kWaitSpinMicroseconds = 250;

class OsWaitWord {
 public:
  void signal() {
    if (sleepers_.load(std::memory_order_seq_cst) == 0) return;
    // Under the lock: a sleeper between its last look and its sleep holds it.
    std::lock_guard<std::mutex> hold(lock_);
    changed_.notify_all();
  }

  // Returns once ready() is true.
  template <typename Ready>
  void wait(Ready&& ready, int64_t spinMicroseconds = kWaitSpinMicroseconds) {
    if (spinUntil(ready, spinningPays() ? spinMicroseconds : 0)) return;
    Sleeping s(*this);
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, ready);
  }

  // As wait(), but gives up when ready() has not come true within `timeout`
  // of sleep; true when it did.
  template <typename Ready>
  bool waitFor(Ready&& ready, std::chrono::microseconds timeout,
               int64_t spinMicroseconds = kWaitSpinMicroseconds) {
    if (spinUntil(ready, spinningPays() ? spinMicroseconds : 0)) return true;
    Sleeping s(*this);
    std::unique_lock<std::mutex> hold(lock_);
    return changed_.wait_for(hold, timeout, ready);
  }

 private:
  struct Sleeping {
    explicit Sleeping(OsWaitWord& w) : w_(w) { w_.sleepers_.fetch_add(1, std::memory_order_seq_cst); }
    ~Sleeping() { w_.sleepers_.fetch_sub(1, std::memory_order_relaxed); }
    Sleeping(const Sleeping&) = delete;
    Sleeping& operator=(const Sleeping&) = delete;
    OsWaitWord& w_;
  };

  std::atomic<uint32_t> sleepers_{0};
  std::mutex lock_;
  std::condition_variable changed_;
};

}  // namespace kelzi::os
