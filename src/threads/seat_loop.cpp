#include "threads/seat_loop.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kelzi {

uint32_t seatsLost(double lost, double unused) {
  // Threads that share processors with busy threads of other programs wait,
  // in fair shares, about as long as those run there: the work lost is then
  // about the processors the process left unused. Waits far beyond that are
  // waits behind the process's own threads (another encoder of the host's),
  // which fewer seats would not shorten.
  if (lost > 2 * unused) return 0;
  // Whole threads, the nearest number.
  const double drop = std::round(std::min(lost, unused));
  return drop >= 1 ? static_cast<uint32_t>(std::min(drop, static_cast<double>(UINT32_MAX))) : 0;
}

uint32_t seatsAfterWindow(uint32_t seats, double lost, double unused) {
  // Never below one.
  const uint32_t drop = seatsLost(lost, unused);
  return drop < seats ? seats - drop : std::min(seats, 1u);
}

void SeatTrial::start(uint32_t lower, uint32_t higher, uint32_t first, bool favourLower, bool settle) {
  *this = SeatTrial{};
  active_ = true;
  lower_ = lower;
  higher_ = higher;
  count_ = first_ = first;
  favourLower_ = favourLower;
  settle_ = settle;
}

void SeatTrial::endRun(const void* list, std::chrono::nanoseconds took) {
  if (!measuring()) return;
  uint32_t i = 0;
  while (i < listCount_ && lists_[i] != list) ++i;
  if (i == listCount_) {
    // A list past the first kMostLists is left out of the work.
    if (listCount_ == kMostLists) return;
    lists_[listCount_++] = list;
  }
  ++current_.runs[i];
  listNs_[i] += took.count();
  ++listRuns_[i];
}

SeatTrial::Verdict SeatTrial::endWindow(std::chrono::nanoseconds span) {
  if (!active_) return {};
  Side& s = side();
  s.timeNs += span.count();
  if (settling_) {
    ++settleWindows_;
    settleTime_ += span;
    settling_ = settleWindows_ < kSettleWindows && settleTime_ < kSettleTime;
    return {};
  }
  if (s.count < std::size(s.windows)) {
    current_.spanNs = span.count();
    s.windows[s.count++] = current_;
  }
  current_ = Window{};
  const bool armEnded = ++armWindows_ >= (count_ == lower_ ? kLowerMeasuredWindows : kHigherMeasuredWindows);
  if (armEnded) {
    ++s.arms;
    armWindows_ = 0;
  }
  const Verdict verdict = weigh();
  if (verdict.decided) {
    active_ = false;
    return verdict;
  }
  if (armEnded) {
    // The next arm, at the other count, settles first.
    count_ = count_ == lower_ ? higher_ : lower_;
    settling_ = settle_;
    settleWindows_ = 0;
    settleTime_ = {};
  }
  return {};
}

uint32_t SeatTrial::arms(const Side& s) const {
  return s.arms + (&s == &side() && armWindows_ >= kLeastArmWindows ? 1 : 0);
}

SeatTrial::LogRates SeatTrial::logRates(const Side& s, const double* weights) const {
  double sum = 0, squares = 0;
  uint32_t n = 0;
  for (uint32_t w = 0; w < s.count; ++w) {
    const Window& window = s.windows[w];
    double work = 0;
    for (uint32_t i = 0; i < listCount_; ++i) work += weights[i] * window.runs[i];
    if (work <= 0 || window.spanNs <= 0) continue;
    const double rate = std::log(work / static_cast<double>(window.spanNs));
    sum += rate;
    squares += rate * rate;
    ++n;
  }
  if (n < 2) return {0, 0, n};
  const double mean = sum / n;
  return {mean, std::max(0.0, (squares - sum * mean) / (n - 1)) / n, n};
}

SeatTrial::Verdict SeatTrial::weigh() {
  // Each list's run counts as the mean time of its runs over the trial.
  double weights[kMostLists] = {};
  for (uint32_t i = 0; i < listCount_; ++i)
    if (listRuns_[i] != 0) weights[i] = static_cast<double>(listNs_[i]) / listRuns_[i];
  const LogRates lower = logRates(lowerSide_, weights), higher = logRates(higherSide_, weights);
  const bool last = lowerSide_.arms >= kMostArms && higherSide_.arms >= kMostArms;
  // A side with few windows of work has no spread to weigh by yet.
  const uint32_t fewest = std::min(lower.windows, higher.windows);
  const bool weighed = fewest >= kLeastArmWindows;
  // The log of the ratio of the lower count's rate to the higher's, and its
  // bound: kConfidence standard errors, widened as Student's t widens for
  // the few windows of a side (fewest - 1 degrees of freedom).
  const double lead = lower.mean - higher.mean;
  const double t = kConfidence * (1 + (kConfidence * kConfidence + 1) / (4.0 * std::max(1u, fewest - 1)));
  const double error = weighed ? t * std::sqrt(lower.spread + higher.spread) : 0;
  bool otherWins = false;
  if (weighed) {
    const double margin = std::log1p(kMargin);
    const double otherLead = favourLower_ ? -lead : lead;
    const bool cannotPay = otherLead + error < margin;
    otherWins = !cannotPay && arms(lowerSide_) >= 2 && arms(higherSide_) >= 2 && otherLead >= margin &&
                otherLead - error > 0;
    if (!cannotPay && !otherWins && !last) return {};
  } else if (!last) {
    return {};
  }
  const bool lowerWins = otherWins != favourLower_;
  Verdict verdict;
  verdict.decided = true;
  verdict.winner = lowerWins ? lower_ : higher_;
  verdict.loser = lowerWins ? higher_ : lower_;
  // What the loser cost: its time in the trial times the share of the work
  // it lost against the winner, as the windows bound it (their spread
  // added).
  const double loserLead = weighed ? (lowerWins ? -lead : lead) : 0;
  const double lost = weighed ? std::max(0.0, 1 - std::exp(loserLead - error)) : 1.0;
  const Side& loser = lowerWins ? higherSide_ : lowerSide_;
  verdict.cost = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::nanoseconds(std::llround(static_cast<double>(loser.timeNs) * lost)));
  verdict.triedLost = verdict.winner == first_;
  return verdict;
}

