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
// threads that share; where every processor is shared evenly, fewer seats
// only shrink the process's share; where the scheduler shares processors
// between groups of programs (sessions, services) rather than threads, the
// group's share does not grow with its threads, and fewer seats lose
// nothing and wait less. So the waits only propose another count, and the
// work the runs do a second decides, measured at both counts in turn.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

namespace kelzi {

// How long the waits are summed before they are weighed: many scheduler
// time slices (a few milliseconds each), so that a share of a processor shows
// as the fraction it is, and a few frames even on a slow machine. The waits
// are counted in threads, not as a share of them, so the same window serves
// 4 threads and 64.
inline constexpr std::chrono::milliseconds kSampleWindow{20};
// The longest time between two looks at the cap while the seats are below it
// and their threads wait for nothing (SeatLoop): a look costs one window at
// the cap, so one a second costs a few parts in a thousand. It is also the
// shortest hold of a count that lost a trial.
inline constexpr std::chrono::seconds kProbeInterval{1};

// The seats a window says were lost to other programs: round(min(lost,
// unused)), whole threads to the nearest (half a thread rounds up); none when
// the waits are more than twice the processors left unused.
uint32_t seatsLost(double lost, double unused);
// What those leave of the `seats` that took part, at least one.
uint32_t seatsAfterWindow(uint32_t seats, double lost, double unused);

// What one window of runs showed.
struct SeatWindow {
  double lost = 0;     // run-queue wait of the threads taking part, in threads' worth
  double unused = 0;   // processors of the cap the process did not use
  bool throttled = false;  // the control group's quota held the process back
  std::chrono::steady_clock::time_point start{}, end{};
};

// Two seat counts weighed against each other: arms of whole windows at one
// count and then the other, in turn, starting at the count that runs now.
// A window's work is its runs, each list's run counted at that list's mean
// time over the trial (lists differ in size: an encoder's phases), and its
// rate that work over the window's wall time. The lower count is kept only
// when its windows did more work a second than the higher count's by the
// margin, beyond the spread of the windows, in at least two arms of each:
// one burst (a slow run, a short spell of another program) sits in one
// window and widens the spread more than it moves the mean, and arms taken
// in turn cancel a load that drifts. The higher count wins as soon as the
// windows show that the lower cannot be faster by the margin, and after
// kMostArms arms of each at the latest. (A trial may favour the lower count
// instead: then the higher must do more by the margin.)
//
// Where the scheduler shares processors between groups of programs, a
// group's share on each processor follows its threads' load there over a few
// hundred milliseconds: a count takes that long to show what it does once
// threads start or stop taking part. So in a trial that settles, every arm
// but the first (which runs at the count that ran before) settles for
// kSettleWindows, or kSettleTime where windows are long (large pictures,
// slow counts), before it is measured. Where processors are shared thread by
// thread, a count shows what it does at once.
class SeatTrial {
 public:
  static constexpr uint32_t kMostLists = 8;
  static constexpr uint32_t kMostArms = 3;
  static constexpr uint32_t kSettleWindows = 12;
  static constexpr std::chrono::milliseconds kSettleTime{500};
  static constexpr uint32_t kLowerMeasuredWindows = 8;
  static constexpr uint32_t kHigherMeasuredWindows = 6;
  // The trial is weighed after every measured window once each side has
  // this many (a spread from fewer says little), so an arm ends early once
  // the windows decide; an arm counts towards the two of each side once it
  // has this many.
  static constexpr uint32_t kLeastArmWindows = 4;
  // The margin by which the lower count must do more, and how many standard
  // errors of the difference its lead must stand clear of none (widened as
  // Student's t is while a side has few windows).
  static constexpr double kMargin = 0.10;
  static constexpr double kConfidence = 2.0;

  struct Verdict {
    bool decided = false;
    uint32_t winner = 0, loser = 0;
    // The loser's time in the trial times the share of the work it lost
    // against the winner, and whether it was the count tried (not the one
    // that ran before).
    std::chrono::steady_clock::duration cost{};
    bool triedLost = false;
  };

  // Starts at `first`, one of the two. The higher count is favoured unless
  // `favourLower`: the favoured count wins unless the other did more by the
  // margin. Without `settle` no arm settles.
  void start(uint32_t lower, uint32_t higher, uint32_t first, bool favourLower = false, bool settle = true);
  bool active() const { return active_; }
  uint32_t seats() const { return count_; }
  // Whether the window now running is measured (its runs are wanted).
  bool measuring() const { return active_ && !settling_; }
  void endRun(const void* list, std::chrono::nanoseconds took);
  // The window that ran at seats() has ended after `span`: its runs go to
  // its count's side when it was measured, the arm moves on, and the trial
  // may end.
  Verdict endWindow(std::chrono::nanoseconds span);

