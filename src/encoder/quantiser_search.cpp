/*
 * Picks a quantiser level for each macroblock of a job's share so that the summed bit costs meet
 * targetBits_ at low distortion. gatherShare copies the share's costs into columns, settle narrows
 * the multiplier λ by evaluating those columns, and search applies the final λ to each macroblock
 * through choose. Beforehand configure must set the dimensions, setQuantLevels the distortions and
 * setJobStride the cost table, which is kept by pointer. evaluate reads the columns and slot count
 * left by the last gathering, so the order matters.
 */
#include "encoder/quantiser_search.h"

#include <new>

#include "common/status_text.h"
#include "encoder/kernels/coefficient_quantiser.h"
#include "encoder/kernels/level_choice.h"

namespace kelzi {

// Returns an n by n table in which every row and every column holds each of 0..n-1 once. Used as
// start columns, it gives every macroblock to exactly one job. For n = 4, row 0 is 0, 2, 3, 1 and
// row 1 is 1, 3, 2, 0.
std::vector<uint16_t> buildJobOrderTable(unsigned n) {
  std::vector<uint16_t> table(size_t{n} * n, 0);
  for (unsigned r = 0; r < n; ++r) {
    for (unsigned c = 0; c < n; ++c) {
      unsigned v;
      if (n % 2 == 1 || c < n / 2) {
        v = (r + 2 * c) % n;
      } else {
        // With even n, steps of 2 repeat after n / 2 columns; mirroring with n - 1 - x supplies
        // the values of the other parity.
        v = n - 1 - ((r + 2 * (c - n / 2)) % n);
      }
      table[size_t{r} * n + c] = static_cast<uint16_t>(v);
    }
  }
  return table;
}

QuantiserSearch::QuantiserSearch(const EncoderKernels& kernels) : kernels_(&kernels) {}

void QuantiserSearch::configure(unsigned rows, unsigned mbPerRow, bool includeAlpha) {
  rows_ = rows;
  mbPerRow_ = mbPerRow;
  includeAlpha_ = includeAlpha;
}

int32_t QuantiserSearch::setQuantLevels(unsigned count) {
  if (count == 0 || count > 16) return CodecInvalidQuantLevel;
  levelCount_ = count;
  for (unsigned q = 0; q < count; ++q) {
    // Distortion is the squared scale, 4^q: 64 at q = 3.
    const double scale = static_cast<double>(1u << q);
    distortion_[q] = scale * scale;
  }
  return 0;
}

int32_t QuantiserSearch::setJobStride(const uint16_t* bitCost, unsigned wordsPerMb, unsigned jobs) {
  if (!bitCost) return CodecNoInitialization;
  if (jobs == 0) return CodecInvalidMbStride;
  bitCost_ = bitCost;
  wordsPerMb_ = wordsPerMb;
  if (jobs != jobs_ || order_.empty()) {
    order_ = buildJobOrderTable(jobs);
    owner_.assign(order_.size(), 0);
    for (unsigned j = 0; j < jobs; ++j) {
      // The inverse of order_: the row and column remainders give the job. With 4 jobs, job 0
      // starts row 1 at column 2, so owner_[4 + 2] is 0.
      for (unsigned r = 0; r < jobs; ++r) owner_[size_t{r} * jobs + order_[size_t{j} * jobs + r]] = static_cast<uint16_t>(j);
    }
  }
  jobs_ = jobs;
  return 0;
}

void QuantiserSearch::reserveColumns(unsigned jobs, unsigned levels, unsigned slots) {
  if (jobs == 0) return;
  // The largest share, whole groups of four.
  const size_t rowCount = includeAlpha_ ? size_t{2} * rows_ : rows_;
  // For 3 rows of 10 macroblocks and 4 jobs this is 3 * 3 = 9, rounded up to 12.
  const size_t share = (rowCount * ((mbPerRow_ + jobs - 1) / jobs) + 3) / 4 * 4;
  const size_t costRows = levels > slots ? levels : slots;
  if (columnCosts_.size() < costRows * share) columnCosts_.resize(costRows * share);
  if (columnDistortion_.size() < size_t{slots} * share) columnDistortion_.resize(size_t{slots} * share);
}

unsigned QuantiserSearch::choose(unsigned m, double lambda) const {
  unsigned lo, hi;
  levelRange(m, lo, hi);
  const uint16_t* cost = bitCost_ + size_t{m} * wordsPerMb_;
  return firstLeast(distortion_, lo, hi, lambda, [cost](unsigned q) { return cost[q]; });
}

// A nonzero Rows fixes the slot count at compile time; 0 takes it from rowsIn. The result is false
// when a range has more levels than slots, and the columns then lack candidates.
template <unsigned Rows, bool Ranges>
bool QuantiserSearch::copyShare(unsigned jobIndex, unsigned rowsIn, Point& atZero, size_t& count) {
  const unsigned rows = Rows != 0 ? Rows : rowsIn;
  const uint16_t* const table = bitCost_;
  const size_t words = wordsPerMb_;
  // The group of four being filled and the place in it.
  uint16_t* groupCosts = columnCosts_.data();
  float* groupDistortion = columnDistortion_.data();
  unsigned lane = 0;
  size_t n = 0;
  bool fits = true;
  // At λ = 0 every j is the candidate's D, least at the first one (D grows
  // with the level), so the point is summed here, in the order of the
  // kernel's scalar form. The walk is forEachMacroblock's.
  uint64_t bits = 0;
  double distortion = 0;
  const unsigned rowCount = includeAlpha_ ? 2 * rows_ : rows_;
  for (unsigned row = 0; row < rowCount; ++row) {
    // Alpha rows follow the picture rows and start at the same column as the picture row they
    // match, so one job gets both macroblocks of a place.
    const unsigned start = order_[jobIndex * jobs_ + (row % rows_) % jobs_];
    for (unsigned column = start; column < mbPerRow_; column += jobs_, ++n) {
      const unsigned m = row * mbPerRow_ + column;
      const uint16_t* cost = table + size_t{m} * words;
      // Slot q of macroblock i lies at (i / 4) * 4 * rows + 4 * q + i % 4. With 3 rows, slot 2 of
      // macroblock 5 is at 12 + 8 + 1 = 21.
      uint16_t* to = groupCosts + lane;
      if (!Ranges) {
#pragma GCC unroll 16
        for (unsigned q = 0; q < rows; ++q) to[4 * q] = cost[q];
        bits += cost[0];
        distortion += distortion_[0];
      } else {
        unsigned lo, hi;
        levelRange(m, lo, hi);
        fits = fits && hi - lo < rows;
        float* toDistortion = groupDistortion + lane;
#pragma GCC unroll 16
        for (unsigned r = 0; r < rows; ++r) {
          // A range of 4..5 in three slots gives levels 4, 5, 5.
          const unsigned q = slotLevel(lo, hi, r);
          to[4 * r] = cost[q];
          toDistortion[4 * r] = static_cast<float>(distortion_[q]);
        }
        bits += cost[lo];
        distortion += distortion_[lo];
      }
      if (++lane == 4) {
        lane = 0;
        groupCosts += 4 * rows;
        groupDistortion += 4 * rows;
      }
    }
  }
  atZero.bits = bits;
  atZero.distortion = distortion;
  count = n;
  return fits;
}

size_t QuantiserSearch::gatherShare(unsigned jobIndex, Point& atZero) {
  // Without ranges every level is a candidate; with them the candidates are
  // the slots of each range (three, or every level where a range is wider),
  // a shorter range repeating its last level (an equal j never wins).
  size_t n = 0;
  if (!ranges_) {
    slots_ = levelCount_;
    reserveColumns(jobs_, slots_, 0);
    if (slots_ == kMaxQuantIndex + 1) {
      copyShare<kMaxQuantIndex + 1, false>(jobIndex, slots_, atZero, n);
    } else if (slots_ == kMaxQuantIndex) {
      copyShare<kMaxQuantIndex, false>(jobIndex, slots_, atZero, n);
    } else {
      copyShare<0, false>(jobIndex, slots_, atZero, n);
    }
  } else {
    slots_ = levelCount_ < 3 ? levelCount_ : 3;
    reserveColumns(jobs_, 0, slots_);
    const bool fits =
        slots_ == 3 ? copyShare<3, true>(jobIndex, slots_, atZero, n) : copyShare<0, true>(jobIndex, slots_, atZero, n);
    // Some range is wider than three levels, so the share is copied again with a slot for every
    // level. The second pass replaces n and atZero rather than adding to them.
    if (!fits) {
      slots_ = levelCount_;
      reserveColumns(jobs_, 0, slots_);
      copyShare<0, true>(jobIndex, slots_, atZero, n);
    }
  }
  useColumns(columnCosts_.data(), n);
  return n;
}

void QuantiserSearch::useColumns(const uint16_t* costs, size_t n) {
  costs_ = costs;
  slotDistortion_ = columnDistortion_.data();
  // The kernel's forms add D in different orders: they agree while every
  // partial sum is an exact integer.
  anyOrder_ = static_cast<double>(n) * distortion_[levelCount_ - 1] <= 9007199254740992.0;
}

int32_t QuantiserSearch::findLambdaFromColumns(const uint16_t* columns, const uint8_t* ranges, size_t n,
                                               double& lambdaOut) {
  if (!columns || levelCount_ == 0 || (ranges_ && !ranges)) return CodecNoInitialization;
  // The point at λ = 0, summed in the order gatherShare sums it.
  Point atZero;
  if (!ranges_) {
    slots_ = levelCount_;
    for (size_t i = 0; i < n; ++i) {
      atZero.bits += columns[choiceColumn(i, 0, slots_)];
      atZero.distortion += distortion_[0];
    }
  } else {
    // The caller's columns are laid out for three slots, so there is no wider second pass as in
    // gatherShare. Fewer levels, or a range such as 2..5, return 1 and leave lambdaOut as it was.
    if (levelCount_ < 3) return 1;
    slots_ = 3;
    const size_t groups = (n + 3) / 4;
    try {
      if (columnDistortion_.size() < groups * 4 * slots_) columnDistortion_.resize(groups * 4 * slots_);
    } catch (const std::bad_alloc&) {
      return CodecMemoryAllocationError;
    }
    float* distortion = columnDistortion_.data();
    for (size_t i = 0; i < n; ++i) {
      const unsigned lo = ranges[2 * i], hi = ranges[2 * i + 1];
      if (hi >= levelCount_ || lo > hi || hi - lo >= slots_) return 1;
      for (unsigned r = 0; r < slots_; ++r)
        distortion[choiceColumn(i, r, slots_)] = static_cast<float>(distortion_[slotLevel(lo, hi, r)]);
      atZero.bits += columns[choiceColumn(i, 0, slots_)];
      atZero.distortion += distortion_[lo];
    }
  }
  useColumns(columns, n);
  lambdaOut = settle(atZero, n);
  return 0;
}

QuantiserSearch::Point QuantiserSearch::evaluate(double lambda, size_t n) const {
  LevelChoiceSums sums;
  if (!ranges_) {
    const LevelChoiceSumsFn fn = anyOrder_ ? kernels_->levelChoiceSums : levelChoiceSumsScalar;
    sums = fn(costs_, slots_, distortion_, n, lambda);
  } else {
    const SlotChoiceSumsFn fn = anyOrder_ ? kernels_->slotChoiceSums : slotChoiceSumsScalar;
    sums = fn(costs_, slotDistortion_, slots_, n, lambda);
  }
  Point p;
  p.bits = sums.bits;
  p.distortion = sums.distortion;
  return p;
}

int32_t QuantiserSearch::search(uint16_t* quantOut, uint16_t* bitsOut, unsigned jobIndex) {
  if (!quantOut || !bitsOut) return CodecNoInitialization;
  double lambda = 0;
  if (const int32_t status = findLambda(jobIndex, lambda); status != 0) return status;
  uint64_t total = 0;
  forEachMacroblock(jobIndex, [&](unsigned m) {
    const unsigned q = choose(m, lambda);
    quantOut[m] = static_cast<uint16_t>(q);
    bitsOut[m] = bitCost_[size_t{m} * wordsPerMb_ + q];
    total += bitsOut[m];
  });
  // The choices are already written when the total turns out to be over the target and the error
  // is returned.
  return total > targetBits_ ? CodecBitCostError : 0;
}

int32_t QuantiserSearch::findLambda(unsigned jobIndex, double& lambdaOut) {
  if (!bitCost_ || levelCount_ == 0 || jobs_ == 0 || jobIndex >= jobs_) return CodecNoInitialization;
  Point loPoint;
  size_t n = 0;
  try {
    n = gatherShare(jobIndex, loPoint);
  } catch (const std::bad_alloc&) {
    return CodecMemoryAllocationError;
  }
  lambdaOut = settle(loPoint, n);
  return 0;
}

double QuantiserSearch::settle(Point loPoint, size_t n) const {
  const double target = static_cast<double>(targetBits_);
  double lambdaLo = 0.0;
  // Everything at its first candidate fits: λ = 0 (the point at 1e8 is not needed).
  if (static_cast<double>(loPoint.bits) < target) return lambdaLo;
  // The other end of the bracket, with λ so large that bits outweigh distortion. Its point may
  // still be over the target; search then finds that out from its total.
  Point hiPoint = evaluate(1e8, n);
  double lambdaHi = 1e8;
  double lambda = 0.0, lambdaPrev = 0.0;
  double rMid = 0.0;
  const double tolerance = 1e-4 * target;
  bool exhausted = true;
  for (int i = 0; i < 30; ++i) {
    const double dR = static_cast<double>(loPoint.bits) - static_cast<double>(hiPoint.bits);
    const double dD = loPoint.distortion - hiPoint.distortion;
    if (dR == 0) {
      lambda = lambdaHi;
      exhausted = false;
      break;
    }
    lambdaPrev = lambda;
    // The λ at which both ends have the same D + λ * bits. Ends of 1000 bits with D 10 and 400
    // bits with D 310 give 300 / 600 = 0.5, and 510 at both.
    lambda = -dD / dR;
    // The same λ again means no further progress. loPoint is never below the target here: the test
    // at the start ensures it, and only a point above the target replaces it.
    if (lambda == lambdaPrev) {
      lambda = static_cast<double>(loPoint.bits) >= target ? lambdaHi : lambdaLo;
      exhausted = false;
      break;
    }
    const Point mid = evaluate(lambda, n);
    rMid = static_cast<double>(mid.bits);
    if (mid.bits == hiPoint.bits) {
      lambda = lambdaHi;
      rMid = static_cast<double>(hiPoint.bits);
      exhausted = false;
      break;
    }
    const double slack = target - rMid;
    // Close enough from below: with a target of 100000, a point of 99995 bits ends the search. An
    // exact hit has a slack of 0 and goes on as the new hiPoint.
    if (slack > 0 && slack < tolerance) {
      exhausted = false;
      break;
    }
    if (rMid > target) {
      lambdaLo = lambda;
      loPoint = mid;
    } else {
      lambdaHi = lambda;
      hiPoint = mid;
    }
  }
  // When all 30 rounds are used up and the last point is over the target, the λ of the round
  // before is taken.
  if (exhausted && rMid > target) lambda = lambdaPrev;
  return lambda;
}

}  // namespace kelzi
