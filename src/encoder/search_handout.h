// A frame's quantiser searches, handed out to the jobs of the run that needs
// their λ: the first jobs of the run to start take a search each, and every
// job waits until all have ended before it uses a λ. The searches so start
// the moment the run does, with no run of their own and its barrier.
//
// A job waits only once every search has been taken, and only jobs that run
// take them, so each search it waits for is running or has ended. A job that
// waits sleeps once a short spin has not seen the end: the thread still
// running a search may be one the system has set aside, and needs the
// processor.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>

#include "common/status_text.h"
#include "threads/os/wait_word.h"

namespace kelzi {

class SearchHandout {
 public:
  // Before the run, on the thread that starts it.
  void reset(uint32_t searches) {
    count_ = searches;
    next_.store(0, std::memory_order_relaxed);
    status_.store(0, std::memory_order_relaxed);
    ended_.store(0, std::memory_order_release);
  }
  // Runs search(k) for every search k that no job has taken yet, taking them
  // one at a time, then waits until every search has ended. Returns the
  // first failure of any search (0: none). search(k) returns a status.
  template <typename Search>
  int32_t runAndWait(Search&& search) {
    runRemaining(search);
    endedWord_.wait([this] { return allEnded(); });
    return status();
  }
  // Runs the searches no job has taken yet, without waiting for the others.
  template <typename Search>
  void runRemaining(Search&& search) {
    for (uint32_t k = next_.fetch_add(1, std::memory_order_relaxed); k < count_;
         k = next_.fetch_add(1, std::memory_order_relaxed)) {
      // A search that throws fails like one that returns a failure: the jobs
      // waiting for it must see it end.
      int32_t status = 0;
      try {
        status = search(k);
      } catch (const std::bad_alloc&) {
        status = CodecMemoryAllocationError;
      } catch (...) {
        status = CodecFatalException;
      }
      if (status != 0) {
        int32_t none = 0;
        status_.compare_exchange_strong(none, status, std::memory_order_relaxed);
      }
      if (ended_.fetch_add(1, std::memory_order_seq_cst) + 1 == count_) endedWord_.signal();
    }
  }
  // The first failure of a search so far (0: none); final once all ended.
  int32_t status() const { return status_.load(std::memory_order_acquire); }
  bool allEnded() const { return ended_.load(std::memory_order_seq_cst) >= count_; }

 private:
  uint32_t count_ = 0;
  std::atomic<uint32_t> next_{0};
  std::atomic<uint32_t> ended_{0};
  std::atomic<int32_t> status_{0};
  os::OsWaitWord endedWord_;  // signalled when the last search ends
};

}  // namespace kelzi
