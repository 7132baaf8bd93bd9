// The decoder's thread pool: a plain work queue. Any pool thread takes the
// oldest queued job; a job is a function with one pointer argument, and the
// caller waits on each job's own completion event. A thread that has run
// jobs looks for the next ones for a short while before it sleeps, so that
// the next frame's jobs, queued soon after, do not wait for it to be woken.
// A frame takes no more workers than can run at once (workersNow()).
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

#include "threads/os/event_group.h"
#include "threads/os/processor_cap.h"
#include "threads/os/spin_lock.h"
#include "threads/os/thread.h"

namespace kelzi {

using DecodeJobFunction = uint32_t (*)(void* argument);

// One queued job. Shared by the queue (until a thread takes it) and the
// caller's handle; the thread that runs it holds it only through the handle.
class DecodeJob {
 public:
  DecodeJob(DecodeJobFunction function, void* argument);
  DecodeJob(const DecodeJob&) = delete;
  DecodeJob& operator=(const DecodeJob&) = delete;

  void run();
  // Makes a job that has run (and been waited for) run function(argument)
  // when it is queued again. Only its handle may hold it.
  void rearm(DecodeJobFunction function, void* argument);
  void waitDone() { doneGroup_.wait(done_); }
  // True once the function has returned (the completion event follows at
  // once): what a caller spinning for the end looks at.
  bool hasRun() const { return ran_.load(std::memory_order_acquire); }
  // The function's result once the job has run.
  uint32_t result() const { return result_; }

 private:
  DecodeJobFunction function_;
  void* argument_;
  uint32_t result_ = 0;
  std::atomic<bool> ran_{false};
  os::OsEventGroup doneGroup_;
  os::OsEvent* done_;  // manual reset: every wait after the run returns at once
};

// The caller's hold on a queued job. Letting go of it (destruction, reset(),
// assignment) first waits until the job has run, so the job's argument may be
// freed right after.
class DecodeJobHandle {
 public:
  DecodeJobHandle() = default;
  explicit DecodeJobHandle(std::shared_ptr<DecodeJob> job) : job_(std::move(job)) {}
  DecodeJobHandle(DecodeJobHandle&&) noexcept = default;
  DecodeJobHandle& operator=(DecodeJobHandle&& other) noexcept {
    if (this != &other) {
      reset();
      job_ = std::move(other.job_);
    }
    return *this;
  }
  ~DecodeJobHandle() { reset(); }

  void reset() {
    if (job_) job_->waitDone();
    job_.reset();
  }
  DecodeJob* get() const { return job_.get(); }
  // True when no pool thread or queue holds the job any more, only this handle.
  bool soleHolder() const { return job_.use_count() == 1; }
  DecodeJob* operator->() const { return job_.get(); }
  explicit operator bool() const { return job_ != nullptr; }

 private:
  friend class DecodeThreadPool;
  std::shared_ptr<DecodeJob> job_;
};

class DecodeThreadPool {
 public:
  static constexpr uint32_t kMaxThreads = 32;
  // Most jobs queued and not yet taken that the job semaphore counts.
  static constexpr uint32_t kMaxQueuedSignals = 256;

  DecodeThreadPool();
  ~DecodeThreadPool();
  DecodeThreadPool(const DecodeThreadPool&) = delete;
  DecodeThreadPool& operator=(const DecodeThreadPool&) = delete;

  // Brings the pool to min(n, 32) threads and returns the count. Only threads
  // the system really started are counted.
  uint32_t startThreads(uint32_t n);
  uint32_t threadCount() const { return static_cast<uint32_t>(threads_.size()); }
  // The workers a frame takes: the pool's threads and the calling thread, no
  // more than can run at once (processor_cap.h). Read anew after
  // startThreads() and once the last reading is a second old.
  uint32_t workersNow();

  // Queues function(argument). On a pool without threads the job runs here, on
  // the calling thread, before queueJob returns. Throws std::bad_alloc (or
  // std::system_error) when the job or its completion event cannot be made;
  // nothing is queued then.
  DecodeJobHandle queueJob(DecodeJobFunction function, void* argument);
  // Queues function(argument) for every argument at once, with one signal to
  // the threads, appending the handles to `handles` (the jobs queued before a
  // failure keep theirs). Same failures as queueJob.
  void queueJobs(DecodeJobFunction function, std::span<void* const> arguments, std::vector<DecodeJobHandle>& handles);
  // As queueJobs, into the jobs `handles` already hold when they are as many
  // as the arguments and only the handles hold them (as after waitForJobs):
  // those jobs run again, with nothing allocated. Otherwise the handles are
  // dropped (each waits for its job) and made anew by queueJobs.
  void requeueJobs(DecodeJobFunction function, std::span<void* const> arguments, std::vector<DecodeJobHandle>& handles);
  // Waits, in order, until every listed job has run; returns true.
  bool waitForJobs(std::span<const DecodeJobHandle> jobs);

  // Ends every thread (queued jobs run first) and joins them. The pool may be
  // started again afterwards.
  void destroy();

 private:
  struct PoolThread {
    uint32_t index = 0;
    DecodeThreadPool* pool = nullptr;
    std::unique_ptr<os::OsThread> handle;
    bool ended = false;  // guarded by queueLock_
  };

  // Most jobs of one requeued batch that the threads take without the lock.
  static constexpr uint32_t kMaxBatch = 64;

  static uint32_t threadMain(void* thread);
  void loop(PoolThread& self);
  std::shared_ptr<DecodeJob> takeJob();
  // The next job of the open batch, or null; the batch's handles hold it.
  DecodeJob* takeBatchJob();
  bool batchOpen() const;
  // Jobs in the queue or the batch, for the threads to look at without the lock.
  bool workWaiting() const { return queued_.load(std::memory_order_seq_cst) != 0 || batchOpen(); }
  void removeThreads(uint32_t k);
  void runQueuedJobsHere();
  // The signals for `count` jobs just queued: one per job for the sleeping
  // threads, all at once; near the maximum as many as fit.
  void signalSleepers(size_t count);

  os::OsEventGroup signals_;
  os::OsEvent* jobSemaphore_;   // created first: a job wins over a quit
  os::OsEvent* quitSemaphore_;
  os::OsEventGroup endGroup_;
  os::OsEvent* endSemaphore_;   // released by every thread that ends
  os::OsSpinLock queueLock_;
  std::deque<std::shared_ptr<DecodeJob>> queue_;
  // Jobs in the queue and quit signals sent, for the spinning threads to look
  // at without the lock. A spinning thread that sees jobs takes them from the
  // queue without a signal; signals go only to the threads that sleep (or are
  // about to), counted in sleepers_.
  std::atomic<uint32_t> queued_{0};
  // Requeued jobs are handed out from a batch: every thread takes the next
  // one with one compare-and-swap instead of queueing for the lock. The state
  // holds a generation (bits 32-63), the batch size (16-31) and the next job
  // (0-15); a batch is published, under the lock, only when the queue is
  // empty and the last batch's jobs have all been taken, so that the queue's
  // order stays that of the queueing. The entries are atomic because a thread
  // may read one of an older batch just as a new batch is written: its
  // compare-and-swap then fails.
  std::atomic<uint64_t> batchState_{0};
  std::atomic<DecodeJob*> batch_[kMaxBatch] = {};
  std::atomic<uint32_t> quitsAsked_{0};
  std::atomic<uint32_t> sleepers_{0};
  std::vector<std::unique_ptr<PoolThread>> threads_;
  os::ProcessorCap cap_;
};

}  // namespace kelzi
