// Readers of range-scaled 16-bit rasters: the worked values of the level
// scaling, the identity with the 16-bit reader at the default levels, alpha,
// the 4:4:4 classes and their refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "raster/readers/range_readers.h"
#include "raster/readers/ycc422_readers.h"
#include "support/reader_params.h"

namespace kelzi {
namespace {

void putWord(std::vector<uint8_t>& r, size_t i, int32_t v) {
  const uint16_t w = static_cast<uint16_t>(v);
  std::memcpy(&r[2 * i], &w, 2);
}

// The signed sample that reads as the 10-bit code c at the default levels:
// the first whose words, by the whole-macroblock and the precise rule alike,
// lie between 64 c and 64 c + 3 (so every depth's rounding gives c).
int16_t sampleOf(int c, bool luma, int window = 3, bool even = false) {
  RangeUnpackFormat f;
  f.levels = RangeLevels{28032, 4096 - 32768, 14336, 56064, 4096, 28672};
  RangeUnpackFormat precise = f;
  precise.precise = true;
  auto word = [&](int x, const RangeUnpackFormat& g) {
    return luma ? rangeLumaWord(int16_t(x), g) : rangeChromaWord(int16_t(x), g);
  };
  const int guess = luma ? int((64.0 * c - 4096) * 16384 / 56064) : int((64.0 * c - 32768) * 8192 / 28672);
  for (int x = guess - 8; x <= guess + 24; ++x) {
    if (even && x % 2 != 0) continue;
    const int a = word(x, f), b = word(x, precise);
    if (a >= 64 * c && a <= 64 * c + window && b >= 64 * c && b <= 64 * c + window) return int16_t(x);
  }
  ADD_FAILURE() << "no sample for code " << c;
  return 0;
}
int16_t lumaSampleOf(int c) { return sampleOf(c, true); }
int16_t chromaSampleOf(int c) { return sampleOf(c, false); }

RasterConversionParams openParams(uint16_t w, uint16_t h, uint8_t depth) {
  RasterConversionParams p = readerParams(w, h, depth);
  p.auxWords[0] = p.auxWords[2] = static_cast<uint16_t>((1 << depth) - 1);
  p.auxWords[1] = p.auxWords[3] = 0;
  return p;
}

// First luma, Cb and Cr samples of macroblock 0 (block layout 7).
struct First {
  int16_t y, cb, cr;
};

First readFirst(RasterReader& r, const std::vector<uint8_t>& raster, uint16_t w, bool anyWidth,
                const ConvertOptions* o = nullptr) {
  std::vector<int16_t> mb(1536 * 2, 0x5555), alpha(512, 0);
  const int32_t s = anyWidth ? r.readMacroblocksOther(raster.data(), mb.data(), alpha.data(), w, o)
                             : r.readMacroblocks(raster.data(), mb.data(), nullptr, 1, o);
  EXPECT_EQ(s, 0);
  return {mb[0], mb[8 * 32], mb[8 * 48]};
}

TEST(RangeReaders, LevelsGiveTheWorkedCodes) {
  struct Case {
    int16_t y, c;
    uint8_t depth;
    bool keepUnsigned;
    int16_t codeY, codeC;  // stored samples
  };
  const Case cases[] = {
      {0, 0, 10, false, 64 - 512, 0},          // black, neutral
      {16384, 8192, 10, false, 940 - 512, 960 - 512},  // white, full excursion
      {0, 0, 10, true, 64, 512},
      {16384, -8192, 8, false, 235 - 128, 16 - 128},
      {-32768, 32767, 10, false, -512, 1023 - 512},   // saturation, then the open limits
      {16384, 0, 12, false, 3760 - 2048, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << "/" << c.c << " at " << int(c.depth));
    const uint16_t w = 16;
    std::vector<uint8_t> raster(4 * w * 16);
    for (size_t i = 0; i < 2 * w * 16; i += 2) {
      putWord(raster, i, c.y);
      putWord(raster, i + 1, c.c);
    }
    RangeReader422 r;
    ASSERT_EQ(r.init(openParams(w, 16, c.depth)), 0);
    ConvertOptions o{};
    o.keepUnsigned = c.keepUnsigned;
    for (bool anyWidth : {false, true}) {
      const First f = readFirst(r, raster, w, anyWidth, &o);
      EXPECT_EQ(f.y, c.codeY);
      EXPECT_EQ(f.cb, c.codeC);
      EXPECT_EQ(f.cr, c.codeC);
    }
  }
}

// At the default levels a range-scaled raster holding the samples of 10-bit
// codes reads exactly as the 16-bit reader reads the codes' words, in every
// read and at every depth, pair order swapped or not.
TEST(RangeReaders, DefaultLevelsEqualTheSixteenBitReader) {
  const uint16_t w = 40, h = 16;  // partial last macroblock in the any-width read
  std::mt19937 rng(5);
  std::vector<uint8_t> scaled(4 * w * h), swapped(scaled.size()), words(scaled.size());
  for (size_t i = 0; i < 2 * size_t(w) * h; ++i) {
    const bool luma = i % 2 == 0;
    const int code = luma ? 64 + int(rng() % 877) : 64 + int(rng() % 897);
    putWord(scaled, i, luma ? lumaSampleOf(code) : chromaSampleOf(code));
    putWord(swapped, i ^ 1, luma ? lumaSampleOf(code) : chromaSampleOf(code));
    putWord(words, i, code << 6);
  }
  for (uint8_t depth : {8, 10, 12}) {
    for (bool anyWidth : {false, true}) {
      SCOPED_TRACE(testing::Message() << int(depth) << " any width " << anyWidth);
      RasterConversionParams p = readerParams(w, h, depth);
      auto read = [&](RasterReader& r, const std::vector<uint8_t>& raster, uint32_t layout) {
        p.colourLayout = layout;
        EXPECT_EQ(r.init(p), 0);
        std::vector<int16_t> mb(512 * 3, 0x5555);
        const int32_t s = anyWidth ? r.readMacroblocksOther(raster.data(), mb.data(), nullptr, w, nullptr)
                                   : r.readMacroblocks(raster.data(), mb.data(), nullptr, 2, nullptr);
        EXPECT_EQ(s, 0);
        return mb;
      };
      // The 16-bit reader truncates whole macroblocks and rounds the partial
      // one; the range reader rounds throughout: equal on the codes' words
      // wherever the word holds no bits below the code.
      Ycc16Reader y16(0);
      RangeReader422 range;
      const auto ref = read(y16, words, 0);
      EXPECT_EQ(read(range, scaled, 0), ref);
      EXPECT_EQ(read(range, swapped, 2), ref);
    }
  }
}

TEST(RangeReaders, AlphaPairsFillAlphaBlocksWithTheLumaLimits) {
  const uint16_t w = 20, h = 16;
  std::vector<uint8_t> raster(6 * w * h);
  for (size_t y = 0; y < h; ++y)
    for (size_t x = 0; x < w; ++x) {
      const size_t p = 3 * (w * y + x);
      putWord(raster, p, chromaSampleOf(x % 2 ? 600 : 400));
      putWord(raster, p + 1, lumaSampleOf(int(100 + 10 * x)));
      putWord(raster, p + 2, x == 0 ? 16384 : x == 1 ? -5 : int(800 * x));
    }
  RasterConversionParams p = readerParams(w, h, 10);
  p.colourLayout = 0x4000;
  RangeReader422Alpha r;
  ASSERT_EQ(r.init(p), 0);
  std::vector<int16_t> mb(512 * 2, 0x5555), alpha(256 * 2, 0x5555);
  EXPECT_EQ(r.readMacroblocksOther(raster.data(), mb.data(), nullptr, w, nullptr), kConvNullBuffer);
  ASSERT_EQ(r.readMacroblocksOther(raster.data(), mb.data(), alpha.data(), w, nullptr), 0);
  EXPECT_EQ(r.elementsPerPixel, 3);
  EXPECT_EQ(alpha[0], 940 - 512);   // opaque, limited to the luma maximum
  EXPECT_EQ(alpha[1], 64 - 512);    // transparent and below: the luma minimum
  EXPECT_EQ(alpha[256 + 1], 850 - 512);  // partial macroblock: (13600 * 65535 + 8192) >> 14 = 54399
  EXPECT_EQ(alpha[256 + 3], 940 - 512);
  EXPECT_EQ(alpha[256 + 4], 0);     // right of the width
  EXPECT_EQ(mb[5], 150 - 512);
  EXPECT_EQ(mb[8 * 32], 400 - 512);
  EXPECT_EQ(mb[8 * 48], 600 - 512);
  EXPECT_EQ(mb[512 + 8 * 32 + 1], 400 - 512);  // partial macroblock chroma
}

TEST(RangeReaders, FourFourFourPixelsAndRefusals) {
  const uint16_t w = 24, h = 16;
  std::vector<uint8_t> three(6 * w * h), four(8 * w * h), ycca(8 * w * h);
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    // Even samples: the four-sample class drops bit 0 of its whole macroblocks.
    const int16_t y = sampleOf(int(300 + i % 24), true, 31, true), cb = sampleOf(450, false, 31, true),
                  cr = sampleOf(580, false, 31, true);
    putWord(three, 3 * i, y);
    putWord(three, 3 * i + 1, cb);
    putWord(three, 3 * i + 2, cr);
    // B G R A: Cr Cb Y A.
    putWord(four, 4 * i, cr);
    putWord(four, 4 * i + 1, cb);
    putWord(four, 4 * i + 2, y);
    putWord(four, 4 * i + 3, 8192);
    // YCbCr with alpha: Cb Y Cr A.
    putWord(ycca, 4 * i, cb);
    putWord(ycca, 4 * i + 1, y);
    putWord(ycca, 4 * i + 2, cr);
    putWord(ycca, 4 * i + 3, 8192);
  }
  RasterConversionParams p = readerParams(w, h, 10);
  p.formatCode = 2;
  p.colourLayout = 64;
  Ycc444Scaled16Reader r3, r3of4;
  Ycca4444Scaled16Reader r4;
  ASSERT_EQ(r3.init(p), 0);
  RasterConversionParams p4 = p;
  p4.colourLayout = 8;
  ASSERT_EQ(r4.init(p4), 0);
  ASSERT_EQ(r3of4.init(p4), 0);
  std::vector<int16_t> a(1536 * 2, 0x5555), b(1536 * 2, 0x5555), alpha(512 * 2, 0x5555);
  ASSERT_EQ(r3.readMacroblocksOther(three.data(), a.data(), nullptr, w, nullptr), 0);
  EXPECT_EQ(r3.elementsPerPixel, 3);
  ASSERT_EQ(r4.readMacroblocksOther(four.data(), b.data(), alpha.data(), w, nullptr), 0);
  EXPECT_EQ(r4.elementsPerPixel, 4);
  EXPECT_EQ(a, b);
  // The plain class reads the four-sample layout without its alpha.
  std::vector<int16_t> c(1536 * 2, 0x5555);
  ASSERT_EQ(r3of4.readMacroblocksOther(four.data(), c.data(), nullptr, w, nullptr), 0);
  EXPECT_EQ(c, a);
  // The YCbCr with alpha layout gives the same blocks and alpha.
  std::vector<int16_t> d(1536 * 2, 0x5555), dAlpha(512 * 2, 0x5555);
  RasterConversionParams pYcca = p;
  pYcca.colourLayout = 0x8000;
  Ycca4444Scaled16Reader rYcca;
  ASSERT_EQ(rYcca.init(pYcca), 0);
  ASSERT_EQ(rYcca.readMacroblocksOther(ycca.data(), d.data(), dAlpha.data(), w, nullptr), 0);
  EXPECT_EQ(d, a);
  EXPECT_EQ(dAlpha, alpha);
  // Block positions of layout 7: luma 0, Cb 16, Cr 32 (upper left).
  EXPECT_EQ(a[3], 303 - 512);
  EXPECT_EQ(a[8 * 16], 450 - 512);
  EXPECT_EQ(a[8 * 32], 580 - 512);
  EXPECT_EQ(a[768 + 8 * 8 + 7], 0);  // right of the width in the partial macroblock
  EXPECT_EQ(alpha[0], (32768 + 32) / 64 - 512);
  std::vector<int16_t> whole(768, 0);
  ASSERT_EQ(r3.readMacroblocks(three.data(), whole.data(), nullptr, 1, nullptr), 0);
  EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + 768, a.begin()));
  // The alpha class has the any-width read of four-sample layouts only;
  // neither class has planar lines or serves a 4:2:2 pixel layout.
  EXPECT_EQ(r4.readMacroblocks(four.data(), b.data(), nullptr, 1, nullptr), kConvPathUnsupported);
  EXPECT_EQ(r4.refusal(ReadOperation::kMacroblocks), kConvPathUnsupported);
  EXPECT_EQ(r4.refusal(ReadOperation::kMacroblocksOther), 0);
  EXPECT_EQ(r3.readPlanarLines(three.data(), b.data(), 0, 16, nullptr), kConvPathUnsupported);
  ASSERT_EQ(r4.init(p), 0);
  EXPECT_EQ(r4.readMacroblocksOther(three.data(), b.data(), alpha.data(), w, nullptr), kConvPathUnsupported);
  EXPECT_EQ(r4.refusal(ReadOperation::kMacroblocksOther), kConvPathUnsupported);
  p.colourLayout = 2;
  ASSERT_EQ(r3.init(p), 0);
  EXPECT_EQ(r3.readMacroblocksOther(three.data(), a.data(), nullptr, w, nullptr), kConvPathUnsupported);
  EXPECT_EQ(r3.refusal(ReadOperation::kMacroblocks), kConvPathUnsupported);
}

}  // namespace
}  // namespace kelzi
