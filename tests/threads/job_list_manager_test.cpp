#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

#include "support/gate.h"
#include "support/processor_limit.h"
#include "threads/job_list_manager.h"
#include "threads/os/processor_cap.h"

namespace kelzi {
namespace {

using test::Gate;

// What one record asks of the dummy worker, and what the worker saw.
struct TestJob {
  int32_t failWith = 0;
  bool throwBadAlloc = false;
  bool throwOther = false;
  Gate* gate = nullptr;  // the job waits at it before it ends
  int sleepMicroseconds = 0;  // the job sleeps this long while it runs
  int burnMicroseconds = 0;   // the job keeps its processor busy this long
  std::atomic<int> runs{0};
  std::atomic<bool> finished{false};
  std::thread::id thread;
};

class TestWorker final : public JobWorker {
 public:
  int32_t prepareResult = 0;
  std::atomic<bool> inUse{false};
  std::atomic<bool> overlapped{false};

  int failPrepareAt = -1;  // the call, counted from 0, that fails
  std::atomic<int> prepares{0};

  int32_t prepare(JobRecord&) override { return prepares++ == failPrepareAt ? 1 : prepareResult; }
  int32_t execute(JobRecord& record) override {
    void* p = nullptr;
    record.getParams(&p);
    if (p == nullptr) return record.fail(CodecNoInitialization);
    auto* job = static_cast<TestJob*>(p);
    if (inUse.exchange(true)) overlapped = true;
    job->runs++;
    job->thread = std::this_thread::get_id();
    if (job->gate != nullptr) job->gate->wait();
    if (job->sleepMicroseconds > 0) std::this_thread::sleep_for(std::chrono::microseconds(job->sleepMicroseconds));
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(job->burnMicroseconds);
         std::chrono::steady_clock::now() < until;) {
    }
    inUse = false;
    job->finished = true;
    if (job->throwBadAlloc) throw std::bad_alloc();
    if (job->throwOther) throw std::runtime_error("job");
    if (job->failWith != 0) return record.fail(job->failWith);
    record.succeed();
    return 0;
  }
};

// Records, workers and their list, as the frame encoder would hold them.
struct Phase {
  std::vector<std::unique_ptr<TestJob>> jobs;
  std::vector<std::unique_ptr<JobRecord>> records;
  std::vector<std::unique_ptr<TestWorker>> workers;
  JobList list;

  Phase(size_t recordCount, size_t workerCount) {
    std::vector<JobRecord*> r;
    std::vector<JobWorker*> w;
    for (size_t i = 0; i < recordCount; ++i) {
      jobs.push_back(std::make_unique<TestJob>());
      records.push_back(std::make_unique<JobRecord>());
      records.back()->setIndex(static_cast<uint32_t>(i));
      records.back()->setParams(jobs.back().get());
      r.push_back(records.back().get());
    }
    for (size_t i = 0; i < workerCount; ++i) {
      workers.push_back(std::make_unique<TestWorker>());
      workers.back()->setIndex(static_cast<uint32_t>(i));
      w.push_back(workers.back().get());
    }
    list.clear();
    list.addRecords(r.data(), r.size());
    list.addWorkers(w.data(), w.size());
  }

