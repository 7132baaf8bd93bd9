#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <sched.h>

#include "threads/os/event_group.h"
#include "threads/os/processor_cap.h"
#include "threads/os/spin_wait.h"
#include "threads/os/thread.h"
#include "threads/os/wait_word.h"

namespace kelzi::os {
namespace {

TEST(OsEventGroup, IdsFollowCreationAndLowestSetIdWins) {
  OsEventGroup group;
  OsEvent* e0 = group.createEvent(true, false);
  OsEvent* e1 = group.createEvent(true, false);
  OsEvent* e2 = group.createEvent(true, false);
  EXPECT_EQ(e0->id(), 0);
  EXPECT_EQ(e1->id(), 1);
  EXPECT_EQ(e2->id(), 2);
  group.destroyEvent(e1);
  OsEvent* e3 = group.createEvent(true, false);
  EXPECT_EQ(e3->id(), 3);

  e3->set();
  EXPECT_EQ(group.waitAny(), e3);  // the only set event, and the last
  e0->set();
  EXPECT_EQ(group.waitAny(), e0);
  EXPECT_EQ(group.waitAny(), e0);  // manual reset: still set
  e0->reset();
  EXPECT_EQ(group.waitAny(), e3);
}

TEST(OsEventGroup, AutoResetIsConsumedAndOlderEventWinsATie) {
  // A worker thread's group: stop is created first, so stop beats a pending job.
  OsEventGroup group;
  OsEvent* stop = group.createEvent(false, false);
  OsEvent* job = group.createEvent(false, false);
  job->set();
  stop->set();
  EXPECT_EQ(group.waitAny(), stop);
  EXPECT_EQ(group.waitAny(), job);
  EXPECT_FALSE(group.take(job));
  EXPECT_FALSE(group.take(stop));
}

TEST(OsEventGroup, SemaphoreCountsUpToItsMaximum) {
  OsEventGroup group;
  OsEvent* sem = group.createSemaphore(0, 3);
  EXPECT_TRUE(sem->release(2));
  EXPECT_FALSE(sem->release(2));  // would pass 3: nothing changes
  EXPECT_TRUE(sem->release(1));
  EXPECT_FALSE(sem->release(1));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(group.take(sem));
  EXPECT_FALSE(group.take(sem));
}

TEST(OsEventGroup, EmptyGroupWaitsReturnAtOnce) {
  OsEventGroup group;
  EXPECT_EQ(group.waitAny(), nullptr);
  group.waitAll();
}

TEST(OsEventGroup, WaitAllNeedsEveryEventAndWakesAcrossThreads) {
  OsEventGroup group;
  OsEvent* a = group.createEvent(true, false);
  OsEvent* b = group.createEvent(false, false);
  std::atomic<bool> done{false};
  std::thread waiter([&] {
    group.waitAll();
    done = true;
  });
  a->set();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(group.take(b));  // b still clear, so waitAll cannot have ended
  EXPECT_FALSE(done.load());
  b->set();
  waiter.join();
  EXPECT_TRUE(done.load());
  EXPECT_FALSE(group.take(b));  // the auto-reset member was consumed
  EXPECT_TRUE(group.take(a));
}

uint32_t blockUntilSet(void* arg) {
  auto* event = static_cast<OsEvent*>(arg);
  event->group().wait(event);
  return 0;
}

TEST(OsThread, CreationLimitRefusesThreads) {
  OsEventGroup group;
  OsEvent* release = group.createEvent(true, true);
  setThreadCreationLimit(1);
  auto first = OsThread::create(&blockUntilSet, release);
  auto second = OsThread::create(&blockUntilSet, release);
  setThreadCreationLimit(-1);
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  EXPECT_TRUE(OsThread::create(&blockUntilSet, release));
  EXPECT_GE(processorCount(), 1u);
}

// Waiters see every change that is signalled, whether their spin sees it or
// they sleep (the signaller pauses for longer than the spin now and then): a
// lost wake-up would hang here. A timed wait that nothing satisfies gives up.
TEST(OsWaitWord, WaitersSeeEverySignalledChangeWhetherTheySpinOrSleep) {
  {
    OsWaitWord word;
    std::atomic<uint32_t> count{0};
    constexpr uint32_t kSteps = 300;
    std::vector<std::thread> waiters;
    std::atomic<uint32_t> seen{0};
    for (int w = 0; w < 3; ++w) {
      waiters.emplace_back([&] {
        for (uint32_t k = 1; k <= kSteps; ++k) word.wait([&] { return count.load(std::memory_order_seq_cst) >= k; });
        seen.fetch_add(1);
      });
    }
    for (uint32_t k = 1; k <= kSteps; ++k) {
      if (k % 50 == 0) std::this_thread::sleep_for(std::chrono::microseconds(kSpinMicroseconds + 200));
      count.fetch_add(1, std::memory_order_seq_cst);
      word.signal();
    }
    for (auto& t : waiters) t.join();
    EXPECT_EQ(seen.load(), 3u);
    EXPECT_FALSE(word.waitFor([] { return false; }, std::chrono::microseconds(500)));
    EXPECT_TRUE(word.waitFor([&] { return count.load() == kSteps; }, std::chrono::microseconds(500)));
  }
}

}  // namespace
}  // namespace kelzi::os
