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
  // The count is reset before a helper can see the row open.
  r.frame.store(frame_, std::memory_order_release);
  opened_.fetch_add(1, std::memory_order_seq_cst);
  // One helper for the row: each row opened wakes another, and the helpers
  // left asleep are not woken to find the chunks taken.
  changed_.signalOne();
}

}  // namespace kelzi