  int32_t run(JobListManager& manager, uint32_t mode = JobListManager::kStopAtFailure) {
    list.prepare();
    EXPECT_EQ(manager.submit(&list), 0);
    return manager.wait(mode, 0);
  }
};

// A manager with its threads and one phase to run on them.
struct Rig {
  JobListManager manager;
  Phase phase;
  Rig(uint32_t threads, size_t records, size_t workers) : phase(records, workers) {
    EXPECT_EQ(manager.setThreadCount(threads), 0);
  }
  int32_t run(uint32_t mode = JobListManager::kStopAtFailure) { return phase.run(manager, mode); }
};

TEST(JobListManager, EveryRecordRunsExactlyOnceOnTheManagersThreads) {
  struct Case {
    size_t records, workers;
    uint32_t threads;
  };
  const Case cases[] = {{5, 2, 2}, {40, 8, 8}, {100, 3, 3}, {7, 7, 3}, {3, 8, 8}, {1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.records << " records, " << c.workers << " workers, "
                                    << c.threads << " threads");
    // In order, in one home run per thread, and in more runs than threads.
    for (uint32_t homeRuns : {0u, c.threads, c.threads + 2}) {
      SCOPED_TRACE(testing::Message() << homeRuns << " home runs");
      JobListManager manager;
      ASSERT_EQ(manager.setThreadCount(c.threads), 0);
      Phase phase(c.records, c.workers);
      phase.list.setHomeRuns(homeRuns);
      std::set<std::thread::id> used;
      for (int round = 1; round <= 3; ++round) {  // records and workers are reused run after run
        ASSERT_EQ(phase.run(manager), 0);
        for (size_t i = 0; i < c.records; ++i) {
          EXPECT_EQ(phase.jobs[i]->runs.load(), round);
          EXPECT_EQ(phase.records[i]->getStatus(), kJobDone);
          EXPECT_NE(phase.jobs[i]->thread, std::this_thread::get_id());
          used.insert(phase.jobs[i]->thread);
        }
        EXPECT_EQ(phase.list.freeWorkers().size(), c.workers);
      }
      EXPECT_LE(used.size(), c.threads);
      for (auto& w : phase.workers) EXPECT_FALSE(w->overlapped.load());
    }
  }
}

TEST(JobListManager, AWorkingCallerRunsJobsAlongsideTheThreads) {
  struct Case {
    size_t records, workers;
    uint32_t threads;  // the manager's own; the caller is one more
  };
  const Case cases[] = {{1, 1, 0}, {9, 1, 0}, {40, 8, 7}, {5, 3, 2}, {2, 8, 7}};
  for (const Case& c : cases) {
    for (uint32_t homeRuns : {0u, c.threads + 1}) {
      SCOPED_TRACE(testing::Message() << c.records << " records, " << c.workers << " workers, " << c.threads
                                      << " threads, " << homeRuns << " home runs");
      JobListManager manager;
      manager.setCallerWorks(true);
      ASSERT_EQ(manager.setThreadCount(c.threads), 0);
      Phase phase(c.records, c.workers);
      phase.list.setHomeRuns(homeRuns);
      std::set<std::thread::id> used;
      for (int round = 1; round <= 3; ++round) {
        ASSERT_EQ(phase.run(manager), 0);
        for (size_t i = 0; i < c.records; ++i) {
          EXPECT_EQ(phase.jobs[i]->runs.load(), round);
          EXPECT_EQ(phase.records[i]->getStatus(), kJobDone);
          used.insert(phase.jobs[i]->thread);
        }
        EXPECT_EQ(phase.list.freeWorkers().size(), c.workers);
        // The caller takes the first job (its own run's first with home runs,
        // the last run; fewer threads taking part have the records cut into
        // as many runs).
        const uint32_t taking = manager.lastRunThreads();
        const uint32_t runs = taking < c.threads + 1 ? taking : homeRuns;
        const size_t callerFirst = homeRuns == 0 ? 0 : (runs - 1) * c.records / runs;
        EXPECT_EQ(phase.jobs[callerFirst]->thread, std::this_thread::get_id());
      }
      EXPECT_LE(used.size(), c.threads + 1);
      for (auto& w : phase.workers) EXPECT_FALSE(w->overlapped.load());
    }
  }
}

// No more threads take part than can run at once: the processors the
// manager's threads and the caller may run on together, within the control
// group's CPU quota. Threads made while the caller is kept to two processors
// stay there (only two take part, or one under a quota of one processor, in
// every mode of the list, run after run); a caller pinned to one processor
// after its threads were made leaves them free, and all take part. A raised
// count takes part from the next run on; its new threads, made by the caller,
// keep to the processors the caller has then.
TEST(JobListManager, AsManyThreadsTakePartAsTheirProcessorsRun) {
  const uint32_t processors = os::callingThreadCap();
  for (bool pinnedFirst : {true, false}) {
    for (bool callerWorks : {true, false}) {
      for (uint32_t homeRuns : {0u, 8u}) {
        SCOPED_TRACE(testing::Message() << (pinnedFirst ? "threads made on two processors" : "caller pinned after")
                                        << ", caller works " << callerWorks << ", " << homeRuns << " home runs");
        std::unique_ptr<test::ProcessorLimit> limit;
        if (pinnedFirst) limit = std::make_unique<test::ProcessorLimit>(2);
        JobListManager manager;
        manager.setCallerWorks(callerWorks);
        ASSERT_EQ(manager.setThreadCount(callerWorks ? 2 : 3), 0);
        if (!pinnedFirst) limit = std::make_unique<test::ProcessorLimit>(1);
        if (!limit->applied()) GTEST_SKIP() << "needs more than two processors";
        const uint32_t runnable = pinnedFirst ? limit->cap() : processors;
        Phase phase(40, 8);
        phase.list.setHomeRuns(homeRuns);
        const uint32_t expected[2] = {std::min(runnable, 3u), std::min(runnable, 8u)};
        for (int round = 1; round <= 4; ++round) {
          if (round == 3) {
            // New threads take the affinity of the thread that makes them.
            if (!pinnedFirst) limit.reset();
            ASSERT_EQ(manager.setThreadCount(callerWorks ? 7 : 8), 0);
            if (!pinnedFirst) limit = std::make_unique<test::ProcessorLimit>(1);
          }
          ASSERT_EQ(phase.run(manager), 0);
          EXPECT_EQ(manager.lastRunThreads(), expected[round >= 3]) << "round " << round;
          std::set<std::thread::id> used;
          for (size_t i = 0; i < phase.jobs.size(); ++i) {
            EXPECT_EQ(phase.jobs[i]->runs.load(), round);
            EXPECT_EQ(phase.records[i]->getStatus(), kJobDone);
            used.insert(phase.jobs[i]->thread);
          }
          EXPECT_LE(used.size(), manager.lastRunThreads());
          EXPECT_EQ(phase.list.freeWorkers().size(), 8u);
        }
        for (auto& w : phase.workers) EXPECT_FALSE(w->overlapped.load());
      }
    }
  }
}

// Threads that share their processors with busy threads of another program
// wait for them, and the runs try fewer threads (kept only while they get
// more done); once the other program ends, the runs take every thread again
// within a second. The test needs its two processors to itself (CTest runs it
// alone): a quota shared with other work throttles the windows, and a
// throttled window rightly gives up no seat.
TEST(JobListManager, ThreadsWaitingForAnotherProgramGiveUpSeatsWhileItRuns) {
  const test::ProcessorLimit limit(2);
  if (!limit.applied()) GTEST_SKIP() << "needs more than two processors";
  if (limit.cap() < 2) GTEST_SKIP() << "the CPU quota lets one thread run at once: there is no seat to give up";
  os::ProcessorCap quota;
  quota.get([](os::ThreadAffinities&) {});
  JobListManager manager;
  manager.setCallerWorks(true);
  ASSERT_EQ(manager.setThreadCount(1), 0);  // kept to the same two processors
  Phase phase(16, 2);
  phase.list.setHomeRuns(2);
  for (auto& job : phase.jobs) job->burnMicroseconds = 200;
  ASSERT_EQ(phase.run(manager), 0);
  EXPECT_EQ(manager.lastRunThreads(), 2u);
  // Another program: two processes that keep both processors busy.
  pid_t busy[2];
  for (pid_t& pid : busy) {
    pid = fork();
    if (pid == 0)
      for (;;) {
      }
    ASSERT_GT(pid, 0);
  }
  const os::ProcessorCap::Throttled before = quota.throttled();
  bool dropped = false;
  for (const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
       !dropped && std::chrono::steady_clock::now() < until;) {
    ASSERT_EQ(phase.run(manager), 0);
    dropped = manager.lastRunThreads() == 1;
  }
  const bool throttled = quota.heldBack(before, quota.throttled());
  for (pid_t pid : busy) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  if (!dropped && throttled)
    GTEST_SKIP() << "the CPU quota held back the threads and the busy processes beside them: a throttled "
                    "window gives up no seat";
  EXPECT_TRUE(dropped);
  // Looks come at most kProbeInterval apart, and each takes a window.
  bool back = false;
  for (const auto until = std::chrono::steady_clock::now() + kProbeInterval + 10 * kSampleWindow;
       !back && std::chrono::steady_clock::now() < until;) {
    ASSERT_EQ(phase.run(manager), 0);
    back = manager.lastRunThreads() == 2;
  }
  EXPECT_TRUE(back);
  for (auto& job : phase.jobs) EXPECT_GE(job->runs.load(), 2);
}

TEST(JobListManager, AWorkingCallersFailuresAndThrowsFailItsJobsOnly) {
  JobListManager manager;
  manager.setCallerWorks(true);
  ASSERT_EQ(manager.setThreadCount(0), 0);  // every job on the caller
  Phase phase(6, 1);
  phase.jobs[1]->throwBadAlloc = true;
  phase.jobs[2]->throwOther = true;
  phase.jobs[4]->failWith = CodecBitCostError;
  EXPECT_EQ(phase.run(manager, JobListManager::kRunAll), JobListManager::kFailed);
  for (auto& job : phase.jobs) EXPECT_EQ(job->runs.load(), 1);
  EXPECT_EQ(phase.records[1]->getErrorCode(), CodecMemoryAllocationError);
  EXPECT_EQ(phase.records[2]->getErrorCode(), CodecFatalException);
  EXPECT_EQ(phase.records[5]->getStatus(), kJobDone);
  // Stopping at the first failure leaves the later records pending.
  EXPECT_EQ(phase.run(manager), JobListManager::kFailed);
  EXPECT_EQ(phase.records[3]->getStatus(), kJobPending);
  EXPECT_EQ(phase.list.firstErrorCode(), CodecMemoryAllocationError);
  for (auto& job : phase.jobs) job->throwBadAlloc = job->throwOther = false, job->failWith = 0;
  EXPECT_EQ(phase.run(manager), 0);
}

TEST(JobListManager, LowestFreeThreadTakesTheJob) {
  Rig rig(4, 1, 1);
  Phase& phase = rig.phase;
  std::set<std::thread::id> used;
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(rig.run(), 0);
    used.insert(phase.jobs[0]->thread);
  }
  EXPECT_EQ(used.size(), 1u);  // thread 0, every time
}

