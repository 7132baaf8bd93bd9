// A place where threads wait until a condition over shared state holds, and
// that the threads changing that state signal. A waiter spins for a short
// while (spin_wait.h) and then sleeps, so that a long wait leaves the
// processor to the thread it waits for; a signal costs one atomic look while
// nobody sleeps.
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

#include "threads/os/spin_wait.h"

namespace kelzi::os {

class OsWaitWord {
 public:
  // Wakes every sleeper.
  void signal() {
    if (sleepers_.load(std::memory_order_seq_cst) == 0) return;
    // Under the lock: a sleeper between its last look and its sleep holds it.
    std::lock_guard<std::mutex> hold(lock_);
    changed_.notify_all();
  }
  // Wakes one sleeper: for a change that gives one waiter something to do
  // (the others go on sleeping rather than wake to find it taken).
  void signalOne() {
    if (sleepers_.load(std::memory_order_seq_cst) == 0) return;
    std::lock_guard<std::mutex> hold(lock_);
    changed_.notify_one();
  }

  // Returns once ready() is true.
  template <typename Ready>
  void wait(Ready&& ready) {
    if (spinUntil(ready)) return;
    Sleeping s(*this);
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, ready);
  }

  // As wait(), but gives up when ready() has not come true within `timeout`
  // of sleep; true when it did.
  template <typename Ready>
  bool waitFor(Ready&& ready, std::chrono::microseconds timeout) {
    if (spinUntil(ready)) return true;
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
