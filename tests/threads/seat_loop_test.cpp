#include "threads/seat_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace kelzi {
namespace {

using Clock = std::chrono::steady_clock;

// After a window in which the threads waited for processors, the seats drop
// by the processors the process left unused (held by other programs), never
// for waits behind the process's own threads (far more than the processors
// left unused), and not for less than half a thread's worth.
TEST(SeatLoop, OneWindowsLossIsTheProcessorsOtherProgramsHeld) {
  struct Case {
    const char* name;
    uint32_t seats;
    double lost, unused;
    uint32_t expected;
  };
  const Case cases[] = {
      {"four threads beside two busy ones of another program", 4, 1.7, 1.3, 3},
      {"three beside the same two", 3, 0.6, 1.6, 2},
      {"eight beside four", 8, 2.7, 2.7, 5},
      {"two encoders of the process on the same processors", 4, 1.5, 0.1, 4},
      {"two encoders on eight processors, some of them idle now and then", 8, 2.2, 0.8, 8},
      {"an idle machine's odd wait", 14, 0.3, 4.0, 14},
      {"a host that sends frames far apart", 8, 0.0, 7.5, 8},
      {"never below one thread", 2, 3.0, 3.0, 1},
      {"one thread stays", 1, 2.0, 2.0, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(seatsAfterWindow(c.seats, c.lost, c.unused), c.expected) << c.name;
  // One thread that waits half the time has lost a seat's worth, though it
  // keeps its seat.
  EXPECT_EQ(seatsLost(0.5, 0.5), 1u);
  EXPECT_EQ(seatsLost(0.4, 3.0), 0u);
}

// The runs of a job list manager beside other programs, window by window:
// runs of three lists in turn, each taking a time drawn at random from 1 to
// 12 ms over the speed of the count that runs it. `speed(s)` is the work a count does a second (in
// units, taken at the mean time); `waits(s)` the run-queue wait and the
// processors left unused that a window at s shows. A count below the one
// before reaches its speed only after `settle` windows, rising evenly to it
// from the speed of the count before, as a group's share of the processors
// follows its threads.
class Model {
 public:
  Model(uint32_t cap, uint32_t seed) : random_(seed) { loop.reset(cap); }

  // One window at the loop's seats; `burst` makes its first run 100 ms.
  uint32_t window(bool burst = false) {
    const uint32_t s = loop.seats();
    if (s != running_) {
      from_ = s < running_ ? currentSpeed() : speed(s);
      windowsAt_ = 0;
      running_ = s;
    }
    const double v = currentSpeed();
    const Clock::time_point start = now;
    while (now - start < kSampleWindow) {
      const double ms = burst ? 100 : draw_(random_) / v;
      burst = false;
      loop.endRun(&lists_[list_ % 3], std::chrono::nanoseconds(std::llround(ms * 1e6)));
      now += std::chrono::nanoseconds(std::llround(ms * 1e6));
      work += 6.5;
      ++list_;
    }
    const auto [lost, unused] = waits(s);
    loop.endWindow(SeatWindow{lost, unused, false, start, now});
    ++windowsAt_;
    return s;
  }
  // Windows until `seconds` of them have run; the seats of each.
  std::vector<uint32_t> run(double seconds) {
    std::vector<uint32_t> seats;
    const Clock::time_point until = now + std::chrono::microseconds(std::llround(seconds * 1e6));
    while (now < until) seats.push_back(window());
    return seats;
  }
  double seconds() const { return std::chrono::duration<double>(now - Clock::time_point{}).count(); }

  SeatLoop loop;
  Clock::time_point now{};
  double work = 0;  // ms of runs at speed 1
  std::function<double(uint32_t)> speed = [](uint32_t) { return 1.0; };
  std::function<std::pair<double, double>(uint32_t)> waits = [](uint32_t) { return std::pair{0.0, 0.0}; };
  uint32_t settle = 0;

 private:
  double currentSpeed() const {
    if (windowsAt_ >= settle) return speed(running_);
    return from_ + (speed(running_) - from_) * windowsAt_ / settle;
  }
  std::mt19937 random_;
  std::uniform_real_distribution<double> draw_{1.0, 12.0};
  int lists_[3] = {};
  uint64_t list_ = 0;
  uint32_t running_ = 0;
  double from_ = 0;
  uint32_t windowsAt_ = 0;
};

// Threads with a fair share of `processors` beside `others` busy threads:
// each runs `processors / (s + others)` of a processor, and waits the rest.
std::pair<double, double> fairShareWaits(uint32_t s, double others, double processors, uint32_t cap) {
  const double share = std::min(1.0, processors / (s + others));
  return {s * (1 - share), cap - s * share};
}

// The scheduler shares the processors between groups of programs: the
// process's group gets `share` processors however many threads take part,
// which wait for the rest; more threads only wait longer for each other
// (each of them holds the runs back while it waits). A count's speed, one
// seat's taken as 1.
double groupShareSpeed(uint32_t s) { return 1 / (1 + 0.3 * (s - 1)); }
std::pair<double, double> groupShareWaits(uint32_t s, double share, uint32_t cap) {
  const double used = std::min<double>(s, share);
  return {s - used, cap - used};
}

// One window that shows waits on its own (another program's short burst)
// starts no trial, however often it comes; nor do windows in which the
// control group's quota held the process back, however long they last, or
// waits behind the process's own threads; two windows of waits in a row do.
TEST(SeatLoop, NoTrialForABurstAQuotaOrTheProcessOwnThreads) {
  auto windows = [](uint32_t cap, std::vector<std::pair<double, double>> w, bool throttled) {
    SeatLoop loop;
    loop.reset(cap);
    Clock::time_point now{};
    bool tried = false;
    for (const auto& [lost, unused] : w) {
      loop.endWindow(SeatWindow{lost, unused, throttled, now, now + kSampleWindow});
      now += kSampleWindow;
      tried = tried || loop.trying();
    }
    return tried;
  };
  std::vector<std::pair<double, double>> bursts;
  for (int i = 0; i < 10; ++i) bursts.insert(bursts.end(), {{1.5, 1.5}, {0.0, 0.2}});
  EXPECT_FALSE(windows(8, bursts, false)) << "bursts one window long, one window apart";
  // 1.5 processors' quota on a cap of 2: half a thread's throttled time, and
  // half a processor the process cannot use.
  EXPECT_FALSE(windows(2, std::vector<std::pair<double, double>>(20, {0.5, 0.5}), true)) << "throttled";
  EXPECT_TRUE(windows(2, {{0.5, 0.5}, {0.5, 0.5}}, false)) << "the same waits unthrottled";
  EXPECT_FALSE(windows(8, std::vector<std::pair<double, double>>(20, {3.0, 0.5}), false))
      << "waits behind the process's own threads";
}

// Where fewer seats are faster by a wide margin they are kept, and most of
// the work is done at them: on 4, 8 and 64 processors whose scheduler gives
// the process's group 0.6 of a processor (more threads only wait longer for
// each other), with the runs' noise and a lower count's settling, the work
// over twenty seconds comes within 20% of the best count's (the trials'
// windows at the cap among it), in every one of twenty draws.
TEST(SeatLoop, FewerSeatsFasterByAWideMarginAreKept) {
  for (const uint32_t processors : {4u, 8u, 64u}) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(testing::Message() << processors << " processors, draw " << seed);
      Model m(processors, seed);
      m.speed = [](uint32_t s) { return groupShareSpeed(s); };
      m.waits = [=](uint32_t s) { return groupShareWaits(s, 0.6, processors); };
      m.settle = 12;
      m.run(20);
      EXPECT_EQ(m.loop.kept(), 1u);
      EXPECT_GE(m.work / m.seconds() / 1000, 0.8 * m.speed(1));
    }
  }
}

// A lower count is compared before it is kept: the loop keeps the cap until
// a trial has run the lower count and the cap in turn, in at least two arms
// each, and the lower count's windows did more.
TEST(SeatLoop, ALowerCountIsComparedBeforeItIsKept) {
  Model m(8, 7);
  m.speed = [](uint32_t s) { return groupShareSpeed(s); };
  m.waits = [](uint32_t s) { return groupShareWaits(s, 0.6, 8); };
  std::vector<uint32_t> seats;
  while (m.loop.kept() == 8 && m.seconds() < 10) seats.push_back(m.window());
  const uint32_t kept = m.loop.kept();
  ASSERT_LT(kept, 8u);
  // The arms: stretches of windows at one count, from the trial's start.
  std::vector<std::pair<uint32_t, uint32_t>> arms;  // count, windows
  const auto first = std::find(seats.begin(), seats.end(), kept);
  ASSERT_NE(first, seats.end());
  arms.push_back({8, static_cast<uint32_t>(std::count(seats.begin(), first, 8u))});
  for (auto it = first; it != seats.end(); ++it) {
    if (arms.back().first == *it) {
      ++arms.back().second;
    } else {
      arms.push_back({*it, 1});
    }
  }
  uint32_t lowerArms = 0, capArms = 0;
  for (const auto& [count, windows] : arms) {
    ASSERT_TRUE(count == kept || count == 8) << count;
    ++(count == kept ? lowerArms : capArms);
    EXPECT_GE(windows, SeatTrial::kLeastArmWindows);
  }
  EXPECT_GE(lowerArms, 2u);
  EXPECT_GE(capArms, 2u);
}

// With a busy thread of another program on every processor (or more), each
// thread has its fair share however many take part, and fewer seats only
// shrink the process's share (the cap's speed taken as 1).
Model evenShares(uint32_t processors, double others, uint32_t seed) {
  const double k = others * processors;
  Model m(processors, seed);
  m.speed = [=](uint32_t s) { return s * std::min(1.0, processors / (s + k)) * (processors + k) / processors / processors; };
  m.waits = [=](uint32_t s) { return fairShareWaits(s, k, processors, processors); };
  return m;
}

// There a burst of one slow run in the cap's windows of a trial does not
// keep a lower count.
TEST(SeatLoop, ABurstAtTheCapKeepsNoLowerCount) {
  for (const uint32_t processors : {4u, 8u, 64u}) {
    for (const double others : {1.0, 2.0}) {
      for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(testing::Message() << processors << " processors, " << others * processors
                                        << " busy threads, draw " << seed);
        Model m = evenShares(processors, others, seed);
        int trials = 0;
        bool burst = false;
        while (m.seconds() < 60) {
          const bool trying = m.loop.trying();
          burst = burst || !trying;
          const bool inCapArm = trying && m.loop.seats() == processors && m.loop.timingRuns();
          m.window(inCapArm && burst);
          if (inCapArm) burst = false;
          if (trying && !m.loop.trying()) {
            ++trials;
            ASSERT_EQ(m.loop.kept(), processors) << "a trial ended at " << m.seconds() << " s";
          }
        }
        EXPECT_GE(trials, 2);
      }
    }
  }
}

