#include "encoder/quantiser_search.h"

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

unsigned QuantiserSearch::choose(unsigned m, double lambda) const {
  unsigned lo = 0, hi = levelCount_ - 1;
  if (ranges_) {
    lo = ranges_[2 * m];
    hi = ranges_[2 * m + 1];
    if (hi >= levelCount_) hi = levelCount_ - 1;
    if (lo > hi) lo = hi;
  }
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

QuantiserSearch::Point QuantiserSearch::evaluate(double lambda, unsigned jobIndex) const {
  Point p;
  forEachMacroblock(jobIndex, [&](unsigned m) {
    const unsigned q = choose(m, lambda);
    p.bits += bitCost_[size_t{m} * wordsPerMb_ + q];
    p.distortion += distortion_[q];
  });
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

int32_t QuantiserSearch::findLambda(unsigned jobIndex, double& lambdaOut) const {
  if (!bitCost_ || levelCount_ == 0 || jobs_ == 0 || jobIndex >= jobs_) return CodecNoInitialization;
  const double target = static_cast<double>(targetBits_);
  Point hiPoint = evaluate(1e8, jobIndex);
  double lambdaHi = 1e8;
  Point loPoint = evaluate(0.0, jobIndex);
  double lambdaLo = 0.0;
  double lambda = 0.0, lambdaPrev = 0.0;
  double rMid = 0.0;
  const double tolerance = 1e-4 * target;
  bool exhausted = true;
  for (int i = 0; i < 30; ++i) {
    if (i == 0 && static_cast<double>(loPoint.bits) < target) {
      lambda = lambdaLo;
      exhausted = false;
      break;
    }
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
    const Point mid = evaluate(lambda, jobIndex);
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
