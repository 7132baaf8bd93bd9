// Keeps the calling thread to the first few processors of those it may use,
// for as long as the object lives: a machine with fewer processors than the
// code under test has threads, whatever machine the test runs on.
#pragma once

#include <sched.h>

#include <cstdint>

#include "threads/os/processor_cap.h"

namespace kelzi::test {

class ProcessorLimit {
 public:
  explicit ProcessorLimit(int processors) {
    CPU_ZERO(&saved_);
    if (sched_getaffinity(0, sizeof saved_, &saved_) != 0) return;
    cpu_set_t limited;
    CPU_ZERO(&limited);
    int kept = 0;
    for (int c = 0; c < CPU_SETSIZE && kept < processors; ++c)
      if (CPU_ISSET(c, &saved_)) CPU_SET(c, &limited), ++kept;
    applied_ = kept == processors && CPU_COUNT(&saved_) > processors &&
               sched_setaffinity(0, sizeof limited, &limited) == 0;
    if (applied_) kept_ = static_cast<uint32_t>(kept);
  }
  ~ProcessorLimit() {
    if (applied_) sched_setaffinity(0, sizeof saved_, &saved_);
  }
  ProcessorLimit(const ProcessorLimit&) = delete;
  ProcessorLimit& operator=(const ProcessorLimit&) = delete;

  // False on a machine that has no more processors than the limit.
  bool applied() const { return applied_; }

  // How many threads made under the limit the library lets run at once: the
  // processors kept, and no more than the control group's CPU quota rounded
  // up. A container limited by a quota keeps the host's processors in its
  // affinity, so narrowing it can leave the quota the tighter bound.
  uint32_t cap() const { return os::capOf(kept_, os::cgroupCpuLimit()); }

 private:
  cpu_set_t saved_;
  bool applied_ = false;
  uint32_t kept_ = 0;
};

}  // namespace kelzi::test
