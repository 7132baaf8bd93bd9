// The jobs of one encoder phase: the records to run and the workers that may
// run them. The list owns neither, only the arrays of pointers.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "threads/job_record.h"

namespace kelzi {

class JobList {
 public:
  // Rows of the list's message table, chosen by messageIndex.
  static constexpr uint32_t kNoWorkerMessage = 0;  // "Job Handler List Is Empty"
  static constexpr uint32_t kNoRecordMessage = 1;  // "Job Parameter List Is Empty"

  // Both throw std::bad_alloc; adding workers makes the room every take and
  // release of a run needs, so that a run allocates nothing.
  int32_t addRecords(JobRecord* const* records, size_t count);
  int32_t addWorkers(JobWorker* const* workers, size_t count);
  // Drop every record whose keyRef points to `key`, and every worker whose
  // getIndex() is `key`; the others keep their order.
  int32_t removeRecords(uint32_t key);
  int32_t removeWorkers(uint32_t key);
  int32_t clearRecords();
  int32_t clearWorkers();
  // Empties records and workers; the free and busy lists are rebuilt by the
  // next prepare().
  int32_t clear();

  // Before each run: every record back to pending with error 0 (messages stay),
  // every worker free, in the order added.
  int32_t prepare();

  // Hands out the first pending record with the first free worker. Returns 1
  // when no record is pending (nothing left to do). Returns 0 otherwise: both
  // pointers set is a job to start; a null worker means none is free, and then
  // the record is left pending so that no job is lost.
  uint32_t takeNextJob(JobRecord** record, JobWorker** worker);
  // Home runs: with n runs (0, the default, hands records out in order) the
  // records are cut into n contiguous runs, the same at every prepare(). A
  // thread t < n takes the records of run t from its front, with worker t
  // when that worker is free; once its run is empty it takes from the back of
  // the run with most records left. A thread that handles the same records
  // every run finds what it wrote last time in its own cache, and the back
  // end keeps the threads' ends close together on a busy machine.
  void setHomeRuns(uint32_t runs);
  uint32_t homeRuns() const { return homeRuns_; }
  // For the run about to start, after prepare(): the records cut into
  // `runs` runs instead (1 to homeRuns()), for as many threads as take part;
  // the next prepare() cuts them into homeRuns() again. Nothing without
  // home runs.
  void cutRuns(uint32_t runs);
  // Work a thread that finds no record left does before it ends its part of
  // the run: help the jobs still running can take, or work that follows them
  // within the run. It is given the thread's index (the manager's caller
  // counts as the last of the threads taking part, below the index of a
  // thread that does not), must return once no job it waits for still runs,
  // and must not throw. Null (the default): none.
  void setIdleWork(void (*work)(void* context, uint32_t thread), void* context) {
    idleWork_ = work;
    idleContext_ = context;
  }
  void doIdleWork(uint32_t thread) const {
    if (idleWork_) idleWork_(idleContext_, thread);
  }
  // True once every record counted pending at the last prepare() or change of
  // records has been handed out: no take of this run can find one any more.
  // Read without the lock that guards the takes.
  bool nothingPending() const { return pendingCount() == 0; }
  size_t pendingCount() const { return pendingLeft_.load(std::memory_order_acquire); }
  // takeNextJob for thread `thread`: the same returns, through the home runs
  // when the list has them.
  uint32_t takeNextJobFor(uint32_t thread, JobRecord** record, JobWorker** worker);
  // For a thread that keeps the worker of its last job of the run: its next
  // record through the home runs, as takeNextJobFor would choose it, without
  // the lock that guards the other takes (the runs change only through
  // atomic claims). 0 with a record, 1 when none is pending or the list has
  // no home runs.
  uint32_t takeNextRecordFor(uint32_t thread, JobRecord** record);
  // Moves a busy worker to the end of the free list; any other worker changes
  // nothing. The record is not used.
  int32_t releaseWorker(JobRecord* record, JobWorker* worker);

  void setMessageIndex(uint32_t index) { messageIndex_ = index; }
  // Copies the text of the current message row into a buffer of 256 characters.
  void getMessage(char* out) const;
  const char* message() const;

  // True when every record has status 3 (done).
  bool allDone() const;
  // The outcome of a phase as the frame encoder reads it: the error code of the
  // first record, in the order added, whose code is nonzero; 0 when none is.
  int32_t firstErrorCode() const;

  const std::vector<JobRecord*>& records() const { return records_; }
  const std::vector<JobWorker*>& workers() const { return workers_; }
  const std::vector<JobWorker*>& freeWorkers() const { return freeWorkers_; }
  const std::vector<JobWorker*>& busyWorkers() const { return busyWorkers_; }
  uint32_t recordsAdded() const { return recordsAdded_; }
  uint32_t workersAdded() const { return workersAdded_; }

 private:
  std::vector<JobRecord*> records_;
  std::vector<JobWorker*> workers_;
  std::vector<JobWorker*> freeWorkers_;
  std::vector<JobWorker*> busyWorkers_;
  uint32_t recordsAdded_ = 0;
  uint32_t workersAdded_ = 0;
  uint32_t messageIndex_ = 0;
  size_t takeCursor_ = 0;  // first record takeNextJob looks at
  // Pending records not yet handed out; every take lowers it.
  std::atomic<size_t> pendingLeft_{0};
  void countPending();
  void markTaken(JobRecord* record);
  uint32_t homeRuns_ = 0;
  void (*idleWork_)(void*, uint32_t) = nullptr;
  void* idleContext_ = nullptr;
  // The records of each run not yet handed out, [front, end): the front in
  // the low half of the word, the end in the high half, so that the owner
  // taking the front and a thread taking the back never take the same one.
  struct alignas(64) Run {
    std::atomic<uint64_t> span{0};
  };
  std::unique_ptr<Run[]> runs_;
  size_t runCount_ = 0;  // the rooms of runs_
  uint32_t cutRuns_ = 0;  // the runs the records are cut into now
  void resetRuns();
  void cutSpans(uint32_t runs);
  // Claims the next record index for `thread`: the front of its own run,
  // else the back of the run with most left (the first of equal ones).
  bool claimRecord(uint32_t thread, size_t& index);
  // Clears both pointers; the answer of a take from a list without records
  // (1) or without workers (0), or -1 when it has both.
  int32_t startTake(JobRecord** record, JobWorker** worker);
  // The preferred worker when it is free, else the first free one (none: null).
  JobWorker* takeFreeWorker(size_t preferred);
  // Where takeFreeWorker would take its worker (the size of the free list:
  // nowhere), and the taking.
  size_t freeWorkerAt(size_t preferred) const;
  JobWorker* takeFreeWorkerAt(size_t at);
};

}  // namespace kelzi
