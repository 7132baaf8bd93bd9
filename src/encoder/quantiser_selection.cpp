/*
 * Turns the search's λ values into per-macroblock indices and bit counts, all through one set of
 * shared arrays. The λ steps work per job: each sets the search up again, then runs it over
 * ready-filled columns or, where those cannot be used, over a share gathered from the arrays. The
 * other two steps take a range of macroblock numbers and look each λ up by the macroblock's job.
 * The counting step replaces estimates in the cost table by exact counts and records which indices
 * have them, so the macroblocks of a job must all be counted before its second λ is sought.
 */
#include "encoder/quantiser_selection.h"

#include <algorithm>

#include "common/status_text.h"
#include "encoder/bit_cost_estimator.h"

namespace kelzi {

namespace {

// Points into the arrays of the selection and to a layout held elsewhere; it owns nothing.
struct MacroblockView {
  const MacroblockLayout* layout;
  const int16_t* coefficients;
  uint8_t* lastNonzero;
};

// Alpha macroblocks are numbered behind the picture's but have arrays of their own, so their
// number is rebased first: with 100 picture macroblocks, m = 102 is alpha macroblock 2. The result
// keeps the address of alphaLayout, which must outlive it.
MacroblockView viewOf(const MacroblockCoding& coding, const SelectionArrays& a, unsigned m,
                      const MacroblockLayout& alphaLayout) {
  if (m < a.pictureMacroblocks) {
    const size_t blocks = coding.layout.blocks;
    return {&coding.layout, a.coefficients + m * blocks * kCoefficientsPerBlock, a.lastNonzero + m * blocks};
  }
  const size_t k = m - a.pictureMacroblocks;
  return {&alphaLayout, a.alphaCoefficients + k * kAlphaBlocksPerMacroblock * kCoefficientsPerBlock,
          a.alphaLastNonzero + k * kAlphaBlocksPerMacroblock};
}

}  // namespace

// The level count is one more than the highest index, since indices start at 0. Clearing the
// ranges matters when the same search last ran a second search, whose ranges would otherwise still
// confine the choice.
int32_t prepareFirstSearch(QuantiserSearch& search, const MacroblockCoding& coding, const SelectionArrays& a,
                           unsigned jobs) {
  int32_t status = search.setQuantLevels(coding.maxQuantIndex + 1);
  if (status == 0) status = search.setJobStride(a.bitCost, kBitCostWords, jobs);
  search.useLevelRanges(nullptr);
  return status;
}

namespace {

// The search over the share's columns where they were filled, else over the
// share gathered from the arrays. The second search, where it ran over the
// columns, also sums the share's chosen bits per row while they are at hand.
int32_t searchShare(QuantiserSearch& search, const MacroblockCoding& coding, const SelectionArrays& a,
                    unsigned jobIndex, unsigned jobs, bool slots, double& lambda) {
  // Columns stand in only when they were laid out for the same number of jobs and levels;
  // otherwise the share is gathered.
  if (a.shares && jobIndex < jobs && a.shares->matches(jobs, coding.maxQuantIndex + 1)) {
    ShareColumns& shares = *a.shares;
    const int32_t status =
        slots ? search.findLambdaFromColumns(shares.slotColumns(jobIndex), shares.ranges(jobIndex),
                                             shares.shareSize(jobIndex), lambda)
              : search.findLambdaFromColumns(shares.levelColumns(jobIndex), nullptr, shares.shareSize(jobIndex),
                                             lambda);
    // A negative status is a set-up failure and ends here. Status 1 only says that the columns
    // cannot stand for the share, so control goes on to findLambda.
    if (status < 0) return status;
    if (status == 0) {
      if (slots) shares.sumChosenBits(jobIndex, lambda, search.levelDistortion());
      return 0;
    }
    if (slots) shares.dropChosenBits(jobIndex);
  }
  return search.findLambda(jobIndex, lambda);
}

}  // namespace

// Rewrites the search's set-up on every call, so jobs that run at the same time each need a search
// of their own.
int32_t firstLambda(QuantiserSearch& search, const MacroblockCoding& coding, const SelectionArrays& a,
                    unsigned jobIndex, unsigned jobs, double& lambda) {
  const int32_t status = prepareFirstSearch(search, coding, a, jobs);
  return status != 0 ? status : searchShare(search, coding, a, jobIndex, jobs, false, lambda);
}

// Expects the state left by prepareFirstSearch: without level ranges, choose() weighs the
// estimates of every index.
void countAroundChoice(const QuantiserSearch& search, const MacroblockCoding& coding, const SelectionArrays& a,
                       unsigned first, unsigned end, const double* lambdas) {
  const MacroblockLayout alphaLayout = alphaMacroblockLayout();
  const unsigned maxQ = coding.maxQuantIndex;
  const bool slotColumns = a.shares && a.shares->matches(search.jobCount(), maxQ + 1);
  search.forEachInRange(first, end, [&](unsigned m, unsigned job) {
    // Must come before the costs are stored below, because choose() reads the same row of the
    // table that the exact counts overwrite.
    const unsigned q = search.choose(m, lambdas[job]);
    // The range is cut at both ends of the scale: with maxQ = 10, q = 0 gives 0..1, q = 5 gives
    // 4..6 and q = 10 gives 9..10. It never spans more than three indices, which is what bits[3]
    // relies on.
    const unsigned lo = q == 0 ? 0 : q - 1;
    const unsigned hi = std::min(q + 1, maxQ);
    a.levelRanges[2 * m] = static_cast<uint8_t>(lo);
    a.levelRanges[2 * m + 1] = static_cast<uint8_t>(hi);
    const MacroblockView v = viewOf(coding, a, m, alphaLayout);
    uint32_t bits[3];
    countMacroblockBits(coding, *v.layout, v.coefficients, lo, hi, bits, v.lastNonzero);
    uint16_t* cost = a.bitCost + size_t{m} * kBitCostWords;
    for (unsigned l = lo; l <= hi; ++l) {
      // Entry 0 of bits belongs to index lo. The table holds 16-bit words, so a larger sum is
      // capped instead of wrapping: 65000 + 600 is stored as 65535.
      cost[l] = static_cast<uint16_t>(std::min<uint32_t>(bits[l - lo] + a.dcBits[m], 65535));
    }
    if (slotColumns) a.shares->putSlots(m, lo, hi, cost);
  });
}

int32_t prepareSecondSearch(QuantiserSearch& search, const MacroblockCoding& coding, const SelectionArrays& a,
                            unsigned jobs) {
  const int32_t status = prepareFirstSearch(search, coding, a, jobs);
  // Has to follow prepareFirstSearch, which clears the ranges. Outside a macroblock's range the
  // table still holds estimates, which must not compete with exact counts.
  search.useLevelRanges(a.levelRanges);
  return status;
}

int32_t secondLambda(QuantiserSearch& search, const MacroblockCoding& coding, const SelectionArrays& a,
                     unsigned jobIndex, unsigned jobs, double& lambda) {
  const int32_t status = prepareSecondSearch(search, coding, a, jobs);
  return status != 0 ? status : searchShare(search, coding, a, jobIndex, jobs, true, lambda);
}

// Expects the state left by prepareSecondSearch, so that the index lies within the macroblock's
// range and the bits copied are those counted for it, not an estimate.
void applyChoice(const QuantiserSearch& search, const SelectionArrays& a, unsigned first, unsigned end,
                 const double* lambdas) {
  search.forEachInRange(first, end, [&](unsigned m, unsigned job) {
    const unsigned q = search.choose(m, lambdas[job]);
    a.quantIndex[m] = static_cast<uint16_t>(q);
    a.macroblockBits[m] = search.bitCost(m, q);
  });
}

// Counts afresh instead of reading the table, so q may lie outside the macroblock's level range,
// and the sum is not capped at 16 bits.
uint32_t exactMacroblockBits(const MacroblockCoding& coding, const SelectionArrays& a, unsigned m, unsigned q) {
  const MacroblockLayout alphaLayout = alphaMacroblockLayout();
  const MacroblockView v = viewOf(coding, a, m, alphaLayout);
  uint32_t bits = 0;
  countMacroblockBits(coding, *v.layout, v.coefficients, q, q, &bits, nullptr, v.lastNonzero);
  return bits + a.dcBits[m];
}

}  // namespace kelzi
