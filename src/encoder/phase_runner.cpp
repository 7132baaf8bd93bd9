/*
 * Spreads the numbered jobs of a phase over worker threads and waits for them to end. run fills
 * one record per job, points current_ at the job function and submits the list; each
 * FunctionWorker then calls that function with the record's index and its own number.
 * setThreadCount must succeed before the first run and must not overlap one, because it destroys
 * the workers the list points to.
 */
#include "encoder/phase_runner.h"

#include <new>
#include <vector>

#include "api/status_text.h"
#include "threads/job_list.h"
#include "threads/job_list_manager.h"

namespace kelzi {

namespace {

using JobFunction = std::function<int32_t(uint32_t job, uint32_t worker)>;

// One worker per thread; the job list hands it one record at a time.
class FunctionWorker final : public JobWorker {
 public:
  // The double pointer lets a worker serve many runs: it reads the runner's current_ afresh for
  // each job.
  FunctionWorker(uint32_t worker, const JobFunction** function) : worker_(worker), function_(function) {}
  int32_t execute(JobRecord& record) override {
    int32_t status;
    // An exception becomes a failed record instead of leaving the worker thread.
    try {
      status = (**function_)(record.getIndex(), worker_);
    } catch (...) {
      status = CodecFatalException;
    }
    if (status != 0) return record.fail(status);
    record.succeed();
    return 0;
  }

 private:
  uint32_t worker_;
  const JobFunction** function_;
};

class ManagedPhaseRunner final : public PhaseRunner {
 public:
  int32_t setThreadCount(uint32_t threads) override {
    if (threads == 0) threads = 1;
    try {
      workers_.clear();
      for (uint32_t i = 0; i < threads; ++i) workers_.push_back(std::make_unique<FunctionWorker>(i, &current_));
    } catch (const std::bad_alloc&) {
      workers_.clear();
      return CodecMemoryAllocationError;
    }
    return manager_.setThreadCount(threads) == 0 ? 0 : CodecMemoryAllocationError;
  }

  int32_t run(uint32_t jobs, const JobFunction& job) override {
    if (jobs == 0) return 0;
    if (workers_.empty()) return CodecNoInitialization;
    // Growing comes first, because a resize can move the records and would spoil addresses taken
    // before it.
    if (records_.size() < jobs) records_.resize(jobs);
    std::vector<JobRecord*> records(jobs);
    std::vector<JobWorker*> workers;
    for (uint32_t i = 0; i < jobs; ++i) {
      records_[i].setIndex(i);
      records_[i].setParams(&records_[i]);
      records[i] = &records_[i];
    }
    for (auto& w : workers_) workers.push_back(w.get());
    current_ = &job;
    list_.clear();
    list_.addRecords(records.data(), records.size());
    list_.addWorkers(workers.data(), workers.size());
    list_.prepare();
    int32_t status = manager_.submit(&list_);
    const int32_t waited = status == 0 ? manager_.wait(JobListManager::kRunAll) : status;
    current_ = nullptr;
    // A job's own error takes precedence; a failure to submit or wait is reported only when no
    // record holds an error.
    status = list_.firstErrorCode();
    if (status == 0 && waited != 0) status = CodecFatalException;
    return status;
  }

 private:
  JobListManager manager_;
  JobList list_;
  std::vector<JobRecord> records_;
  std::vector<std::unique_ptr<FunctionWorker>> workers_;
  const JobFunction* current_ = nullptr;
};

}  // namespace

std::unique_ptr<PhaseRunner> createPhaseRunner() {
  try {
    return std::make_unique<ManagedPhaseRunner>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace kelzi