// There the trials, which go on now and then so that a load that changes is
// found, cost at most kTrialShare of the work (beside the noise).
TEST(SeatLoop, TrialsCostAtMostTheirShare) {
  for (const uint32_t processors : {4u, 8u, 64u}) {
    for (const double others : {1.0, 1.5, 2.0}) {
      for (uint32_t seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(testing::Message() << processors << " processors, " << others * processors
                                        << " busy threads, draw " << seed);
        Model m = evenShares(processors, others, seed);
        int laterTrials = 0;
        while (m.seconds() < 120) {
          const bool trying = m.loop.trying();
          m.window();
          if (!trying && m.loop.trying() && m.seconds() > 60) ++laterTrials;
        }
        EXPECT_GE(m.work / m.seconds() / 1000, 1 - SeatLoop::kTrialShare - 0.01);
        EXPECT_GE(laterTrials, 1);
      }
    }
  }
}

// Beside a program that holds half the processors, fewer seats pay: the
// threads on the processors left run alone, and each thread beyond them
// shares a processor with the program's and holds the runs back. Trials find
// the free processors' count; its threads wait for nothing, so the loop
// looks at the cap one window after the keep, then at twice the time after
// each look that still finds the processors held, up to kProbeInterval
// apart (trials of the count such a look proposes aside). Once the program
// ends, the next look keeps the cap.
TEST(SeatLoop, LooksAtTheCapSpreadOutAndBringItBackOnceTheLoadEnds) {
  for (const uint32_t processors : {4u, 8u, 64u}) {
    SCOPED_TRACE(testing::Message() << processors << " processors");
    const uint32_t free = processors / 2;
    Model m(processors, 3);
    bool loaded = true;
    m.speed = [&](uint32_t s) { return !loaded || s <= free ? s : free * (1 - 0.5 * (s - free) / s); };
    // The threads beyond the free processors wait about as long as they run.
    m.waits = [&](uint32_t s) {
      if (!loaded || s <= free) return std::pair{0.0, double(processors - s)};
      return std::pair{double(s - free), double(s - free)};
    };
    while ((m.loop.kept() != free || m.loop.trying()) && m.seconds() < 20) m.window();
    ASSERT_EQ(m.loop.kept(), free);
    std::vector<Clock::time_point> looks;
    const Clock::time_point kept = m.now;
    Clock::duration tried{};  // in trials since the last look
    std::vector<Clock::duration> gaps;
    while (m.seconds() < 30) {
      const bool look = m.loop.looking(), trying = m.loop.trying();
      const Clock::time_point start = m.now;
      const uint32_t s = m.window();
      if (trying) {
        tried += m.now - start;
        continue;
      }
      EXPECT_EQ(s, look ? processors : free);
      if (!look) continue;
      if (!looks.empty()) gaps.push_back(start - looks.back() - tried);
      looks.push_back(start);
      tried = {};
    }
    ASSERT_GE(looks.size(), 8u);
    EXPECT_LE(looks[0] - kept, 2 * kSampleWindow);
    for (size_t i = 0; i < gaps.size(); ++i) {
      EXPECT_LE(gaps[i], kProbeInterval + 3 * kSampleWindow) << i;
      if (i > 0) {
        EXPECT_GE(gaps[i], std::min<Clock::duration>(2 * gaps[i - 1] - 3 * kSampleWindow, kProbeInterval - kSampleWindow))
            << i;
      }
    }
    EXPECT_GE(gaps.back(), kProbeInterval - kSampleWindow);
    // The program ends.
    loaded = false;
    const Clock::time_point ended = m.now;
    while ((m.loop.kept() < processors || m.loop.trying()) && m.now - ended < 3 * kProbeInterval) m.window();
    EXPECT_EQ(m.loop.kept(), processors);
    EXPECT_LE(m.now - ended, kProbeInterval + 2 * kSampleWindow);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(m.window(), processors);
  }
}

