/*
 * Compares the bit counts BitCostModel estimates with exact ones, on synthetic 4:2:2 macroblocks
 * and for two compression records. The codeword tables have to be built first, because both the
 * macroblock setup and the model take them. Each macroblock is then estimated once for all indices
 * and counted exactly at each index from 0 to 10.
 */
#include "encoder/bit_cost_estimator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "encoder/code_tables.h"
#include "tables/compression_records.h"

namespace kelzi {
namespace {

// Over macroblocks of decaying and of flat spectra at many strengths, the
// estimate of every index stays close to the exact count on average.
TEST(BitCostModel, EstimatesFollowTheExactCounts) {
  for (uint32_t id : {1235u, 1237u}) {
    SCOPED_TRACE(id);
    const CompressionIdRecord* r = findCompressionRecord(id);
    const CodewordTableView view{r->levelCodes, r->levelRunCodes, r->runCodes, r->dcCodes, r->bitDepth};
    EncoderCodeTables tables;
    ASSERT_TRUE(buildEncoderCodeTables(view, tables));
    const unsigned shift = r->bitDepth == 10 ? 3 : 5;
    uint32_t luma[64], chroma[64];
    for (int i = 0; i < 64; ++i) {
      luma[i] = quantReciprocal(r->lumaWeights[i], shift);
      chroma[i] = quantReciprocal(r->chromaWeights[i], shift);
    }
    MacroblockCoding coding;
    setupMacroblockCoding(coding, tables, luma, chroma, 2, false);
    BitCostModel model;
    model.build(tables);
    std::mt19937 rng(1);
    double ratio[11] = {};
    const int count = 300;
    for (int trial = 0; trial < count; ++trial) {
      std::vector<int16_t> c(8 * 64);
      const double strength = 1 + trial % 60;
      for (int p = 0; p < 8 * 64; ++p) {
        // Odd trials fall off with the position in the block, even ones are flat. The clamp below
        // keeps rare large draws inside int16_t.
        const double amplitude = trial % 2 ? strength * 60.0 / (p % 64 + 1) : strength * 8.0;
        std::normal_distribution<double> normal(0, amplitude);
        c[p] = static_cast<int16_t>(std::clamp(normal(rng), -8000.0, 8000.0));
      }
      uint16_t histogram[16], dcBits, estimate[16];
      estimateMacroblockRow(coding, coding.layout, model, c.data(), 1, histogram, &dcBits, estimate);
      for (unsigned q = 0; q <= 10; ++q) {
        uint32_t bits;
        uint8_t last[8];
        countMacroblockBits(coding, coding.layout, c.data(), q, q, &bits, last);
        // The DC bits are added to the exact count to match what the estimate covers. Dividing by
        // count makes ratio a mean, so single macroblocks may miss the 10 percent band.
        ratio[q] += static_cast<double>(estimate[q]) / static_cast<double>(bits + dcBits) / count;
      }
    }
    for (unsigned q = 0; q <= 10; ++q) {
      EXPECT_GT(ratio[q], 0.9) << "index " << q;
      EXPECT_LT(ratio[q], 1.1) << "index " << q;
    }
  }
}

}  // namespace
}  // namespace kelzi
