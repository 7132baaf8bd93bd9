// The portable (basic-path) readers: against the vector readers byte for byte
// where they share the rule (every form, partial last band, both pair orders,
// the planes), their own rules' worked values, and their refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "raster/factory/converter_factory.h"
#include "raster/readers/basic/basic_rgb_coded_readers.h"
#include "raster/readers/basic/basic_ycc_readers.h"
#include "raster/readers/packed/ycc10_packed_reader.h"
#include "raster/readers/rgb/rgb_coded_readers.h"
#include "raster/readers/split10_reader.h"
#include "raster/readers/ycc422_readers.h"
#include "support/reader_params.h"

namespace kelzi {
namespace {

std::vector<uint8_t> randomBytes(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> b(n);
  for (auto& v : b) v = static_cast<uint8_t>(rng());
  return b;
}

struct Read {
  int32_t status;
  std::vector<int16_t> samples;
};

// One band of `units` units (1024 samples each, as much as any form needs).
Read readBand(RasterReader& r, const RasterConversionParams& p, const std::vector<uint8_t>& raster, uint32_t units,
              const ConvertOptions& o = {}) {
  EXPECT_EQ(r.init(p), 0);
  Read out{0, std::vector<int16_t>(size_t{units} * 1024, 0x5555)};
  out.status = r.readMacroblocks(raster.data(), out.samples.data(), nullptr, units, &o);
  return out;
}

Read readPlanes(RasterReader& r, const RasterConversionParams& p, const std::vector<uint8_t>& raster, uint32_t lines) {
  EXPECT_EQ(r.init(p), 0);
  Read out{0, std::vector<int16_t>(size_t{p.width} * 2 * (p.height + p.padLines), 0x5555)};
  out.status = r.readPlanarLines(raster.data(), out.samples.data(), 0, lines, nullptr);
  return out;
}

TEST(BasicReaders, YccReadersEqualTheVectorReadersWhereTheyShareTheRule) {
  struct Case {
    const char* name;
    uint32_t bytesPerPair;
    std::vector<uint8_t> depths;
    std::unique_ptr<RasterReader> (*basic)();
    std::unique_ptr<RasterReader> (*vector)();
  };
  const Case cases[] = {
      {"8-bit", 4, {8, 10, 12},
       [] { return std::unique_ptr<RasterReader>(new BasicYcc8Reader()); },
       [] { return std::unique_ptr<RasterReader>(new Ycc422Reader()); }},
      {"10-in-16", 8, {8, 10},
       [] { return std::unique_ptr<RasterReader>(new BasicYcc10in16Reader()); },
       [] { return std::unique_ptr<RasterReader>(new Ycc16Reader(0)); }},
      {"packed", 0, {8, 10, 12},
       [] { return std::unique_ptr<RasterReader>(new BasicYcc10PackedReader()); },
       [] { return std::unique_ptr<RasterReader>(new Ycc10PackedReader()); }},
  };
  const uint16_t w = 96, h = 40;  // a last band of 8 lines
  for (const Case& c : cases) {
    const size_t pitch = c.bytesPerPair ? w / 2 * c.bytesPerPair : w / 6 * 16;
    const std::vector<uint8_t> raster = randomBytes(pitch * h, 3);
    for (uint8_t depth : c.depths) {
      for (uint32_t form : {1u, 8u, 0x20u}) {
        for (uint32_t layout : {0u, 2u}) {
          for (int lastRow = 0; lastRow < 2; ++lastRow) {
            RasterConversionParams p = readerParams(w, h, depth);
            p.formatCode = form;
            p.colourLayout = layout;
            p.blockLayout = form == 1 ? 0 : 3;
            ConvertOptions o;
            o.lastRowPartial = static_cast<uint8_t>(lastRow);
            const uint32_t units = form == 0x20 ? w / 32 : w / 16;
            auto basic = c.basic();
            auto vector = c.vector();
            const Read a = readBand(*basic, p, raster, units, o), b = readBand(*vector, p, raster, units, o);
            ASSERT_EQ(a.status, 0) << c.name;
            ASSERT_EQ(b.status, 0) << c.name;
            ASSERT_EQ(a.samples, b.samples) << c.name << " depth " << int(depth) << " form " << form << " layout "
                                            << layout << " last " << lastRow;
            EXPECT_EQ(basic->elementsPerPixel, 2);
          }
        }
      }
      // 16-bit planes of the whole raster. The 10-in-16 planes round each word
      // to 10 bits where the macroblocks (and the vector planes) truncate: the
      // vector reader of the words rounded first gives them.
      RasterConversionParams p = readerParams(w, h, depth);
      p.sampleSizeCode = 2;
      auto basic = c.basic();
      auto vector = c.vector();
      std::vector<uint8_t> rounded = raster;
      if (c.bytesPerPair == 8) {
        for (size_t i = 0; i < rounded.size(); i += 2) {
          const uint32_t e = rounded[i] | rounded[i + 1] << 8;
          const uint16_t r = static_cast<uint16_t>(std::min<uint32_t>(e + 32, 0xFFC0) & 0xFFC0);
          rounded[i] = static_cast<uint8_t>(r), rounded[i + 1] = static_cast<uint8_t>(r >> 8);
        }
      }
      if (c.bytesPerPair == 8 && depth != 10) continue;  // rounded to 8 bits from the whole word
      const Read a = readPlanes(*basic, p, raster, h), b = readPlanes(*vector, p, rounded, h);
      ASSERT_EQ(a.status, 0) << c.name;
      ASSERT_EQ(a.samples, b.samples) << c.name << " planes depth " << int(depth);
    }
  }
  // The split reader: its own kernel's scalar form against the processor's.
  const uint16_t sw = 64, sh = 16;
  std::vector<uint8_t> high = randomBytes(size_t{sw} * 2 * sh, 5), low = randomBytes(size_t{sw} / 2 * sh, 6);
  for (uint8_t depth : {8, 10, 12}) {
    ConvertOptions o;
    o.highPlane = high.data();
    o.lowPlane = low.data();
    BasicYcc10SplitReader basic;
    Ycc10SplitReader vector;
    const Read a = readBand(basic, readerParams(sw, sh, depth), high, sw / 16, o);
    const Read b = readBand(vector, readerParams(sw, sh, depth), high, sw / 16, o);
    ASSERT_EQ(a.status, 0);
    EXPECT_EQ(a.samples, b.samples) << int(depth);
  }
}

// The first luma and Cb sample of a band read from one pixel pair (open
// limits: the codes as the rule gives them, less the level shift).
struct PairCodes {
  int y0, cb, y1, cr;
};

PairCodes readPair(RasterReader& r, const std::vector<uint8_t>& pair, uint8_t depth, uint32_t colourLayout = 0,
                   const RasterConversionParams* levels = nullptr) {
  const size_t pairBytes = pair.size();
  std::vector<uint8_t> raster(pairBytes * 8 * 16);
  for (size_t i = 0; i < raster.size(); i += pairBytes) std::memcpy(&raster[i], pair.data(), pairBytes);
  RasterConversionParams p = levels ? *levels : readerParams(16, 16, depth);
  p.bitDepth = depth;
  p.blockLayout = 0;
  p.colourLayout = colourLayout;
  for (auto& a : p.auxWords) a = 0;  // open limits
  const Read out = readBand(r, p, raster, 1);
  EXPECT_EQ(out.status, 0);
  const int mid = 1 << (depth - 1);
  // Block rows (block order 0): Y upper left at 0, Cb upper at 32, Cr upper at 48.
  return {out.samples[0] + mid, out.samples[8 * 32] + mid, out.samples[1] + mid, out.samples[8 * 48] + mid};
}

std::vector<uint8_t> words(std::initializer_list<int> v) {
  std::vector<uint8_t> b;
  for (int x : v) {
    const uint16_t w = static_cast<uint16_t>(x);
    b.push_back(static_cast<uint8_t>(w & 0xFF));
    b.push_back(static_cast<uint8_t>(w >> 8));
  }
  return b;
}

std::vector<uint8_t> floats(std::initializer_list<float> v) {
  std::vector<uint8_t> b(4 * v.size());
  std::memcpy(b.data(), v.begin(), b.size());
  return b;
}

TEST(BasicReaders, YccRulesWorkedValues) {
  {
    BasicYcc8Reader r;
    const PairCodes d10 = readPair(r, {0xEB, 0x80, 0x10, 0x80}, 10);
    EXPECT_EQ(d10.y0, 940);
    EXPECT_EQ(d10.y1, 64);
    const PairCodes swapped = readPair(r, {0x80, 0x10, 0x80, 0x20}, 8, 2);
    EXPECT_EQ(swapped.cb, 128);
    EXPECT_EQ(swapped.y0, 16);
    EXPECT_EQ(swapped.cr, 128);
    EXPECT_EQ(swapped.y1, 32);
    const PairCodes plain = readPair(r, {0x80, 0x10, 0x80, 0x20}, 8, 0);
    EXPECT_EQ(plain.y0, 128);
    EXPECT_EQ(plain.cb, 16);
    EXPECT_EQ(plain.y1, 128);
    EXPECT_EQ(plain.cr, 32);
  }
  {
    // 10 bits in the top of each word: whole at 10, rounded half up below.
    BasicYcc10in16Reader r;
    const PairCodes d8 = readPair(r, words({0xFFC0, 0x8000, 0x0080, 0x0040}), 8);
    EXPECT_EQ(d8.y0, 255);  // (1023 + 2) >> 2 = 256, limited to the 8-bit codes
    EXPECT_EQ(d8.y1, 1);
    EXPECT_EQ(d8.cr, 0);
    const PairCodes d12 = readPair(r, words({0xFFC0, 0x8000, 0x0080, 0x0040}), 12);
    EXPECT_EQ(d12.y0, 4092);
  }
  {
    // Default levels: luma 0..16384 to black..white, chroma +-8192 to 32768 -+ the excursion.
    BasicYccScaled16Reader r;
    const RasterConversionParams p = readerParams(16, 16, 8);
    const PairCodes a = readPair(r, words({16384, 8192, 0, -8192}), 8, 0, &p);
    EXPECT_EQ(a.y0, 235);  // 60160
    EXPECT_EQ(a.cb, 240);  // 61440
    EXPECT_EQ(a.y1, 16);   // 4096
    EXPECT_EQ(a.cr, 16);   // 4096
  }
  {
    // Floats: 1.0 is white, 0.0 neutral chroma; below 0 ends at 0, above at
    // 65535 (far above too), NaN gives 0.
    BasicYccFloatReader r;
    const PairCodes a = readPair(r, floats({1.0f, 0.0f, -1.0f, 0.5f}), 8);
    EXPECT_EQ(a.y0, 235);
    EXPECT_EQ(a.cb, 128);
    EXPECT_EQ(a.y1, 0);
    EXPECT_EQ(a.cr, 240);
    const PairCodes b = readPair(r, floats({1.1f, std::numeric_limits<float>::quiet_NaN(), 1.0e10f, -0.5f}), 8);
    EXPECT_EQ(b.y0, 255);  // 65535 gives 256, limited to the 8-bit codes
    EXPECT_EQ(b.cb, 0);
    EXPECT_EQ(b.y1, 255);
    EXPECT_EQ(b.cr, 16);
  }
}

// The first pixel's three components (open limits unless given).
std::array<int, 3> readRgbPixel(RasterReader& r, const std::vector<uint8_t>& pixel, uint8_t depth,
                                uint32_t colourLayout, uint16_t lo = 0, uint16_t hi = 0) {
  std::vector<uint8_t> raster(pixel.size() * 16 * 16);
  for (size_t i = 0; i < raster.size(); i += pixel.size()) std::memcpy(&raster[i], pixel.data(), pixel.size());
  RasterConversionParams p = readerParams(16, 16, depth);
  p.colourLayout = colourLayout;
  p.formatCode = colourLayout == 64 || colourLayout == 128 ? 2 : 4;
  p.auxWords[0] = hi;
  p.auxWords[1] = lo;
  const Read out = readBand(r, p, raster, 1);
  EXPECT_EQ(out.status, 0);
  // Block-order 7 positions of the first block of each component: 0, 16, 32.
  return {out.samples[0], out.samples[8 * 16], out.samples[8 * 32]};
}

TEST(BasicReaders, RgbCodedRulesWorkedValues) {
  {
    BasicRgb16Reader r;
    const auto v = readRgbPixel(r, words({0, 32768, 65535, 0}), 10, 8, 0, 1023);
    EXPECT_EQ(v[2], -512);  // first component: s2
    EXPECT_EQ(v[1], -2);
    EXPECT_EQ(v[0], 508);
  }
  {
    BasicRgb8Reader r;
    EXPECT_EQ(readRgbPixel(r, {255, 0, 0, 9}, 8, 8)[2], 127);
    EXPECT_EQ(readRgbPixel(r, {255, 0, 0, 9}, 10, 8, 0, 1023)[2], 508);
    EXPECT_EQ(readRgbPixel(r, {255, 0, 0, 9}, 10, 8, 0, 1023)[0], -512);
    // Layout 64 with bounds 64..940 at D = 10: R = 255 gives 428, G = B = 0 give -448.
    const auto v = readRgbPixel(r, {255, 0, 0}, 10, 64, 64, 940);
    EXPECT_EQ(v[0], 428);
    EXPECT_EQ(v[1], -448);
    EXPECT_EQ(v[2], -448);
  }
  {
    BasicRgb10in16Reader r;
    // D = 8: 0xFFC0 and 0xFFFF round to 256 (limited to 255), 0x0040 to 0.
    const auto v = readRgbPixel(r, words({0x0040, 0xFFFF, 0xFFC0, 0}), 8, 8);
    EXPECT_EQ(v[0], 127);
    EXPECT_EQ(v[1], 127);
    EXPECT_EQ(v[2], -128);
  }
  {
    // Range-scaled: 0 is the black level, 16384 the white level.
    BasicRgbScaled16Reader r;
    const auto v = readRgbPixel(r, words({16384, 0, -5, 0}), 10, 64, 0, 1023);
    EXPECT_EQ(v[0], 940 - 512);
    EXPECT_EQ(v[1], 64 - 512);
    EXPECT_EQ(v[2], 64 - 512);  // 4079 on the 16-bit scale
  }
}

TEST(BasicReaders, RgbCodedReadersEqualTheVectorReadersAtTenBits) {
  const uint16_t w = 48, h = 24;
  for (uint32_t layout : {64u, 128u, 4u, 8u}) {
    const size_t perPixel = layout == 64 || layout == 128 ? 3 : 4;
    for (int kind = 0; kind < 3; ++kind) {
      const size_t bytes = kind == 0 ? 1 : 2;
      const std::vector<uint8_t> raster = randomBytes(w * h * perPixel * bytes, 11 + kind);
      std::unique_ptr<RasterReader> basic, vector;
      if (kind == 0) basic.reset(new BasicRgb8Reader()), vector.reset(new Rgb8Reader());
      if (kind == 1) basic.reset(new BasicRgb16Reader()), vector.reset(new Rgb16Reader());
      if (kind == 2) basic.reset(new BasicRgb10in16Reader()), vector.reset(new Rgb10in16Reader(false));
      RasterConversionParams p = readerParams(w, h, 10);
      p.colourLayout = layout;
      p.formatCode = perPixel == 3 ? 2 : 4;
      p.auxWords[0] = 1023, p.auxWords[1] = 0, p.auxWords[2] = 1023, p.auxWords[3] = 0;
      for (int lastRow = 0; lastRow < 2; ++lastRow) {
        ConvertOptions o;
        o.lastRowPartial = static_cast<uint8_t>(lastRow);
        Read a = readBand(*basic, p, raster, w / 16, o), b = readBand(*vector, p, raster, w / 16, o);
        ASSERT_EQ(a.status, 0);
        ASSERT_EQ(b.status, 0);
        // Both fill 1536 samples per macroblock.
        a.samples.resize(w / 16 * 1536), b.samples.resize(w / 16 * 1536);
        EXPECT_EQ(a.samples, b.samples) << "kind " << kind << " layout " << layout << " last " << lastRow;
        EXPECT_EQ(basic->elementsPerPixel, perPixel);
      }
    }
  }
}

TEST(BasicReaders, Refusals) {
  const std::vector<uint8_t> raster(16 * 16 * 8, 0);
  RasterConversionParams p = readerParams(16, 16, 10);
  // No any-width read, in every class.
  std::unique_ptr<RasterReader> all[] = {
      std::make_unique<BasicYcc8Reader>(),        std::make_unique<BasicYcc10in16Reader>(),
      std::make_unique<BasicYccScaled16Reader>(), std::make_unique<BasicYccFloatReader>(),
      std::make_unique<BasicRgb8Reader>(),        std::make_unique<BasicRgb16Reader>(),
      std::make_unique<BasicRgb10in16Reader>(),   std::make_unique<BasicRgbScaled16Reader>()};
  for (auto& r : all) {
    int16_t mb[1536];
    EXPECT_EQ(r->readMacroblocks(raster.data(), mb, nullptr, 1, nullptr), -1);
    ASSERT_EQ(r->init(p), 0);
    EXPECT_EQ(r->readMacroblocksOther(raster.data(), mb, nullptr, 16, nullptr), -8);
    EXPECT_EQ(r->refusal(ReadOperation::kMacroblocksOther), -8);
    EXPECT_EQ(r->readMacroblocks(nullptr, mb, nullptr, 1, nullptr), -2);
  }
  // The float class reads 4:2:2 macroblocks only; unknown frame layouts are refused.
  BasicYccFloatReader f;
  p.formatCode = 8;
  p.blockLayout = 3;
  EXPECT_EQ(readBand(f, p, raster, 1).status, 3);
  p.formatCode = 1;
  p.frameLayout = 3;
  EXPECT_EQ(readBand(f, p, raster, 1).status, -3);
  // RGB-coded: the form code names the pixel size (-8, 3 for range-scaled);
  // unknown colour layouts give 3; no planes.
  RasterConversionParams q = readerParams(16, 16, 10);
  q.colourLayout = 8;
  q.formatCode = 1;
  BasicRgb8Reader r8;
  BasicRgbScaled16Reader rs;
  EXPECT_EQ(readBand(r8, q, raster, 1).status, -8);
  EXPECT_EQ(readBand(rs, q, raster, 1).status, 3);
  q.formatCode = 2;  // three-sample form with a four-sample layout
  EXPECT_EQ(readBand(r8, q, raster, 1).status, -8);
  q.formatCode = 4;
  q.colourLayout = 0x800;
  EXPECT_EQ(readBand(r8, q, raster, 1).status, 3);
  EXPECT_EQ(r8.refusal(ReadOperation::kPlanarLines), 3);
}

TEST(BasicReaders, FactoryRowsWithTheBasicPath) {
  ConverterFactory f;
  f.setBasicPath(true);
  struct Case { bool level3; uint32_t ct, colour; ReaderClass cls; };
  const Case cases[] = {
      {false, 1, 4, ReaderClass::BasicYcc8Reader},          {false, 64, 8, ReaderClass::BasicYcc10SplitReader},
      {false, 32, 4, ReaderClass::BasicYccFloatReader},     {false, 4, 4, ReaderClass::BasicYcc10in16Reader},
      {false, 8, 8, ReaderClass::BasicYccScaled16Reader},   {false, 1024, 4, ReaderClass::BasicYcc10PackedReader},
      {false, 16, 4, ReaderClass::None},                    {true, 1, 2, ReaderClass::BasicRgb8Reader},
      {true, 4, 2, ReaderClass::BasicRgb10in16Reader},      {true, 8, 2, ReaderClass::BasicRgbScaled16Reader},
      {true, 16, 2, ReaderClass::BasicRgb16Reader},         {true, 1, 4, ReaderClass::None},
      {true, 0x20000, 2, ReaderClass::None},
  };
  for (const Case& c : cases) {
    f.setLevel3Flag(c.level3);
    EXPECT_EQ(f.chooseRasterReader(c.ct, c.colour, 0, false, 3).cls, c.cls) << c.ct << " " << c.colour;
    if (c.cls == ReaderClass::None) continue;
    std::unique_ptr<RasterReader> r(f.createRasterReader(c.ct, c.colour, 0, true, 3));
    EXPECT_NE(r, nullptr) << c.ct;
  }
}

}  // namespace
}  // namespace kelzi