TEST(JobListManager, StopAtFailureLeavesLaterRecordsAndReportsTheFailedOne) {
  Rig rig(1, 6, 1);
  Phase& phase = rig.phase;
  phase.jobs[2]->failWith = CodecBitCostError;
  phase.jobs[4]->failWith = CodecEncodeBufferOverflow;
  testing::internal::CaptureStderr();
  EXPECT_EQ(rig.run(), JobListManager::kFailed);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // a failed job alone prints nothing
  EXPECT_EQ(phase.records[1]->getStatus(), kJobDone);
  EXPECT_EQ(phase.records[2]->getStatus(), kJobFailed);
  EXPECT_EQ(phase.records[2]->getErrorCode(), CodecBitCostError);
  EXPECT_STREQ(phase.records[2]->message(), "KELCODEC ERROR In BitCost Computation");
  EXPECT_EQ(phase.records[3]->getStatus(), kJobPending);
  EXPECT_EQ(phase.jobs[4]->runs.load(), 0);
  EXPECT_EQ(phase.list.firstErrorCode(), CodecBitCostError);

  // The next run starts clean and works again.
  phase.jobs[2]->failWith = 0;
  phase.jobs[4]->failWith = 0;
  EXPECT_EQ(rig.run(), 0);
}

TEST(JobListManager, RunAllModeRunsEveryRecordAndFailsThoseThatFailOrThrow) {
  // Fewer workers than jobs that fail: failed workers are reused.
  Rig rig(2, 8, 2);
  Phase& phase = rig.phase;
  phase.jobs[2]->failWith = CodecBitCostError;
  phase.jobs[3]->throwBadAlloc = true;
  phase.jobs[5]->failWith = CodecEncodeBufferOverflow;
  phase.jobs[6]->throwOther = true;
  EXPECT_EQ(rig.run(JobListManager::kRunAll), JobListManager::kFailed);
  for (auto& job : phase.jobs) EXPECT_EQ(job->runs.load(), 1);
  EXPECT_EQ(phase.records[3]->getErrorCode(), CodecMemoryAllocationError);
  EXPECT_EQ(phase.records[6]->getErrorCode(), CodecFatalException);
  EXPECT_EQ(phase.records[7]->getStatus(), kJobDone);
  EXPECT_EQ(phase.list.firstErrorCode(), CodecBitCostError);  // the first failing record wins
}

