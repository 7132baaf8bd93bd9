/*
 * Checks that makeLaneMask8x16 keeps argument order from lane 0 up and turns 1 and -7 alike into
 * 0xFFFF.
 */
#include "raster/kernels/lane_mask_sse2.h"

#include <gtest/gtest.h>

namespace kelzi {
namespace {

TEST(ReaderKernels, LaneMask) {
  // The aligned store needs a 16-byte boundary.
  alignas(16) uint16_t lanes[8];
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), makeLaneMask8x16(0, 0, 0, 1, 1, -7, 0, 0));
  const uint16_t want[8] = {0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(lanes[i], want[i]) << i;
}

}  // namespace
}  // namespace kelzi
