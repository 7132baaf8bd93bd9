// Per-macroblock bit-cost estimates at quantiser indices 0..10, from which the
// quantiser search starts.
//
// Measurement: per macroblock a cumulative histogram h[t] of the weighted AC
// magnitudes m (h[t] counts the coefficients with m > T[t], T = 0, 1, 2, 4,
// ..., 4096) and the exact bits of its DC differences.
//
// Model: the estimate at index q is the zero-level bits (DC codes and one end
// of block per block) plus, for every histogram band (T[t], T[t+1]], the count
// of the band times the mean code length (sign and escape bits included) of
// the levels m >> q over the band's magnitudes, computed from the record's
// own code lengths; plus the run codes: with k levels per block on average,
// half the levels times (63 - k) / 63 are taken to follow a short run (2),
// each costing that run's code and the difference between the run form and
// the plain form of a level-1 code. All in integer
// arithmetic (sixteenths of a bit), so the estimate does not depend on the
// processor. The quantiser selection then replaces the estimates around its
// first choice by exact counts.
#pragma once

#include <array>
#include <cstdint>

#include "encoder/macroblock_coder.h"

namespace kelzi {

constexpr unsigned kHistogramWords = 16;
constexpr unsigned kBitCostWords = 16;
constexpr unsigned kHistogramThresholds = 14;

class BitCostModel {
 public:
  // Derives the band and run tables from the code tables.
  void build(const EncoderCodeTables& tables);

  // Estimate of one macroblock of `blocks` blocks at every index; words
  // 11..15 hold the zero-level bits alone.
  void estimate(const uint16_t* histogram, uint32_t zeroLevelBits, unsigned blocks, uint16_t* bitCost) const;

 private:
  std::array<std::array<uint32_t, kHistogramThresholds>, 11> bandBits16_{};  // [q][band]
  std::array<uint32_t, 64> runExtra16_{};  // [levels per block]
};

// Measures one macroblock: weighs its coefficients in place (the AC ones
// become signed weighted magnitudes, as the bit counters and the coder read
// them; see macroblock_measure.h), fills the histogram (16 words) and
// returns its DC bits.
uint32_t measureMacroblock(const MacroblockCoding& coding, const MacroblockLayout& layout, int16_t* coefficients,
                           DcPredictors& predictors, uint16_t* histogram);

// Measures (weighing in place) and estimates `count` macroblocks of one row
// (predictors start at 0).
void estimateMacroblockRow(const MacroblockCoding& coding, const MacroblockLayout& layout,
                           const BitCostModel& model, int16_t* coefficients, unsigned count,
                           uint16_t* histogram, uint16_t* dcBits, uint16_t* bitCost);

// estimateMacroblockRow in two steps, so that the second can be shared out:
// the DC bits of every macroblock of the row (the prediction runs along it;
// weighing leaves the DC as it is, so this may come first), then the
// measure and estimate of any `count` of its macroblocks from their DC bits.
void rowDcBits(const MacroblockCoding& coding, const MacroblockLayout& layout, const int16_t* coefficients,
               unsigned count, uint16_t* dcBits);
void estimateMacroblocks(const MacroblockCoding& coding, const MacroblockLayout& layout, const BitCostModel& model,
                         int16_t* coefficients, unsigned count, uint16_t* histogram, const uint16_t* dcBits,
                         uint16_t* bitCost);

}  // namespace kelzi