TEST(JobListManager, FailureWaitsForJobsStillRunning) {
  Rig rig(2, 2, 2);
  Phase& phase = rig.phase;
  Gate gate;
  phase.jobs[0]->gate = &gate;  // record 0 is still running when record 1 fails
  phase.jobs[1]->failWith = CodecFatalException;
  gate.openLater(50);
  EXPECT_EQ(rig.run(), JobListManager::kFailed);
  EXPECT_TRUE(phase.jobs[0]->finished.load());
  EXPECT_EQ(phase.records[0]->getStatus(), kJobDone);
  // Every thread is free again: the next run does not meet a busy one.
  phase.jobs[0]->gate = nullptr;
  phase.jobs[1]->failWith = 0;
  EXPECT_EQ(rig.run(), 0);
}

TEST(JobListManager, FailedPrepareReportsToStandardError) {
  Rig rig(2, 4, 2);
  Phase& phase = rig.phase;
  phase.workers[1]->prepareResult = 1;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(rig.run(), JobListManager::kFailed);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_NE(err.find("Job Parameter Error :\n"), std::string::npos);
  EXPECT_NE(err.find("Thread Index = 0, Job Status"), std::string::npos);
  EXPECT_NE(err.find("Thread Index = 1, Job Status"), std::string::npos);
  EXPECT_NE(err.find("Worker Thread Errors :\n"), std::string::npos);
  EXPECT_NE(err.find("Thread Index = 1, Job Status Worker Thread Succesful"), std::string::npos);
  EXPECT_NE(err.find("Job List Manager Error's :\n"), std::string::npos);
  EXPECT_EQ(phase.jobs[1]->runs.load(), 0);
  EXPECT_EQ(phase.records[1]->getStatus(), kJobTaken);
}

