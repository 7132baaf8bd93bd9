#include "threads/os/processor_cap.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <thread>
#include <vector>


namespace kelzi::os {
namespace {

TEST(ProcessorCap, TheCapIsTheSmallerOfProcessorsAndLimit) {
  EXPECT_EQ(capOf(8, 0), 8u);
  EXPECT_EQ(capOf(8, 2), 2u);
  EXPECT_EQ(capOf(3, 16), 3u);
  EXPECT_EQ(capOf(0, 0), 1u);
}

// Threads that keep to the given processors until the test lets them go.
class PinnedThreads {
 public:
  ~PinnedThreads() {
    release_ = true;
    for (std::thread& t : threads_) t.join();
  }
  pthread_t add(std::initializer_list<int> processors) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int c : processors) CPU_SET(c, &set);
    std::atomic<bool> pinned{false};
    threads_.emplace_back([this, set, &pinned] {
      sched_setaffinity(0, sizeof set, &set);
      pinned = true;
      while (!release_.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    while (!pinned.load()) std::this_thread::yield();
    return threads_.back().native_handle();
  }

 private:
  std::vector<std::thread> threads_;
  std::atomic<bool> release_{false};
};

// As many threads run at once as their affinities give each a processor of
// its own: threads kept to one processor count once, a free thread beside
// them once more, and a thread that may take either of two processors leaves
// the one a later thread needs.
TEST(ProcessorCap, ThreadsThatCanRunAtOnce) {
  cpu_set_t own;
  CPU_ZERO(&own);
  ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
  int first = -1, last = -1;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &own)) (first < 0 ? first : last) = c;
  if (last < 0) GTEST_SKIP() << "needs two processors";
  const uint32_t all = static_cast<uint32_t>(CPU_COUNT(&own));
  PinnedThreads pinned;
  const pthread_t both = pinned.add({first, last}), lone = pinned.add({first}), other = pinned.add({last});
  std::vector<pthread_t> crowd;
  for (int i = 0; i < 5; ++i) crowd.push_back(pinned.add({first}));
  struct Case {
    const char* name;
    std::vector<pthread_t> threads;
    bool caller;
    uint32_t expected;
  };
  const Case cases[] = {
      {"the caller alone", {}, true, 1},
      {"five threads on one processor", crowd, false, 1},
      {"five threads on one processor and a free caller", crowd, true, std::min(2u, all)},
      {"one on each of two processors", {lone, other}, false, 2},
      {"either of two, then the first of them", {both, lone}, false, 2},
      {"either of two, the first, and the crowd on the first", {both, crowd[0], crowd[1], lone}, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ThreadAffinities affinities;
    if (c.caller) affinities.addCallingThread();
    for (pthread_t t : c.threads) affinities.addThread(t);
    EXPECT_EQ(affinities.runnableAtOnce(), c.expected);
  }
  EXPECT_EQ(ThreadAffinities().runnableAtOnce(), 0u);
}

}  // namespace
}  // namespace kelzi::os
