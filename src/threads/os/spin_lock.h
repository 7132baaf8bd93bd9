// A lock for critical sections of a few hundred instructions that many
// threads enter at about the same moment (the job hand-out at the end of
// every job). A standard mutex puts a thread that finds it held to sleep at
// once, and waking it costs tens of microseconds; here the thread spins, and
// only yields its processor when the holder has been kept from running.
#pragma once

#include <atomic>
#include <thread>

#include "cpu/spin_pause.h"

namespace kelzi::os {

class OsSpinLock {
 public:
  void lock() {
    for (;;) {
      if (!held_.exchange(true, std::memory_order_acquire)) return;
      for (int looks = 0; held_.load(std::memory_order_relaxed); ++looks) {
        if (looks < 4096) {
          spinPause();
        } else {
          std::this_thread::yield();
        }
      }
    }
  }
  void unlock() { held_.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> held_{false};
};

using OsSpinHold = std::lock_guard<OsSpinLock>;

}  // namespace kelzi::os
