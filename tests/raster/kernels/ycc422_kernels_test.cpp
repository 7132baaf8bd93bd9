/*
 * Pins the exact output of the packers that interleave luma with half-width Cb and Cr into bytes,
 * 16-bit words and 10-bit codes. The first two tests feed one value to all samples, so any output
 * position can be checked for its rounding, wrapping and limits. The last gives every sample its
 * own value to fix the positions and the end of an odd row. The tests share no state; the first
 * and last call the SSE2 forms directly, the middle one the scalar form.
 */
#include "raster/kernels/ycc422_kernels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace kelzi {
namespace {

struct SampleRun {
  std::vector<uint16_t> luma, cb, cr;
};

// Every output sample of one pixel pair whose four samples all hold x.
TEST(Ycc422Kernels, SampleRulesOfEachFormat) {
  // Limits act at different points. For 300 * 64 the word wraps to 0x2C00 before it is limited,
  // whereas the code 1200 is limited to 1019 before it could wrap to 176. Codes are cut, not
  // rounded: 1055 >> 4 is 65.
  struct Case {
    uint16_t x;
    uint8_t byteClamped, byteUnclamped;
    uint16_t word10Clamped, word12Clamped, wordUnclamped;
    uint16_t codeClamped, codeUnclamped;
  } cases[] = {
      {0x0000, 1, 0, 0x0100, 0x0100, 0x0000, 4, 0},
      {0x0030, 1, 1, 0x0100, 0x0100, 0x00C0, 4, 3},
      {16 * 64 + 31, 16, 16, 0x107C, 0x107C, 0x107C, 65, 65},
      {16 * 64 + 32, 17, 17, 0x1080, 0x1080, 0x1080, 66, 66},
      {0x3FB0, 254, 255, 0xFEC0, 0xFEC0, 0xFEC0, 1019, 1019},
      {0x3FC0, 254, 255, 0xFEC0, 0xFEF0, 0xFF00, 1019, 1020},
      {300 * 64, 254, 255, 0x2C00, 0x2C00, 0x2C00, 1019, 176},  // x * 4 wraps
      {0x3FFF, 254, 255, 0xFEC0, 0xFEF0, 0xFFFC, 1019, 1023},
      {0x7FE0, 1, 0, 0xFEC0, 0xFEF0, 0xFF80, 1019, 1022},  // x + 32 wraps to negative
      {0x8000, 1, 0, 0x0100, 0x0100, 0x0000, 1019, 0},
      {0xFFC0, 1, 0, 0xFEC0, 0xFEF0, 0xFF00, 1019, 1020},  // -64: 8-bit path reads it as negative
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const uint16_t luma[2] = {c.x, c.x}, cb[1] = {c.x}, cr[1] = {c.x};
    uint8_t b[4];
    packYcc8Sse2(luma, cb, cr, b, 2, true, false);
    EXPECT_EQ(b[0], c.byteClamped);
    packYcc8Sse2(luma, cb, cr, b, 2, false, false);
    EXPECT_EQ(b[3], c.byteUnclamped);
    uint8_t w[8];
    auto word = [&](int i) { return static_cast<uint16_t>(w[2 * i] | (w[2 * i + 1] << 8)); };
    packYcc16Sse2(luma, cb, cr, w, 2, {true, 10}, false);
    EXPECT_EQ(word(1), c.word10Clamped);
    packYcc16Sse2(luma, cb, cr, w, 2, {true, 12}, false);
    EXPECT_EQ(word(2), c.word12Clamped);
    // Without clamping the depth masks nothing: 0x3FFF gives 0xFFFC even at depth 10.
    packYcc16Sse2(luma, cb, cr, w, 2, {false, 10}, false);
    EXPECT_EQ(word(3), c.wordUnclamped);
    uint16_t codes[4];
    packedCodes10Sse2(luma, cb, cr, codes, 2, true);
    EXPECT_EQ(codes[0], c.codeClamped);
    packedCodes10Sse2(luma, cb, cr, codes, 2, false);
    EXPECT_EQ(codes[1], c.codeUnclamped);
  }
}

TEST(Ycc422Kernels, RoundedSixteenBitWords) {
  // Here the code is rounded, capped at its maximum and then moved to the top bits: 16383 at depth
  // 10 rounds to 1024, is held at 1023 and becomes 0xFFC0.
  struct Case {
    uint16_t x;
    uint8_t depth;
    bool clamp;
    uint16_t word;
  } cases[] = {
      {10, 10, true, 0x0100},     // code (10 + 8) >> 4 = 1, limited to 4
      {16383, 10, false, 0xFFC0}, // code 1023
      {16383, 10, true, 0xFEC0},
      {16383, 12, false, 0xFFF0},
      {16383, 12, true, 0xFEF0},
      {0xFFFF, 10, false, 0xFFC0},
      {8200, 10, false, 0x8040},  // (8200 + 8) >> 4 = 513
      {8201, 12, false, 0x8020},  // (8201 + 2) >> 2 = 2050
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    const uint16_t luma[1] = {c.x}, cb[1] = {c.x}, cr[1] = {c.x};
    uint8_t w[4];
    packYcc16RoundedScalar(luma, cb, cr, w, 1, {c.clamp, c.depth}, false);
    EXPECT_EQ(static_cast<uint16_t>(w[0] | (w[1] << 8)), c.word);
  }
}

TEST(Ycc422Kernels, ByteOrdersAndOddLastPixel) {
  const uint16_t luma[3] = {10 * 64, 20 * 64, 30 * 64}, cb[2] = {40 * 64, 50 * 64}, cr[2] = {60 * 64, 70 * 64};
  uint8_t out[8];
  std::fill(out, out + 8, 0xEE);
  // Three pixels use two chroma pairs, but the last pixel writes only its luma and Cb. The second
  // Cr, 70, never appears, and the bytes after the sixth stay untouched.
  packYcc8Sse2(luma, cb, cr, out, 3, false, false);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{10, 40, 20, 60, 30, 50, 0xEE, 0xEE}));
  std::fill(out, out + 8, 0xEE);
  packYcc8Sse2(luma, cb, cr, out, 3, false, true);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{40, 10, 60, 20, 50, 30, 0xEE, 0xEE}));
  uint16_t codes[8];
  std::fill(codes, codes + 8, 0xEEEE);
  // Codes are four times the byte values and come chroma first, with no order flag to choose.
  packedCodes10Sse2(luma, cb, cr, codes, 3, false);
  EXPECT_EQ(std::vector<uint16_t>(codes, codes + 8),
            (std::vector<uint16_t>{160, 40, 240, 80, 200, 120, 0xEEEE, 0xEEEE}));
}

}  // namespace
}  // namespace kelzi