 private:
  struct Window {
    int64_t spanNs = 0;
    uint32_t runs[kMostLists] = {};
  };
  struct Side {
    Window windows[kMostArms * kLowerMeasuredWindows];
    uint32_t count = 0;  // windows measured
    uint32_t arms = 0;   // arms ended
    int64_t timeNs = 0;  // every window at this count, measured or not
  };
  // The side of the count now running.
  const Side& side() const { return count_ == lower_ ? lowerSide_ : higherSide_; }
  Side& side() { return count_ == lower_ ? lowerSide_ : higherSide_; }
  // The arms of a side so far, the one running counted once it has
  // kLeastArmWindows.
  uint32_t arms(const Side& s) const;
  // The mean of the log rates of a side's windows of work, the variance of
  // that mean, and how many windows did work.
  struct LogRates {
    double mean = 0, spread = 0;
    uint32_t windows = 0;
  };
  LogRates logRates(const Side& s, const double* weights) const;
  Verdict weigh();

  bool active_ = false;
  bool favourLower_ = false;
  bool settle_ = true;
  uint32_t lower_ = 0, higher_ = 0, first_ = 0, count_ = 0;
  // The arm now running: whether it settles (the first arm runs at the
  // count that ran before the trial and has nothing to settle), its windows
  // and time settling, and its windows measured.
  bool settling_ = false;
  uint32_t settleWindows_ = 0;
  std::chrono::nanoseconds settleTime_{};
  uint32_t armWindows_ = 0;
  const void* lists_[kMostLists] = {};
  uint32_t listCount_ = 0;
  int64_t listNs_[kMostLists] = {};
  uint32_t listRuns_[kMostLists] = {};
  Window current_;
  Side lowerSide_, higherSide_;
};

// The seats from window to window. One window whose threads waited for
// other programs starts nothing: a short burst of another program's work (a
// desktop has many). Two in a row propose two counts to weigh against the
// seats in a SeatTrial, the lower first (the other when the first is held),
// then the cap: the seats the waits left, and twice the processors the
// process used, rounded up (see endWindow). The cap is favoured, and below
// it the count kept: the other must do more by the margin. The loser is not
// proposed again for a hold that doubles with each loss in a row, from
// kProbeInterval, and is at least what it cost in the trial over
// kTrialShare; after a count tried that did not pay, no trial starts until
// its cost is kTrialShare of the time since. So trials cost at most that
// share of the work, on any machine.
//
// Below the cap, while the seats' threads wait for almost nothing, the
// others' processors may have come free, which the seats cannot show (they
// were cut to fit the processors left), so the loop looks: it runs one
// window at the cap, one window after the seats were kept, then twice as
// long after each look, up to kProbeInterval apart. A look that shows no
// waits keeps the cap: the seats are back one look after the other
// programs' load ends. A look that still shows some proposes what it found
// left, when that is more seats than now.
class SeatLoop {
 public:
  // The share of the work the trials may cost.
  static constexpr double kTrialShare = 0.03;
  // Below this share of their time in waits the seats' threads cannot show
  // the other programs' load.
  static constexpr double kUnseenWait = 0.25;
  // The most doublings of a hold.
  static constexpr uint32_t kMostDoublings = 4;

  // Starts over at `cap` seats (a new thread count, or a new cap).
  void reset(uint32_t cap);
  uint32_t cap() const { return cap_; }
  // The seats of the runs of the current window: the cap during a look.
  uint32_t seats() const { return trial_.active() ? trial_.seats() : looking_ ? cap_ : seats_; }
  // The count the loop keeps between trials and looks.
  uint32_t kept() const { return seats_; }
  bool looking() const { return looking_; }
  bool trying() const { return trial_.active(); }
  // Whether the wall times of the runs are wanted.
  bool timingRuns() const { return trial_.measuring(); }
  // A run of `list` at seats() has ended after `took`.
  void endRun(const void* list, std::chrono::nanoseconds took) { trial_.endRun(list, took); }
  // Weighs the window that has just ended (run at seats()) and sets the
  // seats of the next. Returns the seats the window says were lost to other
  // programs (0 for a throttled window).
  uint32_t endWindow(const SeatWindow& window);

 private:
  struct Hold {
    std::chrono::steady_clock::time_point until{};
    uint32_t losses = 0;
  };
  // A count's hold; the counts from kMostHolds on share the last.
  Hold& hold(uint32_t count);
  bool held(uint32_t count, std::chrono::steady_clock::time_point now);
  // The processors of the cap the process used in a window.
  double processorsUsed(const SeatWindow& window) const;
  // A trial of `other` against the seats, which ran on `used` processors
  // and waited `lost` threads' worth in the windows that proposed it.
  void startTrial(uint32_t other, double used, double lost);
  void keep(uint32_t seats, std::chrono::steady_clock::time_point now);

  uint32_t cap_ = 1;
  uint32_t seats_ = 1;
  // Windows of waits in a row at seats_, the fewest seats they left, and the
  // processors the process used and the waits in them, summed.
  uint32_t waitWindows_ = 0;
  uint32_t fewestLeft_ = 0;
  double used_ = 0, lost_ = 0;
  bool looking_ = false;
  std::chrono::steady_clock::time_point nextLook_{};
  std::chrono::steady_clock::duration lookDelay_{kSampleWindow};
  // By count: a handle's threads are far fewer than the 128 the processor
  // cap tells apart.
  static constexpr size_t kMostHolds = 129;
  std::array<Hold, kMostHolds> holds_{};
  std::chrono::steady_clock::time_point nextTrial_{};
  SeatTrial trial_;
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
