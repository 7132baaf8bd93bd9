#include "encoder/quantiser_search.h"

#include <new>

#include "common/status_text.h"

namespace kelzi {

std::vector<uint16_t> buildJobOrderTable(unsigned n) {
  std::vector<uint16_t> table(size_t{n} * n, 0);
  for (unsigned r = 0; r < n; ++r) {
    for (unsigned c = 0; c < n; ++c) {
      unsigned v;
      if (n % 2 == 1 || c < n / 2) {
        v = (r + 2 * c) % n;
      } else {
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
      for (unsigned r = 0; r < jobs; ++r) owner_[size_t{r} * jobs + order_[size_t{j} * jobs + r]] = static_cast<uint16_t>(j);
    }
  }
  jobs_ = jobs;
  return 0;
}

void QuantiserSearch::reserveColumns(unsigned jobs, unsigned levels, unsigned slots) {
  if (jobs == 0) return;
  const size_t rowCount = includeAlpha_ ? size_t{2} * rows_ : rows_;
  const size_t stride = rowCount * ((mbPerRow_ + jobs - 1) / jobs);
  if (stride > columnStride_) {
    // Both arrays are laid out anew at the wider stride.
    columnCosts_.clear();
    columnDistortion_.clear();
    columnStride_ = stride;
  }
  const size_t costRows = levels > slots ? levels : slots;
  if (columnCosts_.size() < costRows * columnStride_) columnCosts_.resize(costRows * columnStride_);
  if (columnDistortion_.size() < size_t{slots} * columnStride_) columnDistortion_.resize(size_t{slots} * columnStride_);
}

void QuantiserSearch::levelRange(unsigned m, unsigned& lo, unsigned& hi) const {
  lo = 0;
  hi = levelCount_ - 1;
  if (ranges_) {
    lo = ranges_[2 * m];
    hi = ranges_[2 * m + 1];
    if (hi >= levelCount_) hi = levelCount_ - 1;
    if (lo > hi) lo = hi;
  }
}

unsigned QuantiserSearch::choose(unsigned m, double lambda) const {
  unsigned lo, hi;
  levelRange(m, lo, hi);
  const uint16_t* cost = bitCost_ + size_t{m} * wordsPerMb_;
  // The first index of the smallest D + λR, kept without branches.
  double best = 1e27;
  unsigned bestQ = lo;
  for (unsigned q = lo; q <= hi; ++q) {
    const double j = distortion_[q] + lambda * static_cast<double>(cost[q]);
    const bool lower = j < best;
    best = lower ? j : best;
    bestQ = lower ? q : bestQ;
  }
  return bestQ;
}

size_t QuantiserSearch::gatherShare(unsigned jobIndex, Point& atZero) {
  // Without ranges every level is a candidate; with them the candidates are
  // the slots of each range, as many as the widest range of the share, a
  // shorter range repeating its last level (equal j never wins).
  unsigned rows = levelCount_;
  if (ranges_) {
    rows = 1;
    forEachMacroblock(jobIndex, [&](unsigned m) {
      unsigned lo, hi;
      levelRange(m, lo, hi);
      if (hi - lo + 1 > rows) rows = hi - lo + 1;
    });
  }
  reserveColumns(jobs_, ranges_ ? 0 : rows, ranges_ ? rows : 0);
  slots_ = rows;
  const size_t stride = columnStride_;
  uint16_t* costs = columnCosts_.data();
  float* slotDistortion = columnDistortion_.data();
  size_t n = 0;
  // At λ = 0 every j is the candidate's D, least at the first one (D grows
  // with the level), so the point is summed here, in the same order as the
  // kernel's scalar form.
  Point zero;
  forEachMacroblock(jobIndex, [&](unsigned m) {
    const uint16_t* cost = bitCost_ + size_t{m} * wordsPerMb_;
    if (!ranges_) {
      for (unsigned q = 0; q < rows; ++q) costs[q * stride + n] = cost[q];
      zero.bits += cost[0];
      zero.distortion += distortion_[0];
    } else {
      unsigned lo, hi;
      levelRange(m, lo, hi);
      for (unsigned r = 0; r < rows; ++r) {
        const unsigned q = lo + r <= hi ? lo + r : hi;
        costs[r * stride + n] = cost[q];
        slotDistortion[r * stride + n] = static_cast<float>(distortion_[q]);
      }
      zero.bits += cost[lo];
      zero.distortion += distortion_[lo];
    }
    ++n;
  });
  // The kernel's forms add D in different orders: they agree while every
  // partial sum is an exact integer.
  anyOrder_ = static_cast<double>(n) * distortion_[levelCount_ - 1] <= 9007199254740992.0;
  atZero = zero;
  return n;
}

QuantiserSearch::Point QuantiserSearch::evaluate(double lambda, size_t n) const {
  LevelChoiceSums sums;
  if (!ranges_) {
    const LevelChoiceSumsFn fn = anyOrder_ ? kernels_->levelChoiceSums : levelChoiceSumsScalar;
    sums = fn(columnCosts_.data(), columnStride_, slots_, distortion_, n, lambda);
  } else {
    const SlotChoiceSumsFn fn = anyOrder_ ? kernels_->slotChoiceSums : slotChoiceSumsScalar;
    sums = fn(columnCosts_.data(), columnDistortion_.data(), columnStride_, slots_, n, lambda);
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
  return total > targetBits_ ? CodecBitCostError : 0;
}

int32_t QuantiserSearch::findLambda(unsigned jobIndex, double& lambdaOut) {
  if (!bitCost_ || levelCount_ == 0 || jobs_ == 0 || jobIndex >= jobs_) return CodecNoInitialization;
  const double target = static_cast<double>(targetBits_);
  Point loPoint;
  size_t n = 0;
  try {
    n = gatherShare(jobIndex, loPoint);
  } catch (const std::bad_alloc&) {
    return CodecMemoryAllocationError;
  }
  double lambdaLo = 0.0;
  // Everything at its first candidate fits: λ = 0 (the point at 1e8 is not needed).
  if (static_cast<double>(loPoint.bits) < target) {
    lambdaOut = lambdaLo;
    return 0;
  }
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
    lambda = -dD / dR;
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
  if (exhausted && rMid > target) lambda = lambdaPrev;
  lambdaOut = lambda;
  return 0;
}

}  // namespace kelzi