void SeatLoop::reset(uint32_t cap) {
  cap_ = std::max(cap, 1u);
  seats_ = cap_;
  waitWindows_ = 0;
  looking_ = false;
  lookDelay_ = kSampleWindow;
  nextLook_ = {};
  holds_.fill(Hold{});
  nextTrial_ = {};
  trial_ = SeatTrial{};
}

SeatLoop::Hold& SeatLoop::hold(uint32_t count) { return holds_[std::min<size_t>(count, holds_.size() - 1)]; }

double SeatLoop::processorsUsed(const SeatWindow& window) const {
  return std::clamp(cap_ - window.unused, 0.0, static_cast<double>(cap_));
}

bool SeatLoop::held(uint32_t count, std::chrono::steady_clock::time_point now) {
  return now < nextTrial_ || now < hold(count).until;
}

void SeatLoop::startTrial(uint32_t other, double used, double lost) {
  // The cap is favoured; below it the count kept. Where the seats waited,
  // runnable, longer than they ran, the scheduler gives them less than a fair
  // share of the processors they wait for: it shares them between groups of
  // programs (or busy threads outnumber the seats), and the arms settle.
  trial_.start(std::min(other, seats_), std::max(other, seats_), seats_, other > seats_ && other < cap_,
               used < lost);
}

void SeatLoop::keep(uint32_t seats, std::chrono::steady_clock::time_point now) {
  waitWindows_ = 0;
  // New seats are looked past one window after; the same ones after the
  // delay the looks had reached.
  if (seats != seats_) lookDelay_ = kSampleWindow;
  seats_ = seats;
  nextLook_ = now + lookDelay_;
}

uint32_t SeatLoop::endWindow(const SeatWindow& window) {
  const uint32_t running = seats();
  // The seats the waits say other programs took, and whether they took any:
  // one seat waiting half the time shows as a whole one.
  const uint32_t taken = window.throttled ? 0 : seatsLost(window.lost, window.unused);
  const uint32_t loss = std::min(taken, running - std::min(running, 1u));
  if (trial_.active()) {
    const auto span = std::max(std::chrono::steady_clock::duration::zero(), window.end - window.start);
    const SeatTrial::Verdict verdict = trial_.endWindow(std::chrono::duration_cast<std::chrono::nanoseconds>(span));
    if (verdict.decided) {
      // The loser waits a hold that doubles with each loss in a row, and
      // until what it cost in the trial is kTrialShare of the time since;
      // after a count tried that did not pay, every trial waits that long.
      const auto share = std::chrono::duration_cast<std::chrono::steady_clock::duration>(verdict.cost / kTrialShare);
      Hold& lost = hold(verdict.loser);
      lost.until = window.end + std::max<std::chrono::steady_clock::duration>(
                                    kProbeInterval * (1u << std::min(lost.losses, kMostDoublings)), share);
      lost.losses = std::min(lost.losses + 1, kMostDoublings);
      hold(verdict.winner).losses = 0;
      if (verdict.triedLost) nextTrial_ = window.end + share;
      keep(verdict.winner, window.end);
    }
    return loss;
  }
  if (looking_) {
    looking_ = false;
    if (taken == 0) {
      // The processors are free again.
      reset(cap_);
      return 0;
    }
    // The processors are still held: the next look comes twice as long
    // after.
    lookDelay_ = std::min<std::chrono::steady_clock::duration>(2 * lookDelay_, kProbeInterval);
    nextLook_ = window.end + lookDelay_;
    const uint32_t left = cap_ - loss;
    if (left > seats_ && !held(left, window.end)) startTrial(left, processorsUsed(window), window.lost);
    return loss;
  }
  if (taken == 0) {
    waitWindows_ = 0;
    // Threads that wait a good part of their time show the other programs'
    // load themselves; only seats that wait for almost nothing need a look.
    if (seats_ < cap_ && window.lost < kUnseenWait * seats_ && window.end >= nextLook_) looking_ = true;
    return 0;
  }
  if (waitWindows_ == 0) {
    fewestLeft_ = running;
    used_ = lost_ = 0;
  }
  fewestLeft_ = std::min(fewestLeft_, running - loss);
  used_ += processorsUsed(window);
  lost_ += window.lost;
  if (++waitWindows_ < 2) return loss;
  // Two windows of waits in a row: two counts to try, the lower first, then
  // the cap. One is what the waits left. The other comes from the
  // processors the process used: where the scheduler shares them between
  // groups of programs, the process's share, spread over the seats, is what
  // each seat runs, and a seat that runs less than half the time waits more
  // than it runs and holds the runs back; so the count at which each would
  // run half the time, twice the processors used rounded up, lower or higher.
  const double used = used_ / waitWindows_, lost = lost_ / waitWindows_;
  waitWindows_ = 0;
  const uint32_t halfTime = static_cast<uint32_t>(std::clamp(std::ceil(2 * used), 1.0, static_cast<double>(cap_)));
  for (const uint32_t other : {std::min(halfTime, fewestLeft_), std::max(halfTime, fewestLeft_), cap_}) {
    if (other != seats_ && !held(other, window.end)) {
      startTrial(other, used, lost);
      break;
    }
  }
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
