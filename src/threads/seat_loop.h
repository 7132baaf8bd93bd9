// How many threads take part in the runs of a job list manager while other
// programs hold processors: the seats. A run takes no more threads than can
// run at once (the cap, processor_cap.h), and a thread that waits for a
// processor while it holds a job keeps the whole run waiting for it. So
// while the threads taking part wait for processors that other programs
// hold, the runs may do more with fewer of them.
//
// The runs are weighed in windows of about kSampleWindow: what the threads
// taking part waited, runnable, for a processor (their run-queue wait, in
// threads' worth), and how many processors of the cap the process left
// unused. Threads that share processors with busy threads of other programs
// wait, in fair shares, about as long as those run there, and the processors
// those hold are what the process leaves unused: the seats lost to others
// are the smaller of the two. Waits far beyond the processors left unused
// are waits behind the process's own threads (another encoder of the same
// host), which fewer seats would not shorten, and a window in which the
// control group's quota held the process back shows its throttled time as
// waits too, while the cap already gives the quota's processors: neither
// loses a seat.
//
// Waits alone cannot tell whether fewer seats pay. Where other programs
// leave processors free, or share them unevenly, fewer seats keep the
// threads off the shared processors and the runs stop waiting for the
// threads that share; where a busy thread of another program sits on every
// processor, each thread of the process has half a processor however many
// take part, and fewer seats only shrink the process's share. So the waits
// only propose fewer seats, and the runs' own wall times decide: the fewer
// seats are kept only while they run the same lists in less time than the
// cap does.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace kelzi {

// How long the waits are summed before they are weighed: many scheduler
// time slices (a few milliseconds each), so that a share of a processor shows
// as the fraction it is, and a few frames even on a slow machine. The waits
// are counted in threads, not as a share of them, so the same window serves
// 4 threads and 64.
inline constexpr std::chrono::milliseconds kSampleWindow{20};
// The longest time between two looks at the cap while the seats are below
// it (SeatLoop): a look that finds the processors still held costs at most
// one window of waiting threads, so one a second costs a few parts in a
// thousand on any machine. It is also how long the cap is held after a drop
// that did not pay: a drop tried again once a second costs one window at
// the fewer seats, a few parts in a hundred at worst, on any machine.
inline constexpr std::chrono::seconds kProbeInterval{1};

// The seats a window says were lost to other programs, out of the `seats`
// that took part: round(min(lost, unused)), whole threads to the nearest
// (half a thread rounds up), leaving at least one seat; none when the waits
// are more than twice the processors left unused.
uint32_t seatsAfterWindow(uint32_t seats, double lost, double unused);

// What one window of runs showed.
struct SeatWindow {
  double lost = 0;     // run-queue wait of the threads taking part, in threads' worth
  double unused = 0;   // processors of the cap the process did not use
  bool throttled = false;  // the control group's quota held the process back
  std::chrono::steady_clock::time_point end{};
};

// The wall times of the runs of each job list, at the seats below the cap
// and at the cap during a look: what the same work took with each.
class RunTimes {
 public:
  // Lists told apart; the runs of any further list are not compared (an
  // owner runs a handful of lists, an encoder four).
  static constexpr uint32_t kMostLists = 8;
  void clear() { used_ = 0; }
  void add(const void* list, bool atCap, std::chrono::nanoseconds took);
  // Whether the seats below the cap did more work a second than the cap:
  // the runs of the look against what the same runs took on average below
  // the cap, over the lists run both ways. Empty while no list was.
  std::optional<bool> fewerDidMore() const;

 private:
  struct List {
    const void* list = nullptr;
    int64_t belowNs = 0, capNs = 0;
    uint32_t belowRuns = 0, capRuns = 0;
  };
  List lists_[kMostLists];
  uint32_t used_ = 0;
};