TEST(JobListManager, FailuresBetweenJobsOfAHomeRunStopOrGoOnAsWithoutRuns) {
  // One thread and its run: the jobs after the first go through the take
  // that keeps the worker.
  struct Case {
    uint32_t mode;
    int failJob, failPrepare;
    int runsAfter;  // of the jobs after the failing one
    uint32_t statusAfterFail;
  };
  const Case cases[] = {
      {JobListManager::kStopAtFailure, 2, -1, 0, kJobPending},
      {JobListManager::kRunAll, 2, -1, 1, kJobDone},
      {JobListManager::kStopAtFailure, -1, 2, 0, kJobPending},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", job " << c.failJob << ", prepare " << c.failPrepare);
    Rig rig(1, 6, 1);
    Phase& phase = rig.phase;
    phase.list.setHomeRuns(1);
    if (c.failJob >= 0) phase.jobs[c.failJob]->failWith = CodecBitCostError;
    phase.workers[0]->failPrepareAt = c.failPrepare;
    testing::internal::CaptureStderr();
    EXPECT_EQ(rig.run(c.mode), JobListManager::kFailed);
    const std::string err = testing::internal::GetCapturedStderr();
    // A failed preparation is reported; a failed job alone is not.
    EXPECT_EQ(err.empty(), c.failPrepare < 0);
    const int failing = c.failJob >= 0 ? c.failJob : c.failPrepare;
    for (int i = 0; i < failing; ++i) EXPECT_EQ(phase.records[i]->getStatus(), kJobDone);
    EXPECT_EQ(phase.records[failing]->getStatus(), c.failJob >= 0 ? kJobFailed : kJobTaken);
    for (int i = failing + 1; i < 6; ++i) {
      EXPECT_EQ(phase.jobs[i]->runs.load(), c.runsAfter);
      EXPECT_EQ(phase.records[i]->getStatus(), c.statusAfterFail);
    }
    // The worker came back: the next run works.
    phase.workers[0]->failPrepareAt = -1;
    if (c.failJob >= 0) phase.jobs[c.failJob]->failWith = 0;
    EXPECT_EQ(phase.list.freeWorkers().size(), 1u);
    EXPECT_EQ(rig.run(), 0);
  }
}

