// Writers of decoded YCbCr 4:2:2 macroblocks into 10-in-16 RGBA and
// range-scaled signed 16-bit RGB(A) rasters: exact bytes against a per-pixel
// model written from the conversion rules (every variant, colour layout,
// matrix, width class and both macroblock paths), the vector and scalar
// kernels give the same raster, the worked values of the conversions, guard
// bytes, refusals and the factories.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "raster/factory/converter_factory.h"
#include "common/converter_status.h"
#include "raster/kernels/chroma_doubling.h"
#include "raster/writers/rgb10in16/rgb10in16_writers.h"
#include "raster/writers/rgb_scaled16/rgb_scaled16_writers.h"
#include "support/macroblock_rows.h"
#include "cpu/cpu_features.h"

namespace kelzi {
namespace {

using test::GuardedRaster;
using test::MacroblockRow;

enum class Family { TenBit, Scaled };

// The expected raster depends on clamp alone; simdLevel only selects which kernels are asked for,
// so levels 3 and 4 must give identical bytes.
struct Variant {
  uint32_t simdLevel;
  bool clamp;
};
// One entry for each writer variant: these pairs select Unclamped, ClampedSse2 and ClampedSse41,
// as FactoriesChooseTheVariant checks.
constexpr Variant kVariants[] = {{0, false}, {3, true}, {4, true}};

// The caller owns the writer, which still needs init before it can write. Planar classes are
// requested only by the factory test; the byte tests use the plain ones.
std::unique_ptr<RasterWriter> make(Family f, Variant v, bool planar = false) {
  if (f == Family::TenBit) {
    return planar ? std::unique_ptr<RasterWriter>(createRgb10in16SimdPlanarWriter(v.simdLevel, v.clamp))
                  : std::unique_ptr<RasterWriter>(createRgb10in16SimdWriter(v.simdLevel, v.clamp));
  }
  return planar ? std::unique_ptr<RasterWriter>(createRgbScaled16SimdPlanarWriter(v.simdLevel, v.clamp))
                : std::unique_ptr<RasterWriter>(createRgbScaled16SimdWriter(v.simdLevel, v.clamp));
}

// Builds a valid baseline that tests alter field by field before init. A rowBytes of 0 asks for
// packed lines: the tests that pass it expect each line to start width times the pixel size after
// the previous one.
RasterConversionParams params(uint32_t width, uint32_t height, uint32_t layout, uint32_t rowBytes, bool bt601) {
  RasterConversionParams p;
  p.formatCode = 1;
  p.frameLayout = 1;
  p.colourLayout = layout;
  p.scale = 1;
  p.width = static_cast<uint16_t>(width);
  p.height = static_cast<uint16_t>(height);
  // Lines by which the height falls short of whole macroblock rows: height 20 gives 12, and the
  // outer % 16 turns the 16 of an exact multiple into 0.
  p.padLines = static_cast<uint16_t>((16 - height % 16) % 16);
  p.blockLayout = 7;
  p.outputColourCode = kColourRgb;
  p.codedColourFlag = bt601 ? 1 : 0;
  p.rowBytes = rowBytes;
  p.rasterRowBytes = rowBytes;
  p.blackLevel = kDefaultBlackLevel;
  p.whiteLevel = kDefaultWhiteLevel;
  p.chromaExcursion = kDefaultChromaExcursion;
  return p;
}

// Red, green, blue on the 16-bit scale of pixel p (0-15) of a macroblock line,
// from the rules: samples widened x4 (chroma centred at 32768), Q14 terms of
// the 219/224 matrices, odd pixels the floor mean of two neighbouring terms,
// pixel 15 its own term, rounded, limited to 0..65535.
struct Rgb16 {
  // Indexed red, green, blue, the same order as Order::pos, so one loop can place all three.
  int64_t c[3];
};
Rgb16 modelRgb(bool bt601, const uint16_t* y, const uint16_t* cb, const uint16_t* cr, int p) {
  const int64_t kr = bt601 ? 22458 : 25226, kgb = bt601 ? 5512 : 3001, kgr = bt601 ? 11439 : 7499,
                kb = bt601 ? 28384 : 29724;
  // The casts wrap at 16 bits on purpose, since some cases feed samples above 14 bits. Sample 8192
  // gives 0, 12288 gives 16384 and 0 gives -32768; 16384 wraps round to the same -32768 as 0.
  auto centred = [](uint16_t s) { return int64_t{static_cast<int16_t>(static_cast<uint16_t>(4 * s - 32768))}; };
  // Takes the product for chroma sample j as a callable, so the three colours share one
  // interpolation rule. Pixel 13 has j = 6 and averages the terms of samples 6 and 7; pixel 15 has
  // j = 7 and must stop there, because sample 8 would lie past the eight-entry arrays.
  auto term = [&](auto t) {
    const int j = p / 2;
    return (p % 2 == 0 || j == 7) ? t(j) : (t(j) + t(j + 1)) >> 1;
  };
  const int64_t tr = term([&](int j) { return kr * centred(cr[j]); });
  const int64_t tg = term([&](int j) { return kgb * centred(cb[j]) + kgr * centred(cr[j]); });
  const int64_t tb = term([&](int j) { return kb * centred(cb[j]); });
  // Multiplying by 16384 puts luma on the same Q14 scale as the chroma terms, so they can be added
  // before the single rounding. The 16-bit cast wraps oversized samples just as the chroma does.
  const int64_t luma = int64_t{static_cast<uint16_t>(4 * y[p])} * 16384;
  // Adding 8192, half of 16384, makes the shift round to nearest. The limit must come after the
  // sum, because strong chroma can push it below 0 or above 65535.
  auto finish = [](int64_t v) { return std::clamp<int64_t>((v + 8192) >> 14, 0, 65535); };
  return {{finish(luma + tr), finish(luma - tg), finish(luma + tb)}};
}

// Range scaling of a 16-bit colour value with the default levels (black 4096,
// white 60160: black14 1024, scale 19152, rounding 8192, shift 14); the clamped
// variants hold it to the images of the legal codes 64 and 16319.
int16_t scaledOf(int64_t v16, bool clamp) {
  // Works on the 14-bit scale. Mid grey 8192 gives 7168 * 19152 / 16384 = 8379, nominal white
  // 15040 gives 16384, and values under 1024 come out negative: 0 gives -1197.
  auto f = [](int64_t v14) {
    return std::clamp<int64_t>(((v14 - 1024) * 19152 + 8192) >> 14, -32768, 32767);
  };
  int64_t out = f(v16 >> 2);
  // The limits go through f as well, so they are in output units: f(64) is -1122 and f(16319) is
  // 17879. An input of 16320 gives 17880 unclamped and 17879 clamped.
  if (clamp) out = std::clamp(out, f(64), f(16319));
  return static_cast<int16_t>(out);
}

uint16_t tenBitOf(int64_t v16, bool clamp) {
  // Keeps the ten high bits and truncates rather than rounds: 55226 becomes 55168. The clamp
  // limits 0x0100 and 0xFEC0 are the ten-bit codes 4 and 1019 in the same position.
  const uint16_t w = static_cast<uint16_t>(v16 & 0xFFC0);
  return clamp ? std::clamp<uint16_t>(w, 0x0100, 0xFEC0) : w;
}

// Position of each component within a pixel, counted in 16-bit words; alpha is -1 when the layout
// has none, and words is then 3.
struct Order {
  uint32_t words;
  int pos[3];  // word of red, green, blue
  int alpha;
};
// Word order in memory: layout 4 is alpha, red, green, blue; 8 is blue, green, red, alpha; 64 is
// red, green, blue; 128 is blue, green, red.
Order orderOf(uint32_t layout) {
  switch (layout) {
    case 4: return {4, {1, 2, 3}, 0};
    case 8: return {4, {2, 1, 0}, 3};
    case 64: return {3, {0, 1, 2}, -1};
    default: return {3, {2, 1, 0}, -1};  // 128
  }
}

// Builds the raster one pixel at a time from the model, sharing no code with the writers. Both
// macroblock paths are held to this same result.
std::vector<uint8_t> expectedRaster(Family f, Variant v, bool bt601, uint32_t layout, uint32_t width,
                                    uint32_t rowBytes, MacroblockRow& row) {
  const Order order = orderOf(layout);
  // Starts from the guard fill, so bytes the model does not set, such as the gap after each line,
  // must also be left alone by the writer.
  std::vector<uint8_t> out(size_t{rowBytes} * 16, GuardedRaster::kUntouched);
  for (uint32_t line = 0; line < 16; ++line) {
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t mb = x / 16;
      // Chroma is gathered for the pixel's own macroblock only, so interpolation cannot reach into
      // the next one. It has 8 samples across but a value for each of the 16 lines, as 4:2:2
      // requires.
      uint16_t y[16], cb[8], cr[8];
      for (uint32_t i = 0; i < 16; ++i) y[i] = row.luma(16 * mb + i, line);
      for (uint32_t j = 0; j < 8; ++j) {
        cb[j] = row.cb(8 * mb + j, line);
        cr[j] = row.cr(8 * mb + j, line);
      }
      const Rgb16 rgb = modelRgb(bt601, y, cb, cr, static_cast<int>(x % 16));
      uint16_t words[4];
      for (int c = 0; c < 3; ++c) {
        words[order.pos[c]] = f == Family::TenBit ? tenBitOf(rgb.c[c], v.clamp)
                                                  : static_cast<uint16_t>(scaledOf(rgb.c[c], v.clamp));
      }
      // Opaque alpha differs by family: all bits set for 10-in-16, but 16384 for the scaled form,
      // the same word that nominal white gets with the default levels.
      if (order.alpha >= 0) words[order.alpha] = f == Family::TenBit ? 0xFFFF : 16384;
      std::memcpy(&out[size_t{line} * rowBytes + size_t{x} * 2 * order.words], words, 2 * order.words);
    }
  }
  return out;
}

struct WriteResult {
  std::vector<uint8_t> bytes;
  bool guards;
  int32_t status;
};

// Runs one of the two macroblock paths into a fresh guarded raster. The first path is told the
// width in pixels, the second only a macroblock count, 1 for width 7, so it has to take the line
// width from init to leave the remaining pixels untouched.
WriteResult runWriter(RasterWriter& w, const MacroblockRow& row, uint32_t width, size_t bytes, bool other,
                      size_t misalign) {
  GuardedRaster raster(bytes, misalign);
  const ConvertOptions options{};
  const int32_t status = other ? w.writeMacroblocksOther(row.data(), nullptr, raster.data(), width, &options)
                               : w.writeMacroblocks(row.data(), raster.data(), 0, (width + 15) / 16, &options);
  return {raster.bytes(), raster.guardsIntact(), status};
}

TEST(YccToRgbDeepWriters, ExactBytesForEveryVariantLayoutMatrixAndWidth) {
  // 7 and 9 lie on either side of half a macroblock, 16 and 48 are whole macroblocks, and 37 is
  // two whole ones plus 5 pixels, which mixes full and cut blocks in one line.
  const uint32_t widths[] = {7, 9, 16, 37, 48};
  for (Family family : {Family::TenBit, Family::Scaled}) {
    // The 10-in-16 writers refuse the three-word layouts 64 and 128, as RefusalsWriteNothing
    // checks, so only the scaled family is run with them.
    const std::vector<uint32_t> layouts =
        family == Family::TenBit ? std::vector<uint32_t>{4, 8} : std::vector<uint32_t>{4, 8, 64, 128};
    for (Variant variant : kVariants) {
      for (uint32_t layout : layouts) {
        for (bool bt601 : {false, true}) {
          for (uint32_t width : widths) {
            for (bool other : {false, true}) {
              const uint32_t count = (width + 15) / 16;
              const uint32_t rowBytes = width * 2 * orderOf(layout).words + 10;  // odd pitch: unaligned lines
              MacroblockRow row(count, 1);
              // Legal samples for most cases, any 16-bit value for some.
              row.fillRandom(width * 13 + layout + bt601, width == 37 ? 0x10000 : 0x4000);
              auto w = make(family, variant);
              ASSERT_NE(w, nullptr);
              ASSERT_EQ(w->init(params(width, 16, layout, rowBytes, bt601)), kConvOk);
              const std::vector<uint8_t> expected = expectedRaster(family, variant, bt601, layout, width, rowBytes, row);
              // The last argument offsets the raster start by 1 for widths 7, 16 and 37 and by 0
              // for 9 and 48, so the vector stores meet both kinds of address.
              const WriteResult simd = runWriter(*w, row, width, expected.size(), other, width % 3);
              // A writer made on a processor without SIMD binds the scalar forms.
              setCpuFeatureOverride(0);
              auto portable = make(family, variant);
              // Lifted before the first ASSERT that follows: a failing ASSERT returns from the
              // test at once and would skip this call, leaving the override on for later tests.
              clearCpuFeatureOverride();
              ASSERT_EQ(portable->init(params(width, 16, layout, rowBytes, bt601)), kConvOk);
              const WriteResult scalar = runWriter(*portable, row, width, expected.size(), other, 0);
              const std::string what = std::string(family == Family::TenBit ? "10-in-16" : "scaled") + " level " +
                                       std::to_string(variant.simdLevel) + " layout " + std::to_string(layout) +
                                       (bt601 ? " 601" : " 709") + " width " + std::to_string(width) +
                                       (other ? " other" : " whole");
              ASSERT_EQ(simd.status, kConvOk) << what;
              ASSERT_EQ(scalar.status, kConvOk) << what;
              ASSERT_TRUE(simd.guards && scalar.guards) << what;
              // Both rasters are compared with the model rather than with each other, so an error
              // shared by the vector and scalar kernels still shows.
              ASSERT_EQ(simd.bytes, expected) << what;
              ASSERT_EQ(scalar.bytes, expected) << what;
            }
          }
        }
      }
    }
  }
}

// The words of pixel 0 of a row of uniform macroblocks.
std::vector<uint16_t> pixelOf(Family f, Variant v, bool bt601, uint32_t layout, uint16_t y, uint16_t cb,
                              uint16_t cr) {
  // Every chroma sample has the same value, so interpolation changes nothing and the result
  // depends on the three given samples alone.
  MacroblockRow row(1, 1);
  for (uint32_t line = 0; line < 16; ++line) {
    for (uint32_t x = 0; x < 16; ++x) row.luma(x, line) = y;
    for (uint32_t j = 0; j < 8; ++j) {
      row.cb(j, line) = cb;
      row.cr(j, line) = cr;
    }
  }
  auto w = make(f, v);
  // EXPECT rather than ASSERT, because ASSERT contains a plain return and cannot be used in a
  // function that returns a value.
  EXPECT_EQ(w->init(params(16, 16, layout, 0, bt601)), kConvOk);
  const uint32_t words = orderOf(layout).words;
  std::vector<uint16_t> raster(16 * 16 * words);
  const ConvertOptions options{};
  EXPECT_EQ(w->writeMacroblocks(row.data(), reinterpret_cast<uint8_t*>(raster.data()), 0, 1, &options), kConvOk);
  return std::vector<uint16_t>(raster.begin(), raster.begin() + words);
}

constexpr Variant kOpen{0, false}, kClamped{3, true}, kClamped4{4, true};
// The rasters are read as unsigned words, so a negative scaled result appears in two's complement:
// -1122 is 64414.
constexpr uint16_t neg(int v) { return static_cast<uint16_t>(v); }

TEST(YccToRgbDeepWriters, WorkedValues) {
  struct Case {
    Family family;
    Variant variant;
    bool bt601;
    uint32_t layout;
    uint16_t y, cb, cr;
    // In memory order, so the same colour reads {4352, 26816, 55168, 65535} in layout 8 and
    // reversed in layout 4.
    std::vector<uint16_t> words;
  };
  // First case: luma is 32768 and centred chroma is -16384 and 16384, exactly -1 and 1 in Q14.
  // Blue is 32768 - 28384 = 4384, green 32768 + 5512 - 11439 = 26841 and red 32768 + 22458 =
  // 55226; dropping the low six bits gives 4352, 26816 and 55168. The clamped and open pairs with
  // equal samples differ just where a result hits a limit.
  const Case cases[] = {
      // 10-in-16 words.
      {Family::TenBit, kClamped, true, 8, 8192, 4096, 12288, {4352, 26816, 55168, 65535}},
      {Family::TenBit, kClamped4, true, 4, 8192, 4096, 12288, {65535, 55168, 26816, 4352}},
      {Family::TenBit, kOpen, false, 8, 8192, 4096, 12288, {3008, 28224, 57984, 65535}},
      {Family::TenBit, kOpen, false, 8, 1024, 8192, 8192, {4096, 4096, 4096, 65535}},
      {Family::TenBit, kClamped, false, 8, 15040, 8192, 8192, {60160, 60160, 60160, 65535}},
      {Family::TenBit, kOpen, false, 8, 1024, 8192, 15360, {4096, 0, 48192, 65535}},
      {Family::TenBit, kClamped4, false, 8, 1024, 8192, 15360, {4096, 0x0100, 48192, 65535}},
      {Family::TenBit, kOpen, true, 4, 16383, 16383, 16383, {65535, 0xFFC0, 31616, 0xFFC0}},
      {Family::TenBit, kClamped, true, 4, 16383, 16383, 16383, {65535, 0xFEC0, 31616, 0xFEC0}},
      {Family::TenBit, kOpen, true, 4, 0, 0, 0, {65535, 0, 33856, 0}},
      {Family::TenBit, kClamped, true, 4, 0, 0, 0, {65535, 0x0100, 33856, 0x0100}},
      {Family::TenBit, kClamped, true, 8, 0, 8192, 8192, {0x0100, 0x0100, 0x0100, 65535}},
      {Family::TenBit, kClamped4, false, 8, 16383, 8192, 8192, {0xFEC0, 0xFEC0, 0xFEC0, 65535}},
      // Range-scaled words, default levels.
      {Family::Scaled, kClamped, false, 8, 16 << 6, 128 << 6, 128 << 6, {0, 0, 0, 16384}},
      {Family::Scaled, kOpen, true, 4, 235 << 6, 128 << 6, 128 << 6, {16384, 16384, 16384, 16384}},
      {Family::Scaled, kOpen, true, 64, 128 << 6, 128 << 6, 128 << 6, {8379, 8379, 8379}},
      {Family::Scaled, kClamped, false, 128, 255 << 6, 128 << 6, 128 << 6, {17879, 17879, 17879}},
      {Family::Scaled, kOpen, false, 128, 255 << 6, 128 << 6, 128 << 6, {17880, 17880, 17880}},
      {Family::Scaled, kClamped4, false, 8, 0, 128 << 6, 128 << 6, {neg(-1122), neg(-1122), neg(-1122), 16384}},
      {Family::Scaled, kOpen, false, 8, 0, 128 << 6, 128 << 6, {neg(-1197), neg(-1197), neg(-1197), 16384}},
      {Family::Scaled, kOpen, true, 8, 128 << 6, 128 << 6, 192 << 6, {8379, 5036, 14941, 16384}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pixelOf(c.family, c.variant, c.bt601, c.layout, c.y, c.cb, c.cr), c.words)
        << int(c.family) << " layout " << c.layout << " y " << c.y << " cb " << c.cb << " cr " << c.cr;
  }
}

TEST(YccToRgbDeepWriters, PixelFifteenKeepsItsOwnChromaAndLinesArePlaced) {
  // Chroma changes at the macroblock boundary: pixel 15 uses sample 7 alone,
  // pixel 13 the mean of samples 6 and 7.
  MacroblockRow row(2, 1);
  for (uint32_t line = 0; line < 16; ++line) {
    // Each line is 64 brighter than the one above, which is 256 on the 16-bit scale, so the
    // ten-bit truncation keeps the lines distinct and a misplaced line is noticed.
    for (uint32_t x = 0; x < 32; ++x) row.luma(x, line) = static_cast<uint16_t>(1024 + 64 * line);
    for (uint32_t j = 0; j < 16; ++j) {
      row.cb(j, line) = 8192;
      // The second macroblock's 1024 is far from sample 7's 11776, so blending across the boundary
      // would visibly change pixel 15.
      row.cr(j, line) = j < 8 ? static_cast<uint16_t>(8192 + 512 * j) : 1024;
    }
  }
  // Frame layout 4, progressive, height 32: line m goes to field row m / 2 of
  // field m % 2; the last row is cut by 3 lines (13 written).
  auto w = make(Family::TenBit, kOpen);
  RasterConversionParams p = params(32, 32, 8, 0, true);
  p.frameLayout = 4;
  // Replaces the 0 that params gives for height 32. It takes effect together with lastRowPartial
  // below, which marks the row being written as the cut one.
  p.padLines = 3;
  ASSERT_EQ(w->init(p), kConvOk);
  const size_t rowBytes = 32 * 8;
  // Room for all 32 lines although one macroblock row is written, because its odd lines start at
  // raster row 16.
  GuardedRaster raster(rowBytes * 32);
  ConvertOptions options{};
  options.lastRowPartial = 1;
  ASSERT_EQ(w->writeMacroblocks(row.data(), raster.data(), 0, 2, &options), kConvOk);
  ASSERT_TRUE(raster.guardsIntact());
  const std::vector<uint8_t> bytes = raster.bytes();
  // Reads one 16-bit word of a pixel; in layout 8 word 2 is red, the component that the changing
  // Cr affects here.
  auto word = [&](size_t rasterRow, size_t x, size_t w16) {
    uint16_t v;
    std::memcpy(&v, &bytes[rasterRow * rowBytes + x * 8 + 2 * w16], 2);
    return v;
  };
  for (uint32_t m = 0; m < 16; ++m) {
    const size_t r = (m % 2) * 16 + m / 2;
    if (m >= 13) {
      EXPECT_EQ(bytes[r * rowBytes], GuardedRaster::kUntouched) << m;
      continue;
    }
    // Repeats the samples of the first macroblock from the fill above; the two must be changed
    // together.
    uint16_t y[16], cb[8], cr[8];
    for (int i = 0; i < 16; ++i) y[i] = static_cast<uint16_t>(1024 + 64 * m);
    for (int j = 0; j < 8; ++j) {
      cb[j] = 8192;
      cr[j] = static_cast<uint16_t>(8192 + 512 * j);
    }
    for (int x : {13, 14, 15}) {
      EXPECT_EQ(word(r, x, 2), tenBitOf(modelRgb(true, y, cb, cr, x).c[0], false)) << "line " << m << " pixel " << x;
    }
  }
  EXPECT_NE(word(0, 15, 2), word(0, 16, 2));  // pixel 16 takes the next macroblock's chroma
}

TEST(YccToRgbDeepWriters, RangeScaledWriterDoublesHalvedChromaFirst) {
  // A row of the halved chroma forms gives the raster of the same row with its
  // chroma doubled beforehand, written as 4:2:2; the caller's row stays as it was.
  for (uint32_t form : {kChromaHalvedDown, kChromaHalvedAcross}) {
    for (bool hold : {false, true}) {
      // Three macroblocks cover the 40 pixels written below, the last of them only half used.
      MacroblockRow row(3, 1);
      row.fillRandom(form + hold, 0x4000);
      const std::vector<uint16_t> before(row.data(), row.data() + 3 * 512);
      MacroblockRow doubled = row;
      const ChromaBlockOffsets offsets{32, 40, 48, 56};
      doubleHalvedChroma(doubled.data(), 3, 512, form, offsets, hold);
      // Guards against an empty comparison: if doubling changed nothing, the two rasters would
      // agree even when the writer ignored the form.
      ASSERT_FALSE(std::equal(before.begin(), before.end(), doubled.data()));
      ConvertOptions options{};
      // Must match the hold flag given to doubleHalvedChroma, or the writer and the reference
      // would double the chroma by different rules.
      options.splitChromaHalves = hold ? 1 : 0;
      std::vector<uint8_t> got(40 * 8 * 16, 0xA5), expected(40 * 8 * 16, 0xA5);
      auto w = make(Family::Scaled, kClamped);
      RasterConversionParams p = params(40, 16, 8, 0, true);
      p.formatCode = form;
      ASSERT_EQ(w->init(p), kConvOk);
      ASSERT_EQ(w->writeMacroblocksOther(row.data(), nullptr, got.data(), 40, &options), kConvOk);
      // The same writer is initialised again with form 1, so the second pass takes the already
      // doubled chroma as it is.
      p.formatCode = 1;
      ASSERT_EQ(w->init(p), kConvOk);
      ASSERT_EQ(w->writeMacroblocksOther(doubled.data(), nullptr, expected.data(), 40, &options), kConvOk);
      EXPECT_EQ(got, expected) << "form " << form << " hold " << hold;
      // The writer has to double into storage of its own; changing the caller's macroblocks would
      // break this check.
      EXPECT_TRUE(std::equal(before.begin(), before.end(), row.data()));
    }
  }
}

// All calls for a family share one raster, examined once at the end, so a stray write by any
// refused or empty call is caught there.
TEST(YccToRgbDeepWriters, RefusalsWriteNothing) {
  MacroblockRow row(1, 1);
  row.fillRandom(7, 0x4000);
  for (Family family : {Family::TenBit, Family::Scaled}) {
    auto w = make(family, kClamped);
    GuardedRaster raster(16 * 8 * 16);
    const ConvertOptions options{};
    auto whole = [&](const uint16_t* mbs, uint8_t* dst, uint32_t count = 1) {
      return w->writeMacroblocks(mbs, dst, 0, count, &options);
    };
    // Both pointers are null here too, which fixes the order of the checks: a missing init is
    // reported before a null buffer.
    EXPECT_EQ(whole(nullptr, nullptr), kConvNotInitialised);
    EXPECT_EQ(w->writeMacroblocksOther(nullptr, nullptr, nullptr, 16, &options), kConvNotInitialised);
    ASSERT_EQ(w->init(params(16, 16, 8, 0, false)), kConvOk);
    EXPECT_EQ(whole(nullptr, raster.data()), kConvNullBuffer);
    EXPECT_EQ(w->writeMacroblocksOther(row.data(), nullptr, nullptr, 16, &options), kConvNullBuffer);
    // Init accepts these layouts and the refusal comes from the write call, so a successful init
    // does not mean that the raster can be written. Layouts 64 and 128 are absent from the scaled
    // list because that family supports them.
    for (uint32_t layout : family == Family::TenBit ? std::vector<uint32_t>{1, 2, 64, 128} : std::vector<uint32_t>{2, 16}) {
      ASSERT_EQ(w->init(params(16, 16, layout, 0, false)), kConvOk);
      EXPECT_EQ(whole(row.data(), raster.data()), kConvPathUnsupported) << layout;
    }
    RasterConversionParams p = params(16, 16, 8, 0, false);
    p.scale = 2;
    ASSERT_EQ(w->init(p), kConvOk);
    EXPECT_EQ(whole(row.data(), raster.data()), kConvPathUnsupported);
    p.scale = 1;
    for (uint32_t form : {8u, 32u}) {  // halved chroma: the 10-in-16 class does not double it
      // The scaled family is skipped because it accepts halved chroma, as the previous test shows.
      if (family != Family::TenBit) break;
      p.formatCode = form;
      ASSERT_EQ(w->init(p), kConvOk);
      EXPECT_EQ(whole(row.data(), raster.data()), kConvSamplingUnsupported) << form;
    }
    p.formatCode = 1;
    // The alpha plane asked for: these rasters cannot carry it.
    p.optionFlag3 = 1;
    ASSERT_EQ(w->init(p), kConvOk);
    EXPECT_EQ(w->writeMacroblocksOther(row.data(), nullptr, raster.data(), 16, &options), kConvPathUnsupported);
    p.optionFlag3 = 0;
    // Levels that cannot be scaled are refused by init; the writer stays unusable.
    RasterConversionParams flat = p;
    // With the default black of 4096 this makes white 4098; both are 1024 on the 14-bit scale,
    // which leaves no range to scale by.
    flat.whiteLevel = static_cast<uint16_t>(flat.blackLevel + 2);
    EXPECT_EQ(w->init(flat), kConvInvalidLevels);
    // A failed init also cancels the earlier successful one, so the writer must not carry on with
    // its old parameters.
    EXPECT_EQ(whole(row.data(), raster.data()), kConvNotInitialised);
    ASSERT_EQ(w->init(p), kConvOk);
    // Zero macroblocks, or zero pixels on the next call, is a successful request that does
    // nothing.
    EXPECT_EQ(whole(row.data(), raster.data(), 0), kConvOk);
    EXPECT_EQ(w->writeMacroblocksOther(row.data(), nullptr, raster.data(), 0, &options), kConvOk);
    // The 8-bit planar-line and line paths are built: null lines are refused.
    EXPECT_EQ(w->writePlanarLines(nullptr, nullptr, nullptr, nullptr, 0, 1, &options), kConvNullBuffer);
    EXPECT_EQ(w->writeLines8(nullptr, nullptr, nullptr, 0, 1, &options), kConvNullBuffer);
    EXPECT_EQ(w->writeReserved(nullptr, nullptr, nullptr, 0, &options), kConvOk);
    EXPECT_TRUE(raster.guardsIntact());
    EXPECT_EQ(raster.bytes(), std::vector<uint8_t>(raster.size(), GuardedRaster::kUntouched));
  }
}

TEST(YccToRgbDeepWriters, FactoriesChooseTheVariant) {
  // Every class is made at every level, clamped or not (the SSE2 form serves
  // a clamped request on a processor without SSE3).
  struct Case {
    uint32_t simdLevel;
    bool clamp;
    WriterVariant variant;
  };
  // Without clamp the level makes no difference. With it only level 4 selects the SSE4.1 form; 0,
  // 3 and 5 all give the SSE2 one.
  const Case cases[] = {{0, false, WriterVariant::Unclamped},  {3, false, WriterVariant::Unclamped},
                        {3, true, WriterVariant::ClampedSse2}, {4, true, WriterVariant::ClampedSse41},
                        {0, true, WriterVariant::ClampedSse2}, {5, true, WriterVariant::ClampedSse2}};
  for (const Case& c : cases) {
    for (Family f : {Family::TenBit, Family::Scaled}) {
      for (bool planar : {false, true}) {
        auto w = make(f, {c.simdLevel, c.clamp}, planar);
        ASSERT_NE(w, nullptr) << int(f) << planar << c.simdLevel << c.clamp;
        // clamped() and variant() are reached through this base, so all four classes have to
        // derive from it.
        auto* base = dynamic_cast<Ycc422WriterBase*>(w.get());
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->clamped(), c.clamp);
        EXPECT_EQ(base->variant(), c.variant);
      }
    }
  }
  ConverterFactory factory;
  factory.setBasicPath(false);
  struct Route {
    uint32_t componentType;
    bool planarPath;
    // A plain function pointer is enough because the lambdas capture nothing. The non-planar
    // checks also require the planar cast to fail, so a planar writer returned for the plain path
    // is rejected even if it passes the first cast.
    bool (*is)(RasterWriter*);
  };
  const Route routes[] = {
      {kComponent10In16, false, [](RasterWriter* w) { return dynamic_cast<Rgb10in16SimdWriter*>(w) != nullptr && dynamic_cast<Rgb10in16SimdPlanarWriter*>(w) == nullptr; }},
      {kComponent10In16, true, [](RasterWriter* w) { return dynamic_cast<Rgb10in16SimdPlanarWriter*>(w) != nullptr; }},
      {kComponentScaled16, false, [](RasterWriter* w) { return dynamic_cast<RgbScaled16SimdWriter*>(w) != nullptr && dynamic_cast<RgbScaled16SimdPlanarWriter*>(w) == nullptr; }},
      {kComponentScaled16, true, [](RasterWriter* w) { return dynamic_cast<RgbScaled16SimdPlanarWriter*>(w) != nullptr; }},
  };
  for (const Route& r : routes) {
    std::unique_ptr<RasterWriter> w(factory.createRasterWriter(r.componentType, 1, r.planarPath, kColourRgb, 0, false, 4));
    // A null writer fails here without a crash, since dynamic_cast of a null pointer gives null
    // and each check then returns false.
    EXPECT_TRUE(r.is(w.get())) << r.componentType << " planar " << r.planarPath;
  }
}

}  // namespace
}  // namespace kelzi
