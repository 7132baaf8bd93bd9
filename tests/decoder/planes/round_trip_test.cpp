// Forward transform of the encoder, then the decoder's inverse stage, with no
// quantisation in between: the reconstruction error of each depth pair.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "decoder/planes/plane_stage_factories.h"
#include "decoder/row_decoder.h"
#include "support/block_patterns.h"
#include "transform/forward_dct.h"

namespace kelzi {
namespace {

struct Pair {
  int codedDepth, streamDepth;
  int maxError;      // largest |decoded - source| code seen over the random blocks
  double maxMean;    // mean absolute error bound
};

TEST(TransformRoundTrip, ReconstructsWithinTheMeasuredBound) {
  // Measured over 20,000 random blocks per pair (codes uniform over the whole
  // stream depth): (8,8) max 1, mean 0.086; (10,10) max 1, mean 0.097; (8,10)
  // and (10,12) max 6, mean 0.93; (8,12) max 23, mean 3.84. With precision step
  // k the coefficients are held in units of 4^k, so the error in codes is
  // essentially that quantisation: RMS about 4^k / sqrt(12) (mean 0.92 for
  // k 1, 3.7 for k 2); at k 0 only the fixed-point rounding remains.
  const Pair pairs[] = {{8, 8, 1, 0.10}, {10, 10, 1, 0.11}, {8, 10, 7, 0.97}, {10, 12, 7, 0.97}, {8, 12, 26, 3.95}};
  constexpr size_t kBlocks = 20000;
  for (const Pair& p : pairs) {
    SCOPED_TRACE(testing::Message() << "coded " << p.codedDepth << " stream " << p.streamDepth);
    const int d = p.streamDepth, mid = 1 << (d - 1);
    std::vector<int16_t> codes = test::randomBlocks(kBlocks, 0, (1 << d) - 1, 50 + d + p.codedDepth);
    std::vector<int16_t> centred(codes.size());
    for (size_t i = 0; i < codes.size(); ++i) centred[i] = static_cast<int16_t>(codes[i] - mid);

    auto fdct = createForwardDctForDepths(p.codedDepth, p.streamDepth, 3);
    ASSERT_TRUE(fdct);
    fdct->init(DctSettings{1});
    fdct->selectKernel(true);
    std::vector<int16_t> zigzag(codes.size());
    ASSERT_EQ(fdct->transformBlocks(centred.data(), zigzag.data(), kBlocks), 0);

    std::vector<int16_t> band(codes.size());
    for (size_t b = 0; b < kBlocks; ++b)
      for (int k = 0; k < 64; ++k) band[64 * b + kRowScanElement[k]] = zigzag[64 * b + k];
    auto stage = choosePlaneStage({1270, p.streamDepth, p.codedDepth, 1, 3});
    ASSERT_TRUE(stage);
    PlaneStageConfig cfg;
    cfg.blocksPerMacroblock = 4;
    ASSERT_EQ(stage->configure(cfg), 0);
    const BlockComponentTable table = makeBlockComponentTable(8);
    for (size_t b = 0; b < kBlocks; b += 4096) {
      const uint16_t n = static_cast<uint16_t>(std::min<size_t>(4096, kBlocks - b));
      ASSERT_EQ(stage->process(band.data() + 64 * b, band.data() + 64 * b, n, table.data(), nullptr), 0);
    }
    int worst = 0;
    double total = 0;
    for (size_t i = 0; i < codes.size(); ++i) {
      const int decoded = static_cast<uint16_t>(band[i]) >> (14 - d);
      const int err = std::abs(decoded - codes[i]);
      worst = std::max(worst, err);
      total += err;
    }
    const double mean = total / static_cast<double>(codes.size());
    EXPECT_LE(worst, p.maxError) << "mean " << mean;
    EXPECT_LE(mean, p.maxMean) << "max " << worst;
  }
}

}  // namespace
}  // namespace kelzi
