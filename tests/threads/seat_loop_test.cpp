#include "threads/seat_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <thread>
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
}

// Windows of kSampleWindow each, fed to a loop that starts at `cap` seats;
// the seats of every window as they ran. Each window runs two lists, one
// three times the other's work, in runTime(seats) and three times that.
class Windows {
 public:
  explicit Windows(uint32_t cap) { loop.reset(cap); }
  // One window at the loop's seats that showed `lost` and `unused`.
  uint32_t run(double lost, double unused, bool throttled = false) {
    const uint32_t seats = loop.seats();
    const double took = runTime(seats);
    loop.endRun(&small, milliseconds(took));
    loop.endRun(&large, milliseconds(3 * took));
    now += kSampleWindow;
    loop.endWindow(SeatWindow{lost, unused, throttled, now});
    return seats;
  }
  // A window that shows the waits of threads beside `others` busy threads
  // of another program on `processors`, fairly shared.
  uint32_t beside(double others, double processors) {
    const double seats = loop.seats();
    const double share = std::min(1.0, processors / (seats + others));
    return run(seats * (1 - share), loop.cap() - seats * share);
  }
  // The runs' times where every thread has a fair share of the processors
  // beside `others` busy threads: more seats, more of the processors.
  void fairShares(double others, double processors) {
    runTime = [=](uint32_t seats) { return 1.0 / (seats * std::min(1.0, processors / (seats + others))); };
  }
  static std::chrono::nanoseconds milliseconds(double ms) { return std::chrono::nanoseconds(std::llround(ms * 1e6)); }

  SeatLoop loop;
  Clock::time_point now{};
  // By default fewer seats run faster: where other programs share the
  // processors unevenly, the threads that share hold the runs back.
  std::function<double(uint32_t)> runTime = [](uint32_t seats) { return static_cast<double>(seats); };
  int small = 0, large = 0;  // the lists
};

