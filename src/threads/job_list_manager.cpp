#include "threads/job_list_manager.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "threads/os/spin_wait.h"

namespace kelzi {


JobListManager::JobListManager()
    : dryEvent_(runGroup_.createEvent(false, false)), lastEvent_(runGroup_.createEvent(false, false)) {}

JobListManager::~JobListManager() {
  for (auto& t : threads_) t.reset();  // each joins its thread, in index order
  dropThreadEvents();
}

int32_t JobListManager::stop() {
  if (state_ != kIdle) return kFailed;
  int32_t result = 0;
  for (auto& t : threads_) {
    int32_t r = t->stop();
    if (result == 0) result = r;
  }
  return result;
}

void JobListManager::dropThreadEvents() {
  for (os::OsEvent* e : threadEvents_) doneEvents_.destroyEvent(e);
  threadEvents_.clear();
  eventToThread_.clear();
}

void JobListManager::freeAllThreads() {
  for (os::OsEvent* e : threadEvents_) e->reset();
  for (os::OsEvent* e : threadEvents_) e->set();
}

int32_t JobListManager::setThreadCount(uint32_t n) {
  if (state_ != kIdle) return kFailed;
  int32_t result = 0;
  try {
    dropThreadEvents();
    // Surplus threads: each destructor stops and joins its thread.
    for (size_t i = n; i < threads_.size(); ++i) threads_[i].reset();
    if (threads_.size() > n) {
      threads_.resize(n);
      assignments_.resize(n);
    }
    // Threads that stop() left stopped are started again, so a count that was
    // cleared and set again really brings the threads back.
    for (uint32_t i = 0; i < threads_.size() && result == 0; ++i)
      if (threads_[i]->getState() == WorkerThread::kNotStarted) result = threads_[i]->start(i);
    // New threads; only those really started are counted. Room first: a
    // started thread and its assignment are always kept together.
    threads_.reserve(n);
    assignments_.reserve(n);
    while (result == 0 && threads_.size() < n) {
      auto thread = std::make_unique<WorkerThread>();
      auto assignment = std::make_unique<JobAssignment>();
      thread->setOwner(this);
      result = thread->start(static_cast<uint32_t>(threads_.size()));
      if (result != 0) break;
      threads_.push_back(std::move(thread));
      assignments_.push_back(std::move(assignment));
    }
    // One completion event per thread, all set: every thread counts as free.
    for (uint32_t i = 0; i < threads_.size(); ++i) {
      os::OsEvent* e = doneEvents_.createEvent(true, false);
      threadEvents_.push_back(e);
      eventToThread_[e] = i;
    }
    freeAllThreads();
    cap_.expire();
    // A new count takes part from the next run on.
    seatsFresh_ = true;
    waits_.resize(static_cast<uint32_t>(threads_.size()) + 1);
  } catch (const std::bad_alloc&) {
    // Threads without an event are never handed a job; a manager without
    // events fails every run.
    return kFailed;
  }
  return result;
}

int32_t JobListManager::submit(JobList* list) {
  if (state_ != kIdle) return kFailed;
  jobList_ = list;
  return 0;
}

JobAssignment& JobListManager::assignmentOf(uint32_t i) {
  return i < assignments_.size() ? *assignments_[i] : callerAssignment_;
}

bool JobListManager::collect(uint32_t i) {
  JobAssignment& a = assignmentOf(i);
  if (a.record == nullptr) return true;
  // The worker goes back even after a failure: a run that goes on past a
  // failure must not run short of workers and leave records behind.
  jobList_->releaseWorker(a.record, a.worker);
  return a.record->getStatus() == kJobDone;
}

bool JobListManager::takeJobFor(uint32_t i) {
  if (runStopped_.load(std::memory_order_acquire)) return false;
  JobRecord* record = nullptr;
  JobWorker* worker = nullptr;
  if (jobList_->takeNextJobFor(seatOf(i), &record, &worker) != 0 || record == nullptr || worker == nullptr)
    return false;
  JobAssignment& a = assignmentOf(i);
  a = JobAssignment{record, worker, i < threadEvents_.size() ? threadEvents_[i] : nullptr, i};
  if (worker->prepare(*record) != 0) {
    abandonRun();
    return false;
  }
  return true;
}

int32_t JobListManager::wait(uint32_t mode, uint32_t /*reserved*/) {
  if (state_ != kIdle || jobList_ == nullptr) return kFailed;
  state_ = kRunning;
  const uint32_t ready = std::min<uint32_t>(static_cast<uint32_t>(threadEvents_.size()),
                                            static_cast<uint32_t>(threads_.size()));
  const uint32_t seats = takeSeats();
  const uint32_t threads = std::min(ready, callerWorks_ ? seats - 1 : seats);
  const uint32_t caller = static_cast<uint32_t>(threads_.size());
  for (uint32_t i = 0; i < assignments_.size(); ++i)
    *assignments_[i] = JobAssignment{nullptr, nullptr, i < threadEvents_.size() ? threadEvents_[i] : nullptr, i};
  callerAssignment_ = JobAssignment{};
  // The caller takes from the list as the one after the threads taking part,
  // and with fewer of them the home runs are cut for those that do.
  callerSeat_ = threads;
  lastRunThreads_ = threads + (callerWorks_ ? 1 : 0);
  if (threads < ready) jobList_->cutRuns(lastRunThreads_);
  bool callerHasJob = false;
  {
    os::OsSpinHold hold(runLock_);
    runMode_ = mode;
    runFailed_ = runReport_ = false;
    runStopped_.store(false, std::memory_order_relaxed);
    runDry_.store(false, std::memory_order_relaxed);
    dryEvent_->reset();
    lastEvent_->reset();
    // A working caller takes its job first: a run of one job then needs no
    // thread at all.
    if (callerWorks_) callerHasJob = takeJobFor(caller);
  }
  // Each thread takes its first job itself once it runs (runJobs): a thread
  // that waits for a processor holds no job, and the others take the records
  // of its home run. As many are woken as there are records left for them.
  const uint32_t woken = static_cast<uint32_t>(std::min<size_t>(threads, jobList_->pendingCount()));
  // Counted before any is handed over: no thread's end may look like the last
  // while others are still to start.
  outstanding_.store(woken, std::memory_order_relaxed);
  for (uint32_t i = 0; i < woken; ++i) {
    if (threads_[i]->submit(assignments_[i].get(), false) != 0) {
      outstanding_.fetch_sub(1, std::memory_order_acq_rel);
      os::OsSpinHold hold(runLock_);
      abandonRun();
    }
  }
  // Spinning threads have started by now; only the sleeping ones need waking.
  for (uint32_t i = 0; i < woken; ++i) threads_[i]->wake();
  if (callerHasJob) runJobs(caller);

  // Drain: whatever happened, every job handed out has ended before the run
  // does, so no job still writes a record or the caller's data. The caller
  // sleeps until a thread runs dry, then looks for the end of the last jobs,
  // and sleeps again only when they take long.
  auto ended = [this] { return outstanding_.load(std::memory_order_acquire) == 0; };
  if (!ended()) {
    // A caller that ran jobs has run dry itself.
    if (!callerHasJob) runGroup_.wait(dryEvent_);
    // A run with fewer jobs than threads is near its end once one thread has
    // run dry: the threads that had nothing to do have likely fallen asleep,
    // and waking them now rather than with the next run's jobs keeps that
    // wake-up out of the next run.
    for (uint32_t i = woken; i < threads; ++i) threads_[i]->nudge();
    os::spinUntil(ended);
    // The last thread sets the event only for a caller that says it sleeps:
    // each side writes its word before it reads the other's. A set left over
    // from an earlier run's last thread may wake the wait early: the count
    // decides.
    while (!ended()) {
      callerSleeps_.store(true, std::memory_order_seq_cst);
      if (outstanding_.load(std::memory_order_seq_cst) == 0) break;
      runGroup_.wait(lastEvent_);
    }
    callerSleeps_.store(false, std::memory_order_relaxed);
  }
  bool failed = false;
  bool report = false;
  {
    os::OsSpinHold hold(runLock_);
    failed = runFailed_;
    report = runReport_;
    for (uint32_t i = 0; i < assignments_.size(); ++i)
      if (!collect(i)) failed = true;
    if (!collect(caller)) failed = true;
  }
  // Success means every record ran and succeeded, not just the last of each
  // thread.
  if (!jobList_->allDone()) failed = true;
  if (report) reportErrors();
  leaveSeats();

  state_ = kIdle;
  return failed ? kFailed : 0;
}

int32_t JobListManager::reportErrors() {
  std::fputs("Job Parameter Error :\n", stderr);
  for (uint32_t i = 0; i <= assignments_.size(); ++i)
    if (const JobAssignment& a = assignmentOf(i); a.record != nullptr)
      std::fprintf(stderr, "Thread Index = %u, Job Status %s \n", i, a.record->message());
  std::fputs("Worker Thread Errors :\n", stderr);
  for (uint32_t i = 0; i < threads_.size(); ++i)
    std::fprintf(stderr, "Thread Index = %u, Job Status %s \n", i, threads_[i]->getStatusText());
  std::fputs("Job List Manager Error's :\n", stderr);
  if (jobList_ != nullptr) std::fprintf(stderr, "%s\n", jobList_->message());
  return 0;
}

int32_t JobListManager::executeJob(JobAssignment* assignment) {
  runJobs(assignment->threadIndex);
  return 0;
}

void JobListManager::runJobs(uint32_t i) {
  bool holds = assignmentOf(i).record != nullptr;
  if (!holds) {
    os::OsSpinHold hold(runLock_);
    holds = takeJobFor(i);
  }
  if (holds) {
    runTakenJobs(i);
  } else {
    markDry();
  }
  // Nothing left to take: the thread does the list's idle work, if it has
  // any, before its part of the run ends.
  jobList_->doIdleWork(seatOf(i));
  waits_.note(i, sampling_.load(std::memory_order_relaxed), os::runQueueWaitNanoseconds);
}

void JobListManager::runTakenJobs(uint32_t i) {
  JobAssignment* assignment = &assignmentOf(i);
  for (;;) {
    JobRecord& record = *assignment->record;
    // An exception must not leave the worker thread (it would end the
    // process); it fails the job like any other error.
    try {
      assignment->worker->execute(record);
    } catch (const std::bad_alloc&) {
      record.fail(CodecMemoryAllocationError);
    } catch (...) {
      record.fail(CodecFatalException);
    }
    // With every record handed out there is nothing to take: the thread
    // ends without the lock, which the threads ending a run together would
    // otherwise queue for. Its worker goes back, and its record is checked,
    // when the run ends.
    if (jobList_->nothingPending()) {
      markDry();
      break;
    }
    // Through home runs a thread whose job succeeded keeps its worker and
    // takes its next record without the lock: between two jobs of a row
    // phase it touches only its own run and the record.
    if (jobList_->homeRuns() != 0 && record.getStatus() == kJobDone &&
        !runStopped_.load(std::memory_order_acquire)) {
      JobRecord* next = nullptr;
      if (jobList_->takeNextRecordFor(seatOf(i), &next) != 0) {
        markDry();
        break;
      }
      assignment->record = next;
      if (assignment->worker->prepare(*next) != 0) {
        // As in takeJobFor: the record stays in the assignment, not run, for
        // the report.
        os::OsSpinHold hold(runLock_);
        abandonRun();
        markDry();
        break;
      }
      continue;
    }
    // The worker goes back and the thread takes the next job itself.
    os::OsSpinHold hold(runLock_);
    if (!collect(i)) {
      runFailed_ = true;
      if (runMode_ != kRunAll) runStopped_.store(true, std::memory_order_release);
    }
    if (!takeJobFor(i)) {
      markDry();
      break;
    }
  }
}

uint32_t JobListManager::takeSeats() {
  // No more threads take part than can run at once: a thread beyond that
  // waits for a processor, and one that does so while it holds a job keeps
  // the run from ending.
  const uint32_t threads = static_cast<uint32_t>(threads_.size()) + (callerWorks_ ? 1 : 0);
  seatCap_ = std::max(1u, std::min(threads, cap_.get([this](os::ThreadAffinities& affinities) {
    for (const auto& t : threads_) t->addAffinityTo(affinities);
  })));
  const auto now = std::chrono::steady_clock::now();
  if (seatsFresh_ || seats_.cap() != seatCap_) {
    seats_.reset(seatCap_);
    seatsFresh_ = false;
    startWindow(now, os::processProcessorNanoseconds(), cap_.throttled());
  }
  sampling_.store(now - windowStart_ >= kSampleWindow, std::memory_order_relaxed);
  runStart_ = now;
  return seats_.seats();
}

void JobListManager::startWindow(std::chrono::steady_clock::time_point now, int64_t processorNs,
                                 os::ProcessorCap::Throttled t) {
  windowStart_ = now;
  windowProcessorNs_ = processorNs;
  windowThrottled_ = t;
}

void JobListManager::leaveSeats() {
  // In a trial of two seat counts, the wall times of the runs weigh them.
  const bool timing = seats_.timingRuns();
  const bool sampling = sampling_.load(std::memory_order_relaxed);
  if (!timing && !sampling) return;
  const auto now = std::chrono::steady_clock::now();
  if (timing) seats_.endRun(jobList_, now - runStart_);
  if (!sampling) return;
  // Every thread of the run has added its waits by now (each before its
  // part ended).
  const int64_t processor = os::processProcessorNanoseconds();
  const double window = std::chrono::duration<double, std::nano>(now - windowStart_).count();
  const double lost = static_cast<double>(waits_.closeWindow()) / window;
  const double unused = seatCap_ - static_cast<double>(processor - windowProcessorNs_) / window;
  // Under a quota, a window in which the groups ran out of it shows their
  // throttled time as waits.
  const os::ProcessorCap::Throttled throttled = cap_.throttled();
  const bool held = cap_.heldBack(windowThrottled_, throttled);
  if (processor >= 0 && windowProcessorNs_ >= 0) {
    // Waits with processors left unused may also be a quota set since the
    // cap was read, or processors taken away: the next run reads the cap
    // again, and a new cap starts the seats over.
    if (seats_.endWindow(SeatWindow{lost, unused, held, windowStart_, now}) != 0) cap_.expire();
  }
  startWindow(now, processor, throttled);
}

void JobListManager::abandonRun() {
  runFailed_ = runReport_ = true;
  runStopped_.store(true, std::memory_order_release);
}

void JobListManager::markDry() {
  if (!runDry_.load(std::memory_order_acquire) && !runDry_.exchange(true, std::memory_order_acq_rel))
    dryEvent_->set();
}

int32_t JobListManager::jobFinished(JobAssignment*) {
  // The thread's completion event stays set (see outstanding_); the last
  // thread to end wakes a sleeping caller (a spinning one sees the count).
  // The event outlives every thread.
  if (outstanding_.fetch_sub(1, std::memory_order_seq_cst) == 1 && callerSleeps_.load(std::memory_order_seq_cst))
    lastEvent_->set();
  return 0;
}

}  // namespace kelzi