TEST(JobListManager, ListsWithoutRecordsOrWithoutWorkers) {
  JobListManager manager;
  EXPECT_EQ(manager.wait(), JobListManager::kFailed);  // nothing submitted
  ASSERT_EQ(manager.setThreadCount(2), 0);
  Phase empty(0, 2);
  testing::internal::CaptureStderr();
  EXPECT_EQ(empty.run(manager), 0);
  Phase noWorkers(3, 0);
  EXPECT_EQ(noWorkers.run(manager), JobListManager::kFailed);  // nothing ran: not a success
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(noWorkers.jobs[0]->runs.load(), 0);
}

TEST(JobListManager, ThreadCountChanges) {
  JobListManager manager;
  Phase phase(12, 4);
  ASSERT_EQ(manager.setThreadCount(3), 0);
  WorkerThread* first = manager.thread(0);
  ASSERT_EQ(manager.setThreadCount(3), 0);  // no new thread
  EXPECT_EQ(manager.thread(0), first);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(manager.thread(i)->getState(), WorkerThread::kIdle);

  ASSERT_EQ(manager.setThreadCount(4), 0);
  ASSERT_EQ(manager.setThreadCount(2), 0);
  EXPECT_EQ(manager.getThreadCount(), 2u);
  EXPECT_EQ(phase.run(manager), 0);
  ASSERT_EQ(manager.setThreadCount(4), 0);
  EXPECT_EQ(manager.getThreadCount(), 4u);
  EXPECT_EQ(phase.run(manager), 0);

  // Stopped threads stay counted; a second stop meets thread 0 already stopped.
  EXPECT_EQ(manager.stop(), 0);
  EXPECT_EQ(manager.stop(), WorkerThread::kNotFreeToDelete);
  EXPECT_EQ(manager.getThreadCount(), 4u);
  testing::internal::CaptureStderr();
  EXPECT_EQ(phase.run(manager), JobListManager::kFailed);  // no running thread
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Not free to start new job"), std::string::npos);
  // Setting a count again, even a lower one, brings the threads back.
  ASSERT_EQ(manager.setThreadCount(3), 0);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(manager.thread(i)->getState(), WorkerThread::kIdle);
  EXPECT_EQ(phase.run(manager), 0);

  ASSERT_EQ(manager.setThreadCount(0), 0);
  EXPECT_EQ(phase.run(manager), JobListManager::kFailed);  // fails, does not hang
  ASSERT_EQ(manager.setThreadCount(2), 0);
  EXPECT_EQ(phase.run(manager), 0);
}

TEST(JobListManager, RefusedThreadIsNotCounted) {
  JobListManager manager;
  os::setThreadCreationLimit(2);
  int32_t r = manager.setThreadCount(4);
  os::setThreadCreationLimit(-1);
  EXPECT_EQ(r, WorkerThread::kCreateFailed);
  EXPECT_EQ(manager.getThreadCount(), 2u);
  Phase phase(6, 2);
  EXPECT_EQ(phase.run(manager), 0);
}

// A job that tries to reconfigure the manager while it runs.
struct Meddler final : JobWorker {
  JobListManager* manager = nullptr;
  JobList* list = nullptr;
  int32_t results[3] = {};
  int32_t execute(JobRecord& r) override {
    results[0] = manager->submit(list);
    results[1] = manager->setThreadCount(1);
    results[2] = manager->stop();
    r.succeed();
    return 0;
  }
};

TEST(JobListManager, ControlOperationsRefusedWhileRunning) {
  JobListManager manager;
  ASSERT_EQ(manager.setThreadCount(1), 0);
  JobRecord record;
  Meddler meddler;
  JobRecord* r = &record;
  JobWorker* w = &meddler;
  JobList list;
  list.addRecords(&r, 1);
  list.addWorkers(&w, 1);
  meddler.manager = &manager;
  meddler.list = &list;
  list.prepare();
  manager.submit(&list);
  EXPECT_EQ(manager.wait(), 0);
  for (int32_t result : meddler.results) EXPECT_EQ(result, JobListManager::kFailed);
  EXPECT_EQ(manager.getThreadCount(), 1u);
}