// One window of loss (another program's short burst) drops nothing, however
// quiet windows follow; a quota's throttled windows drop nothing, however
// long they last, where the same waits without throttling would.
TEST(SeatLoop, NoDropForOneWindowOrForAThrottledOne) {
  Windows burst(8);
  EXPECT_EQ(burst.run(1.2, 1.2), 8u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(burst.run(0.0, 0.3), 8u) << i;
  EXPECT_EQ(burst.loop.seats(), 8u);
  // Bursts one window long, one window apart, still drop nothing.
  for (int i = 0; i < 10; ++i) {
    burst.run(1.5, 1.5);
    burst.run(0.0, 0.2);
  }
  EXPECT_EQ(burst.loop.seats(), 8u);

  // 1.5 processors' quota on a cap of 2: half a thread's throttled time, and
  // half a processor the process cannot use.
  Windows quota(2);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(quota.run(0.5, 0.5, true), 2u) << i;
  Windows unthrottled(2);
  unthrottled.run(0.5, 0.5);
  unthrottled.run(0.5, 0.5);
  EXPECT_EQ(unthrottled.loop.seats(), 1u);
}

// Two windows of loss in a row drop the seats by the smaller loss; below the
// cap one more window of loss drops further.
TEST(SeatLoop, LastingLossDropsBySmallerOfTwoWindows) {
  Windows w(8);
  EXPECT_EQ(w.run(2.7, 2.7), 8u);
  EXPECT_EQ(w.run(1.6, 1.6), 8u);
  EXPECT_EQ(w.loop.seats(), 6u);
  EXPECT_FALSE(w.loop.looking());
  EXPECT_EQ(w.run(1.2, 2.0), 6u);
  // The window after is a look at the cap; it finds three seats' worth held,
  // and the seats stay at the five the loss below the cap left.
  ASSERT_TRUE(w.loop.looking());
  EXPECT_EQ(w.run(3.0, 3.0), 8u);
  EXPECT_EQ(w.run(0.0, 3.0), 5u);
  // Waits behind the process's own threads (twice the processors left
  // unused and more) drop nothing, at the cap or below it.
  Windows own(8);
  own.run(3.0, 0.5);
  own.run(3.0, 0.5);
  EXPECT_EQ(own.loop.seats(), 8u);
}

// Beside a program that holds half the processors, the seats drop to what
// is left; the loop looks at the cap one window after the drop, then at
// twice the time after each look that still finds the processors held, up
// to kProbeInterval; between looks the seats stay where the looks found
// them. Once the program ends, the next look keeps the cap.
TEST(SeatLoop, LooksAtTheCapSpreadOutWhileProcessorsStayHeld) {
  for (const uint32_t processors : {4u, 8u, 64u}) {
    SCOPED_TRACE(testing::Message() << processors << " processors");
    Windows w(processors);
    const double others = processors / 2.0;
    std::vector<Clock::time_point> looks;
    uint32_t least = processors;
    for (int i = 0; i < 400; ++i) {
      if (w.loop.looking()) looks.push_back(w.now);
      const uint32_t seats = w.beside(others, processors);
      if (!looks.empty() && looks.back() != w.now - kSampleWindow) least = std::min(least, seats);
    }
    EXPECT_EQ(least, processors / 2);
    EXPECT_EQ(w.loop.seats(), processors / 2);
    ASSERT_GE(looks.size(), 5u);
    EXPECT_EQ(looks[0] - Clock::time_point{}, 3 * kSampleWindow);  // two windows to drop, one after, then the look
    // Each delay, counted from the end of a look, is twice the one before
    // until it reaches kProbeInterval.
    for (size_t i = 1; i < looks.size(); ++i) {
      const auto gap = looks[i] - looks[i - 1];
      EXPECT_LE(gap, kProbeInterval + 2 * kSampleWindow) << i;
      if (i >= 2 && 2 * (looks[i - 1] - looks[i - 2] - kSampleWindow) <= kProbeInterval) {
        EXPECT_EQ(gap - kSampleWindow, 2 * (looks[i - 1] - looks[i - 2] - kSampleWindow)) << i;
      }
    }
    EXPECT_GE(looks.back() - looks[looks.size() - 2], kProbeInterval - kSampleWindow);
    // The other program ends: the first look finds the processors free.
    int windows = 0;
    while (w.loop.seats() < processors && windows < 100) {
      w.run(0.0, w.loop.cap() - w.loop.seats() * 0.97);
      ++windows;
    }
    EXPECT_EQ(w.loop.seats(), processors);
    EXPECT_LE(w.now - looks.back() - kSampleWindow, kProbeInterval + 2 * kSampleWindow);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(w.run(0.0, 0.3), processors);
  }
}

// A look that still finds processors held, but fewer than before, sets the
// seats to what it found left.
TEST(SeatLoop, ALookKeepsTheProcessorsItFindsFree) {
  Windows w(8);
  while (w.loop.seats() != 4 || w.loop.looking()) w.beside(4, 8);
  while (!w.loop.looking()) w.beside(4, 8);
  // The other program now holds two processors: a look at 8 seats loses two.
  w.beside(2, 8);
  EXPECT_EQ(w.loop.seats(), 6u);
  EXPECT_FALSE(w.loop.looking());
  // And a look never leaves fewer seats than before it.
  while (!w.loop.looking()) w.beside(2, 8);
  w.run(7.0, 7.0);
  EXPECT_EQ(w.loop.seats(), 6u);
}

// With a busy thread of another program on every processor each thread has
// its fair share however many take part, and fewer seats only shrink the
// process's share: a look finds the cap faster, and the cap holds, with a
// drop tried again about once a second (a window at the fewer seats each
// time). The work done stays within a few parts in a hundred of the cap's.
TEST(SeatLoop, ABusyThreadOnEveryProcessorKeepsTheCap) {
  for (const uint32_t processors : {4u, 8u, 64u}) {
    for (const double others : {1.0, 1.5, 2.0}) {
      SCOPED_TRACE(testing::Message() << processors << " processors, " << others * processors << " busy threads");
      Windows w(processors);
      w.fairShares(others * processors, processors);
      constexpr int kWindows = 500;  // ten seconds
      double work = 0;
      int below = 0, laterTrials = 0;
      for (int i = 0; i < kWindows; ++i) {
        const uint32_t seats = w.beside(others * processors, processors);
        work += 1 / w.runTime(seats);
        if (seats < processors) {
          ++below;
          if (i >= kWindows / 2) ++laterTrials;
        }
      }
      const double held = kWindows / w.runTime(processors);
      EXPECT_GE(work, 0.97 * held);
      EXPECT_LE(below, kWindows / 25);
      // The drop is still tried now and then: a load that changes is found.
      EXPECT_GE(laterTrials, 2);
    }
  }
}

// A drop that did not pay holds the cap for kProbeInterval only: once the
// other program's load leaves processors free (where fewer seats pay), the
// seats drop again and stay down between looks.
TEST(SeatLoop, AfterAHeldCapFreeProcessorsStillDropTheSeats) {
  Windows w(8);
  w.fairShares(8, 8);
  for (int i = 0; i < 100; ++i) w.beside(8, 8);
  w.runTime = [](uint32_t seats) { return static_cast<double>(seats); };
  uint32_t seats = 8;
  const int windows = static_cast<int>(kProbeInterval / kSampleWindow) + 10;
  for (int i = 0; i < windows && seats != 4; ++i) seats = w.beside(4, 8);
  EXPECT_EQ(seats, 4u);
  // Outside the looks the cap is not held again.
  uint32_t least = 8, most = 0;
  for (int i = 0; i < 200; ++i) {
    const bool look = w.loop.looking();
    const uint32_t s = w.beside(4, 8);
    if (!look) least = std::min(least, s), most = std::max(most, s);
  }
  EXPECT_EQ(least, 4u);
  EXPECT_LT(most, 8u);
}

// A look weighs only lists that ran both ways, each by its own runs: a look
// that runs only another list goes on; one that runs the large list slower
// than it ran below the cap keeps the fewer seats, faster gives the cap
// back and holds it.
TEST(SeatLoop, ALookComparesTheSameListsAndGoesOnUntilItCan) {
  using std::chrono::milliseconds;
  int small = 0, large = 0, other = 0;
  auto dropped = [](SeatLoop& loop, Clock::time_point& now) {
    loop.reset(8);
    for (int i = 0; i < 2; ++i) loop.endWindow(SeatWindow{4, 4, false, now += kSampleWindow});
    ASSERT_EQ(loop.seats(), 4u);
  };
  for (const int largeAtCap : {12, 8}) {
    SCOPED_TRACE(testing::Message() << "the large list at the cap in " << largeAtCap << " ms");
    SeatLoop loop;
    Clock::time_point now{};
    dropped(loop, now);
    // Below the cap: the small list three times at 1 ms, the large at 10.
    for (int i = 0; i < 3; ++i) loop.endRun(&small, milliseconds(1));
    loop.endRun(&large, milliseconds(10));
    loop.endWindow(SeatWindow{0.5, 0.5, false, now += kSampleWindow});
    ASSERT_TRUE(loop.looking());
    loop.endRun(&other, milliseconds(1));
    loop.endWindow(SeatWindow{4, 4, false, now += kSampleWindow});
    EXPECT_TRUE(loop.looking());
    loop.endRun(&large, milliseconds(largeAtCap));
    loop.endWindow(SeatWindow{4, 4, false, now += kSampleWindow});
    EXPECT_FALSE(loop.looking());
    if (largeAtCap > 10) {
      EXPECT_LT(loop.seats(), 8u);
      continue;
    }
    EXPECT_EQ(loop.seats(), 8u);
    // Held: windows of loss at the cap drop nothing until kProbeInterval is up.
    const Clock::time_point heldUntil = now + kProbeInterval;
    while (now + kSampleWindow < heldUntil) {
      loop.endWindow(SeatWindow{4, 4, false, now += kSampleWindow});
      ASSERT_EQ(loop.seats(), 8u);
    }
    for (int i = 0; i < 2; ++i) loop.endWindow(SeatWindow{4, 4, false, now += kSampleWindow});
    EXPECT_EQ(loop.seats(), 4u);
  }
}

// Lists past RunTimes::kMostLists are not compared; a look without a list
// run both ways says nothing.
TEST(SeatLoop, RunTimesOfTooManyListsAreLeftOut) {
  RunTimes times;
  int lists[RunTimes::kMostLists + 1];
  for (int& l : lists) times.add(&l, false, std::chrono::milliseconds(1));
  EXPECT_FALSE(times.fewerDidMore().has_value());
  times.add(&lists[RunTimes::kMostLists], true, std::chrono::milliseconds(5));
  EXPECT_FALSE(times.fewerDidMore().has_value());
  times.add(&lists[0], true, std::chrono::milliseconds(2));
  EXPECT_EQ(times.fewerDidMore(), std::optional<bool>(true));
  times.clear();
  EXPECT_FALSE(times.fewerDidMore().has_value());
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
