#include "encoder/kernels/weighted_magnitudes.h"

#include <gtest/gtest.h>


namespace kelzi {
namespace {

TEST(WeightedMagnitudes, HeldMagnitudes) {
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
