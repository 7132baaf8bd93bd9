/*
 * Gives each selection share one dense run of candidate costs and, after the search, sums the
 * chosen bits by macroblock row. build() walks the shares in the search's order and fixes every
 * macroblock's share and place; putLevels() and putSlots() use that to scatter costs into groups
 * of four, and sumChosenBits() reads the slots back in the same order. build() has to succeed
 * first, since the other steps index through its tables.
 */
#include "encoder/share_columns.h"

#include <algorithm>

#include "encoder/kernels/level_choice.h"
#include "encoder/quantiser_search.h"

namespace kelzi {

void ShareColumns::build(unsigned rows, unsigned mbPerRow, bool includeAlpha, unsigned jobs, unsigned levels) {
  // Stays 0 until the layout is complete, so matches() is false after a refused stride or an
  // allocation that throws.
  jobs_ = 0;
  levels_ = levels;
  const size_t total = size_t{includeAlpha ? 2u : 1u} * rows * mbPerRow;
  share_.assign(total, 0);
  index_.assign(total, 0);
  size_.assign(jobs, 0);
  // The order is the search's own walk over each share.
  static const uint16_t anyTable[1] = {};
  QuantiserSearch order;
  order.configure(rows, mbPerRow, includeAlpha);
  if (jobs == 0 || order.setJobStride(anyTable, 0, jobs) != 0) return;
  rowOf_.assign(total, 0);
  size_t place = 0;
  for (unsigned j = 0; j < jobs; ++j) {
    order.forEachMacroblock(j, [&](unsigned m) {
      share_[m] = static_cast<uint8_t>(j);
      index_[m] = static_cast<uint32_t>(size_[j]++);
      // Places run on from share to share, so a share's rows begin at its rangeBase_.
      rowOf_[place++] = m / mbPerRow;
    });
  }
  rowCount_ = total / mbPerRow;
  // Rounded up to eight 64-bit sums, 64 bytes: 68 rows take 72 entries.
  rowStride_ = (rowCount_ + 7) / 8 * 8;
  rowBits_.assign(rowStride_ * jobs, 0);
  summed_.assign(jobs, 0);
  levelBase_.assign(jobs, 0);
  slotBase_.assign(jobs, 0);
  rangeBase_.assign(jobs, 0);
  size_t levelEnd = 0, slotEnd = 0, rangeEnd = 0;
  for (unsigned j = 0; j < jobs; ++j) {
    // A part-filled group still takes full space: 10 macroblocks make 3 groups, so 12 places and
    // 36 slot words.
    const size_t groups = (size_[j] + 3) / 4;
    levelBase_[j] = levelEnd;
    slotBase_[j] = slotEnd;
    rangeBase_[j] = rangeEnd;
    levelEnd += groups * 4 * levels;
    slotEnd += groups * 4 * kSlots;
    rangeEnd += size_[j];
  }
  levelCosts_.assign(levelEnd, 0);
  slotCosts_.assign(slotEnd, 0);
  ranges_.assign(2 * rangeEnd, 0);
  jobs_ = jobs;
}

void ShareColumns::sumChosenBits(unsigned job, double lambda, const double* distortion) {
  uint64_t* sums = rowBits_.data() + rowStride_ * job;
  std::fill(sums, sums + rowCount_, uint64_t{0});
  const uint16_t* costs = slotColumns(job);
  const uint8_t* range = ranges(job);
  const uint32_t* rows = rowOf_.data() + rangeBase_[job];
  for (size_t i = 0; i < size_[job]; ++i) {
    // The choice choose() makes, over the slots' costs (never past the slots).
    const unsigned lo = range[2 * i], hi = std::min<unsigned>(range[2 * i + 1], lo + kSlots - 1);
    auto costOf = [&](unsigned q) { return costs[choiceColumn(i, q - lo, kSlots)]; };
    sums[rows[i]] += costOf(QuantiserSearch::firstLeast(distortion, lo, hi, lambda, costOf));
  }
  summed_[job] = 1;
}

bool ShareColumns::chosenBitsSummed() const {
  // all_of is true for an empty list, hence the test of jobs_.
  return jobs_ != 0 && std::all_of(summed_.begin(), summed_.end(), [](uint8_t s) { return s != 0; });
}

uint64_t ShareColumns::chosenRowBits(unsigned row) const {
  // A dropped share keeps its old sums, so the total holds only while chosenBitsSummed() is true.
  uint64_t bits = 0;
  for (unsigned j = 0; j < jobs_; ++j) bits += rowBits_[rowStride_ * j + row];
  return bits;
}

void ShareColumns::putLevels(unsigned m, const uint16_t* cost) {
  const unsigned job = share_[m];
  uint16_t* to = levelCosts_.data() + levelBase_[job] + choiceColumn(index_[m], 0, levels_);
  // The four places of a group interleave, so a macroblock's next level lies four words on.
  for (unsigned q = 0; q < levels_; ++q) to[4 * q] = cost[q];
}

void ShareColumns::putSlots(unsigned m, unsigned lo, unsigned hi, const uint16_t* cost) {
  const unsigned job = share_[m];
  const size_t i = index_[m];
  uint16_t* to = slotCosts_.data() + slotBase_[job] + choiceColumn(i, 0, kSlots);
  for (unsigned r = 0; r < kSlots; ++r) to[4 * r] = cost[slotLevel(lo, hi, r)];
  uint8_t* range = ranges_.data() + 2 * (rangeBase_[job] + i);
  range[0] = static_cast<uint8_t>(lo);
  range[1] = static_cast<uint8_t>(hi);
}

}  // namespace kelzi
