// The estimates of a frame's transformed rows, shared out at the end of the
// transform phase.
//
// Rows are whole jobs: the reader and the transform take a row at a time. So
// when the rows do not divide evenly among the threads, or some take longer,
// the last rows of the phase run while the other threads have nothing left.
// The estimate of a row's macroblocks (about half of its job) needs only the
// row's coefficients and DC bits, so once a job has read and transformed its
// row and run the DC prediction along it, it opens the rest in chunks of
// macroblocks: it and any thread that has run out of jobs claim chunks until
// none is left. The job then goes on without waiting for the chunks others
// took (a thread the system has set aside may hold one): each chunk ends
// before the thread that took it ends its part of the run, so all have ended
// with the run.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "threads/os/wait_word.h"

namespace kelzi {

class SharedRowEstimates {
 public:
  static constexpr unsigned kChunkMacroblocks = 8;

  // Rows of the frame (every field's) and macroblocks per row. Throws
  // std::bad_alloc.
  void configure(unsigned rows, unsigned mbPerRow);
  // Before each frame's transform phase, on the thread that starts it.
  void startFrame() { ++frame_; }

  // A transform job holds one while it works on its rows (helpers look for
  // chunks as long as any job does).
  class Working {
   public:
    explicit Working(SharedRowEstimates& s) : s_(s) { s_.working_.fetch_add(1, std::memory_order_seq_cst); }
    ~Working() {
      if (s_.working_.fetch_sub(1, std::memory_order_seq_cst) == 1) s_.changed_.signal();
    }
    Working(const Working&) = delete;
    Working& operator=(const Working&) = delete;

   private:
    SharedRowEstimates& s_;
  };

  // Opens row `row` of this frame: its chunks may be claimed from now on.
  void open(unsigned row);
  // Claims chunks of an open row and runs fn(first macroblock, count) for
  // each until none is left; true when it ran any.
  template <typename Fn>
  bool work(unsigned row, Fn&& fn);
  // For a thread out of jobs: works the chunks of open rows, the last rows
  // first, calling fn(row, first macroblock, count), until no job works on
  // its rows any more. Between rows it sleeps (after a short spin) until a
  // row opens (each opened row wakes one helper) or the last job ends.
  template <typename Fn>
  void help(Fn&& fn);

 private:
  struct alignas(64) Row {
    std::atomic<uint32_t> frame{0};  // the frame that opened it
    std::atomic<uint32_t> next{0};   // the next chunk to claim
  };
  std::unique_ptr<Row[]> rows_;
  unsigned rowCount_ = 0, mbPerRow_ = 0, chunks_ = 0;
  uint32_t frame_ = 0;
  alignas(64) std::atomic<uint32_t> working_{0};
  std::atomic<uint32_t> opened_{0};  // rows opened, ever
  os::OsWaitWord changed_;           // a row opened, or no job works any more
};

template <typename Fn>
bool SharedRowEstimates::work(unsigned row, Fn&& fn) {
  Row& r = rows_[row];
  bool any = false;
  for (;;) {
    const uint32_t chunk = r.next.fetch_add(1, std::memory_order_relaxed);
    if (chunk >= chunks_) return any;
    const unsigned first = chunk * kChunkMacroblocks;
    const unsigned count = first + kChunkMacroblocks <= mbPerRow_ ? kChunkMacroblocks : mbPerRow_ - first;
    fn(first, count);
    any = true;
  }
}

template <typename Fn>
void SharedRowEstimates::help(Fn&& fn) {
  while (working_.load(std::memory_order_seq_cst) != 0) {
    // Read before the rows: a row opened while they are looked at wakes the
    // wait below.
    const uint32_t opened = opened_.load(std::memory_order_seq_cst);
    bool any = false;
    for (unsigned row = rowCount_; row-- > 0;) {
      Row& r = rows_[row];
      if (r.frame.load(std::memory_order_acquire) != frame_ || r.next.load(std::memory_order_relaxed) >= chunks_)
        continue;
      any = work(row, [&](unsigned first, unsigned count) { fn(row, first, count); }) || any;
    }
    if (!any)
      changed_.wait([&] {
        return opened_.load(std::memory_order_seq_cst) != opened || working_.load(std::memory_order_seq_cst) == 0;
      });
  }
}

}  // namespace kelzi