// The seats from window to window. One window that shows a loss on its
// own drops nothing: a short burst of another program's work (a desktop has
// many) would cost a seat for as long as the seats stay down. Two windows in
// a row do, by the smaller of their losses; below the cap, where another
// program is known to hold processors, one window suffices to drop further.
//
// Below the cap the seats that take part cannot show whether the others'
// processors came free (the seats were cut to fit the processors left), so
// the loop looks: it runs at the cap for a window, or for as many as it takes
// to run a list that also ran below the cap. A look that shows no loss keeps
// the cap: the seats are back one look after the other programs' load ends.
// A look that still shows one weighs the runs: where the cap ran the same
// lists in as little time as the seats below it, the drop did not pay, and
// the loop holds the cap for kProbeInterval before the waits may propose a
// drop again; else the seats are set to what the look found left (never
// fewer than before), and the next look comes twice as long after, from one
// window after the drop up to kProbeInterval. Every figure is a number of
// windows, of threads or a ratio of wall times, so the loop runs alike on 4
// processors and 64.
class SeatLoop {
 public:
  // Starts over at `cap` seats (a new thread count, or a new cap).
  void reset(uint32_t cap);
  uint32_t cap() const { return cap_; }
  // The seats of the runs of the current window: the cap during a look.
  uint32_t seats() const { return looking_ ? cap_ : seats_; }
  bool looking() const { return looking_; }
  // Whether the wall times of the runs are wanted (below the cap, or in a
  // look).
  bool timingRuns() const { return looking_ || seats_ < cap_; }
  // A run of `list` at seats() has ended after `took`.
  void endRun(const void* list, std::chrono::nanoseconds took);
  // Weighs the window that has just ended (run at seats()) and sets the
  // seats of the next. Returns the seats the window says were lost to other
  // programs (0 for a throttled window), whether or not they were dropped.
  uint32_t endWindow(const SeatWindow& window);

 private:
  uint32_t cap_ = 1;
  uint32_t seats_ = 1;
  uint32_t pendingLoss_ = 0;  // the loss of the window before, at the cap; 0: none
  bool looking_ = false;
  std::chrono::steady_clock::time_point nextLook_{};
  std::chrono::steady_clock::duration lookDelay_{kSampleWindow};
  // Until then the waits propose no drop: the last one did not pay.
  std::chrono::steady_clock::time_point holdUntil_{};
  RunTimes runs_;
};

// The run-queue waits of the threads taking part, summed over a window from
// its start. Each thread notes its own wait (a count the kernel keeps from
// the thread's start) at the end of its part of a run: at the end of the
// window's last run it adds what it waited since its note from the window's
// start, and notes the start of the next; a thread that did not take part
// at the window's start (a seat given back, or one left without a job)
// notes at its first part and counts from there. So no wait from before the
// window, however long ago the thread last took part, is charged to it. A
// slot can be taken by another thread (a host that calls from a pool of
// threads works in the caller's slot): the count is the thread's own, so a
// note of another thread in the slot is no start, and the new thread notes
// afresh.
class WaitTally {
 public:
  // Room for threads 0..n-1; all of them note afresh.
  void resize(uint32_t threads);
  // The window now running; the caller of the runs advances it between runs.
  uint32_t window() const { return window_.load(std::memory_order_relaxed); }
  // At the end of thread i's part of a run: `closing` when the run is the
  // window's last. waitNanoseconds() reads the thread's count (-1: none);
  // it is read only when the thread has something to note.
  template <typename ReadWait>
  void note(uint32_t i, bool closing, ReadWait&& waitNanoseconds) {
    if (i >= marks_.size()) return;
    Mark& mark = marks_[i];
    const uint32_t window = window_.load(std::memory_order_relaxed);
    const uint64_t self = threadToken();
    const bool started = mark.valid && mark.thread == self && mark.window == window;
    if (started && !closing) return;
    const int64_t waited = waitNanoseconds();
    if (waited < 0) return;
    if (closing && started && waited > mark.waited) sum_.fetch_add(waited - mark.waited, std::memory_order_relaxed);
    mark = Mark{waited, closing ? window + 1 : window, self, true};
  }
  // Between runs, after the window's last: the waits of the window, in
  // nanoseconds; the next window starts.
  int64_t closeWindow();

 private:
  struct Mark {
    int64_t waited = 0;
    uint32_t window = 0;  // the window the note is the start of
    uint64_t thread = 0;  // the thread whose count it is (threadToken)
    bool valid = false;
  };
  // A number of the calling thread's own, never that of another thread of
  // the process, before or after (thread ids are reused).
  static uint64_t threadToken();
  std::vector<Mark> marks_;  // each thread's own, touched by that thread only
  std::atomic<uint32_t> window_{0};
  std::atomic<int64_t> sum_{0};
};

}  // namespace kelzi