// A count that lost a trial is not tried again for kProbeInterval, then for
// twice as long after each loss in a row, up to 2^kMostDoublings times.
TEST(SeatLoop, ALoserIsHeldLongerEachTime) {
  Model m = evenShares(8, 1, 11);
  struct Trial {
    uint32_t lower = 8;
    Clock::time_point start, end;
  };
  std::vector<Trial> trials;
  while (m.seconds() < 240) {
    const bool trying = m.loop.trying();
    const Clock::time_point start = m.now;
    const uint32_t s = m.window();
    if (!trying) continue;
    if (trials.empty() || trials.back().end != Clock::time_point{}) trials.push_back(Trial{8, start, {}});
    trials.back().lower = std::min(trials.back().lower, s);
    if (!m.loop.trying()) trials.back().end = m.now;
  }
  ASSERT_GE(trials.size(), 5u);
  uint32_t losses[9] = {};
  Clock::time_point lastEnd[9] = {};
  for (const Trial& t : trials) {
    if (t.end == Clock::time_point{}) break;
    ASSERT_LT(t.lower, 8u);
    EXPECT_EQ(m.loop.kept(), 8u);
    if (losses[t.lower] != 0) {
      const auto hold = kProbeInterval * (1u << std::min(losses[t.lower] - 1, SeatLoop::kMostDoublings));
      EXPECT_GE(t.start - lastEnd[t.lower], hold) << t.lower << " after " << losses[t.lower] << " losses";
    }
    ++losses[t.lower];
    lastEnd[t.lower] = t.end;
  }
}

