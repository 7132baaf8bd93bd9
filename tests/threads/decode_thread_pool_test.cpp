#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "support/gate.h"
#include "support/processor_limit.h"
#include "threads/decode_thread_pool.h"
#include "threads/os/processor_cap.h"

namespace kelzi {
namespace {

using test::Gate;

struct Counter {
  std::atomic<int> runs{0};
  std::atomic<bool> done{false};
  std::thread::id thread;
  Gate* gate = nullptr;
  // Order of the runs over all counters of a test.
  std::atomic<int>* sequence = nullptr;
  int position = -1;
};

uint32_t countJob(void* arg) {
  auto* c = static_cast<Counter*>(arg);
  if (c->gate != nullptr) c->gate->wait();
  c->thread = std::this_thread::get_id();
  if (c->sequence != nullptr) c->position = (*c->sequence)++;
  c->runs++;
  c->done = true;
  return 7;
}

TEST(DecodeThreadPool, ThreadCountIsCappedAndLowered) {
  DecodeThreadPool pool;
  EXPECT_EQ(pool.threadCount(), 0u);
  EXPECT_EQ(pool.startThreads(40), 32u);
  EXPECT_EQ(pool.startThreads(48), 32u);
  EXPECT_EQ(pool.startThreads(4), 4u);
  EXPECT_EQ(pool.startThreads(4), 4u);
  EXPECT_EQ(pool.startThreads(0), 0u);
  EXPECT_EQ(pool.startThreads(2), 2u);  // threads come back after dropping to 0
}

// A frame takes the pool's threads and the caller, no more than can run at
// once: threads started while the caller is kept to two processors stay
// there (with the caller free again, one more runs), and a caller pinned to
// one processor afterwards leaves them free.
TEST(DecodeThreadPool, WorkersOfAFrameAreAsManyAsTheirProcessorsRun) {
  const uint32_t processors = os::callingThreadCap();
  DecodeThreadPool free;
  free.startThreads(5);
  {
    const test::ProcessorLimit pinned(1);
    if (!pinned.applied()) GTEST_SKIP() << "needs more than two processors";
    EXPECT_EQ(free.workersNow(), std::min(6u, processors));
  }
  DecodeThreadPool kept;
  {
    const test::ProcessorLimit two(2);
    if (!two.applied()) GTEST_SKIP() << "needs more than two processors";
    kept.startThreads(5);
  }
  EXPECT_EQ(kept.workersNow(), std::min(3u, processors));
  DecodeThreadPool none;
  EXPECT_EQ(none.workersNow(), 1u);
}

TEST(DecodeThreadPool, HundredsOfJobsEachRunOnce) {
  // More jobs than the job semaphore can count, all queued while the first
  // ones hold every thread.
  constexpr int kJobs = 600;
  for (uint32_t requested : {1u, 8u, 32u, 48u}) {
    SCOPED_TRACE(requested);
    DecodeThreadPool pool;
    uint32_t threads = pool.startThreads(requested);
    EXPECT_EQ(threads, std::min(requested, 32u));
    Gate gate;
    std::vector<Counter> counters(kJobs);
    for (uint32_t i = 0; i < threads; ++i) counters[i].gate = &gate;
    std::vector<DecodeJobHandle> handles;
    for (Counter& c : counters) handles.push_back(pool.queueJob(&countJob, &c));
    gate.open();
    EXPECT_TRUE(pool.waitForJobs(handles));
    for (Counter& c : counters) {
      EXPECT_EQ(c.runs.load(), 1);
      EXPECT_NE(c.thread, std::this_thread::get_id());
    }
    EXPECT_EQ(handles[0]->result(), 7u);
  }
}

TEST(DecodeThreadPool, OneThreadRunsJobsInQueueOrder) {
  DecodeThreadPool pool;
  ASSERT_EQ(pool.startThreads(1), 1u);
  Gate gate;
  std::atomic<int> sequence{0};
  Counter counters[3];
  for (Counter& c : counters) c.sequence = &sequence;
  counters[0].gate = &gate;  // hold the thread until all three are queued
  std::vector<DecodeJobHandle> handles;
  for (Counter& c : counters) handles.push_back(pool.queueJob(&countJob, &c));
  gate.open();
  pool.waitForJobs(handles);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(counters[i].position, i);
}

TEST(DecodeThreadPool, WaitingAndReleasingNeverPrecedeTheRun) {
  DecodeThreadPool pool;
  ASSERT_EQ(pool.startThreads(2), 2u);
  Gate gate;
  Counter waited, released;
  waited.gate = released.gate = &gate;
  std::vector<DecodeJobHandle> handles;
  handles.push_back(pool.queueJob(&countJob, &waited));
  DecodeJobHandle loose = pool.queueJob(&countJob, &released);
  gate.openLater(30);
  pool.waitForJobs(handles);
  EXPECT_TRUE(waited.done.load());
  loose.reset();  // blocks until the job has run
  EXPECT_TRUE(released.done.load());
}

TEST(DecodeThreadPool, ARunJobIsHeldOnlyByItsHandle) {
  // Once a job has run, only the caller's handle holds it: dropping the handle
  // frees the job on the caller's thread, so nothing a call allocated is freed
  // by a pool thread after the call returned.
  for (uint32_t threads : {1u, 3u}) {
    DecodeThreadPool pool;
    ASSERT_EQ(pool.startThreads(threads), threads);
    int held = 0;
    for (int i = 0; i < 2000; ++i) {
      Counter c;
      DecodeJobHandle handle = pool.queueJob(&countJob, &c);
      handle->waitDone();
      held += handle.soleHolder() ? 0 : 1;
    }
    EXPECT_EQ(held, 0) << threads << " threads";
  }
}

TEST(DecodeThreadPool, RequeuedJobsRunAgainWithTheirNewArguments) {
  // The jobs of the handles run again, each once per queueing, with the new
  // arguments and in the same job objects; a different count makes new jobs.
  for (uint32_t threads : {0u, 3u}) {
    SCOPED_TRACE(threads);
    DecodeThreadPool pool;
    ASSERT_EQ(pool.startThreads(threads), threads);
    Counter first[4], second[4], third[2];
    std::vector<DecodeJobHandle> handles;
    std::vector<void*> arguments;
    for (Counter& c : first) arguments.push_back(&c);
    pool.requeueJobs(&countJob, arguments, handles);
    pool.waitForJobs(handles);
    std::vector<DecodeJob*> jobs;
    for (const DecodeJobHandle& h : handles) jobs.push_back(h.get());
    arguments.clear();
    for (Counter& c : second) arguments.push_back(&c);
    pool.requeueJobs(&countJob, arguments, handles);
    pool.waitForJobs(handles);
    ASSERT_EQ(handles.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(handles[i].get(), jobs[i]) << i;
      EXPECT_EQ(first[i].runs.load(), 1) << i;
      EXPECT_EQ(second[i].runs.load(), 1) << i;
      EXPECT_EQ(handles[i]->result(), 7u);
    }
    arguments.clear();
    for (Counter& c : third) arguments.push_back(&c);
    pool.requeueJobs(&countJob, arguments, handles);
    pool.waitForJobs(handles);
    ASSERT_EQ(handles.size(), 2u);
    for (Counter& c : third) EXPECT_EQ(c.runs.load(), 1);
    for (Counter& c : second) EXPECT_EQ(c.runs.load(), 1);
  }
}

TEST(DecodeThreadPool, RequeuedJobsKeepTheQueueOrder) {
  // Jobs run again run after the jobs queued before them and before those
  // queued after them, whether the queue is empty when they come (the thread
  // is held by a job it took) or not.
  for (bool heldInQueue : {false, true}) {
    SCOPED_TRACE(heldInQueue);
    DecodeThreadPool pool;
    ASSERT_EQ(pool.startThreads(1), 1u);
    std::atomic<int> sequence{0};
    Counter first, held, again[2], after;
    for (Counter* c : {&first, &held, &again[0], &again[1], &after}) c->sequence = &sequence;
    std::vector<void*> arguments = {&again[0], &again[1]};
    std::vector<DecodeJobHandle> requeued, handles;
    pool.requeueJobs(&countJob, arguments, requeued);  // made here
    pool.waitForJobs(requeued);
    sequence = 0;
    Gate gate;
    first.gate = &gate;
    handles.push_back(pool.queueJob(&countJob, &first));
    if (heldInQueue) handles.push_back(pool.queueJob(&countJob, &held));
    pool.requeueJobs(&countJob, arguments, requeued);  // the same jobs again
    handles.push_back(pool.queueJob(&countJob, &after));
    gate.open();
    pool.waitForJobs(handles);
    pool.waitForJobs(requeued);
    const int k = heldInQueue ? 1 : 0;
    EXPECT_EQ(first.position, 0);
    if (heldInQueue) {
      EXPECT_EQ(held.position, 1);
    }
    EXPECT_EQ(again[0].position, 1 + k);
    EXPECT_EQ(again[1].position, 2 + k);
    EXPECT_EQ(after.position, 3 + k);
    EXPECT_EQ(again[0].runs.load(), 2);
  }
}

TEST(DecodeThreadPool, WithoutThreadsJobsRunOnTheCaller) {
  for (int32_t limit : {-1, 0}) {
    SCOPED_TRACE(limit);
    DecodeThreadPool pool;
    // With the limit 0 the system refuses every thread: none is counted.
    os::setThreadCreationLimit(limit);
    uint32_t started = pool.startThreads(limit < 0 ? 0 : 8);
    os::setThreadCreationLimit(-1);
    EXPECT_EQ(started, 0u);
    Counter c;
    DecodeJobHandle h = pool.queueJob(&countJob, &c);
    EXPECT_TRUE(c.done.load());
    EXPECT_EQ(c.thread, std::this_thread::get_id());
    EXPECT_TRUE(pool.waitForJobs({&h, 1}));
  }
}

TEST(DecodeThreadPool, OnlyStartedThreadsAreCounted) {
  DecodeThreadPool pool;
  os::setThreadCreationLimit(3);
  uint32_t started = pool.startThreads(8);
  os::setThreadCreationLimit(-1);
  EXPECT_EQ(started, 3u);
  std::vector<Counter> counters(50);
  std::vector<DecodeJobHandle> handles;
  for (Counter& c : counters) handles.push_back(pool.queueJob(&countJob, &c));
  pool.waitForJobs(handles);
  for (Counter& c : counters) EXPECT_EQ(c.runs.load(), 1);
  EXPECT_EQ(pool.startThreads(1), 1u);  // removing waits only on real threads
}

TEST(DecodeThreadPool, DestroyRunsQueuedJobsFirst) {
  std::vector<Counter> counters(200);
  std::vector<DecodeJobHandle> handles;
  Gate gate;
  {
    DecodeThreadPool pool;
    ASSERT_EQ(pool.startThreads(3), 3u);
    counters[0].gate = &gate;
    for (Counter& c : counters) handles.push_back(pool.queueJob(&countJob, &c));
    gate.openLater(20);
    pool.destroy();
    for (Counter& c : counters) EXPECT_EQ(c.runs.load(), 1);
    EXPECT_EQ(pool.threadCount(), 0u);
  }
  handles.clear();  // the jobs outlive the pool safely
}

TEST(DecodeThreadPool, RepeatedCreateAndDestroy) {
  // However a cycle ends (waiting on the jobs, destroy(), or the destructor
  // with the handles still held), every queued job has run exactly once when
  // it is over, with its result, and no pool thread is left.
  constexpr int kJobs = 8;
  std::atomic<int> sequence{0};
  for (int cycle = 0; cycle < 30; ++cycle) {
    SCOPED_TRACE(testing::Message() << "cycle " << cycle);
    const uint32_t threads = 1 + cycle % 6;
    const int ending = cycle % 3;
    Counter counters[kJobs];
    std::vector<DecodeJobHandle> handles;
    {
      DecodeThreadPool pool;
      ASSERT_EQ(pool.startThreads(threads), threads);
      for (Counter& c : counters) {
        c.sequence = &sequence;
        handles.push_back(pool.queueJob(&countJob, &c));
      }
      if (ending == 0) {
        EXPECT_TRUE(pool.waitForJobs(handles));
        EXPECT_EQ(pool.threadCount(), threads);
      } else if (ending == 1) {
        pool.destroy();
        EXPECT_EQ(pool.threadCount(), 0u);
      }
    }
    for (const Counter& c : counters) {
      EXPECT_EQ(c.runs.load(), 1);
      EXPECT_TRUE(c.done.load());
    }
    for (const DecodeJobHandle& h : handles) EXPECT_EQ(h->result(), 7u);
    handles.clear();
  }
  // Every run took one place in the order: nothing ran twice or went missing.
  EXPECT_EQ(sequence.load(), 30 * kJobs);
}

}  // namespace
}  // namespace kelzi
