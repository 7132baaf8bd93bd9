#include "encoder/kernels/weighted_magnitudes.h"

#include <gtest/gtest.h>

#include <random>

namespace kelzi {
namespace {

TEST(WeightedMagnitudes, Sse2MatchesScalarOnRandomAndExtremeInput) {
  std::mt19937 rng(5);
  const int16_t extremes[] = {0, 1, -1, 8191, -8191, 8192, -8192, 32767, -32768, 2047, -2048};
  const int16_t extremeWeights[] = {0, 1, 4096, 16384, 16912, 32767};
  for (int trial = 0; trial < 2000; ++trial) {
    int16_t c[64], w[64];
    for (int k = 0; k < 64; ++k) {
      c[k] = trial % 3 == 0 ? extremes[rng() % 11] : static_cast<int16_t>(rng());
      w[k] = trial % 5 == 0 ? extremeWeights[rng() % 6] : static_cast<int16_t>(rng() % 32768);
    }
    uint16_t scalar[64], simd[64];
    weightedMagnitudesScalar(c, w, scalar);
    weightedMagnitudesSse2(c, w, simd);
    for (int k = 0; k < 64; ++k) ASSERT_EQ(scalar[k], simd[k]) << c[k] << " * " << w[k];
  }
  // The held magnitudes: |c| above 8191 counts as 8191; weight 16384 gives |c|.
  int16_t c[64] = {}, w[64];
  for (int k = 0; k < 64; ++k) w[k] = 16384;
  c[0] = -32768;
  c[1] = 9000;
  c[2] = -5;
  uint16_t m[64];
  weightedMagnitudesSse2(c, w, m);
  EXPECT_EQ(m[0], 8191);
  EXPECT_EQ(m[1], 8191);
  EXPECT_EQ(m[2], 5);
}

}  // namespace
}  // namespace kelzi
