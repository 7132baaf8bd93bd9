#include "threads/os/processor_cap.h"

#include <algorithm>
#include <ctime>
#include <string_view>
#include <thread>

#include "threads/os/proc_file.h"

namespace kelzi::os {

uint32_t processorCount() {
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

namespace {

// The processors `thread` may run on; every processor of the system when its
// affinity cannot be read (a machine with more processors than a set holds).
cpu_set_t affinityOf(pthread_t thread) {
  cpu_set_t processors;
  CPU_ZERO(&processors);
  if (pthread_getaffinity_np(thread, sizeof processors, &processors) != 0 || CPU_COUNT(&processors) == 0) {
    CPU_ZERO(&processors);
    for (uint32_t c = 0; c < processorCount() && c < CPU_SETSIZE; ++c) CPU_SET(c, &processors);
  }
  return processors;
}

}  // namespace

void ThreadAffinities::addCallingThread() { addThread(pthread_self()); }

void ThreadAffinities::addThread(pthread_t thread) {
  if (threads_ == kMostThreads) return;
  const cpu_set_t processors = affinityOf(thread);
  ++threads_;
  for (uint32_t g = 0; g < groups_; ++g) {
    if (CPU_EQUAL(&group_[g].processors, &processors)) {
      ++group_[g].threads;
      return;
    }
  }
  group_[groups_++] = Group{processors, 1};
}

// Looks for a processor for `thread`: a free one, or one whose thread can
// move to another (an augmenting path).
bool ThreadAffinities::augment(int thread) {
  const cpu_set_t& processors = group_[groupOf_[thread]].processors;
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (!CPU_ISSET(c, &processors) || seen_[c]) continue;
    seen_[c] = true;
    if (holder_[c] < 0 || augment(holder_[c])) {
      holder_[c] = static_cast<int16_t>(thread);
      return true;
    }
  }
  return false;
}

uint32_t ThreadAffinities::runnableAtOnce() {
  // A largest matching of threads to processors, built one thread at a time.
  // Threads of one group are alike: once one finds no processor, none of the
  // group after it will, so the group stops there.
  std::fill(std::begin(holder_), std::end(holder_), int16_t{-1});
  int running = 0;
  for (uint32_t g = 0; g < groups_; ++g) {
    for (uint32_t t = 0; t < group_[g].threads; ++t) {
      groupOf_[running] = static_cast<uint8_t>(g);
      std::fill(std::begin(seen_), std::end(seen_), false);
      if (!augment(running)) break;
      ++running;
    }
  }
  return static_cast<uint32_t>(running);
}

uint32_t capOf(uint32_t processors, uint32_t cgroupLimit) {
  const uint32_t cap = cgroupLimit != 0 ? std::min(processors, cgroupLimit) : processors;
  return std::max(cap, 1u);
}

uint32_t callingThreadCap() {
  // Threads made from this one take its affinity: as many as it has
  // processors can run at once.
  const cpu_set_t processors = affinityOf(pthread_self());
  return capOf(static_cast<uint32_t>(CPU_COUNT(&processors)), cgroupCpuLimit());
}

void ProcessorCap::readGroups() {
  fresh_.read();
  if (!fresh_.sameGroups(groups_)) ++groupsVersion_;
  groups_ = fresh_;
}

int64_t runQueueWaitNanoseconds() {
  // "time on the processor, time waiting for one, time slices", in
  // nanoseconds.
  const FirstLine line("/proc/thread-self/schedstat");
  std::string_view text = line.view;
  takeField(text, ' ');
  int64_t waited = 0;
  return leadingNumber(text, waited) ? waited : -1;
}

int64_t processProcessorNanoseconds() {
  timespec t{};
  if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t) != 0) return -1;
  return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
}

}  // namespace kelzi::os