// A trial weighs the work of the lists its measured windows ran, each list's
// runs at the mean time of that list, so that windows of different mixes of
// lists compare: a lower count whose windows run the larger list more often
// but every run 30% faster wins after two arms of each; one whose runs are
// 30% slower loses as soon as the first arms are in.
TEST(SeatLoop, ATrialWeighsWholeWindowsOfEachListsWork) {
  using std::chrono::microseconds;
  int small = 0, large = 0;
  for (const double lowerSpeed : {1.3, 0.7}) {
    SCOPED_TRACE(testing::Message() << "the lower count at " << lowerSpeed << " times the speed");
    SeatTrial trial;
    trial.start(2, 8, 8);
    SeatTrial::Verdict verdict;
    uint32_t arms = 1, last = 8, windows = 0;
    while (!verdict.decided && windows < 200) {
      const bool lower = trial.seats() == 2;
      const double v = lower ? lowerSpeed : 1.0;
      if (trial.seats() != last) ++arms, last = trial.seats();
      // The higher count runs the small list twice and the large once a
      // window, the lower count the other way round.
      int64_t span = 0;
      for (int i = 0; i < 3; ++i) {
        const bool big = lower ? i > 0 : i == 2;
        const int64_t took = std::llround((big ? 12000 : 4000) * (1 + 0.02 * ((windows + i) % 3)) / v);
        trial.endRun(big ? &large : &small, microseconds(took));
        span += took;
      }
      verdict = trial.endWindow(microseconds(span));
      ++windows;
    }
    ASSERT_TRUE(verdict.decided);
    EXPECT_EQ(verdict.winner, lowerSpeed > 1 ? 2u : 8u);
    EXPECT_EQ(verdict.loser, lowerSpeed > 1 ? 8u : 2u);
    EXPECT_EQ(arms, lowerSpeed > 1 ? 4u : 2u);
    EXPECT_GT(verdict.cost, Clock::duration::zero());
    EXPECT_EQ(verdict.triedLost, lowerSpeed < 1);
  }
}

