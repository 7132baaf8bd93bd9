#include "threads/worker_thread.h"

#include <cstdio>

#include "threads/os/spin_wait.h"

namespace kelzi {
namespace {

// Rows of 60 characters indexed by -errorCode.
constexpr char kStatusTexts[9][60] = {
    "Worker Thread Succesful\t\t\t\t\t\t",
    "Worker Thread Error during memory allocation\t",
    "Worker Thread Error during Create Sync Event\t",
    "Worker Thread Error during Thread creation\t\t",
    "Worker Thread Error Thread Not free to create\t",
    "Worker Thread Error Thread Not free to delete\t",
    "Worker Thread Error Thread Not free to start new job",
    "",
    "",
};

}  // namespace

WorkerThread::WorkerThread()
    : stopEvent_(events_.createEvent(false, false)), jobEvent_(events_.createEvent(false, false)) {}

WorkerThread::~WorkerThread() {
  if (thread_) {
    stopAsked_.store(true, std::memory_order_release);
    stopEvent_->set();
    thread_.reset();  // joins
  }
}

int32_t WorkerThread::start(uint32_t index) {
  index_ = index;
  if (state_.load() != kNotStarted) return errorCode_ = kNotFreeToCreate;
  jobEvent_->reset();
  stopEvent_->reset();
  jobReady_.store(false);
  stopAsked_.store(false);
  sleeping_.store(false);
  nudged_.store(false);
  thread_ = os::OsThread::create(&WorkerThread::threadMain, this);
  if (!thread_) return errorCode_ = kCreateFailed;
  state_.store(kIdle);
  return 0;
}

int32_t WorkerThread::stop() {
  if (state_.load() == kNotStarted) return errorCode_ = kNotFreeToDelete;
  if (thread_) {
    stopAsked_.store(true, std::memory_order_release);
    stopEvent_->set();
    thread_.reset();  // joins
  }
  state_.store(kNotStarted);
  return 0;
}

int32_t WorkerThread::setOwner(WorkerThreadOwner* owner) {
  owner_ = owner;
  return 0;
}

int32_t WorkerThread::submit(JobAssignment* assignment, bool wake) {
  // The thread stored kIdle before its owner learnt of the end of its last job.
  if (state_.load(std::memory_order_acquire) != kIdle) return errorCode_ = kNotFreeForJob;
  state_.store(kBusy, std::memory_order_relaxed);
  assignment_ = assignment;
  // Only a sleeping thread needs the event (and its lock): a spinning one sees
  // the flag. Both sides store their flag before they read the other's, so
  // either the thread sees the job or this call sees the thread asleep.
  jobReady_.store(true, std::memory_order_seq_cst);
  if (wake) this->wake();
  return 0;
}

void WorkerThread::wake() {
  if (sleeping_.load(std::memory_order_seq_cst)) jobEvent_->set();
}

void WorkerThread::nudge() {
  if (!sleeping_.load(std::memory_order_seq_cst)) return;
  nudged_.store(true, std::memory_order_seq_cst);
  jobEvent_->set();
}

const char* WorkerThread::getStatusText() const {
  int32_t row = -errorCode_;
  if (row < 0 || row >= 9) row = 0;
  return kStatusTexts[row];
}

uint32_t WorkerThread::threadMain(void* self) {
  static_cast<WorkerThread*>(self)->loop();
  return 0;
}

void WorkerThread::loop() {
  auto ready = [this] {
    return jobReady_.load(std::memory_order_seq_cst) || stopAsked_.load(std::memory_order_seq_cst) ||
           nudged_.load(std::memory_order_relaxed);
  };
  for (;;) {
    if (!os::spinUntil(ready)) {
      sleeping_.store(true, std::memory_order_seq_cst);
      // An event set for an earlier job that the spin had already found may
      // still be signalled: the flags decide, the events only wake.
      while (!ready()) {
        os::OsEvent* woken = events_.waitAny();
        if (woken != stopEvent_ && woken != jobEvent_) {
          // The group always holds both events, so this cannot happen; end
          // the thread rather than run a job nobody handed over.
          std::fputs("Unexpected situation!!!\n", stderr);
          state_.store(kNotStarted);
          return;
        }
      }
      sleeping_.store(false, std::memory_order_relaxed);
    }
    // The stop wins over a job submitted but not yet taken.
    if (stopAsked_.load(std::memory_order_acquire)) return;
    if (nudged_.exchange(false, std::memory_order_relaxed) && !jobReady_.load(std::memory_order_acquire)) continue;
    // The assignment was stored before the flag was set.
    jobReady_.store(false, std::memory_order_relaxed);
    JobAssignment* job = assignment_;
    lastResult_.store(owner_->executeJob(job));
    // Idle before the owner learns of the end, so it may hand over the next job
    // at once.
    state_.store(kIdle, std::memory_order_release);
    owner_->jobFinished(job);
  }
}

}  // namespace kelzi
