// The selection shares' columns, filled by the jobs that own the macroblocks.
//
// Each λ search reads every macroblock of its share, and the shares
// interleave: a search that gathered its candidates from the per-macroblock
// cost table would read lines written by every other thread, and the
// counting that then rewrites those lines would have to take them back. So
// the jobs that estimate and count a macroblock also store its candidates
// straight into its share's columns, in the level choice kernels' groups of
// four and in the share's order; a search then reads one dense block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelzi {

class ShareColumns {
 public:
  // Lays out the shares of `jobs` selection jobs (in the quantiser search's
  // interleave) over `rows` rows of `mbPerRow` macroblocks, alpha rows after
  // the picture's when includeAlpha, with `levels` candidates a macroblock in
  // the level columns and three slots in the slot columns. Throws std::bad_alloc.
  void build(unsigned rows, unsigned mbPerRow, bool includeAlpha, unsigned jobs, unsigned levels);
  bool matches(unsigned jobs, unsigned levels) const { return jobs == jobs_ && levels == levels_ && jobs != 0; }

  // Slots a macroblock has in the slot columns.
  static constexpr unsigned kSlots = 3;

  // Macroblock m's costs at every level (levels words from cost).
  void putLevels(unsigned m, const uint16_t* cost);
  // Macroblock m's level range lo..hi: the costs at its levels (cost[lo..hi]
  // of the per-level words) into its slots, a missing slot repeating the last
  // level, and the range itself.
  void putSlots(unsigned m, unsigned lo, unsigned hi, const uint16_t* cost);

  // After the second search: each macroblock of share `job` takes the level
  // of its range that QuantiserSearch::choose takes at λ (distortion: D of
  // every level), and the chosen bits are summed per macroblock row of the
  // selection numbering (alpha rows after the picture's) into the share's
  // row sums.
  void sumChosenBits(unsigned job, double lambda, const double* distortion);
  // Share `job` has no row sums this frame (its search did not use the columns).
  void dropChosenBits(unsigned job) { summed_[job] = 0; }
  // Every share summed its chosen bits.
  bool chosenBitsSummed() const;
  // The chosen bits of row `row` over every share.
  uint64_t chosenRowBits(unsigned row) const;
  // Rows of the selection numbering (alpha rows included).
  size_t rowCount() const { return rowCount_; }

  size_t shareSize(unsigned job) const { return size_[job]; }
  const uint16_t* levelColumns(unsigned job) const { return levels_ ? levelCosts_.data() + levelBase_[job] : nullptr; }
  const uint16_t* slotColumns(unsigned job) const { return slotCosts_.data() + slotBase_[job]; }
  // lo, hi of each macroblock of the share, in share order.
  const uint8_t* ranges(unsigned job) const { return ranges_.data() + 2 * rangeBase_[job]; }

 private:
  unsigned jobs_ = 0;
  unsigned levels_ = 0;
  std::vector<uint8_t> share_;   // per macroblock: its job
  std::vector<uint32_t> index_;  // per macroblock: its place in the share
  std::vector<uint32_t> rowOf_;  // per place, share after share: the macroblock's row
  // Per share, a cache-line-aligned block of row sums: each share's search
  // writes only its own.
  std::vector<uint64_t> rowBits_;
  size_t rowCount_ = 0, rowStride_ = 0;
  std::vector<uint8_t> summed_;  // per share
  std::vector<size_t> size_, levelBase_, slotBase_, rangeBase_;
  std::vector<uint16_t> levelCosts_, slotCosts_;
  std::vector<uint8_t> ranges_;
};

}  // namespace kelzi
