// Lagrangian choice of one quantiser index per macroblock for one job of the
// quantiser selection phase: every macroblock takes the index minimising
// D(q) + λ·R(q), with D the squared scale 2^q and R the macroblock's bit cost
// at q; λ moves along the hull of the job's (bits, distortion) curve until
// the job's bits meet its budget. A search copies its job's share once into
// columns (the costs of each candidate side by side for four macroblocks at
// a time), and every step of λ then runs a level choice kernel over them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "encoder/kernels/encoder_kernel_table.h"

namespace kelzi {

// Job column order table for n jobs: row j gives, for each macroblock row,
// the first column that job j takes (it then takes every n-th column). Every
// row and column is a permutation of 0..n-1.
std::vector<uint16_t> buildJobOrderTable(unsigned n);

class QuantiserSearch {
 public:
  explicit QuantiserSearch(const EncoderKernels& kernels = encoderKernels());

  // Macroblock geometry: rows of the picture and macroblocks per row; with
  // alpha, alpha macroblock (r, c) follows as number (rows + r) * mbPerRow + c.
  void configure(unsigned rows, unsigned mbPerRow, bool includeAlpha);
  // Sizes the columns for the shares of `jobs` jobs of the configured
  // geometry with up to `levels` levels and level ranges up to `slots` wide,
  // so that findLambda allocates nothing (it grows them itself otherwise).
  // Throws std::bad_alloc.
  void reserveColumns(unsigned jobs, unsigned levels, unsigned slots);
  void setTargetBits(uint32_t bits) { targetBits_ = bits; }
  uint32_t targetBits() const { return targetBits_; }

  // Indices 0 .. count-1 (scale 2^q); -29 when count is 0 or above 16.
  int32_t setQuantLevels(unsigned count);
  // Bit-cost table (wordsPerMb words per macroblock) and the number of jobs;
  // -8 without a table, -30 when jobs is 0.
  int32_t setJobStride(const uint16_t* bitCost, unsigned wordsPerMb, unsigned jobs);
  // Evaluate only ranges[2m] .. ranges[2m + 1] per macroblock (null: all).
  void useLevelRanges(const uint8_t* ranges) { ranges_ = ranges; }

  // Chooses the indices of job `jobIndex`: quantOut[m] and bitsOut[m] for every
  // macroblock of the job. 0, -8 (missing arrays or set-up) or -33 (the bits of
  // the final choice exceed the budget; the arrays are written all the same).
  int32_t search(uint16_t* quantOut, uint16_t* bitsOut, unsigned jobIndex);

  // The λ that search() settles on for job `jobIndex`: 0, -8 (set-up) or -7
  // (no memory for the columns). Each macroblock m of the job then takes
  // choose(m, λ) — wherever that is computed, so the choice of a macroblock
  // does not depend on which thread or range of macroblocks computes it.
  int32_t findLambda(unsigned jobIndex, double& lambda);
  // findLambda over a share whose columns were filled elsewhere, in the level
  // choice kernels' groups and in share order (see ShareColumns): without
  // level ranges the costs of every level of its n macroblocks; with them the
  // costs of three slots and each macroblock's range (lo, hi). The λ is the
  // one findLambda settles on for that share. 0, -8 (set-up), or 1 when the
  // columns cannot stand for the share (a range wider than the slots, or
  // fewer than three levels): findLambda must gather it instead.
  int32_t findLambdaFromColumns(const uint16_t* columns, const uint8_t* ranges, size_t n, double& lambda);
  // The index macroblock m takes at λ (within its level range when ranges are used).
  unsigned choose(unsigned m, double lambda) const;
  // The rule choose() applies: the first index q of lo..hi with the smallest
  // D[q] + λ·costOf(q), kept without branches.
  template <typename CostOf>
  static unsigned firstLeast(const double* distortion, unsigned lo, unsigned hi, double lambda, CostOf&& costOf) {
    double best = 1e27;
    unsigned bestQ = lo;
    for (unsigned q = lo; q <= hi; ++q) {
      const double j = distortion[q] + lambda * static_cast<double>(costOf(q));
      const bool lower = j < best;
      best = lower ? j : best;
      bestQ = lower ? q : bestQ;
    }
    return bestQ;
  }
  uint16_t bitCost(unsigned m, unsigned q) const { return bitCost_[size_t{m} * wordsPerMb_ + q]; }
  unsigned jobCount() const { return jobs_; }
  // D of every index (setQuantLevels).
  const double* levelDistortion() const { return distortion_; }
  // The job that takes macroblock m (the inverse of forEachMacroblock).
  unsigned jobOf(unsigned m) const {
    const unsigned row = m / mbPerRow_, column = m % mbPerRow_;
    return owner_[((row % rows_) % jobs_) * jobs_ + column % jobs_];
  }

  // Calls fn(m, jobOf(m)) for m = first .. end-1 in order, stepping through
  // rows and columns instead of dividing for each macroblock.
  template <typename Fn>
  void forEachInRange(unsigned first, unsigned end, Fn&& fn) const {
    if (first >= end) return;
    unsigned row = first / mbPerRow_, column = first % mbPerRow_;
    const uint16_t* owners = owner_.data() + size_t{(row % rows_) % jobs_} * jobs_;
    unsigned columnClass = column % jobs_;
    for (unsigned m = first; m < end; ++m) {
      fn(m, unsigned{owners[columnClass]});
      if (++columnClass == jobs_) columnClass = 0;
      if (++column == mbPerRow_) {
        column = 0;
        columnClass = 0;
        ++row;
        owners = owner_.data() + size_t{(row % rows_) % jobs_} * jobs_;
      }
    }
  }

  // Calls fn(m) for every macroblock of job `jobIndex`, in job order.
  template <typename Fn>
  void forEachMacroblock(unsigned jobIndex, Fn&& fn) const {
    const unsigned rowCount = includeAlpha_ ? 2 * rows_ : rows_;
    for (unsigned row = 0; row < rowCount; ++row) {
      const unsigned start = order_[jobIndex * jobs_ + (row % rows_) % jobs_];
      for (unsigned column = start; column < mbPerRow_; column += jobs_) {
        fn(row * mbPerRow_ + column);
      }
    }
  }

 private:
  struct Point {
    uint64_t bits = 0;
    double distortion = 0;
  };
  // The range of macroblock m's candidates.
  void levelRange(unsigned m, unsigned& lo, unsigned& hi) const {
    lo = 0;
    hi = levelCount_ - 1;
    if (ranges_) {
      lo = ranges_[2 * m];
      hi = ranges_[2 * m + 1];
      if (hi >= levelCount_) hi = levelCount_ - 1;
      if (lo > hi) lo = hi;
    }
  }
  // gatherShare's copy with `Rows` candidates (0: `rows`), the slots of the
  // ranges or every level; false when a range is wider than the slots.
  template <unsigned Rows, bool Ranges>
  bool copyShare(unsigned jobIndex, unsigned rows, Point& atZero, size_t& n);
  // Copies job `jobIndex`'s share into the columns; returns the share's
  // size and its point at λ = 0 (every macroblock at the first candidate,
  // the one of least D).
  size_t gatherShare(unsigned jobIndex, Point& atZero);
  // evaluate() reads `costs` (and the slots' D from columnDistortion_) for n
  // macroblocks from now on.
  void useColumns(const uint16_t* costs, size_t n);
  // The sums of the share's choice at λ.
  Point evaluate(double lambda, size_t n) const;
  // From the share's point at λ = 0 on: the λ whose choice meets the target.
  double settle(Point loPoint, size_t n) const;

  const EncoderKernels* kernels_;

  uint32_t targetBits_ = 0;
  unsigned rows_ = 0;
  unsigned mbPerRow_ = 0;
  bool includeAlpha_ = false;
  unsigned levelCount_ = 0;
  double distortion_[16] = {};
  const uint16_t* bitCost_ = nullptr;
  unsigned wordsPerMb_ = 16;
  unsigned jobs_ = 0;
  std::vector<uint16_t> order_;
  std::vector<uint16_t> owner_;  // [row class][column class]: the job
  const uint8_t* ranges_ = nullptr;
  // The share in the level choice kernels' groups of four: slots_
  // candidates a macroblock (every level, or with ranges the slots), their
  // costs and with ranges each slot's D.
  std::vector<uint16_t> columnCosts_;
  std::vector<float> columnDistortion_;
  // The columns evaluate() reads: the gathered ones or a caller's.
  const uint16_t* costs_ = nullptr;
  const float* slotDistortion_ = nullptr;
  unsigned slots_ = 0;
  bool anyOrder_ = false;  // the kernel's sums equal the sequential ones
};

}  // namespace kelzi