TEST(JobListManager, RepeatedCreateAndDestroy) {
  Phase phase(10, 4);
  for (int cycle = 0; cycle < 20; ++cycle) {
    JobListManager manager;
    ASSERT_EQ(manager.setThreadCount(1 + cycle % 4), 0);
    ASSERT_EQ(phase.run(manager), 0);
  }
  for (auto& job : phase.jobs) EXPECT_EQ(job->runs.load(), 20);
}

// The owner side of a lone worker thread.
struct CountingOwner final : WorkerThreadOwner {
  std::atomic<int> finished{0};
  int32_t executeJob(JobAssignment* a) override { return a->worker->execute(*a->record); }
  int32_t jobFinished(JobAssignment* a) override {
    finished++;
    a->doneEvent->set();
    return 0;
  }
};

TEST(WorkerThread, StatesAndErrors) {
  WorkerThread thread;
  EXPECT_STREQ(thread.getStatusText(), "Worker Thread Succesful\t\t\t\t\t\t");
  JobAssignment a;
  EXPECT_EQ(thread.submit(&a), WorkerThread::kNotFreeForJob);
  EXPECT_EQ(thread.stop(), WorkerThread::kNotFreeToDelete);
  EXPECT_STREQ(thread.getStatusText(), "Worker Thread Error Thread Not free to delete\t");
  ASSERT_EQ(thread.start(0), 0);
  EXPECT_EQ(thread.start(0), WorkerThread::kNotFreeToCreate);
  EXPECT_EQ(thread.errorCode(), WorkerThread::kNotFreeToCreate);  // stays after later successes
  EXPECT_EQ(thread.stop(), 0);
  EXPECT_EQ(thread.getState(), WorkerThread::kNotStarted);
  EXPECT_EQ(thread.start(1), 0);  // a stopped thread can start again
}

TEST(WorkerThread, StopLetsTheCurrentJobFinish) {
  CountingOwner owner;
  WorkerThread thread;
  thread.setOwner(&owner);
  ASSERT_EQ(thread.start(0), 0);

  Gate gate;
  os::OsEventGroup group;
  os::OsEvent* done = group.createEvent(true, false);
  TestJob job;
  job.gate = &gate;
  JobRecord record;
  record.setParams(&job);
  TestWorker worker;
  JobAssignment a{&record, &worker, done, 0};
  ASSERT_EQ(thread.submit(&a), 0);
  EXPECT_EQ(thread.getState(), WorkerThread::kBusy);
  EXPECT_EQ(thread.submit(&a), WorkerThread::kNotFreeForJob);

  // Stop wins over a job the thread has not yet picked up, so stop only once
  // the job runs.
  while (job.runs.load() == 0) std::this_thread::yield();
  gate.openLater(30);
  EXPECT_EQ(thread.stop(), 0);
  EXPECT_TRUE(job.finished.load());
  EXPECT_EQ(record.getStatus(), kJobDone);
  EXPECT_EQ(owner.finished.load(), 1);
  EXPECT_TRUE(group.take(done));
}

TEST(WorkerThread, JobsHandedOutBeforeTheWakeRunOnceWhetherTheThreadSpinsSleepsOrWasNudged) {
  CountingOwner owner;
  WorkerThread thread;
  thread.setOwner(&owner);
  ASSERT_EQ(thread.start(0), 0);
  os::OsEventGroup group;
  os::OsEvent* done = group.createEvent(true, false);
  TestJob job;
  JobRecord record;
  record.setParams(&job);
  TestWorker worker;
  JobAssignment a{&record, &worker, done, 0};
  // Handed over at once (the thread still looks for work) or after a pause
  // long enough for it to sleep; a missed wake-up would hang here.
  for (int round = 1; round <= 60; ++round) {
    if (round % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    // A nudge wakes a sleeping thread without a job: it runs nothing.
    if (round % 5 == 0) thread.nudge();
    while (thread.getState() != WorkerThread::kIdle) std::this_thread::yield();
    ASSERT_EQ(thread.submit(&a, false), 0);
    if (round % 2 == 0) std::this_thread::yield();
    thread.wake();
    while (owner.finished.load() != round) std::this_thread::yield();
    EXPECT_EQ(job.runs.load(), round);
  }
  EXPECT_EQ(thread.stop(), 0);
}

}  // namespace
}  // namespace kelzi
