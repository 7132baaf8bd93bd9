#include "encoder/search_handout.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#include "common/status_text.h"
#include "threads/os/spin_wait.h"

namespace kelzi {
namespace {

// Jobs that start together or one after another run every search once, none
// returns before every search has ended, and each returns the first failure;
// with waits that the spin sees end, and with a search whose thread is held
// up for longer than the spin, so that the waiting jobs sleep.
TEST(SearchHandout, EverySearchRunsOnceAndEveryJobWaitsForAll) {
  struct Case {
    unsigned jobs, searches;
    int failing;  // -1: none; a throwing search fails as well
    bool throws;
    int32_t status;
  };
  const Case cases[] = {
      {6, 8, -1, false, 0},
      {14, 8, -1, false, 0},
      {1, 8, -1, false, 0},
      {5, 3, 1, false, CodecBitCostError},
      {4, 8, 5, true, CodecMemoryAllocationError},
  };
  {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.jobs << " jobs, " << c.searches << " searches");
      SearchHandout handout;
      for (int frame = 0; frame < 20; ++frame) {
        handout.reset(c.searches);
        std::vector<std::atomic<int>> runs(c.searches);
        std::atomic<unsigned> ended{0};
        std::vector<int32_t> statuses(c.jobs, -1);
        std::vector<unsigned> endedSeen(c.jobs, 0);
        auto search = [&](uint32_t k) -> int32_t {
          runs[k].fetch_add(1);
          if (k == 0 && frame % 5 == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(os::kSpinMicroseconds + 300));
          std::this_thread::yield();
          ended.fetch_add(1);
          if (static_cast<int>(k) == c.failing) {
            if (c.throws) throw std::bad_alloc();
            return c.status;
          }
          return 0;
        };
        std::vector<std::thread> jobs;
        for (unsigned j = 0; j < c.jobs; ++j) {
          jobs.emplace_back([&, j] {
            statuses[j] = handout.runAndWait(search);
            endedSeen[j] = ended.load();
          });
        }
        for (std::thread& t : jobs) t.join();
        EXPECT_TRUE(handout.allEnded());
        for (unsigned k = 0; k < c.searches; ++k) EXPECT_EQ(runs[k].load(), 1) << "search " << k;
        for (unsigned j = 0; j < c.jobs; ++j) {
          EXPECT_EQ(statuses[j], c.status) << "job " << j;
          EXPECT_EQ(endedSeen[j], c.searches) << "job " << j;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelzi
