// Reduced pictures from full-size samples: the kept field's lines, box means
// rounded half up, and the reduced-block and band layouts the writers and the
// 8-bit resampler read.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "decoder/planes/full_size_reduction.h"

namespace kelzi {
namespace {

// Sample at (x, y) of a test pattern with odd sums in every box.
uint8_t pattern(uint32_t x, uint32_t y) { return static_cast<uint8_t>((7 * x + 29 * y + (x * y) % 5) % 256); }

// Rounded mean of one box of the pattern, computed independently of the code under test. Rows
// advance by 2 so the box stays within one field. Half the sample count is added before dividing:
// pattern(0, 0) = 0 and pattern(1, 0) = 7 sum to 7, and (7 + 1) / 2 gives 4 where plain division
// would give 3.
uint32_t meanOf(uint32_t x0, uint32_t y0, uint32_t across, uint32_t down) {
  uint32_t sum = 0;
  for (uint32_t v = 0; v < down; ++v)
    for (uint32_t u = 0; u < across; ++u) sum += pattern(x0 + u, y0 + 2 * v);
  return (sum + across * down / 2) / (across * down);
}

// The reduction runs in place on slots of 64 words, so each slot is compared with expected means
// at its start and with a saved copy after them.
TEST(FullSizeReduction, BlocksKeepOneFieldAndAverageItsBoxes) {
  for (uint32_t scale : {2u, 4u}) {
    for (uint32_t first : {0u, 1u}) {
      std::vector<uint16_t> blocks(128, 0xABCD);
      // Samples are 8-bit values stored << 6. Block b starts at pattern column 8 * b, so results
      // mixed up between the two blocks would show.
      for (uint32_t b = 0; b < 2; ++b)
        for (uint32_t y = 0; y < 8; ++y)
          for (uint32_t x = 0; x < 8; ++x) blocks[64 * b + 8 * y + x] = static_cast<uint16_t>(pattern(8 * b + x, y) << 6);
      const std::vector<uint16_t> before = blocks;
      reduceFullSizeBlocks(blocks.data(), 2, scale, first);
      const uint32_t down = scale / 2, rows = 4 / down, columns = 8 / scale;
      for (uint32_t b = 0; b < 2; ++b) {
        for (uint32_t j = 0; j < rows; ++j)
          for (uint32_t x = 0; x < columns; ++x)
            EXPECT_EQ(blocks[64 * b + j * columns + x], meanOf(8 * b + scale * x, first + 2 * down * j, scale, down) << 6)
                << "scale " << scale << " first " << first << " block " << b << " row " << j << " x " << x;
        // The rest of the slot is left as it was.
        for (uint32_t i = rows * columns; i < 64; ++i) EXPECT_EQ(blocks[64 * b + i], before[64 * b + i]);
      }
    }
  }
}

TEST(FullSizeReduction, PlanesBecomeTheResamplerBandOfTheKeptField) {
  const size_t width = 48, lines = 16;
  for (uint32_t scale : {2u, 4u}) {
    for (uint32_t first : {0u, 1u}) {
      std::vector<uint16_t> planes(width * lines * 2);
      const size_t widths[3] = {width, width / 2, width / 2};
      size_t at = 0;
      // The three planes lie back to back, each value << 2. Plane p starts at pattern column 64 *
      // p, which keeps the planes' contents distinct.
      for (int p = 0; p < 3; ++p)
        for (uint32_t y = 0; y < lines; ++y)
          for (uint32_t x = 0; x < widths[p]; ++x) planes[at++] = static_cast<uint16_t>((pattern(x + 64 * p, y)) << 2);
      const size_t outLines = lines / scale, outWidth = width / scale;
      // The band holds 8-bit samples: at scale 2 that is 24 * 8 * 2 = 384 bytes, followed by 16
      // guard bytes.
      std::vector<uint8_t> band(outWidth * outLines * 2 + 16, 0x5A);
      reduceFullSizePlanes(planes.data(), band.data(), width, lines, scale, first);
      // k runs on across lines and planes without a reset, so the check also proves that there is
      // no padding between them.
      size_t k = 0;
      const uint32_t down = scale / 2;
      for (int p = 0; p < 3; ++p) {
        const size_t w = p == 0 ? outWidth : outWidth / 2;
        for (uint32_t j = 0; j < outLines; ++j)
          for (uint32_t x = 0; x < w; ++x, ++k)
            ASSERT_EQ(band[k], meanOf(scale * x + 64 * p, first + 2 * down * j, scale, down))
                << "scale " << scale << " plane " << p << " line " << j << " x " << x;
      }
      for (; k < band.size(); ++k) EXPECT_EQ(band[k], 0x5A) << "written past the band";
    }
  }
}

}  // namespace
}  // namespace kelzi
