#include "encoder/shared_row_estimates.h"

namespace kelzi {

void SharedRowEstimates::configure(unsigned rows, unsigned mbPerRow) {
  rows_.reset(new Row[rows]);
  rowCount_ = rows;
  mbPerRow_ = mbPerRow;
  chunks_ = (mbPerRow + kChunkMacroblocks - 1) / kChunkMacroblocks;
}

void SharedRowEstimates::open(unsigned row) {
  Row& r = rows_[row];
  r.next.store(0, std::memory_order_relaxed);
  r.done.store(0, std::memory_order_relaxed);
  // The counts are reset before a helper can see the row open.
  r.frame.store(frame_, std::memory_order_release);
}

void SharedRowEstimates::waitDone(unsigned row) const {
  const Row& r = rows_[row];
  while (r.done.load(std::memory_order_acquire) < chunks_) spinPause();
}

}  // namespace kelzi
