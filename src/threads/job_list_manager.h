// Runs one job list at a time on a fixed set of worker threads (and, when
// asked, on the calling thread too), handing out jobs dynamically: whenever a
// thread is free it takes the next pending record with the next free worker.
// A run takes no more threads than can run at once (processor_cap.h), and
// fewer while the threads that take part wait for processors that other
// programs hold and fewer were measured to get more done (seat_loop.h); the
// others sleep through it.
// The threads of a run are woken and each takes its own first job when it
// starts, so that a thread still waiting for a processor holds nothing the
// others could run; from then on a thread that ends a job takes its next one
// itself, under the manager's lock (or through its home run without it),
// without a round trip through the caller.
// All control operations are called from one thread (the frame encoder's).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "threads/job_list.h"
#include "threads/os/event_group.h"
#include "threads/os/processor_cap.h"
#include "threads/os/spin_lock.h"
#include "threads/seat_loop.h"
#include "threads/worker_thread.h"

namespace kelzi {

class JobListManager final : public WorkerThreadOwner {
 public:
  enum State : uint32_t { kIdle = 1, kRunning = 2 };
  // wait() modes: stop handing out jobs at the first failure, or run the rest.
  static constexpr uint32_t kStopAtFailure = 0;
  static constexpr uint32_t kRunAll = 2;
  static constexpr int32_t kFailed = -1;

  JobListManager();
  // Stops and joins every thread; current jobs finish first.
  ~JobListManager() override;
  JobListManager(const JobListManager&) = delete;
  JobListManager& operator=(const JobListManager&) = delete;

  int32_t initThreads(uint32_t n) { return setThreadCount(n); }
  // Stops every thread (they stay counted); returns the first nonzero result.
  int32_t stop();
  // Brings the manager to n running threads: stops and deletes the surplus,
  // restarts threads that stop() left stopped, creates and starts new ones.
  // The next run reads anew how many can run at once.
  int32_t setThreadCount(uint32_t n);
  uint32_t getThreadCount() const { return static_cast<uint32_t>(threads_.size()); }
  // With the caller working, wait() runs jobs on the calling thread too, as
  // the thread after the manager's own that take part (for the list: the
  // index lastRunThreads() - 1): a run of n jobs then
  // needs one thread fewer, and the caller's first job starts without a
  // hand-over. Off by default.
  void setCallerWorks(bool on) { callerWorks_ = on; }
  // Stores the list for the next wait(); nothing starts yet.
  int32_t submit(JobList* list);
  // Runs the submitted (prepared) list to the end. Returns 0 only when every
  // record of the list ended with status 3; -1 otherwise. Never returns while a
  // job it handed out may still run.
  int32_t wait(uint32_t mode = kStopAtFailure, uint32_t reserved = 0);
  // Writes the job, thread and list status to standard error.
  int32_t reportErrors();

  uint32_t state() const { return state_; }
  // Threads that took part in the last run, a working caller included: at
  // most as many as can run at once, the processors the manager's threads
  // and the caller may run on together and the control group's CPU quota
  // (processor_cap.h); fewer while the threads taking part wait for
  // processors held by other programs and fewer get more done
  // (seat_loop.h).
  uint32_t lastRunThreads() const { return lastRunThreads_; }
  WorkerThread* thread(uint32_t i) const { return threads_[i].get(); }

  // WorkerThreadOwner, called on worker threads.
  int32_t executeJob(JobAssignment* assignment) override;
  int32_t jobFinished(JobAssignment* assignment) override;

 private:
  void dropThreadEvents();
  void freeAllThreads();
  // Gives back the worker of each finished job; false when one did not succeed.
  bool collect(uint32_t thread);
  // With runLock_ held: pairs the next pending record with a free worker in
  // thread i's assignment and prepares it. False when nothing is to be run
  // (none left, none free, the run stopped, or the preparation failed).
  bool takeJobFor(uint32_t thread);
  // Thread i's assignment; the caller's for i = getThreadCount().
  JobAssignment& assignmentOf(uint32_t i);
  // Where thread i takes from the list: its index, the caller's seat for the
  // caller.
  uint32_t seatOf(uint32_t i) const { return i < threads_.size() ? i : callerSeat_; }
  // Takes thread i's first job unless it holds one, runs it and then the jobs
  // it takes itself, until none is left (runTakenJobs), then the list's idle
  // work.
  void runJobs(uint32_t i);
  void runTakenJobs(uint32_t i);
  // The first thread to find nothing left wakes a caller waiting for that.
  void markDry();
  // With runLock_ held: a job could not be handed over; the run fails, is
  // reported, and hands out nothing more.
  void abandonRun();
  // Before a run: how many threads take part, the working caller included;
  // after it: at the end of a window, the seats of the runs to come.
  uint32_t takeSeats();
  void leaveSeats();
  // A window starts: the process's processor time and its groups' throttle
  // count at its start.
  void startWindow(std::chrono::steady_clock::time_point now, int64_t processorNs, os::ProcessorCap::Throttled t);

  std::vector<std::unique_ptr<WorkerThread>> threads_;
  uint32_t state_ = kIdle;
  std::vector<std::unique_ptr<JobAssignment>> assignments_;
  bool callerWorks_ = false;
  uint32_t callerSeat_ = 0;  // the threads taking part in the run
  JobAssignment callerAssignment_;
  JobList* jobList_ = nullptr;
  os::OsEventGroup doneEvents_;
  std::vector<os::OsEvent*> threadEvents_;
  std::map<const os::OsEvent*, uint32_t> eventToThread_;

  // The run in progress. The list, the records it hands out and the flags are
  // touched under runLock_, by the caller and the worker threads; only a
  // thread that keeps its worker takes its next record through the home runs
  // without it, and the atomic flags are read without it.
  os::OsSpinLock runLock_;
  uint32_t runMode_ = kStopAtFailure;
  bool runFailed_ = false;
  bool runReport_ = false;
  std::atomic<bool> runStopped_{false};  // no further job is handed out (read without the lock too)
  // Threads woken for the run that have not ended their part; the thread
  // that brings it to zero sets lastEvent_. The threads' completion events stay set during a run:
  // one event for the end, set by one thread, spares the threads a lock they
  // would all take at the same moment.
  std::atomic<uint32_t> outstanding_{0};
  // The caller is about to sleep on lastEvent_ (after its spin ran out).
  std::atomic<bool> callerSleeps_{false};
  // Set by the first thread that finds nothing left to take: from then on
  // the run is in its last jobs, and the caller, woken by it, spins until
  // they end rather than sleep through the end and be woken late.
  std::atomic<bool> runDry_{false};
  os::OsEventGroup runGroup_;
  os::OsEvent* dryEvent_ = nullptr;
  os::OsEvent* lastEvent_ = nullptr;

  os::ProcessorCap cap_;
  uint32_t lastRunThreads_ = 0;
  // The seats (seat_loop.h) from the waits of the threads that take part,
  // the processor time of the process and the wall times of the runs, at
  // most the cap of the last run; started over at the next run after a new
  // thread count or cap.
  SeatLoop seats_;
  bool seatsFresh_ = true;
  uint32_t seatCap_ = 1;
  // The window in progress: its start, the process's processor time and the
  // groups' throttle count then; the run that ends it (its threads add their
  // waits to the tally as their parts end).
  std::chrono::steady_clock::time_point windowStart_{};
  std::chrono::steady_clock::time_point runStart_{};  // the run in progress
  int64_t windowProcessorNs_ = 0;
  os::ProcessorCap::Throttled windowThrottled_;
  std::atomic<bool> sampling_{false};
  WaitTally waits_;
};

}  // namespace kelzi
