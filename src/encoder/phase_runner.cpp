#include "encoder/phase_runner.h"

namespace kelzi {

namespace {

// Runs every job on the calling thread, in order.
class InlinePhaseRunner final : public PhaseRunner {
 public:
  int32_t setThreadCount(uint32_t) override { return 0; }
  int32_t run(uint32_t jobs, const std::function<int32_t(uint32_t, uint32_t)>& job) override {
    int32_t first = 0;
    for (uint32_t i = 0; i < jobs; ++i) {
      const int32_t status = job(i, 0);
      if (status != 0 && first == 0) first = status;
    }
    return first;
  }
};

}  // namespace

std::unique_ptr<PhaseRunner> createPhaseRunner() { return std::make_unique<InlinePhaseRunner>(); }

}  // namespace kelzi
