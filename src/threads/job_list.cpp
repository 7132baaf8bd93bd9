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
  countPending();
  return 0;
}

int32_t JobList::addWorkers(JobWorker* const* workers, size_t count) {
  workersAdded_ += static_cast<uint32_t>(count);
  workers_.insert(workers_.end(), workers, workers + count);
  freeWorkers_.insert(freeWorkers_.end(), workers, workers + count);
  // Room for every worker on both lists now: the takes and releases of a run
  // (on the worker threads) then never allocate, and so never throw.
  freeWorkers_.reserve(workers_.size());
  busyWorkers_.reserve(workers_.size());
  return 0;
}

int32_t JobList::removeRecords(uint32_t key) {
  std::erase_if(records_, [key](JobRecord* r) {
    return r != nullptr && r->keyRef != nullptr && *r->keyRef == key;
  });
  takeCursor_ = 0;
  resetRuns();
  countPending();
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
  countPending();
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
  countPending();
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
  pendingLeft_.store(records_.size(), std::memory_order_release);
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
  markTaken(pending);
  ++takeCursor_;
  *record = pending;
  *worker = w;
  return 0;
}

void JobList::countPending() {
  const auto pending = std::count_if(records_.begin(), records_.end(),
                                     [](const JobRecord* r) { return r->getStatus() == kJobPending; });
  pendingLeft_.store(static_cast<size_t>(pending), std::memory_order_release);
}

void JobList::markTaken(JobRecord* record) {
  record->setStatus(kJobTaken);
  pendingLeft_.fetch_sub(1, std::memory_order_release);
}

void JobList::setHomeRuns(uint32_t runs) {
  homeRuns_ = runs;
  resetRuns();
}

namespace {

constexpr uint64_t packSpan(uint64_t front, uint64_t end) { return front | end << 32; }
constexpr size_t spanFront(uint64_t span) { return static_cast<size_t>(span & 0xffffffffu); }
constexpr size_t spanEnd(uint64_t span) { return static_cast<size_t>(span >> 32); }

}  // namespace

void JobList::resetRuns() {
  // Sized once per change of runs; prepare() only rewrites them.
  if (runCount_ != homeRuns_) {
    runs_.reset(homeRuns_ != 0 ? new Run[homeRuns_] : nullptr);
    runCount_ = homeRuns_;
  }
  cutSpans(homeRuns_);
}

void JobList::cutRuns(uint32_t runs) {
  if (homeRuns_ != 0) cutSpans(std::clamp<uint32_t>(runs, 1, homeRuns_));
}

void JobList::cutSpans(uint32_t runs) {
  cutRuns_ = runs;
  const size_t n = records_.size();
  for (size_t t = 0; t < runs; ++t)
    runs_[t].span.store(packSpan(t * n / runs, (t + 1) * n / runs), std::memory_order_relaxed);
}

bool JobList::claimRecord(uint32_t thread, size_t& index) {
  if (thread < cutRuns_) {
    std::atomic<uint64_t>& own = runs_[thread].span;
    uint64_t span = own.load(std::memory_order_acquire);
    while (spanFront(span) < spanEnd(span)) {
      if (own.compare_exchange_weak(span, span + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
        index = spanFront(span);
        return true;
      }
    }
  }
  for (;;) {
    size_t run = cutRuns_, most = 0;
    uint64_t chosen = 0;
    for (size_t t = 0; t < cutRuns_; ++t) {
      const uint64_t span = runs_[t].span.load(std::memory_order_acquire);
      if (spanFront(span) < spanEnd(span) && spanEnd(span) - spanFront(span) > most) {
        most = spanEnd(span) - spanFront(span);
        run = t;
        chosen = span;
      }
    }
    if (run == cutRuns_) return false;
    const uint64_t taken = packSpan(spanFront(chosen), spanEnd(chosen) - 1);
    if (runs_[run].span.compare_exchange_strong(chosen, taken, std::memory_order_acq_rel)) {
      index = spanEnd(chosen) - 1;
      return true;
    }
  }
}

size_t JobList::freeWorkerAt(size_t preferred) const {
  const size_t none = freeWorkers_.size();
  size_t at = 0;
  if (preferred < workers_.size()) {
    const auto own = std::find(freeWorkers_.begin(), freeWorkers_.end(), workers_[preferred]);
    if (own != freeWorkers_.end()) at = static_cast<size_t>(own - freeWorkers_.begin());
  }
  return at == none || freeWorkers_[at] == nullptr ? none : at;
}

JobWorker* JobList::takeFreeWorkerAt(size_t at) {
  JobWorker* w = freeWorkers_[at];
  freeWorkers_.erase(freeWorkers_.begin() + static_cast<std::ptrdiff_t>(at));
  busyWorkers_.push_back(w);
  return w;
}

JobWorker* JobList::takeFreeWorker(size_t preferred) {
  const size_t at = freeWorkerAt(preferred);
  return at == freeWorkers_.size() ? nullptr : takeFreeWorkerAt(at);
}

uint32_t JobList::takeNextJobFor(uint32_t thread, JobRecord** record, JobWorker** worker) {
  if (homeRuns_ == 0) return takeNextJob(record, worker);
  if (const int32_t answer = startTake(record, worker); answer >= 0) return static_cast<uint32_t>(answer);
  // As in takeNextJob, the worker is secured before a record is claimed: a
  // record claimed without a worker would never run, and nothing would
  // notice. It goes back unused when nothing is pending.
  const size_t at = freeWorkerAt(thread);
  if (at == freeWorkers_.size()) {
    messageIndex_ = kNoWorkerMessage;
    return 0;
  }
  if (takeNextRecordFor(thread, record) != 0) {
    messageIndex_ = kNoRecordMessage;
    return 1;
  }
  *worker = takeFreeWorkerAt(at);
  return 0;
}

uint32_t JobList::takeNextRecordFor(uint32_t thread, JobRecord** record) {
  *record = nullptr;
  size_t i = 0;
  while (homeRuns_ != 0 && claimRecord(thread, i)) {
    // A record that is not pending leaves its run (after prepare() every
    // record is pending, so this only matters for a list run unprepared).
    if (records_[i]->getStatus() != kJobPending) continue;
    markTaken(records_[i]);
    *record = records_[i];
    return 0;
  }
  return 1;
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
