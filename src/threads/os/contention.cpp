#include "threads/os/contention.h"

#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <bit>
#include <ctime>

#include "threads/os/thread.h"

namespace kelzi::os {
namespace {

// Looks without a preemption after which a contended thread spins again: a
// few frames' worth of runs, so that a thread that stops spinning, and so is
// preempted less, does not start again at once.
constexpr uint32_t kQuietLooks = 48;

// A processor is contended when the thread was preempted at two or more of
// its last kRecentLooks looks. A single preemption is what an idle machine
// does now and then (a system task, a virtual machine's host): taken as
// contention it would make every wait sleep, and pay a wake-up, for the next
// kQuietLooks runs.
constexpr uint32_t kRecentLooks = 8;
constexpr int kContendedLooks = 2;

struct ThreadVerdict {
  long preemptions = -1;  // the count at the last look; -1 before the first
  uint32_t quietLooks = kQuietLooks;
  uint32_t recent = 0;  // one bit per look, the latest lowest: preempted
};

thread_local ThreadVerdict t_verdict;
std::atomic<int> g_forced{-1};

}  // namespace

uint32_t availableProcessors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // A machine with more processors than the set holds fails the call: then
  // every processor counts.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return processorCount();
  const int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<uint32_t>(count) : processorCount();
}

bool lookForContention() {
  rusage usage{};
  if (getrusage(RUSAGE_THREAD, &usage) != 0) return false;
  ThreadVerdict& v = t_verdict;
  const bool preempted = v.preemptions >= 0 && usage.ru_nivcsw != v.preemptions;
  v.recent = ((v.recent << 1) | (preempted ? 1u : 0u)) & ((1u << kRecentLooks) - 1);
  if (std::popcount(v.recent) >= kContendedLooks) {
    v.quietLooks = 0;
  } else if (v.quietLooks < kQuietLooks) {
    ++v.quietLooks;
  }
  v.preemptions = usage.ru_nivcsw;
  return preempted;
}

bool spinningPays() {
  const int forced = g_forced.load(std::memory_order_relaxed);
  if (forced >= 0) return forced != 0;
  return t_verdict.quietLooks >= kQuietLooks;
}

int64_t threadProcessorNanoseconds() {
  timespec t{};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

void setSpinningPaysForTests(int verdict) { g_forced.store(verdict < 0 ? -1 : verdict != 0 ? 1 : 0); }

}  // namespace kelzi::os
