// A bounded spin: a thread that expects work or an answer within microseconds
// looks for it for a short while before it sleeps. Waking a sleeping thread
// costs tens of microseconds (more on a virtual machine), which is as long as
// a whole phase of a frame on many threads; a thread that is still spinning
// when the work comes starts at once.
#pragma once

#include <chrono>
#include <cstdint>

#include "cpu/spin_pause.h"

namespace kelzi::os {

// How long the encoder's and decoder's threads look for their next work or
// for the end of a run before they sleep.
constexpr int64_t kSpinMicroseconds = 100;

// Calls ready() until it returns true or `microseconds` have passed; true
// when ready() did. The clock is read every 64 looks.
template <typename Ready>
bool spinUntil(Ready&& ready, int64_t microseconds = kSpinMicroseconds) {
  if (ready()) return true;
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
