// Writers of 4:4:4 macroblocks into 16-bit word rasters: RGB-coded into deep
// (10/12-bit top-of-word) and range-scaled signed 16-bit RGB(A) rasters, and
// YCbCr-coded into range-scaled signed 16-bit rasters (luma by the black and
// white levels, Cb and Cr by the chroma excursion): exact bytes against a
// per-pixel model written from the conversion rules, for every class, variant,
// colour layout, width class and path; the vector and scalar kernels give the
// same raster; guard bytes and the bytes after each line stay untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "raster/factory/converter_factory.h"
#include "common/converter_status.h"
#include "raster/writers/rgb10in16/rgb_deep_writers.h"
#include "raster/writers/rgb_scaled16/rgb_scaled16_from_rgb_writer.h"
#include "raster/writers/ycc444scaled16/ycc444_scaled16_writers.h"
#include "support/macroblock_rows.h"
#include "support/rgb_writer_rows.h"
#include "cpu/cpu_features.h"

namespace kelzi {
namespace {

using test::GuardedRaster;
using test::RgbCodedRow;
using test::writerParams;

enum class Kind { Deep10, Deep12, DeepAlt10, DeepAlt12, Scaled, Ycc444, Ycc444Alpha };

bool isYcc(Kind k) { return k == Kind::Ycc444 || k == Kind::Ycc444Alpha; }
bool isDeep(Kind k) { return k != Kind::Scaled && !isYcc(k); }
bool isAlt(Kind k) { return k == Kind::DeepAlt10 || k == Kind::DeepAlt12 || k == Kind::Ycc444Alpha; }
uint32_t depthOf(Kind k) { return k == Kind::Deep12 || k == Kind::DeepAlt12 ? 12 : 10; }

struct Variant {
  uint32_t simdLevel;
  bool clamp;
};
constexpr Variant kVariants[] = {{0, false}, {3, true}, {4, true}};

std::unique_ptr<RasterWriter> make(Kind k, Variant v) {
  switch (k) {
    case Kind::Deep10:
    case Kind::Deep12: return std::unique_ptr<RasterWriter>(createRgbDeepSimdFromRgbWriter(v.simdLevel, v.clamp, depthOf(k)));
    case Kind::DeepAlt10:
    case Kind::DeepAlt12:
      return std::unique_ptr<RasterWriter>(createRgbDeepSimdFromRgbAltWriter(v.simdLevel, v.clamp, depthOf(k)));
    case Kind::Scaled: return std::unique_ptr<RasterWriter>(createRgbScaled16SimdFromRgbWriter(v.simdLevel, v.clamp));
    case Kind::Ycc444: return std::unique_ptr<RasterWriter>(createYcc444Scaled16BlockWriter(v.simdLevel, v.clamp));
    case Kind::Ycc444Alpha:
      return std::unique_ptr<RasterWriter>(createYcc444Scaled16BlockAlphaWriter(v.simdLevel, v.clamp));
  }
  return nullptr;
}

// Words of one pixel by colour layout: positions of red, green, blue, alpha.
struct Order {
  uint32_t words;
  int red, green, blue, alpha;
};
Order orderOf(uint32_t layout) {
  switch (layout) {
    case 4: return {4, 1, 2, 3, 0};
    case 8: return {4, 2, 1, 0, 3};
    case 64: return {3, 0, 1, 2, -1};
    case 128: return {3, 2, 1, 0, -1};
    case 2048: return {4, 0, 1, 2, 3};
    case 0x8000: return {4, 1, 0, 2, 3};  // YCbCr with alpha: Cb Y Cr A
    default: return {4, 3, 2, 1, 0};  // 4096
  }
}

// The deep word: the 14-bit sample rounded to a bitDepth code at the top of
// the word; samples above the 14-bit scale are white.
uint16_t deepWord(uint16_t s, uint32_t depth, bool clamp) {
  const uint32_t v = std::min<uint32_t>(s, 16383);
  const uint32_t code = depth == 10 ? std::min<uint32_t>((v + 8) / 16, 1023) : std::min<uint32_t>((v + 2) / 4, 4095);
  uint32_t word = code << (16 - depth);
  if (clamp) word = std::clamp<uint32_t>(word, 0x0100, depth == 10 ? 0xFEC0 : 0xFEF0);
  return static_cast<uint16_t>(word);
}

struct Levels {
  uint16_t black, white;
  uint16_t excursion = kDefaultChromaExcursion;
};

// Range scaling as the levels define it: the input held to the legal codes
// [64, 16319] in the clamped variants, the difference in full precision.
int16_t scaledWord(uint16_t s, Levels l, bool clamp) {
  const uint32_t range = uint32_t{l.white} - l.black;
  uint32_t k = 0;
  while ((uint32_t{1} << k) < range) ++k;
  const int64_t scale = ((int64_t{1} << (k + 14)) + range / 2) / range;
  const int64_t black14 = (l.black + 2) >> 2;
  const int64_t rounding = k >= 3 ? int64_t{1} << (k - 3) : 0;
  const int64_t x = clamp ? std::clamp<int64_t>(s, 64, 16319) : s;
  const int64_t q = ((x - black14) * scale + rounding) >> (k - 2);
  return static_cast<int16_t>(std::clamp<int64_t>(q, -32768, 32767));
}

// Colour-difference samples: 8192 at 0, 8192 +- excursion / 4 at +-8192.
// Samples beyond the signed range (never decoded) are taken as 32767.
int16_t scaledChromaWord(uint16_t s, Levels l, bool clamp) {
  uint32_t c = 0;
  while ((uint32_t{1} << c) < l.excursion) ++c;
  const int64_t scale = ((int64_t{1} << (c + 14)) + l.excursion / 2) / l.excursion;
  const int64_t rounding = c >= 2 ? int64_t{1} << (c - 2) : 0;
  const int64_t x = clamp ? std::clamp<int64_t>(s, 64, 16319) : std::min<int64_t>(s, 32767);
  const int64_t q = ((x - 8192) * scale + rounding) >> (c - 1);
  return static_cast<int16_t>(std::clamp<int64_t>(q, -32768, 32767));
}

// The word of sample s of component c (0 first, 1 second, 2 third).
uint16_t colourWord(Kind kind, int c, uint16_t s, Levels l, bool clamp) {
  if (isDeep(kind)) return deepWord(s, depthOf(kind), clamp);
  if (isYcc(kind) && c != 0) return static_cast<uint16_t>(scaledChromaWord(s, l, clamp));
  return static_cast<uint16_t>(scaledWord(s, l, clamp));
}

// Alpha samples of a row of four-block alpha groups (blocks upper-left,
// upper-right, lower-left, lower-right), addressed by picture position.
struct AlphaRow {
  explicit AlphaRow(uint32_t count) : samples(size_t{count} * 256, 0) {}
  uint16_t& at(uint32_t x, uint32_t line) {
    const uint32_t mb = x / 16, xi = x % 16;
    const uint32_t block = (line < 8 ? 0 : 2) + (xi >= 8 ? 1 : 0);
    return samples[size_t{mb} * 256 + block * 64 + (line % 8) * 8 + xi % 8];
  }
  std::vector<uint16_t> samples;
};

RasterConversionParams params(uint32_t width, uint32_t layout, uint32_t rowBytes, Levels l, bool alphaPlane) {
  RasterConversionParams p = writerParams(2, width, 16, layout, 1, 1, rowBytes);
  p.blackLevel = l.black;
  p.whiteLevel = l.white;
  p.chromaExcursion = l.excursion;
  p.optionFlag3 = alphaPlane ? 1 : 0;
  return p;
}

struct WriteResult {
  std::vector<uint8_t> raster;
  bool guards;
  int32_t status;
};

WriteResult runWriter(RasterWriter& w, const RgbCodedRow& row, const AlphaRow& alpha, uint32_t width, size_t bytes,
              bool other) {
  GuardedRaster raster(bytes);
  const ConvertOptions options{};
  const int32_t status = other ? w.writeMacroblocksOther(row.data(), alpha.samples.data(), raster.data(), width, &options)
                               : w.writeMacroblocks(row.data(), raster.data(), 0, (width + 15) / 16, &options);
  return {raster.bytes(), raster.guardsIntact(), status};
}

TEST(RgbCodedDeepWriters, ExactBytesForEveryClassVariantLayoutAndWidth) {
  const uint32_t widths[] = {7, 9, 16, 28, 37, 48};
  const Levels levelSets[] = {{4096, 60160}, {0, 65535, 32767}, {1000, 50000, 20000}};
  for (Kind kind : {Kind::Deep10, Kind::Deep12, Kind::DeepAlt10, Kind::DeepAlt12, Kind::Scaled, Kind::Ycc444,
                    Kind::Ycc444Alpha}) {
    for (Variant variant : kVariants) {
      for (uint32_t layout : {4u, 8u, 64u, 128u, 2048u, 4096u, 0x8000u}) {
        // The YCbCr with alpha layout: the classes of YCbCr-coded frames.
        if (layout == 0x8000 && !isYcc(kind) && !isAlt(kind)) continue;
        for (uint32_t width : widths) {
          for (bool other : {false, true}) {
            for (bool alphaPlane : {false, true}) {
              if (isAlt(kind) && (!other || !alphaPlane)) continue;  // the Alt class writes only with alpha
              if (!other && alphaPlane) continue;                     // writeMacroblocks carries no alpha
              const Levels levels = levelSets[(width + layout) % 3];
              const Order order = orderOf(layout);
              const uint32_t count = (width + 15) / 16;
              const uint32_t rowBytes = width * 2 * order.words + 24;  // bytes past each line must stay
              RgbCodedRow row(count, 1);
              row.fillRandom(width * 31 + layout);
              AlphaRow alpha(count);
              for (uint32_t line = 0; line < 16; ++line) {
                for (uint32_t x = 0; x < 16 * count; ++x) alpha.at(x, line) = static_cast<uint16_t>(x * 977 + line * 4099);
              }
              auto w = make(kind, variant);
              ASSERT_NE(w, nullptr);
              ASSERT_EQ(w->init(params(width, layout, rowBytes, levels, alphaPlane)), kConvOk);

              std::vector<uint8_t> expected(size_t{rowBytes} * 16, GuardedRaster::kUntouched);
              for (uint32_t line = 0; line < 16; ++line) {
                for (uint32_t x = 0; x < width; ++x) {
                  uint16_t words[4];
                  for (int c = 0; c < 3; ++c) {
                    const uint16_t word = colourWord(kind, c, row.sample(c, x, line), levels, variant.clamp);
                    words[c == 0 ? order.red : c == 1 ? order.green : order.blue] = word;
                  }
                  if (order.alpha >= 0) {
                    const uint16_t a = alpha.at(x, line);
                    words[order.alpha] = !alphaPlane ? (isDeep(kind) ? 0xFFFF : 16384)
                                                     : (isDeep(kind) ? deepWord(a, depthOf(kind), false) : a);
                  }
                  std::memcpy(&expected[size_t{line} * rowBytes + size_t{x} * 2 * order.words], words, 2 * order.words);
                }
              }
              const WriteResult simd = runWriter(*w, row, alpha, width, expected.size(), other);
              // A writer made on a processor without SIMD binds the scalar forms.
              setCpuFeatureOverride(0);
              auto portable = make(kind, variant);
              clearCpuFeatureOverride();
              ASSERT_EQ(portable->init(params(width, layout, rowBytes, levels, alphaPlane)), kConvOk);
              const WriteResult scalar = runWriter(*portable, row, alpha, width, expected.size(), other);
              const std::string what = "kind " + std::to_string(int(kind)) + " level " + std::to_string(variant.simdLevel) +
                                       " layout " + std::to_string(layout) + " width " + std::to_string(width) +
                                       (other ? " other" : " whole") + (alphaPlane ? " alpha" : "");
              ASSERT_EQ(simd.status, kConvOk) << what;
              ASSERT_TRUE(simd.guards && scalar.guards) << what;
              ASSERT_EQ(simd.raster, expected) << what;
              ASSERT_EQ(scalar.raster, expected) << what;
            }
          }
        }
      }
    }
  }
}

// Uniform macroblocks: every sample of the given component values.
RgbCodedRow uniform(uint32_t count, uint16_t r, uint16_t g, uint16_t b) {
  RgbCodedRow row(count, 1);
  for (uint32_t line = 0; line < 16; ++line) {
    for (uint32_t x = 0; x < 16 * count; ++x) {
      row.sample(0, x, line) = r;
      row.sample(1, x, line) = g;
      row.sample(2, x, line) = b;
    }
  }
  return row;
}

std::vector<uint16_t> firstPixel(Kind kind, Variant v, uint32_t layout, const RgbCodedRow& row, uint16_t alphaSample,
                                 bool alphaPlane, uint32_t width = 16) {
  auto w = make(kind, v);
  const Order order = orderOf(layout);
  EXPECT_EQ(w->init(params(width, layout, 0, {4096, 60160}, alphaPlane)), kConvOk);
  AlphaRow alpha((width + 15) / 16);
  for (auto& a : alpha.samples) a = alphaSample;
  std::vector<uint16_t> raster(size_t{width} * order.words * 16, 0x5A5A);
  const ConvertOptions options{};
  const int32_t status = isAlt(kind) || alphaPlane
                             ? w->writeMacroblocksOther(row.data(), alpha.samples.data(),
                                                        reinterpret_cast<uint8_t*>(raster.data()), width, &options)
                             : w->writeMacroblocks(row.data(), reinterpret_cast<uint8_t*>(raster.data()), 0,
                                                   (width + 15) / 16, &options);
  EXPECT_EQ(status, kConvOk);
  const size_t last = size_t{width - 1} * order.words;  // the line's last pixel (a tail pixel for width 20)
  return std::vector<uint16_t>(raster.begin() + last, raster.begin() + last + order.words);
}

uint16_t n(int v) { return static_cast<uint16_t>(v); }

TEST(RgbCodedDeepWriters, WorkedWords) {
  struct Case {
    Kind kind;
    Variant variant;
    uint32_t layout;
    uint16_t r, g, b, alpha;
    bool alphaPlane;
    std::vector<uint16_t> words;
  };
  const Case cases[] = {
      {Kind::Deep10, {0, false}, 4, 16383, 0, 0x1235, 0, false, {0xFFFF, 0xFFC0, 0x0000, 0x48C0}},
      {Kind::Deep10, {3, true}, 4, 16383, 0, 50, 0, false, {0xFFFF, 0xFEC0, 0x0100, 0x0100}},
      {Kind::Deep12, {4, true}, 8, 16383, 8191, 0x1235, 0, false, {0x48D0, 0x8000, 0xFEF0, 0xFFFF}},
      {Kind::Deep12, {0, false}, 64, 16383, 2, 0, 0, false, {0xFFF0, 0x0010, 0x0000}},
      // Near-white samples above the 14-bit scale stay white.
      {Kind::Deep12, {0, false}, 128, 16384, 40000, 65535, 0, false, {0xFFF0, 0xFFF0, 0xFFF0}},
      {Kind::Deep10, {0, false}, 8, 0, 0, 0, 16383, true, {0, 0, 0, 0xFFC0}},
      {Kind::DeepAlt12, {3, true}, 8, 0, 0, 0, 16383, true, {0x0100, 0x0100, 0x0100, 0xFFF0}},
      {Kind::DeepAlt10, {0, false}, 4, 0x1235, 0, 0, 0, true, {0, 0x48C0, 0, 0}},
      // The alpha class into the YCbCr with alpha layout (Cb Y Cr A words): one
      // word rule for whole groups and the row's tail, the sample rounded to a
      // bitDepth code at the top of the word, so 0x1235 gives 0x48C0 (10 bits)
      // or 0x48D0 (12 bits) and a full-scale sample 0xFFC0 or 0xFFF0 unclamped,
      // in a group pixel and a tail pixel alike.
      {Kind::DeepAlt10, {0, false}, 0x8000, 0x1235, 16383, 0, 16383, true, {0xFFC0, 0x48C0, 0x0000, 0xFFC0}},
      {Kind::DeepAlt10, {3, true}, 0x8000, 16383, 0, 0x1235, 0, true, {0x0100, 0xFEC0, 0x48C0, 0x0000}},
      {Kind::DeepAlt12, {0, false}, 0x8000, 16383, 0x1235, 0, 16383, true, {0x48D0, 0xFFF0, 0x0000, 0xFFF0}},
      {Kind::DeepAlt12, {4, true}, 0x8000, 16383, 0, 0x1235, 0, true, {0x0100, 0xFEF0, 0x48D0, 0x0000}},
      {Kind::Scaled, {0, false}, 4, 1024, 15040, 8000, 0, false, {16384, 0, 16384, 8155}},
      {Kind::Scaled, {3, true}, 8, 0, 63, 16383, 0, false, {17879, static_cast<uint16_t>(-1122), static_cast<uint16_t>(-1122), 16384}},
      {Kind::Scaled, {0, false}, 2048, 0, 40000, 65535, 40000, true, {static_cast<uint16_t>(-1197), 32767, 32767, 40000}},
      {Kind::Scaled, {4, true}, 4096, 1024, 2000, 3000, 0, false, {16384, 2310, 1141, 0}},
      // YCbCr-coded: luma by the levels, Cb and Cr around 8192 by the excursion.
      {Kind::Ycc444, {0, false}, 64, 1024, 8192, 15360, 0, false, {0, 0, 8192}},
      {Kind::Ycc444, {0, false}, 64, 15040, 1024, 0, 0, false, {16384, n(-8192), n(-9362)}},
      {Kind::Ycc444, {0, false}, 0x8000, 0, 0, 8192, 0, false, {n(-9362), n(-1197), 0, 16384}},
      {Kind::Ycc444, {3, true}, 64, 0, 0, 16383, 0, false, {n(-1122), n(-9289), 9288}},
      {Kind::Ycc444, {4, true}, 128, 16383, 64, 16319, 0, false, {9288, n(-9289), 17879}},
      {Kind::Ycc444, {3, true}, 2048, 64, 15360, 1024, 0, false, {n(-1122), 8192, n(-8192), 16384}},
      // The decoded alpha sample as it is, above 16383 too.
      {Kind::Ycc444Alpha, {0, false}, 0x8000, 15040, 8192, 1024, 40000, true, {0, 16384, n(-8192), 40000}},
      {Kind::Ycc444Alpha, {4, true}, 8, 1024, 15360, 8192, 16383, true, {0, 8192, 0, 16383}},
  };
  for (const Case& c : cases) {
    const RgbCodedRow row = uniform(2, c.r, c.g, c.b);
    for (uint32_t width : {16u, 20u}) {  // a whole group and a tail pixel
      EXPECT_EQ(firstPixel(c.kind, c.variant, c.layout, row, c.alpha, c.alphaPlane, width), c.words)
          << "kind " << int(c.kind) << " layout " << c.layout << " width " << width;
    }
  }
}

TEST(RgbCodedDeepWriters, AlphaPlaneWithoutItsBuffersIsOpaque) {
  // The description announces an alpha plane but the band job hands over no
  // alpha blocks: the pixels are opaque, not read from a null buffer.
  const RgbCodedRow row = uniform(2, 1024, 2048, 4096);
  for (Kind kind : {Kind::Deep12, Kind::Scaled}) {
    auto w = make(kind, {3, true});
    ASSERT_EQ(w->init(params(20, 8, 0, {4096, 60160}, true)), kConvOk);
    std::vector<uint16_t> raster(20 * 4 * 16, 0x5A5A);
    const ConvertOptions options{};
    ASSERT_EQ(w->writeMacroblocksOther(row.data(), nullptr, reinterpret_cast<uint8_t*>(raster.data()), 20, &options),
              kConvOk);
    for (uint32_t x = 0; x < 20; ++x) EXPECT_EQ(raster[x * 4 + 3], isDeep(kind) ? 0xFFFF : 16384) << x;
  }
}

TEST(RgbCodedDeepWriters, LinesOfTheRowByFrameLayoutAndPartialCut) {
  // Every macroblock line m carries the sample 64 * (m + 1); the word of the
  // first component in a raster line tells which macroblock line landed there.
  // The alpha class (which writes only the exact-width way) places its lines
  // as the others do.
  RgbCodedRow row(1, 1);
  for (uint32_t line = 0; line < 16; ++line) {
    for (uint32_t x = 0; x < 16; ++x) {
      for (int c = 0; c < 3; ++c) row.sample(c, x, line) = static_cast<uint16_t>(64 * (line + 1));
    }
  }
  // Raster rows receiving macroblock lines 0..15 (-1: not written); F = first
  // row of the second field (height 32 -> 16 rows per field).
  constexpr int F = 16;
  struct Case {
    uint32_t frameLayout, progressive, pad;
    bool lastRow;
    std::vector<int> rowOfLine;
  };
  const std::vector<int> identity = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const Case cases[] = {
      {1, 1, 0, false, identity},
      {64, 0, 0, false, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30}},
      {4, 1, 0, false, {0, F, 1, F + 1, 2, F + 2, 3, F + 3, 4, F + 4, 5, F + 5, 6, F + 6, 7, F + 7}},
      {128, 0, 0, false, identity},
      {8, 1, 0, false, {F, 0, F + 1, 1, F + 2, 2, F + 3, 3, F + 4, 4, F + 5, 5, F + 6, 6, F + 7, 7}},
      {16, 1, 0, false, {0, -1, 1, -1, 2, -1, 3, -1, 4, -1, 5, -1, 6, -1, 7, -1}},
      {1024, 1, 0, false, {-1, 0, -1, 1, -1, 2, -1, 3, -1, 4, -1, 5, -1, 6, -1, 7}},
      {512, 0, 0, false, identity},
      {1, 1, 3, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1, -1, -1}},
      {1, 1, 9, true, {0, 1, 2, 3, 4, 5, 6, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
      {1, 1, 15, true, {0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
      {1, 1, 3, false, identity},  // the cut applies to the last row only
  };
  struct Form {
    Kind kind;
    uint32_t layout, words, firstComponentWord;
  };
  for (const Form form : {Form{Kind::Deep10, 64, 3, 0}, Form{Kind::Ycc444Alpha, 0x8000, 4, 1}}) {
    for (const Case& c : cases) {
      for (bool other : {false, true}) {
        if (isAlt(form.kind) && !other) continue;
        auto w = make(form.kind, {0, false});
        RasterConversionParams p = params(16, form.layout, 0, {4096, 60160}, false);
        p.frameLayout = c.frameLayout;
        p.progressive = c.progressive;
        p.height = 32;
        p.padLines = static_cast<uint16_t>(c.pad);
        ASSERT_EQ(w->init(p), kConvOk);
        const size_t rowBytes = 16 * 2 * form.words;
        GuardedRaster raster(rowBytes * 32);
        ConvertOptions options{};
        options.lastRowPartial = c.lastRow ? 1 : 0;
        const AlphaRow alpha(1);
        const int32_t status = other ? w->writeMacroblocksOther(row.data(), alpha.samples.data(), raster.data(), 16, &options)
                                     : w->writeMacroblocks(row.data(), raster.data(), 0, 1, &options);
        ASSERT_EQ(status, kConvOk);
        ASSERT_TRUE(raster.guardsIntact());
        const std::vector<uint8_t> bytes = raster.bytes();
        std::vector<int> expectedLineOfRow(32, -1);
        for (int m = 0; m < 16; ++m) {
          if (c.rowOfLine[m] >= 0) expectedLineOfRow[c.rowOfLine[m]] = m;
        }
        for (int r = 0; r < 32; ++r) {
          uint16_t word;
          std::memcpy(&word, &bytes[r * rowBytes + 2 * form.firstComponentWord], 2);
          const int expected = expectedLineOfRow[r];
          if (expected < 0) {
            EXPECT_EQ(bytes[r * rowBytes], GuardedRaster::kUntouched)
                << "kind " << int(form.kind) << " layout " << c.frameLayout << " row " << r;
          } else {
            EXPECT_EQ(word, colourWord(form.kind, 0, static_cast<uint16_t>(64 * (expected + 1)), {4096, 60160}, false))
                << "kind " << int(form.kind) << " layout " << c.frameLayout << " row " << r;
          }
        }
      }
    }
  }
}

TEST(RgbCodedDeepWriters, RefusalsWriteNothing) {
  const RgbCodedRow row = uniform(1, 1000, 2000, 3000);
  const AlphaRow alpha(1);
  for (Kind kind : {Kind::Deep10, Kind::DeepAlt12, Kind::Scaled, Kind::Ycc444, Kind::Ycc444Alpha}) {
    auto w = make(kind, {4, true});
    GuardedRaster raster(16 * 8 * 16);
    const ConvertOptions options{};
    auto other = [&](const uint16_t* mbs, const uint16_t* a, uint8_t* dst) {
      return w->writeMacroblocksOther(mbs, a, dst, 16, &options);
    };
    // Before init: -1, even with null pointers.
    EXPECT_EQ(other(nullptr, nullptr, nullptr), kConvNotInitialised);
    EXPECT_EQ(w->writeMacroblocks(nullptr, nullptr, 0, 1, &options), isAlt(kind) ? kConvPathUnsupported : kConvNotInitialised);
    ASSERT_EQ(w->init(params(16, 8, 0, {4096, 60160}, false)), kConvOk);
    EXPECT_EQ(other(nullptr, alpha.samples.data(), raster.data()), kConvNullBuffer);
    EXPECT_EQ(other(row.data(), alpha.samples.data(), nullptr), kConvNullBuffer);
    if (isAlt(kind)) {
      EXPECT_EQ(other(row.data(), nullptr, raster.data()), kConvNullBuffer);
      EXPECT_EQ(w->writeMacroblocks(row.data(), raster.data(), 0, 1, &options), kConvPathUnsupported);
    }
    // Layouts without a word form here (RGB-coded components have no place in
    // the YCbCr with alpha layout), reduced scales, blocks not in the 4:4:4 order.
    std::vector<uint32_t> refused = {1u, 2u, 16u, 0x400u};
    if (!isYcc(kind) && !isAlt(kind)) refused.push_back(0x8000);
    for (uint32_t layout : refused) {
      ASSERT_EQ(w->init(params(16, layout, 0, {4096, 60160}, false)), kConvOk);
      EXPECT_EQ(other(row.data(), alpha.samples.data(), raster.data()), kConvPathUnsupported) << layout << " kind " << int(kind);
    }
    RasterConversionParams p = params(16, 8, 0, {4096, 60160}, false);
    p.scale = 2;
    ASSERT_EQ(w->init(p), kConvOk);
    EXPECT_EQ(other(row.data(), alpha.samples.data(), raster.data()), kConvPathUnsupported);
    p.scale = 1;
    p.blockLayout = 4;
    ASSERT_EQ(w->init(p), kConvOk);
    EXPECT_EQ(other(row.data(), alpha.samples.data(), raster.data()), kConvPathUnsupported);
    // Levels that cannot be scaled are refused by init; the writer stays unusable.
    p.blockLayout = 7;
    RasterConversionParams flat = p;
    flat.whiteLevel = flat.blackLevel;
    EXPECT_EQ(w->init(flat), kConvInvalidLevels);
    EXPECT_EQ(other(row.data(), alpha.samples.data(), raster.data()), kConvNotInitialised);
    // Nothing to write is done: width 0 or no macroblock.
    ASSERT_EQ(w->init(p), kConvOk);
    EXPECT_EQ(w->writeMacroblocksOther(row.data(), alpha.samples.data(), raster.data(), 0, &options), kConvOk);
    if (!isAlt(kind)) {
      EXPECT_EQ(w->writeMacroblocks(row.data(), raster.data(), 0, 0, &options), kConvOk);
    }
    EXPECT_TRUE(raster.guardsIntact());
    EXPECT_EQ(raster.bytes(), std::vector<uint8_t>(raster.size(), GuardedRaster::kUntouched));
  }
  // The deep and the YCbCr-coded classes serve no line path.
  for (Kind kind : {Kind::Deep12, Kind::Ycc444, Kind::Ycc444Alpha}) {
    auto w = make(kind, {0, false});
    EXPECT_EQ(w->writeReserved(nullptr, nullptr, nullptr, 0, nullptr), kConvPathUnsupported);
    EXPECT_EQ(w->writePlanarLines(nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr), kConvPathUnsupported);
    EXPECT_EQ(w->writeLines8(nullptr, nullptr, nullptr, 0, 0, nullptr), kConvPathUnsupported);
  }
  // The range-scaled class builds no line path either; none answers success.
  auto scaled = make(Kind::Scaled, {0, false});
  const std::vector<uint8_t> line(64, 0x40);
  std::vector<uint8_t> out(64, 0xA5);
  EXPECT_EQ(scaled->writeReserved(line.data(), line.data(), out.data(), 1, nullptr), kConvNotOffered);
  EXPECT_EQ(scaled->writePlanarLines(line.data(), line.data(), line.data(), out.data(), 0, 1, nullptr), kConvNotOffered);
  EXPECT_EQ(scaled->writeLines8(line.data(), line.data(), out.data(), 0, 1, nullptr), kConvNotOffered);
  EXPECT_EQ(out, std::vector<uint8_t>(64, 0xA5));
}

TEST(RgbCodedDeepWriters, FactoriesChooseTheVariant) {
  struct Case {
    uint32_t simdLevel;
    bool clamp;
    bool made;
    WriterVariant variant;
  };
  const Case cases[] = {{0, false, true, WriterVariant::Unclamped},  {4, false, true, WriterVariant::Unclamped},
                        {3, true, true, WriterVariant::ClampedSse2}, {4, true, true, WriterVariant::ClampedSse41},
                        {0, true, true, WriterVariant::ClampedSse2}, {5, true, true, WriterVariant::ClampedSse2}};
  for (const Case& c : cases) {
    std::unique_ptr<RgbDeepSimdFromRgbWriter> deep(createRgbDeepSimdFromRgbWriter(c.simdLevel, c.clamp, 12));
    std::unique_ptr<RgbDeepSimdFromRgbAltWriter> alt(createRgbDeepSimdFromRgbAltWriter(c.simdLevel, c.clamp, 10));
    std::unique_ptr<RgbScaled16SimdFromRgbWriter> scaled(createRgbScaled16SimdFromRgbWriter(c.simdLevel, c.clamp));
    std::unique_ptr<Ycc444Scaled16BlockWriter> ycc(createYcc444Scaled16BlockWriter(c.simdLevel, c.clamp));
    std::unique_ptr<Ycc444Scaled16BlockAlphaWriter> yccAlpha(createYcc444Scaled16BlockAlphaWriter(c.simdLevel, c.clamp));
    ASSERT_EQ(deep != nullptr, c.made);
    ASSERT_EQ(ycc != nullptr, c.made);
    ASSERT_EQ(yccAlpha != nullptr, c.made);
    ASSERT_EQ(alt != nullptr, c.made);
    ASSERT_EQ(scaled != nullptr, c.made);
    if (!c.made) continue;
    EXPECT_EQ(deep->variant(), c.variant);
    EXPECT_EQ(deep->bitDepthOfWords(), 12u);
    EXPECT_EQ(alt->variant(), c.variant);
    EXPECT_EQ(alt->bitDepthOfWords(), 10u);
    EXPECT_EQ(scaled->variant(), c.variant);
    EXPECT_EQ(ycc->variant(), c.variant);
    EXPECT_EQ(yccAlpha->variant(), c.variant);
  }
  EXPECT_EQ(createRgbDeepSimdFromRgbWriter(3, true, 8), nullptr);

  // Through the converter factory (RGB-coded macroblocks: the level-3 flag).
  ConverterFactory f;
  f.setBasicPath(false);
  f.setLevel3Flag(true);
  std::unique_ptr<RasterWriter> w(f.createRasterWriter(kComponent12In16, 1, false, kColourRgb, 0, false, 4));
  auto* d = dynamic_cast<RgbDeepSimdFromRgbWriter*>(w.get());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->bitDepthOfWords(), 12u);
  EXPECT_EQ(d->variant(), WriterVariant::ClampedSse41);
  w.reset(f.createRasterWriter(kComponent10In16, 1, false, kColourRgb, 2, true, 3));
  ASSERT_NE(dynamic_cast<RgbDeepSimdFromRgbAltWriter*>(w.get()), nullptr);
  w.reset(f.createRasterWriter(kComponentScaled16, 1, false, kColourRgb, 7, false, 0));
  auto* s = dynamic_cast<RgbScaled16SimdFromRgbWriter*>(w.get());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->variant(), WriterVariant::Unclamped);
  // YCbCr-coded 4:4:4 macroblocks (even range modes) into range-scaled rasters.
  w.reset(f.createRasterWriter(kComponentScaled16, 1, false, kColourRgb, 0, false, 3));
  auto* y = dynamic_cast<Ycc444Scaled16BlockWriter*>(w.get());
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(dynamic_cast<Ycc444Scaled16BlockAlphaWriter*>(w.get()), nullptr);
  EXPECT_EQ(y->variant(), WriterVariant::ClampedSse2);
  w.reset(f.createRasterWriter(kComponentScaled16, 1, false, kColourRgb, 6, true, 4));
  auto* ya = dynamic_cast<Ycc444Scaled16BlockAlphaWriter*>(w.get());
  ASSERT_NE(ya, nullptr);
  EXPECT_EQ(ya->variant(), WriterVariant::Unclamped);
}

}  // namespace
}  // namespace kelzi
