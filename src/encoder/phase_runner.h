// Runs the jobs of one encoder phase on the frame encoder's worker threads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace kelzi {

class PhaseRunner {
 public:
  virtual ~PhaseRunner() = default;
  // Brings the runner to `threads` worker threads (at least 1): 0 or -7.
  virtual int32_t setThreadCount(uint32_t threads) = 0;
  // Runs job(index, worker) for every index below `jobs`, each job on one
  // worker (worker < thread count; a worker runs one job at a time). Returns
  // when every job has ended: the status of the lowest-numbered failed job,
  // else 0.
  virtual int32_t run(uint32_t jobs, const std::function<int32_t(uint32_t job, uint32_t worker)>& job) = 0;
};

std::unique_ptr<PhaseRunner> createPhaseRunner();

}  // namespace kelzi
