// A job worker that does nothing and succeeds: for tests and benchmarks of the
// job lists and their manager, where only the hand-out matters.
#pragma once

#include "threads/job_record.h"

namespace kelzi::test {

struct SucceedingWorker final : JobWorker {
  int32_t execute(JobRecord& record) override {
    record.succeed();
    return 0;
  }
};

}  // namespace kelzi::test
