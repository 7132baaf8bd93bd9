#include "common/lossless_alpha_coder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace kelzi {
namespace {

struct Coded {
  std::vector<uint32_t> codes = std::vector<uint32_t>(kAlphaMacroblockSamples);
  std::vector<uint8_t> lengths = std::vector<uint8_t>(kAlphaMacroblockSamples);
  LosslessAlphaMacroblock mb;
  Coded(const std::vector<int16_t>& samples, unsigned depth) {
    mb.codes = codes.data();
    mb.lengths = lengths.data();
    codeLosslessAlphaMacroblock(samples.data(), depth, mb);
  }
};

// Fills a macroblock so that scan position i holds value(i) (centred).
template <typename F>
std::vector<int16_t> byScan(F value) {
  std::vector<int16_t> s(kAlphaMacroblockSamples);
  for (unsigned i = 0; i < kAlphaMacroblockSamples; ++i) s[serpentineElement(i)] = static_cast<int16_t>(value(i));
  return s;
}

TEST(SerpentineScan, OddLinesRunRightToLeftAcrossBlocks) {
  EXPECT_EQ(serpentineElement(0), 0u);
  EXPECT_EQ(serpentineElement(8), 64u);         // line 0, column 8: block 1
  EXPECT_EQ(serpentineElement(16), 64u + 15u);  // line 1 starts at column 15
  EXPECT_EQ(serpentineElement(31), 8u);         // and ends at column 0
  EXPECT_EQ(serpentineElement(128), 128u);      // line 8: block 2
  EXPECT_EQ(serpentineElement(255), 128u + 56u);  // line 15 ends at column 0 of block 2
}

TEST(LosslessAlphaCoder, MidLevelMacroblockIsOneRunOf256) {
  for (unsigned depth : {8u, 10u, 12u}) {
    const unsigned k = losslessAlphaRiceShift(depth);
    Coded c(byScan([](unsigned) { return -1; }), depth);
    ASSERT_EQ(c.mb.coded, 1);
    ASSERT_EQ(c.mb.count, 1);
    EXPECT_EQ(c.mb.bits, 20 + k);
    // mode 0, eight zeros and 256 in nine bits, flag 1, a zero bit and k zeros.
    EXPECT_EQ(c.codes[0], (0x100u << (2 + k)) | (1u << (1 + k)));
    EXPECT_EQ(c.lengths[0], 20 + k);
  }
}

TEST(LosslessAlphaCoder, RowBitsCountHeaders) {
  const std::vector<int16_t> row(2 * kAlphaMacroblockSamples, -1);
  std::vector<uint32_t> codes(row.size());
  std::vector<uint8_t> lengths(row.size()), flags(2);
  std::vector<uint16_t> counts(2);
  EXPECT_EQ(codeLosslessAlphaRow(row.data(), 2, 8, codes.data(), lengths.data(), flags.data(), counts.data()),
            2u * (24 + 2));
}

TEST(LosslessAlphaCoder, NoisyMacroblockFallsBackToRawSamples) {
  std::mt19937 random(7);
  for (unsigned depth : {8u, 10u, 12u}) {
    const int32_t half = 1 << (depth - 1);
    std::uniform_int_distribution<int32_t> any(-half, half - 1);
    std::vector<int16_t> s(kAlphaMacroblockSamples);
    for (auto& v : s) v = static_cast<int16_t>(any(random));
    Coded c(s, depth);
    ASSERT_EQ(c.mb.coded, 0) << depth;
    EXPECT_EQ(c.mb.count, 256);
    EXPECT_EQ(c.mb.bits, 256 * depth);
    for (unsigned i = 0; i < 256; ++i) {
      ASSERT_EQ(c.codes[i], static_cast<uint32_t>(s[serpentineElement(i)] + half));
      ASSERT_EQ(c.lengths[i], depth);
    }
  }
}

TEST(LosslessAlphaCoder, CodewordFields) {
  // 8 bits, k = 2; samples given in scan order, the last one repeated.
  struct Case {
    const char* name;
    std::vector<int16_t> scanValues;
    unsigned codeword;
    uint32_t code;
    uint8_t length;
  };
  const std::vector<Case> cases = {
      // The first sample's two differences are equal: the line form wins.
      // Mode 1, run "1", flag 1, value 1 as "0" + "01".
      {"equal folds choose the line", {-2}, 0, 0b111001, 6},
      // 3 after the start -1: both differences 4, value 8: "110" + "00".
      {"Rice prefix", {3, 2}, 0, 0b11111000, 8},
      // 2 after 3: difference -1 (value 1) against the line's -5: mode 0.
      {"difference form", {3, 2}, 1, 0b011001, 6},
      // The rest repeats: mode 0, value 0, run 254 (seven zeros, 8 bits), "1", "0" + "00".
      {"long run", {3, 2}, 2, (254u << 4) | 0b1000, 1 + 15 + 1 + 3},
  };
  for (const Case& c : cases) {
    Coded coded(byScan([&](unsigned i) { return c.scanValues[std::min<size_t>(i, c.scanValues.size() - 1)]; }), 8);
    EXPECT_EQ(coded.codes[c.codeword], c.code) << c.name;
    EXPECT_EQ(coded.lengths[c.codeword], c.length) << c.name;
  }
}

TEST(LosslessAlphaCoder, ValueAtTheRiceLimitIsWrittenRaw) {
  // 8 bits, k = 2: values with q = value >> 2 of 5 (q + k + 1 = 8) are raw.
  // A first sample of -1 + 10 = 9 gives d1 = 10 (z 20, q 5) and d2 = 10 -> mode 1, value 20.
  Coded c(byScan([](unsigned) { return 9; }), 8);
  // mode 1, run 1, flag 0, 20 in 8 bits.
  EXPECT_EQ(c.lengths[0], 1 + 1 + 1 + 8);
  EXPECT_EQ(c.codes[0], (1u << 10) | (1u << 9) | 20u);
  // 19 (q 4) still has the Rice form: a start of -1 + 10 with value z(-10) = 19.
  Coded d(byScan([](unsigned) { return -11; }), 8);
  EXPECT_EQ(d.lengths[0], 1 + 1 + 1 + 4 + 1 + 2);
}

}  // namespace
}  // namespace kelzi
