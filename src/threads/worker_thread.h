// A long-lived worker thread of the job list manager: it sleeps on two events
// (stop, new job), runs the job it is given through its owner and reports the
// end back to the owner. After a job it looks for the next one for a short
// while before it sleeps, so that the next phase of a frame, handed over a
// few microseconds later, does not wait for the thread to be woken.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "threads/job_record.h"
#include "threads/os/event_group.h"
#include "threads/os/processor_cap.h"
#include "threads/os/thread.h"

namespace kelzi {

// What the manager hands to one thread for one job.
struct JobAssignment {
  JobRecord* record = nullptr;
  JobWorker* worker = nullptr;
  os::OsEvent* doneEvent = nullptr;  // the thread's completion event
  uint32_t threadIndex = 0;
};

// The side a worker thread calls back into, on the worker thread.
class WorkerThreadOwner {
 public:
  virtual ~WorkerThreadOwner() = default;
  virtual int32_t executeJob(JobAssignment* assignment) = 0;
  virtual int32_t jobFinished(JobAssignment* assignment) = 0;
};

class WorkerThread {
 public:
  enum State : uint32_t { kNotStarted = 0, kIdle = 1, kBusy = 2 };

  // Error codes, also the rows of the status text table.
  static constexpr int32_t kCreateFailed = -3;
  static constexpr int32_t kNotFreeToCreate = -4;
  static constexpr int32_t kNotFreeToDelete = -5;
  static constexpr int32_t kNotFreeForJob = -6;

  WorkerThread();
  // Stops the thread (letting a current job finish) and joins it.
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  int32_t start(uint32_t index);
  // Asks the thread to end and joins it; a thread running a job first ends
  // it. The stop wins over a job submitted but not yet picked up, which then
  // never runs: the manager stops threads only between runs.
  int32_t stop();
  int32_t setOwner(WorkerThreadOwner* owner);
  // Hands a job to an idle thread; the thread calls back the owner. Without
  // `wake`, a sleeping thread finds the job only after wake(): waking a
  // thread costs microseconds, so an owner handing out several jobs hands
  // them all out first and then wakes the sleepers.
  int32_t submit(JobAssignment* assignment, bool wake = true);
  void wake();
  // Wakes a sleeping thread that has no job, so that it spins again for a
  // job expected soon (the next phase of a frame).
  void nudge();

  uint32_t getState() const { return state_.load(); }
  int32_t errorCode() const { return errorCode_; }
  // The text of the last error, or of success.
  const char* getStatusText() const;
  uint32_t index() const { return index_; }
  // Adds the thread's affinity (nothing while not started).
  void addAffinityTo(os::ThreadAffinities& affinities) const {
    if (thread_) affinities.addThread(thread_->nativeHandle());
  }

 private:
  static uint32_t threadMain(void* self);
  void loop();

  WorkerThreadOwner* owner_ = nullptr;
  JobAssignment* assignment_ = nullptr;
  os::OsEventGroup events_;
  // Created first, so a thread that finds both set takes the stop.
  os::OsEvent* stopEvent_;
  os::OsEvent* jobEvent_;
  // Set by submit, cleared when the thread takes the job: what the thread
  // looks at. The job event only wakes a thread that sleeps (sleeping_).
  std::atomic<bool> jobReady_{false};
  std::atomic<bool> stopAsked_{false};
  std::atomic<bool> sleeping_{false};
  std::atomic<bool> nudged_{false};
  std::atomic<int32_t> lastResult_{0};
  std::atomic<uint32_t> state_{kNotStarted};
  int32_t errorCode_ = 0;
  uint32_t index_ = 0;
  std::unique_ptr<os::OsThread> thread_;
};

}  // namespace kelzi
