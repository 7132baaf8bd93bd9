// How many threads of a set can run at once: no more than their affinities
// give each a processor of its own, and no more than the processor time the
// process's control group allows when it sets a CPU quota (the quota over its
// period, rounded up). A thread beyond that only waits for a processor; one
// that waits while it holds work keeps every other thread of its run waiting
// for it.
//
// Threads take the affinity of the thread that creates them, so a handle's
// worker threads and its calling thread are what its work can use: a calling
// thread pinned to one processor leaves the workers free, and workers made by
// a pinned thread stay where it was.
//
// Nothing here allocates: the cap is read on the way into a frame, which
// allocates nothing.
#pragma once

#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <cstdint>

#include "threads/os/cgroup_cpu.h"

namespace kelzi::os {

// Number of processors the system reports; at least 1.
uint32_t processorCount();

// The affinities of a set of threads, and how many of them can run at once.
class ThreadAffinities {
 public:
  // Threads counted at most; the handles have at most 48 (the calling thread among them).
  static constexpr uint32_t kMostThreads = 128;

  void clear() { groups_ = threads_ = 0; }
  void addCallingThread();
  // A thread past kMostThreads is not counted.
  void addThread(pthread_t thread);
  // The most threads of the set that can each have a processor of its own
  // at the same moment (at least 1 once a thread was added). A thread whose
  // affinity cannot be read (a machine with more processors than a set
  // holds) counts as free to run on every processor.
  uint32_t runnableAtOnce();

 private:
  // Threads of the same affinity, together.
  struct Group {
    cpu_set_t processors;
    uint32_t threads;
  };
  Group group_[kMostThreads];
  uint32_t groups_ = 0, threads_ = 0;
  // Scratch of runnableAtOnce(): the thread on each processor, each thread's
  // group, the processors looked at.
  int16_t holder_[CPU_SETSIZE];
  uint8_t groupOf_[kMostThreads];
  bool seen_[CPU_SETSIZE];
  bool augment(int thread);
};

// Nanoseconds the calling thread has waited, runnable, for a processor
// (the kernel's run-queue wait of the thread); -1 when it cannot be read.
int64_t runQueueWaitNanoseconds();
// Processor time the whole process has used, in nanoseconds; -1 when it
// cannot be read.
int64_t processProcessorNanoseconds();

// min(processors, limit), a limit of 0 being none; at least 1.
uint32_t capOf(uint32_t processors, uint32_t cgroupLimit);

// The cap for the calling thread and the threads it would create: its
// processors and the control group's limit.
uint32_t callingThreadCap();

// How long a cap stays good before it is read again. Affinities and quotas
// are changed by hosts and administrators, seconds apart at the very least;
// a read costs a system call per thread and a few small files, so once a
// second is nothing to a frame rate on any machine, and a change is taken up
// within a second.
inline constexpr std::chrono::seconds kCapRefresh{1};

// The cap of a handle's threads, read when it is first asked for after
// expire() (a new thread count, or a caller that sees a reason to look
// again) and again once it is kCapRefresh old.
class ProcessorCap {
 public:
  // addThreads(ThreadAffinities&) adds the affinity of each of the handle's
  // threads; the calling thread's is added here.
  template <typename AddThreads>
  uint32_t get(AddThreads&& addThreads) {
    const auto now = std::chrono::steady_clock::now();
    if (value_ == 0 || now - readAt_ >= kCapRefresh) {
      affinities_.clear();
      affinities_.addCallingThread();
      addThreads(affinities_);
      readGroups();
      value_ = capOf(affinities_.runnableAtOnce(), groups_.limit());
      readAt_ = now;
    }
    return value_;
  }
  void expire() { value_ = 0; }
  // How often the control groups that set the quota have run out of it so
  // far (CgroupCpu::throttledPeriods), read now, and which groups counted it.
  struct Throttled {
    int64_t periods = -1;  // -1: no quota, or a count that cannot be read
    uint32_t groups = 0;
  };
  Throttled throttled() const { return {groups_.throttledPeriods(), groupsVersion_}; }
  // Whether the quota held the process back between two such readings, or
  // may have (a count unreadable, or the groups changed between them); never
  // without a quota.
  bool heldBack(const Throttled& from, const Throttled& to) const {
    return groups_.limit() != 0 &&
           (from.periods < 0 || to.periods < 0 || from.groups != to.groups || from.periods != to.periods);
  }

 private:
  void readGroups();
  uint32_t value_ = 0;  // 0: to be read
  std::chrono::steady_clock::time_point readAt_{};
  ThreadAffinities affinities_;
  CgroupCpu groups_, fresh_;
  uint32_t groupsVersion_ = 0;
};

}  // namespace kelzi::os
