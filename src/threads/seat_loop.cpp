#include "threads/seat_loop.h"

#include <algorithm>
#include <cmath>

namespace kelzi {

uint32_t seatsAfterWindow(uint32_t seats, double lost, double unused) {
  // Threads that share processors with busy threads of other programs wait,
  // in fair shares, about as long as those run there: the work lost is then
  // about the processors the process left unused. Waits far beyond that are
  // waits behind the process's own threads (another encoder of the host's),
  // which fewer seats would not shorten.
  if (lost > 2 * unused) return seats;
  // Whole threads, the nearest number; never below one.
  const double drop = std::round(std::min(lost, unused));
  return drop >= 1 ? static_cast<uint32_t>(std::max(1.0, seats - drop)) : seats;
}

void SeatLoop::reset(uint32_t cap) {
  cap_ = std::max(cap, 1u);
  seats_ = cap_;
  pendingLoss_ = 0;
  looking_ = false;
  lookDelay_ = kSampleWindow;
}

uint32_t SeatLoop::endWindow(const SeatWindow& window) {
  const uint32_t running = seats();
  const uint32_t loss = window.throttled ? 0 : running - seatsAfterWindow(running, window.lost, window.unused);
  if (looking_) {
    looking_ = false;
    if (loss == 0) {
      // The processors are free again.
      reset(cap_);
      return loss;
    }
    seats_ = std::max(seats_, cap_ - loss);
    lookDelay_ = std::min<std::chrono::steady_clock::duration>(2 * lookDelay_, kProbeInterval);
    nextLook_ = window.end + lookDelay_;
    return loss;
  }
  if (seats_ == cap_) {
    if (loss == 0 || pendingLoss_ == 0) {
      pendingLoss_ = loss;
      return loss;
    }
    // The second window in a row that lost seats.
    seats_ = cap_ - std::min(loss, pendingLoss_);
    pendingLoss_ = 0;
    lookDelay_ = kSampleWindow;
    nextLook_ = window.end + lookDelay_;
    return loss;
  }
  seats_ -= loss;
  if (window.end >= nextLook_) looking_ = true;
  return loss;
}

void WaitTally::resize(uint32_t threads) {
  marks_.assign(threads, Mark{});
  sum_.store(0, std::memory_order_relaxed);
}

int64_t WaitTally::closeWindow() {
  window_.fetch_add(1, std::memory_order_relaxed);
  return sum_.exchange(0, std::memory_order_relaxed);
}

}  // namespace kelzi
