// The one bounded spin of every wait: a thread that expects work or an
// answer soon looks for it for a short while before it sleeps. Waking a
// sleeping thread costs tens of microseconds (more on a virtual machine),
// and the waits between the jobs of a frame are about as long as one job, a
// macroblock row's worth of work; a thread still looking when the work comes
// starts at once.
#pragma once

#include <chrono>
#include <cstdint>

#include "cpu/spin_pause.h"

namespace kelzi::os {

// How long a waiter looks before it sleeps: about the longest job a thread
// waits for at a picture's common sizes (a macroblock row, 0.05-0.3 ms). The
// figure follows from the work of one row on one processor, not from the
// number of processors, so it holds on a small machine and a large one
// alike; a wait that lasts longer costs one wake-up, and one that the host
// leaves long (frames far apart) at most this much processor time.
constexpr int64_t kSpinMicroseconds = 250;

// Calls ready() until it returns true or `microseconds` have passed; true
// when ready() did. The clock is read every 64 looks; no time looks once.
template <typename Ready>
bool spinUntil(Ready&& ready, int64_t microseconds = kSpinMicroseconds) {
  if (ready()) return true;
  if (microseconds <= 0) return false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(microseconds);
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      spinPause();
      if (ready()) return true;
    }
    if (std::chrono::steady_clock::now() >= end) return ready();
  }
}

}  // namespace kelzi::os
