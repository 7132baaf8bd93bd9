#include "threads/decode_thread_pool.h"

#include <algorithm>

#include "threads/os/spin_wait.h"

namespace kelzi {

DecodeJob::DecodeJob(DecodeJobFunction function, void* argument)
    : function_(function), argument_(argument), done_(doneGroup_.createEvent(true, false)) {}

void DecodeJob::run() {
  // An exception must not end a pool thread (and with it the process); the
  // job still counts as run, with an all-ones result.
  try {
    result_ = function_ != nullptr ? function_(argument_) : 0;
  } catch (...) {
    result_ = UINT32_MAX;
  }
  ran_.store(true, std::memory_order_release);
  done_->set();
}

void DecodeJob::rearm(DecodeJobFunction function, void* argument) {
  function_ = function;
  argument_ = argument;
  result_ = 0;
  ran_.store(false, std::memory_order_relaxed);
  done_->reset();
}

DecodeThreadPool::DecodeThreadPool()
    : jobSemaphore_(signals_.createSemaphore(0, kMaxQueuedSignals)),
      quitSemaphore_(signals_.createSemaphore(0, kMaxThreads)),
      endSemaphore_(endGroup_.createSemaphore(0, kMaxThreads)) {}

DecodeThreadPool::~DecodeThreadPool() { destroy(); }

uint32_t DecodeThreadPool::workersNow() {
  const uint32_t cap = cap_.get([this](os::ThreadAffinities& affinities) {
    for (const auto& t : threads_) affinities.addThread(t->handle->nativeHandle());
  });
  return std::min(threadCount() + 1, cap);
}

uint32_t DecodeThreadPool::startThreads(uint32_t n) {
  cap_.expire();
  n = std::min(n, kMaxThreads);
  if (n <= threadCount()) {
    removeThreads(threadCount() - n);
    return threadCount();
  }
  // Room first: once a thread runs, nothing may fail before the pool holds it
  // (a thread dropped on the way would be joined while it waits for work).
  threads_.reserve(n);
  while (threadCount() < n) {
    auto thread = std::make_unique<PoolThread>();
    thread->index = threadCount();
    thread->pool = this;
    thread->handle = os::OsThread::create(&DecodeThreadPool::threadMain, thread.get());
    // A thread the system refused is not counted: the pool never waits on it
    // and, with no thread at all, runs jobs on the caller.
    if (!thread->handle) break;
    threads_.push_back(std::move(thread));
  }
  return threadCount();
}

void DecodeThreadPool::removeThreads(uint32_t k) {
  if (k == 0) return;
  quitsAsked_.fetch_add(k, std::memory_order_release);
  quitSemaphore_->release(k);
  // Whichever threads take the quit signals end; wait for k of them.
  for (uint32_t i = 0; i < k; ++i) endGroup_.wait(endSemaphore_);
  // The ended threads go to the back, in their order; dropping them joins them.
  // Nothing here allocates: the pool is also ended by destructors.
  size_t kept = 0;
  {
    os::OsSpinHold hold(queueLock_);
    kept = static_cast<size_t>(
        std::stable_partition(threads_.begin(), threads_.end(), [](const auto& t) { return !t->ended; }) -
        threads_.begin());
  }
  threads_.erase(threads_.begin() + static_cast<std::ptrdiff_t>(kept), threads_.end());  // joins
  if (threads_.empty()) runQueuedJobsHere();
}

std::shared_ptr<DecodeJob> DecodeThreadPool::takeJob() {
  os::OsSpinHold hold(queueLock_);
  if (queue_.empty()) return nullptr;
  std::shared_ptr<DecodeJob> job = std::move(queue_.front());
  queue_.pop_front();
  queued_.store(static_cast<uint32_t>(queue_.size()), std::memory_order_relaxed);
  return job;
}

DecodeJob* DecodeThreadPool::takeBatchJob() {
  uint64_t state = batchState_.load(std::memory_order_acquire);
  for (;;) {
    const uint32_t next = static_cast<uint32_t>(state & 0xFFFF);
    const uint32_t size = static_cast<uint32_t>((state >> 16) & 0xFFFF);
    if (next >= size) return nullptr;
    DecodeJob* job = batch_[next].load(std::memory_order_relaxed);
    if (batchState_.compare_exchange_weak(state, state + 1, std::memory_order_acq_rel, std::memory_order_acquire))
      return job;
  }
}

bool DecodeThreadPool::batchOpen() const {
  const uint64_t state = batchState_.load(std::memory_order_seq_cst);
  return (state & 0xFFFF) < ((state >> 16) & 0xFFFF);
}

void DecodeThreadPool::runQueuedJobsHere() {
  for (;;) {
    if (DecodeJob* job = takeBatchJob()) {
      job->run();
    } else if (auto queued = takeJob()) {
      queued->run();
    } else {
      return;
    }
  }
}

uint32_t DecodeThreadPool::threadMain(void* thread) {
  auto* self = static_cast<PoolThread*>(thread);
  self->pool->loop(*self);
  return 0;
}

void DecodeThreadPool::loop(PoolThread& self) {
  bool ran = false;
  for (;;) {
    // After running jobs, look for the next ones before sleeping; a thread
    // that sees them takes them straight from the queue.
    const auto jobsWaiting = [this] { return workWaiting() && quitsAsked_.load(std::memory_order_acquire) == 0; };
    bool direct = false;
    if (ran) {
      os::spinUntil([this] { return workWaiting() || quitsAsked_.load(std::memory_order_acquire) != 0; });
      direct = jobsWaiting();
    }
    if (!direct) {
      // Counted as asleep before the last look at the queue: a job queued
      // meanwhile either is seen here or brings a signal (the queue's count is
      // stored before the sleepers are read).
      sleepers_.fetch_add(1, std::memory_order_seq_cst);
      if (jobsWaiting()) {
        sleepers_.fetch_sub(1, std::memory_order_relaxed);
        direct = true;
      }
    }
    if (!direct) {
      // The job semaphore is older than the quit semaphore, so a job wins.
      os::OsEvent* woken = signals_.waitAny();
      sleepers_.fetch_sub(1, std::memory_order_relaxed);
      if (woken == quitSemaphore_) {
        // Queued jobs run before the thread ends: they may have come with no
        // signal for a sleeping thread.
        runQueuedJobsHere();
        {
          os::OsSpinHold hold(queueLock_);
          self.ended = true;
        }
        quitsAsked_.fetch_sub(1, std::memory_order_relaxed);
        endSemaphore_->release();
        return;
      }
    }
    ran = false;
    // Run jobs until the queue is empty, not one per signal: a job queued
    // while the semaphore stood at its maximum brought no signal of its own.
    // The caller's handle keeps a job alive until it has run (a handle waits
    // before it lets go), so this thread lets go of the job before running
    // it: the job is then freed by its caller before the caller's call
    // returns, never afterwards by a pool thread. The run's last step is the
    // completion signal; nothing here touches the job after it.
    for (;;) {
      if (DecodeJob* batched = takeBatchJob()) {
        batched->run();
        ran = true;
        continue;
      }
      std::shared_ptr<DecodeJob> job = takeJob();
      if (!job) break;
      DecodeJob& taken = *job;
      job.reset();
      taken.run();
      ran = true;
    }
  }
}

DecodeJobHandle DecodeThreadPool::queueJob(DecodeJobFunction function, void* argument) {
  auto job = std::make_shared<DecodeJob>(function, argument);
  if (threads_.empty()) {
    job->run();
    return DecodeJobHandle(std::move(job));
  }
  {
    os::OsSpinHold hold(queueLock_);
    queue_.push_back(job);
    queued_.store(static_cast<uint32_t>(queue_.size()), std::memory_order_seq_cst);
  }
  // A signal only for a sleeping thread (an awake one finds the job). At the
  // maximum the release fails; the semaphore is then far from empty, so
  // threads are awake and drain the queue, this job included.
  if (sleepers_.load(std::memory_order_seq_cst) != 0) jobSemaphore_->release();
  return DecodeJobHandle(std::move(job));
}

void DecodeThreadPool::queueJobs(DecodeJobFunction function, std::span<void* const> arguments,
                                 std::vector<DecodeJobHandle>& handles) {
  if (threads_.empty()) {
    for (void* argument : arguments) handles.push_back(queueJob(function, argument));
    return;
  }
  // Made first, so that a failure queues none of them.
  std::vector<std::shared_ptr<DecodeJob>> jobs;
  jobs.reserve(arguments.size());
  handles.reserve(handles.size() + arguments.size());
  for (void* argument : arguments) jobs.push_back(std::make_shared<DecodeJob>(function, argument));
  {
    os::OsSpinHold hold(queueLock_);
    for (const auto& job : jobs) queue_.push_back(job);
    queued_.store(static_cast<uint32_t>(queue_.size()), std::memory_order_seq_cst);
  }
  for (auto& job : jobs) handles.emplace_back(std::move(job));
  signalSleepers(arguments.size());
}

void DecodeThreadPool::requeueJobs(DecodeJobFunction function, std::span<void* const> arguments,
                                   std::vector<DecodeJobHandle>& handles) {
  const bool reusable = handles.size() == arguments.size() &&
                        std::all_of(handles.begin(), handles.end(),
                                    [](const DecodeJobHandle& h) { return h && h.soleHolder(); });
  if (!reusable) {
    handles.clear();
    queueJobs(function, arguments, handles);
    return;
  }
  // The wait makes sure that each run has signalled its end, so that the
  // completion event is no longer touched when it is cleared.
  for (size_t i = 0; i < handles.size(); ++i) {
    handles[i]->waitDone();
    handles[i]->rearm(function, arguments[i]);
  }
  if (threads_.empty()) {
    for (DecodeJobHandle& h : handles) h->run();
    return;
  }
  size_t queued = 0;
  try {
    os::OsSpinHold hold(queueLock_);
    const uint64_t state = batchState_.load(std::memory_order_relaxed);
    const bool batchTaken = (state & 0xFFFF) >= ((state >> 16) & 0xFFFF);
    if (queue_.empty() && batchTaken && handles.size() <= kMaxBatch) {
      for (size_t i = 0; i < handles.size(); ++i) batch_[i].store(handles[i].get(), std::memory_order_relaxed);
      const uint64_t generation = (state >> 32) + 1;
      batchState_.store((generation << 32) | (uint64_t{handles.size()} << 16), std::memory_order_seq_cst);
      queued = handles.size();
    } else {
      for (; queued < handles.size(); ++queued) queue_.push_back(handles[queued].job_);
      queued_.store(static_cast<uint32_t>(queue_.size()), std::memory_order_seq_cst);
    }
  } catch (...) {
    // The jobs the queue had no room for end without running, so that their
    // handles do not wait for them for ever; those queued run.
    for (size_t i = queued; i < handles.size(); ++i) {
      handles[i]->rearm(nullptr, nullptr);
      handles[i]->run();
    }
    {
      os::OsSpinHold hold(queueLock_);
      queued_.store(static_cast<uint32_t>(queue_.size()), std::memory_order_seq_cst);
    }
    signalSleepers(queued);
    throw;
  }
  signalSleepers(arguments.size());
}

void DecodeThreadPool::signalSleepers(size_t count) {
  // The threads then awake drain the queue, also of the jobs that brought no
  // signal.
  const size_t asleep = sleepers_.load(std::memory_order_seq_cst);
  uint32_t signals = static_cast<uint32_t>(std::min<size_t>({count, asleep, size_t{kMaxQueuedSignals}}));
  while (signals != 0 && !jobSemaphore_->release(signals)) signals /= 2;
}

bool DecodeThreadPool::waitForJobs(std::span<const DecodeJobHandle> jobs) {
  for (const DecodeJobHandle& job : jobs)
    if (job) job->waitDone();
  return true;
}

void DecodeThreadPool::destroy() {
  removeThreads(threadCount());
  runQueuedJobsHere();
}

}  // namespace kelzi
