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

void RunTimes::add(const void* list, bool atCap, std::chrono::nanoseconds took) {
  List* entry = nullptr;
  for (uint32_t i = 0; i < used_ && entry == nullptr; ++i)
    if (lists_[i].list == list) entry = &lists_[i];
  if (entry == nullptr) {
    if (used_ == kMostLists) return;
    entry = &lists_[used_++];
    *entry = List{list};
  }
  (atCap ? entry->capNs : entry->belowNs) += took.count();
  ++(atCap ? entry->capRuns : entry->belowRuns);
}

std::optional<bool> RunTimes::fewerDidMore() const {
  // What the look's runs took at the cap, against what the same runs took
  // below it: lists whose runs differ in size (a frame's phases) weigh by
  // their own times, and a list that ran only one way says nothing.
  double cap = 0, below = 0;
  for (uint32_t i = 0; i < used_; ++i) {
    const List& l = lists_[i];
    if (l.capRuns == 0 || l.belowRuns == 0) continue;
    cap += static_cast<double>(l.capNs);
    below += static_cast<double>(l.belowNs) / l.belowRuns * l.capRuns;
  }
  if (cap <= 0 || below <= 0) return std::nullopt;
  return below < cap;
}

void SeatLoop::reset(uint32_t cap) {
  cap_ = std::max(cap, 1u);
  seats_ = cap_;
  pendingLoss_ = 0;
  looking_ = false;
  lookDelay_ = kSampleWindow;
  holdUntil_ = {};
  runs_.clear();
}

void SeatLoop::endRun(const void* list, std::chrono::nanoseconds took) {
  if (timingRuns()) runs_.add(list, looking_, took);
}

uint32_t SeatLoop::endWindow(const SeatWindow& window) {
  const uint32_t running = seats();
  const uint32_t loss = window.throttled ? 0 : running - seatsAfterWindow(running, window.lost, window.unused);
  if (looking_) {
    if (loss == 0) {
      // The processors are free again.
      reset(cap_);
      return loss;
    }
    const std::optional<bool> fewerDidMore = runs_.fewerDidMore();
    // Nothing run both ways yet: the look goes on.
    if (!fewerDidMore) return loss;
    looking_ = false;
    runs_.clear();
    if (!*fewerDidMore) {
      // The threads lose as much at the cap as below it: a fair share of
      // processors that every thread shares, which fewer seats only shrink.
      seats_ = cap_;
      pendingLoss_ = 0;
      holdUntil_ = window.end + kProbeInterval;
      return loss;
    }
    seats_ = std::max(seats_, cap_ - loss);
    lookDelay_ = std::min<std::chrono::steady_clock::duration>(2 * lookDelay_, kProbeInterval);
    nextLook_ = window.end + lookDelay_;
    return loss;
  }
  if (seats_ == cap_) {
    // While the cap is held, no loss counts towards a drop.
    const bool held = window.end < holdUntil_;
    if (held || loss == 0 || pendingLoss_ == 0) {
      pendingLoss_ = held ? 0 : loss;
      return loss;
    }
    // The second window in a row that lost seats.
    seats_ = cap_ - std::min(loss, pendingLoss_);
    pendingLoss_ = 0;
    lookDelay_ = kSampleWindow;
    nextLook_ = window.end + lookDelay_;
    runs_.clear();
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

uint64_t WaitTally::threadToken() {
  static std::atomic<uint64_t> next{1};
  thread_local const uint64_t token = next.fetch_add(1, std::memory_order_relaxed);
  return token;
}

int64_t WaitTally::closeWindow() {
  window_.fetch_add(1, std::memory_order_relaxed);
  return sum_.exchange(0, std::memory_order_relaxed);
}

}  // namespace kelzi
