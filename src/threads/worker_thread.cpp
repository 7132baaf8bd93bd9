#include "threads/worker_thread.h"

#include <cstdio>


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

int32_t WorkerThread::submit(JobAssignment* assignment) {
  if (state_.load() != kIdle) return errorCode_ = kNotFreeForJob;
  state_.store(kBusy);
  assignment_ = assignment;
  jobReady_.store(true, std::memory_order_release);
  jobEvent_->set();
  return 0;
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
  for (;;) {
    spin_.wait([this] {
      return jobReady_.load(std::memory_order_acquire) || stopAsked_.load(std::memory_order_acquire);
    });
    os::OsEvent* woken = events_.waitAny();
    if (woken == stopEvent_) return;
    if (woken != jobEvent_) {
      // The group always holds both events, so this cannot happen; end the
      // thread rather than run a job nobody handed over.
      std::fputs("Unexpected situation!!!\n", stderr);
      state_.store(kNotStarted);
      return;
    }
    // The assignment was stored before jobEvent was set, and the event's lock
    // orders the two.
    jobReady_.store(false, std::memory_order_relaxed);
    JobAssignment* job = assignment_;
    lastResult_.store(owner_->executeJob(job));
    // Idle before the owner learns of the end, so it may hand over the next job
    // at once.
    state_.store(kIdle);
    owner_->jobFinished(job);
  }
}

}  // namespace kelzi
