#include "threads/job_list_manager.h"

#include <cstdio>
#include <new>

namespace kelzi {

JobListManager::JobListManager() = default;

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

bool JobListManager::collect(uint32_t i) {
  JobAssignment& a = *assignments_[i];
  if (a.record == nullptr) return true;
  // The worker goes back even after a failure: a run that goes on past a
  // failure must not run short of workers and leave records behind.
  jobList_->releaseWorker(a.record, a.worker);
  return a.record->getStatus() == kJobDone;
}

int32_t JobListManager::wait(uint32_t mode, uint32_t /*reserved*/) {
  if (state_ != kIdle || jobList_ == nullptr) return kFailed;
  state_ = kRunning;
  for (auto& a : assignments_) *a = JobAssignment{};

  bool failed = false;
  bool report = false;
  for (;;) {
    // The lowest-numbered free thread comes first.
    os::OsEvent* e = doneEvents_.waitAny();
    if (e == nullptr) {
      failed = true;
      break;
    }
    uint32_t i = eventToThread_.at(e);
    if (!collect(i)) {
      failed = true;
      if (mode != kRunAll) break;
    }
    JobRecord* record = nullptr;
    JobWorker* worker = nullptr;
    if (jobList_->takeNextJob(&record, &worker) != 0 || record == nullptr || worker == nullptr)
      break;
    JobAssignment& a = *assignments_[i];
    a = JobAssignment{record, worker, threadEvents_[i], i};
    if (worker->prepare(*record) != 0) {
      failed = report = true;
      break;
    }
    threadEvents_[i]->reset();
    if (threads_[i]->submit(&a) != 0) {
      threadEvents_[i]->set();  // the thread will never signal it
      failed = report = true;
      break;
    }
  }

  // Drain: whatever happened, every job handed out has ended before the run
  // does, so no job still writes a record or the caller's data.
  doneEvents_.waitAll();
  for (uint32_t i = 0; i < assignments_.size(); ++i)
    if (!collect(i)) failed = true;
  // Success means every record ran and succeeded, not just the last of each
  // thread.
  if (!jobList_->allDone()) failed = true;
  if (report) reportErrors();

  freeAllThreads();
  state_ = kIdle;
  return failed ? kFailed : 0;
}

int32_t JobListManager::reportErrors() {
  std::fputs("Job Parameter Error :\n", stderr);
  for (uint32_t i = 0; i < assignments_.size(); ++i)
    if (assignments_[i]->record != nullptr)
      std::fprintf(stderr, "Thread Index = %u, Job Status %s \n", i, assignments_[i]->record->message());
  std::fputs("Worker Thread Errors :\n", stderr);
  for (uint32_t i = 0; i < threads_.size(); ++i)
    std::fprintf(stderr, "Thread Index = %u, Job Status %s \n", i, threads_[i]->getStatusText());
  std::fputs("Job List Manager Error's :\n", stderr);
  if (jobList_ != nullptr) std::fprintf(stderr, "%s\n", jobList_->message());
  return 0;
}

int32_t JobListManager::executeJob(JobAssignment* assignment) {
  JobRecord& record = *assignment->record;
  // An exception must not leave the worker thread (it would end the process);
  // it fails the job like any other error.
  try {
    assignment->worker->execute(record);
  } catch (const std::bad_alloc&) {
    record.fail(CodecMemoryAllocationError);
  } catch (...) {
    record.fail(CodecFatalException);
  }
  return 0;
}

int32_t JobListManager::jobFinished(JobAssignment* assignment) {
  assignment->doneEvent->set();
  return 0;
}

}  // namespace kelzi
