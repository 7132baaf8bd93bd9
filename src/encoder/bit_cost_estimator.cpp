/*
 * Predicts how many bits a macroblock would take at each quantiser index, without coding it.
 * BitCostModel::build condenses the code lengths into averages per magnitude band and per block
 * density, and estimate multiplies them by the band counts of one macroblock. For a row, the DC
 * bits are measured first and from left to right, because the predictors carry over from one
 * macroblock to the next. After that a macroblock is weighed in place, counted into its histogram
 * and estimated from its own data alone, so a row can be split into ranges.
 */
#include "encoder/bit_cost_estimator.h"

#include <algorithm>
#include <bit>

namespace kelzi {

namespace {

// Band b holds the magnitudes kThreshold[b] + 1 to kThreshold[b + 1]: band 0 is just 1, band 2 is
// 3 and 4, band 13 is 4097 to 8191. The table has one entry more than there are bands, to close
// the last one.
constexpr uint32_t kThreshold[kHistogramThresholds + 1] = {0,   1,   2,    4,    8,    16,   32,  64,
                                                           128, 256, 512, 1024, 2048, 4096, 8191};

inline uint16_t saturate16(uint32_t v) { return static_cast<uint16_t>(std::min<uint32_t>(v, 65535)); }

}  // namespace

void BitCostModel::build(const EncoderCodeTables& t) {
  for (unsigned q = 0; q <= kMaxQuantIndex; ++q) {
    for (unsigned band = 0; band < kHistogramThresholds; ++band) {
      const uint32_t first = kThreshold[band] + 1;
      const uint32_t last = kThreshold[band + 1];
      uint64_t sum = 0;
      for (uint32_t m = first; m <= last; ++m) {
        const uint32_t level = quantisedLevel(m, q, t.maxLevel);
        // A magnitude that quantises to 0 adds no bits but still counts in the divisor below. At q
        // = 2 the band 3..4 has one nonzero level, 1 from magnitude 4, so its mean is half of
        // levelBits[1], stored as 8 times that length.
        if (level != 0) sum += t.levelBits[levelBitsIndex(level)];
      }
      bandBits16_[q][band] = static_cast<uint32_t>(sum * 16 / (last - first + 1));
    }
  }
  const int32_t runFormExtra =
      std::max<int32_t>(0, int32_t{t.levelBits[128 + 1]} - int32_t{t.levelBits[1]});
  // Levels that follow zeros are mostly short runs at the end of the
  // nonzero span: half of the levels of a block with k of them, times
  // (63 - k) / 63, are taken to follow a run of 2. (Checked against exact
  // counts of decaying and of flat spectra: within a few percent.)
  const uint32_t extra = t.runBits[2] + static_cast<uint32_t>(runFormExtra);
  for (unsigned k = 0; k < 64; ++k) runExtra16_[k] = 16 * extra * (63 - k) / 126;
}

void BitCostModel::estimate(const uint16_t* h, uint32_t zeroLevelBits, unsigned blocks, uint16_t* bitCost) const {
  uint64_t inBand[kHistogramThresholds];
  for (unsigned band = 0; band < kHistogramThresholds; ++band) {
    // The histogram is cumulative, so its words must not rise with the band; a rise would wrap
    // this unsigned difference into a huge count.
    inBand[band] = uint32_t{h[band]} - (band + 1 < kHistogramThresholds ? uint32_t{h[band + 1]} : 0u);
  }
  for (unsigned q = 0; q <= kMaxQuantIndex; ++q) {
    uint64_t bits16 = 0;
    for (unsigned band = 0; band < kHistogramThresholds; ++band) bits16 += inBand[band] * bandBits16_[q][band];
    // Levels that stay nonzero at q: every magnitude of at least 2^q. The
    // histogram splits at 2^(q-1) and 2^q; the band between holds one such
    // magnitude out of 2^(q-1).
    uint32_t nonzero;
    if (q <= 1) {
      nonzero = h[q];
    } else {
      // At q = 2 this takes h[3], the magnitudes above 4, plus half of the band 3..4, of which 4
      // alone reaches 2^2.
      nonzero = h[q + 1] + (h[q] - h[q + 1]) / (uint32_t{1} << (q - 1));
    }
    // The cap at 63 keeps the rounded average inside runExtra16_, and zero blocks give 0 instead
    // of a division by zero.
    const unsigned perBlock = blocks ? std::min<unsigned>(63, (nonzero + blocks / 2) / blocks) : 0;
    bits16 += uint64_t{nonzero} * runExtra16_[perBlock];
    bitCost[q] = saturate16(zeroLevelBits + static_cast<uint32_t>((bits16 + 8) / 16));
  }
  for (unsigned q = kMaxQuantIndex + 1; q < kBitCostWords; ++q) bitCost[q] = saturate16(zeroLevelBits);
}

namespace {

// measureMacroblock without the DC bits.
void weighMacroblock(const MacroblockCoding& coding, const MacroblockLayout& layout, int16_t* coefficients,
                     uint16_t* histogram) {
  const int16_t* weights[kMaxBlocksPerMacroblock];
  for (unsigned b = 0; b < layout.blocks; ++b) {
    weights[b] = layout.lumaWeights[b] ? coding.lumaWeights : coding.chromaWeights;
  }
  uint32_t above[kMeasureThresholds] = {};
  // This overwrites the coefficients with their weighted values, so a macroblock must come through
  // here once per transform; a second pass would weigh them again.
  coding.weighBlocks(coefficients, layout.blocks, weights, above);
  for (unsigned t = 0; t < kHistogramThresholds; ++t) histogram[t] = saturate16(above[t]);
  histogram[14] = histogram[15] = 0;
}

}  // namespace

uint32_t measureMacroblock(const MacroblockCoding& coding, const MacroblockLayout& layout, int16_t* coefficients,
                           DcPredictors& predictors, uint16_t* histogram) {
  weighMacroblock(coding, layout, coefficients, histogram);
  return macroblockDcBits(coding, layout, coefficients, predictors);
}

void rowDcBits(const MacroblockCoding& coding, const MacroblockLayout& layout, const int16_t* coefficients,
               unsigned count, uint16_t* dcBits) {
  DcPredictors predictors;
  for (unsigned m = 0; m < count; ++m) {
    const int16_t* c = coefficients + size_t{m} * layout.blocks * kCoefficientsPerBlock;
    dcBits[m] = saturate16(macroblockDcBits(coding, layout, c, predictors));
  }
}

void estimateMacroblocks(const MacroblockCoding& coding, const MacroblockLayout& layout, const BitCostModel& model,
                         int16_t* coefficients, unsigned count, uint16_t* histogram, const uint16_t* dcBits,
                         uint16_t* bitCost) {
  const uint32_t eobBits = layout.blocks * coding.tables->eob.length;
  for (unsigned m = 0; m < count; ++m) {
    weighMacroblock(coding, layout, coefficients + size_t{m} * layout.blocks * kCoefficientsPerBlock,
                    histogram + kHistogramWords * m);
    model.estimate(histogram + kHistogramWords * m, uint32_t{dcBits[m]} + eobBits, layout.blocks,
                   bitCost + kBitCostWords * m);
  }
}

void estimateMacroblockRow(const MacroblockCoding& coding, const MacroblockLayout& layout,
                           const BitCostModel& model, int16_t* coefficients, unsigned count,
                           uint16_t* histogram, uint16_t* dcBits, uint16_t* bitCost) {
  rowDcBits(coding, layout, coefficients, count, dcBits);
  estimateMacroblocks(coding, layout, model, coefficients, count, histogram, dcBits, bitCost);
}

}  // namespace kelzi