// Waits are counted from the window's start: a thread's note from the
// start of the window (made at the end of the window before) and its wait
// at the end; a thread that joins later counts from its first part, and
// waits from before, however old, never count. The count is read only when
// there is something to note.
TEST(WaitTally, WaitsAreCountedFromTheWindowsStart) {
  WaitTally tally;
  tally.resize(3);
  std::vector<int64_t> counts = {100, 50, 7000};  // each thread's wait since it started
  int reads = 0;
  auto note = [&](uint32_t i, bool closing) {
    tally.note(i, closing, [&] {
      ++reads;
      return counts[i];
    });
  };
  // Window 0: threads 0 and 1 start; the closing run counts from their first part.
  note(0, false);
  note(1, false);
  counts[0] += 200;
  counts[1] += 30;
  note(0, false);
  EXPECT_EQ(reads, 2);
  note(0, true);
  note(1, true);
  EXPECT_EQ(tally.closeWindow(), 230);
  // Window 1: thread 2, which waited long ago (its 7000), takes part only in
  // the closing run; thread 1 does not take part.
  counts[0] += 40;
  counts[1] += 5000;  // while it waited in a spell the windows did not see
  counts[2] += 10;
  note(0, true);
  note(2, true);
  EXPECT_EQ(tally.closeWindow(), 40);
  // Window 2: thread 1 comes back; its earlier 5000 is not this window's.
  note(1, false);
  counts[0] += 1;
  counts[1] += 6;
  counts[2] += 3;
  note(0, true);
  note(1, true);
  note(2, true);
  EXPECT_EQ(tally.closeWindow(), 1 + 6 + 3);
  // A count that cannot be read notes nothing.
  tally.note(0, true, [] { return int64_t{-1}; });
  tally.note(5, true, [] { return int64_t{1}; });  // no such thread
  EXPECT_EQ(tally.closeWindow(), 0);
}

// A slot taken by another thread (a host that calls from a pool of threads)
// is noted afresh: the difference of two threads' counts is charged to no
// window, and the new thread's own waits from its note on are.
TEST(WaitTally, AnotherThreadInTheSlotNotesAfresh) {
  WaitTally tally;
  tally.resize(2);
  auto noteOn = [&](uint32_t i, bool closing, int64_t count) {
    std::thread([&] { tally.note(i, closing, [=] { return count; }); }).join();
  };
  tally.note(1, false, [] { return int64_t{100}; });  // this thread: its count 100
  tally.note(1, true, [] { return int64_t{130}; });
  EXPECT_EQ(tally.closeWindow(), 30);
  // The next window's closing run: another thread, whose count is far
  // higher, works in the slot.
  noteOn(1, true, 90000);
  EXPECT_EQ(tally.closeWindow(), 0);
  // And back on this thread, which noted last in an earlier window.
  tally.note(1, false, [] { return int64_t{140}; });
  tally.note(1, true, [] { return int64_t{145}; });
  EXPECT_EQ(tally.closeWindow(), 5);
}

}  // namespace
}  // namespace kelzi
