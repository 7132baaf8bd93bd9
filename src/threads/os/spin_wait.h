// A bounded spin: a thread that expects work or an answer within microseconds
// looks for it for a short while before it sleeps. Waking a sleeping thread
// costs tens of microseconds (more on a virtual machine), which is as long as
// a whole phase of a frame on many threads; a thread that is still spinning
// when the work comes starts at once.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "cpu/spin_pause.h"

namespace kelzi::os {

// How long the encoder's and decoder's threads look for their next work or
// for the end of a run before they sleep, at most and at least.
constexpr int64_t kSpinMicroseconds = 100;
constexpr int64_t kMinSpinMicroseconds = 10;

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

// A thread's spin before it sleeps for its next work, as long as spinning has
// paid: each spin that ends without the work halves the next one (down to
// kMinSpinMicroseconds), each that finds it doubles it (up to
// kSpinMicroseconds). When the work comes soon after (the next phase of a
// frame) the thread keeps spinning and starts at once; when it does not (a
// host that sends frames far apart, or a machine so busy that the thread
// handing the work over is itself kept waiting) the spins shrink and waste
// little processor time.
class AdaptiveSpin {
 public:
  // `longest`: the longest spin, in microseconds (at least the shortest).
  explicit AdaptiveSpin(int64_t longest = kSpinMicroseconds)
      : longest_(std::max(longest, kMinSpinMicroseconds)), budget_(longest_), spun_(longest_) {}

  template <typename Ready>
  bool wait(Ready&& ready) {
    spun_ = budget_;
    const bool found = spinUntil(ready, budget_);
    budget_ = found ? std::min(2 * budget_, longest_) : std::max(budget_ / 2, kMinSpinMicroseconds);
    return found;
  }

  // For a thread that slept after a spin that ran out: how long after the
  // spin began its work came. Work that came within the longest spin would
  // have been found by a longer one, so that spin counts as one that paid (the
  // next spin doubles the one that ran out). Without this, a thread whose work
  // keeps coming a little after the shortest spin would never spin longer.
  void workCameAfter(std::chrono::steady_clock::duration waited) {
    if (waited <= std::chrono::microseconds(longest_)) budget_ = std::min(2 * spun_, longest_);
  }

  // The length of the next spin.
  int64_t budgetMicroseconds() const { return budget_; }

  // The next spin runs the longest spin.
  void restart() { budget_ = longest_; }

 private:
  int64_t longest_;
  int64_t budget_;
  int64_t spun_;  // the budget of the last spin
};

}  // namespace kelzi::os
