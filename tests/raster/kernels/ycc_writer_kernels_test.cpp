// Writer kernels of the split 10-bit, float and range-scaled YCbCr families:
// the formats' fixed values and the chroma doubling of halved chroma blocks
// (tests/kernel_check runs the SIMD forms against their scalar twins).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "raster/core/raster_converter.h"
#include "raster/core/range_scale_rules.h"
#include "raster/kernels/chroma_doubling.h"
#include "raster/kernels/float_scale.h"
#include "raster/kernels/ycc_range_scale.h"
#include "raster/kernels/split10_pack.h"
#include "cpu/cpu_features.h"

namespace kelzi {
namespace {

TEST(YccWriterKernels, Split10SampleCodesAndPacking) {
  struct Case {
    uint16_t sample;
    bool clamp;
    uint8_t high, rest;
  } cases[] = {
      {0, true, 0x01, 0},      {0, false, 0x00, 0},       {16383, true, 0xFE, 3}, {16383, false, 0xFF, 3},
      {8192, true, 0x80, 0},   {8192, false, 0x80, 0},    {16 * 600, true, 150, 0}, {16 * 601, true, 150, 1},
      {16384, false, 0, 0},    {16 * 1027, false, 0, 3},  {65535, true, 0xFE, 3},
  };
  for (const Case& c : cases) {
    const uint16_t luma[2] = {c.sample, c.sample};
    const uint16_t chroma[1] = {c.sample};
    uint8_t high[4] = {};
    uint8_t low[1] = {};
    packSplit10Scalar(luma, chroma, chroma, 2, high, low, 1, {false, c.clamp});
    for (uint8_t h : high) EXPECT_EQ(h, c.high) << c.sample;
    EXPECT_EQ(low[0], c.rest * 0x55) << c.sample;
  }
  // Codes Y0 = 1, Cb0 = 3, Y1 = 2, Cr0 = 0: remainder byte 0x2D in layout 1,
  // 0x87 in layout 2; the code is always high * 4 + remainder.
  const uint16_t luma[2] = {16 * 1, 16 * 2};
  const uint16_t cb[1] = {16 * 3};
  const uint16_t cr[1] = {0};
  for (bool chromaFirst : {false, true}) {
    uint8_t high[4] = {};
    uint8_t low[1] = {};
    packSplit10Scalar(luma, cb, cr, 2, high, low, 1, {chromaFirst, false});
    EXPECT_EQ(low[0], chromaFirst ? 0x87 : 0x2D);
    for (uint8_t h : high) EXPECT_EQ(h, 0);
  }
}

TEST(YccWriterKernels, FloatValuesAndBitPatterns) {
  struct Case {
    uint16_t sample;
    bool luma;
    uint32_t bits;
  } cases[] = {
      {1024, true, 0x00000000},   // black
      {15040, true, 0x3F800000},  // white: 1.0
      {8192, false, 0x00000000},  // chroma centre: exactly 0.0
      {1024, false, 0xBF000000},  // -0.5
      {15360, false, 0x3F000000}, // +0.5
      {8193, false, 0x38924925},  // 4 / 57344
      {0, true, 0xBD95A025},      // -4096 / 56064, below black
  };
  for (const Case& c : cases) {
    const float f = floatSample(c.sample, c.luma);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    EXPECT_EQ(bits, c.bits) << c.sample << (c.luma ? " luma" : " chroma");
  }
  // Order 2 puts the same floats at other positions.
  const uint16_t luma[2] = {1024, 15040};
  const uint16_t cb[1] = {1024};
  const uint16_t cr[1] = {15360};
  float a[4], b[4];
  scaleFloatScalar(luma, cb, cr, 2, a, false);
  scaleFloatScalar(luma, cb, cr, 2, b, true);
  EXPECT_EQ(a[0], b[1]);
  EXPECT_EQ(a[1], b[0]);
  EXPECT_EQ(a[2], b[3]);
  EXPECT_EQ(a[3], b[2]);
}

RasterConverter& configured(RasterConverter& c, uint16_t black, uint16_t white, uint16_t excursion) {
  RasterConversionParams p;
  p.blackLevel = black;
  p.whiteLevel = white;
  p.chromaExcursion = excursion;
  EXPECT_EQ(c.configure(p), kConvOk);
  return c;
}

YccRangeScaleFormat rangeFormat(const RasterConverter& c, bool clamp, bool chromaFirst = false) {
  return {rangeScaleRuleOf(c, 0, clamp), chromaRangeScaleRuleOf(c, 0, clamp), chromaFirst};
}

TEST(YccWriterKernels, RangeScaledValues) {
  RasterConverter standard;
  configured(standard, 4096, 60160, 28672);
  RasterConverter custom;  // black 8192, white 57344, excursion 16384
  configured(custom, 8192, 57344, 16384);
  struct Case {
    const RasterConverter* c;
    bool clamp, luma;
    uint16_t sample;
    int16_t value;
  } cases[] = {
      {&standard, false, true, 1024, 0},       {&standard, false, true, 15040, 16384},
      {&standard, false, true, 8192, 8379},    {&standard, false, false, 8192, 0},
      {&standard, false, false, 15360, 8192},  {&standard, false, false, 1024, -8192},
      {&standard, true, true, 0, -1122},       {&standard, true, true, 64, -1122},
      {&standard, true, true, 16383, 17879},   {&standard, false, true, 0, -1197},
      {&standard, false, true, 16383, 17954},  {&standard, true, false, 0, -9289},
      {&standard, false, false, 0, -9362},     {&standard, true, false, 16383, 9288},
      {&custom, false, true, 2048, 0},         {&custom, false, true, 14336, 16384},
      {&custom, false, false, 12288, 8192},    {&custom, false, false, 4096, -8192},
      {&custom, false, false, 8192, 0},
  };
  for (const Case& k : cases) {
    const YccRangeScaleFormat fmt = rangeFormat(*k.c, k.clamp);
    int16_t v;
    rangeScaleWordsScalar(&k.sample, &v, 1, k.luma ? fmt.luma : fmt.chroma);
    EXPECT_EQ(v, k.value)
        << k.sample << (k.luma ? " luma" : " chroma") << " clamp " << k.clamp;
  }
}

// One 4:2:2 macroblock (layout 7 positions) whose Cr upper block (48) and Cb
// upper block (32) hold distinct values; the luma blocks must stay as they are.
std::vector<uint16_t> halvedMacroblock() {
  std::vector<uint16_t> mb(512);
  for (size_t i = 0; i < mb.size(); ++i) mb[i] = static_cast<uint16_t>((i * 37 + 11) << 6);
  return mb;
}

constexpr ChromaBlockOffsets kLayout7{32, 40, 48, 56};

TEST(YccWriterKernels, HorizontallyHalvedChromaIsWidened) {
  for (bool hold : {false, true}) {
    std::vector<uint16_t> mb = halvedMacroblock();
    const std::vector<uint16_t> before = mb;
    doubleHalvedChroma(mb.data(), 1, 512, kChromaHalvedAcross, kLayout7, hold);
    EXPECT_TRUE(std::equal(mb.begin(), mb.begin() + 256, before.begin())) << "luma untouched";
    const uint16_t* in = before.data() + 8 * 48;  // halved Cr
    auto avg = [](uint16_t a, uint16_t b) { return static_cast<uint16_t>(((a + b + 1) >> 1) & ~63); };
    // Row 0 of the upper output: quad L0 = B0[0..3] widened, ending on R0[0] = B4[0].
    const uint16_t* up = mb.data() + 8 * 48;
    const uint16_t expectUp[8] = {in[0], avg(in[0], in[1]), in[1], avg(in[1], in[2]), in[2], avg(in[2], in[3]),
                                  in[3], hold ? in[3] : avg(in[3], in[32])};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(up[i], expectUp[i] & ~63) << i;
    // Row 5 of the lower output: quad R5 = B6[4..7], last sample held.
    const uint16_t* down = mb.data() + 8 * 56 + 8 * 5;
    const uint16_t* r5 = in + 8 * 6 + 4;
    EXPECT_EQ(down[1], avg(r5[0], r5[1]));
    EXPECT_EQ(down[7], r5[3] & ~63);
  }
}

TEST(YccWriterKernels, VerticallyHalvedChromaIsInterpolated) {
  std::vector<uint16_t> mb = halvedMacroblock();
  const std::vector<uint16_t> before = mb;
  doubleHalvedChroma(mb.data(), 1, 512, kChromaHalvedDown, kLayout7, false);
  EXPECT_TRUE(std::equal(mb.begin(), mb.begin() + 256, before.begin())) << "luma untouched";
  auto avg = [](uint16_t a, uint16_t b) { return static_cast<uint16_t>(((a + b + 1) >> 1) & ~63); };
  // Cr (first input, at Cr0): out(0) = L0, out(2) = avg(L0, L2), out(15) = L7;
  // lanes 4-7 from R. Output row k lies in the upper block for k < 8.
  const uint16_t* cr = before.data() + 8 * 48;
  auto outRow = [&](uint16_t upper, uint16_t lower, int k) {
    return mb.data() + 8 * (k < 8 ? upper : lower) + 8 * (k % 8);
  };
  EXPECT_EQ(outRow(48, 56, 0)[0], cr[0] & ~63);             // L0 = B0[0]
  EXPECT_EQ(outRow(48, 56, 2)[1], avg(cr[1], cr[16 + 1]));  // avg(L0, L2): B0[1], B2[1]
  EXPECT_EQ(outRow(48, 56, 15)[3], cr[8 * 0 + 4 + 3] & ~63); // L7 = B0[4..7]
  EXPECT_EQ(outRow(48, 56, 0)[4], cr[8 * 4] & ~63);          // R0 = B4[0..3]
  // Cb (second input, at Cb0): out(0) = L0, out(1) = L1, out(4) = avg(L0, L2).
  const uint16_t* cb = before.data() + 8 * 32;
  EXPECT_EQ(outRow(32, 40, 1)[0], cb[8] & ~63);
  EXPECT_EQ(outRow(32, 40, 4)[2], avg(cb[2], cb[16 + 2]));
  EXPECT_EQ(outRow(32, 40, 15)[0], cb[4] & ~63);  // out(15) = s(7) = B0[4..7]
}

TEST(YccWriterKernels, ChromaDoublingStaysInsideEveryMacroblock) {
  // Three macroblocks with a guard after them: each is doubled on its own and
  // nothing past the last one is touched; other forms change nothing.
  std::vector<uint16_t> row(3 * 512 + 64, 0x5A5A);
  for (size_t i = 0; i < 3 * 512; ++i) row[i] = static_cast<uint16_t>((i % 251) << 6);
  std::vector<uint16_t> one = halvedMacroblock();
  for (uint32_t form : {kChromaHalvedAcross, kChromaHalvedDown}) {
    std::vector<uint16_t> r = row;
    doubleHalvedChroma(r.data(), 3, 512, form, kLayout7, false);
    for (size_t i = 3 * 512; i < r.size(); ++i) ASSERT_EQ(r[i], 0x5A5A);
    for (int m = 0; m < 3; ++m) {
      std::vector<uint16_t> single(row.begin() + 512 * m, row.begin() + 512 * (m + 1));
      doubleHalvedChroma(single.data(), 1, 512, form, kLayout7, false);
      EXPECT_TRUE(std::equal(single.begin(), single.end(), r.begin() + 512 * m)) << form << " mb " << m;
    }
  }
  std::vector<uint16_t> r = row;
  doubleHalvedChroma(r.data(), 3, 512, 1, kLayout7, false);
  EXPECT_EQ(r, row);
}

// Vertically halved chroma at half and quarter size, on three macroblocks of
// reduced frame-picture blocks (rows of 4 or 2 samples from each slot's start)
// with a guard after them: every rewritten row against the table of its
// sources, taken at 8 bits (low bits of the input dropped, means rounded up
// over the whole 8-bit value, results shifted back), the rest of every block
// untouched, and each macroblock conditioned as if it were alone.
TEST(YccWriterKernels, ReducedHalvedChromaIsConditionedWithinEachMacroblock) {
  constexpr uint16_t kGuard = 0x5A5A;
  struct Source {
    uint16_t block;  // slot the source rows are read from
    int a, b;        // rows averaged (a == b: copied)
  };
  struct Target {
    uint16_t block;
    Source rows[4];
  };
  // Half size: upper Cr (48) holds Cr, lower Cr (56) holds Cb.
  const Target half[] = {
      {48, {{48, 0, 0}, {48, 0, 1}, {48, 1, 1}, {48, 1, 2}}},
      {56, {{48, 2, 2}, {48, 2, 3}, {48, 3, 3}, {48, 3, 3}}},
      {32, {{56, 0, 0}, {56, 0, 0}, {56, 0, 1}, {56, 1, 1}}},
      {40, {{56, 1, 2}, {56, 2, 2}, {56, 2, 3}, {56, 3, 3}}},
  };
  // Quarter size: each Cb block from its own two rows; Cr left alone.
  const Target quarter[] = {
      {32, {{32, 0, 1}, {32, 1, 1}}},
      {40, {{40, 0, 1}, {40, 0, 1}}},
  };
  for (uint32_t scale : {2u, 4u}) {
    const int n = scale == 2 ? 4 : 2;  // samples of a reduced row
    std::vector<uint16_t> row(3 * 512 + 64, kGuard);
    for (size_t i = 0; i < 3 * 512; ++i) row[i] = static_cast<uint16_t>(((i * 97) % 65536) ^ (i >> 3));
    // The means' worked values: 10 and 20 give 15; a value of 256 and one of
    // 1 give 129 (the whole 8-bit value, not its two bytes apart, is averaged).
    uint16_t* first = row.data();
    for (int k = 0; k < n; ++k) {
      first[8 * 48 + k] = 10 * 64 + 17, first[8 * 48 + n + k] = 20 * 64;
      first[8 * 56 + k] = 0x4000, first[8 * 56 + n + k] = 64 + 63;
      first[8 * 32 + k] = 0x4000, first[8 * 32 + n + k] = 64;
    }
    std::vector<uint16_t> r = row;
    conditionReducedHalvedChroma(r.data(), 3, 512, scale, kLayout7);
    for (size_t i = 3 * 512; i < r.size(); ++i) ASSERT_EQ(r[i], kGuard);
    const auto& targets = scale == 2 ? std::vector<Target>(std::begin(half), std::end(half))
                                     : std::vector<Target>(std::begin(quarter), std::end(quarter));
    for (int m = 0; m < 3; ++m) {
      SCOPED_TRACE(testing::Message() << "scale " << scale << " mb " << m);
      const uint16_t* in = row.data() + 512 * m;
      const uint16_t* out = r.data() + 512 * m;
      std::vector<bool> written(512, false);
      for (const Target& t : targets) {
        for (int y = 0; y < n; ++y) {
          const Source& src = t.rows[y];
          for (int k = 0; k < n; ++k) {
            const uint32_t a = in[8 * src.block + n * src.a + k] >> 6, b = in[8 * src.block + n * src.b + k] >> 6;
            const size_t at = 8 * size_t{t.block} + n * y + k;
            EXPECT_EQ(out[at], ((a + b + 1) >> 1) << 6) << "block " << t.block << " row " << y << " sample " << k;
            written[at] = true;
          }
        }
      }
      for (size_t i = 0; i < 512; ++i) {
        if (!written[i]) {
          ASSERT_EQ(out[i], in[i]) << "sample " << i << " kept";
        }
      }
      std::vector<uint16_t> single(row.begin() + 512 * m, row.begin() + 512 * (m + 1));
      conditionReducedHalvedChroma(single.data(), 1, 512, scale, kLayout7);
      EXPECT_TRUE(std::equal(single.begin(), single.end(), out));
    }
    EXPECT_EQ(r[8 * 48 + n], scale == 2 ? 15 * 64 : 20 * 64);  // half: mean of 10 and 20; quarter: Cr kept
    EXPECT_EQ(r[8 * 32 + (scale == 2 ? 2 * n : 0)], 129 * 64);
  }
  std::vector<uint16_t> full(512, 0x1234);
  conditionReducedHalvedChroma(full.data(), 1, 512, 1, kLayout7);
  EXPECT_EQ(full, std::vector<uint16_t>(512, 0x1234)) << "full size is not conditioned here";
}

}  // namespace
}  // namespace kelzi
