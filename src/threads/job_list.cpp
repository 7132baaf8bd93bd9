#include "threads/job_list.h"

#include <algorithm>
#include <cstring>

namespace kelzi {
namespace {

// Rows of 60 characters, trailing tabs and blank included.
constexpr char kMessages[2][60] = {
    "Job Handler List Is Empty\t\t ",
    "Job Parameter List Is Empty\t ",
};

}  // namespace

int32_t JobList::addRecords(JobRecord* const* records, size_t count) {
  recordsAdded_ += static_cast<uint32_t>(count);
  records_.insert(records_.end(), records, records + count);
  takeCursor_ = 0;
  resetRuns();
  return 0;
}

int32_t JobList::addWorkers(JobWorker* const* workers, size_t count) {
  workersAdded_ += static_cast<uint32_t>(count);
  workers_.insert(workers_.end(), workers, workers + count);
  freeWorkers_.insert(freeWorkers_.end(), workers, workers + count);
  return 0;
}

int32_t JobList::removeRecords(uint32_t key) {
  std::erase_if(records_, [key](JobRecord* r) {
    return r != nullptr && r->keyRef != nullptr && *r->keyRef == key;
  });
  takeCursor_ = 0;
  resetRuns();
  return 0;
}

int32_t JobList::removeWorkers(uint32_t key) {
  auto matches = [key](JobWorker* w) { return w != nullptr && w->getIndex(nullptr) == key; };
  std::erase_if(workers_, matches);
  std::erase_if(freeWorkers_, matches);
  std::erase_if(busyWorkers_, matches);
  return 0;
}

int32_t JobList::clearRecords() {
  records_.clear();
  takeCursor_ = 0;
  resetRuns();
  return 0;
}

int32_t JobList::clearWorkers() {
  workers_.clear();
  return 0;
}

int32_t JobList::clear() {
  records_.clear();
  takeCursor_ = 0;
  resetRuns();
  workers_.clear();
  return 0;
}

int32_t JobList::prepare() {
  for (JobRecord* r : records_) {
    if (r->getStatus() != kJobPending) r->setStatus(kJobPending);
    r->setErrorCode(0);
  }
  busyWorkers_.clear();
  freeWorkers_ = workers_;
  takeCursor_ = 0;
  resetRuns();
  return 0;
}

int32_t JobList::startTake(JobRecord** record, JobWorker** worker) {
  *record = nullptr;
  *worker = nullptr;
  if (records_.empty()) {
    messageIndex_ = kNoRecordMessage;
    return 1;
  }
  if (workers_.empty()) {
    messageIndex_ = kNoWorkerMessage;
    return 0;
  }
  return -1;
}

uint32_t JobList::takeNextJob(JobRecord** record, JobWorker** worker) {
  if (const int32_t answer = startTake(record, worker); answer >= 0) return static_cast<uint32_t>(answer);
  // Records go out in order, so every record before the cursor has been handed
  // out (or was not pending) and may be running now: its status belongs to its
  // worker thread and is not read here.
  while (takeCursor_ < records_.size() && records_[takeCursor_]->getStatus() != kJobPending)
    ++takeCursor_;
  if (takeCursor_ == records_.size()) {
    messageIndex_ = kNoRecordMessage;
    return 1;
  }
  JobRecord* pending = records_[takeCursor_];
  // The worker is secured before the record is marked taken: a record marked
  // without a worker would never run, and nothing would notice.
  JobWorker* w = takeFreeWorker(workers_.size());
  if (w == nullptr) {
    messageIndex_ = kNoWorkerMessage;
    return 0;
  }
  pending->setStatus(kJobTaken);
  ++takeCursor_;
  *record = pending;
  *worker = w;
  return 0;
}

void JobList::setHomeRuns(uint32_t runs) {
  homeRuns_ = runs;
  resetRuns();
}

void JobList::resetRuns() {
  // Sized once per change of runs or records; prepare() only rewrites them.
  runFront_.resize(homeRuns_);
  runEnd_.resize(homeRuns_);
  const size_t n = records_.size();
  for (size_t t = 0; t < homeRuns_; ++t) {
    runFront_[t] = t * n / homeRuns_;
    runEnd_[t] = (t + 1) * n / homeRuns_;
  }
}

JobWorker* JobList::takeFreeWorker(size_t preferred) {
  auto it = freeWorkers_.begin();
  if (preferred < workers_.size()) {
    auto own = std::find(freeWorkers_.begin(), freeWorkers_.end(), workers_[preferred]);
    if (own != freeWorkers_.end()) it = own;
  }
  if (it == freeWorkers_.end() || *it == nullptr) return nullptr;
  JobWorker* w = *it;
  freeWorkers_.erase(it);
  busyWorkers_.push_back(w);
  return w;
}

uint32_t JobList::takeNextJobFor(uint32_t thread, JobRecord** record, JobWorker** worker) {
  if (homeRuns_ == 0) return takeNextJob(record, worker);
  if (const int32_t answer = startTake(record, worker); answer >= 0) return static_cast<uint32_t>(answer);
  // Records that are not pending leave their run (after prepare() every
  // record is pending, so this only matters for a list run unprepared).
  auto trim = [this](size_t t) {
    auto pendingAt = [this](size_t i) { return records_[i]->getStatus() == kJobPending; };
    while (runFront_[t] < runEnd_[t] && !pendingAt(runFront_[t])) ++runFront_[t];
    while (runFront_[t] < runEnd_[t] && !pendingAt(runEnd_[t] - 1)) --runEnd_[t];
  };
  size_t run = thread;
  if (run < homeRuns_) trim(run);
  const bool own = run < homeRuns_ && runFront_[run] < runEnd_[run];
  if (!own) {
    run = homeRuns_;
    size_t most = 0;
    for (size_t t = 0; t < homeRuns_; ++t) {
      trim(t);
      if (runEnd_[t] - runFront_[t] > most) {
        most = runEnd_[t] - runFront_[t];
        run = t;
      }
    }
    if (run == homeRuns_) {
      messageIndex_ = kNoRecordMessage;
      return 1;
    }
  }
  // As in takeNextJob, the worker is secured before the record is marked.
  JobWorker* w = takeFreeWorker(thread);
  if (w == nullptr) {
    messageIndex_ = kNoWorkerMessage;
    return 0;
  }
  const size_t i = own ? runFront_[run]++ : --runEnd_[run];
  records_[i]->setStatus(kJobTaken);
  *record = records_[i];
  *worker = w;
  return 0;
}

int32_t JobList::releaseWorker(JobRecord*, JobWorker* worker) {
  auto it = std::find(busyWorkers_.begin(), busyWorkers_.end(), worker);
  if (it != busyWorkers_.end()) {
    busyWorkers_.erase(it);
    freeWorkers_.push_back(worker);
  }
  return 0;
}

const char* JobList::message() const { return kMessages[messageIndex_ == kNoRecordMessage ? 1 : 0]; }

void JobList::getMessage(char* out) const {
  std::memset(out, 0, JobRecord::kMessageSize);
  std::memcpy(out, message(), sizeof kMessages[0]);
}

bool JobList::allDone() const {
  return std::all_of(records_.begin(), records_.end(),
                     [](const JobRecord* r) { return r->getStatus() == kJobDone; });
}

int32_t JobList::firstErrorCode() const {
  for (const JobRecord* r : records_)
    if (r->getErrorCode() != 0) return r->getErrorCode();
  return 0;
}

}  // namespace kelzi
