// The YCbCr 4:2:2 writers for RGB-coded 4:4:4 macroblocks, one class per
// family (8-bit, 10/12-in-16, packed and split 10-bit, range-scaled, float):
// each writes exactly what the family's plain class writes for the YCbCr
// macroblocks that an independent model of the forward matrix gives (every
// width, exact-width rows, cut last rows, both colour layouts, both matrices,
// reduced sizes where the family serves them), and the matrix gives the
// worked values of its 16-bit words.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "cpu/cpu_features.h"
#include "raster/kernels/writer_kernel_table.h"
#include "raster/writers/ycc10packed/ycc10_packed_simd_writer.h"
#include "raster/writers/ycc10split/ycc10_split_simd_writer.h"
#include "raster/writers/ycc16/ycc16_simd_writer.h"
#include "raster/writers/ycc8/ycc8_simd_writer.h"
#include "raster/writers/yccfloat/ycc_float_simd_writer.h"
#include "raster/writers/yccscaled16/ycc_scaled16_simd_writer.h"
#include "support/macroblock_rows.h"
#include "support/rgb_writer_rows.h"

namespace kelzi {
namespace {

using test::GuardedRaster;
using test::MacroblockRow;
using test::RgbCodedRow;

// The model: the 16-bit words of one pixel, chroma from that pixel's own colour.
struct Words {
  uint16_t y, cb, cr;
};

Words modelWords(bool bt601, uint16_t r, uint16_t g, uint16_t b) {
  const int64_t R = (4 * r) & 0xFFFF, G = (4 * g) & 0xFFFF, B = (4 * b) & 0xFFFF;
  const int64_t k[9] = {bt601 ? 4899 : 3483, bt601 ? 9617 : 11718, bt601 ? 1868 : 1183,
                        bt601 ? -2828 : -1920, bt601 ? -5551 : -6459, 8379,
                        8379, bt601 ? -7016 : -7611, bt601 ? -1363 : -768};
  auto value = [](int64_t sum, int64_t offset) {
    int64_t v = sum + 8192;
    v = (v >= 0 ? v / 16384 : -((-v + 16383) / 16384)) + offset;
    return static_cast<uint16_t>(v < 0 ? 0 : (v > 65535 ? 65535 : v));
  };
  return {value(k[0] * R + k[1] * G + k[2] * B, 0), value(k[3] * R + k[4] * G + k[5] * B, 32768),
          value(k[6] * R + k[7] * G + k[8] * B, 32768)};
}

struct Family {
  const char* name;
  std::function<RasterWriter*()> plain, fromRgb;
  uint32_t bytesPerPixel;  // 0: packed rows (the writer's own padded length)
  bool truncatedByte;      // words reach the plain packer as (w >> 8) << 6, else w >> 2
  bool split;
  bool reducedSizes;
};

const Family kFamilies[] = {
    {"ycc8 clamped", [] { return createYcc8SimdWriter(4, true); }, [] { return createYcc8SimdFromRgbWriter(4, true); },
     2, true, false, true},
    {"ycc8", [] { return createYcc8SimdWriter(3, false); }, [] { return createYcc8SimdFromRgbWriter(3, false); }, 2,
     true, false, true},
    {"ycc16 10-bit clamped", [] { return createYcc16SimdWriter(3, true, 10); },
     [] { return createYcc16SimdFromRgbWriter(3, true, 10); }, 4, false, false, false},
    {"ycc16 12-bit", [] { return createYcc16SimdWriter(4, false, 12); },
     [] { return createYcc16SimdFromRgbWriter(4, false, 12); }, 4, false, false, false},
    {"packed clamped", [] { return createYcc10PackedSimdWriter(4, true); },
     [] { return createYcc10PackedSimdFromRgbWriter(4, true); }, 0, false, false, false},
    {"split", [] { return createYcc10SplitSimdWriter(3, false); },
     [] { return createYcc10SplitSimdFromRgbWriter(3, false); }, 2, false, true, false},
    {"scaled clamped", [] { return createYccScaled16SimdWriter(4, true); },
     [] { return createYccScaled16SimdFromRgbWriter(4, true); }, 4, false, false, false},
    {"scaled", [] { return createYccScaled16SimdWriter(3, false); },
     [] { return createYccScaled16SimdFromRgbWriter(3, false); }, 4, false, false, false},
    {"float", [] { return createYccFloatSimdWriter(); }, [] { return createYccFloatSimdFromRgbWriter(); }, 8, false,
     false, false},
};

// The YCbCr row the model gives for an RGB-coded row (scale 1, 2 or 4).
MacroblockRow modelRow(RgbCodedRow& rgb, uint32_t count, uint32_t scale, bool bt601, bool truncatedByte) {
  MacroblockRow out(count, scale);
  auto sample = [&](uint16_t w) {
    return static_cast<uint16_t>(truncatedByte ? (w >> 8) << 6 : w >> 2);
  };
  for (uint32_t line = 0; line < rgb.lines(); ++line)
    for (uint32_t x = 0; x < rgb.pixels(); ++x) {
      const Words w = modelWords(bt601, rgb.sample(0, x, line), rgb.sample(1, x, line), rgb.sample(2, x, line));
      out.luma(x, line) = sample(w.y);
      if (x % 2 == 0) {
        out.cb(x / 2, line) = sample(w.cb);
        out.cr(x / 2, line) = sample(w.cr);
      }
    }
  return out;
}

struct Written {
  int32_t status = 0;
  std::vector<uint8_t> main, low;
  bool guards = true;
};

Written writeWith(RasterWriter& w, const Family& f, const uint16_t* macroblocks, uint32_t width, uint32_t scale,
                  bool exact, bool partial, uint32_t pitch, uint32_t lines) {
  GuardedRaster main(size_t{pitch} * lines), low(size_t{pitch / 4 + 1} * lines);
  ConvertOptions o{};
  o.lastRowPartial = partial ? 1 : 0;
  if (f.split) {
    o.highPlane = main.data();
    o.lowPlane = low.data();
  }
  Written out;
  out.status = exact ? w.writeMacroblocksOther(macroblocks, nullptr, main.data(), width * scale, &o)
                     : w.writeMacroblocks(macroblocks, main.data(), 0, (width * scale + 15) / 16, &o);
  out.main = main.bytes();
  out.low = low.bytes();
  out.guards = main.guardsIntact() && low.guardsIntact();
  return out;
}

// Row bytes with room past the line for the family's raster of `width` pixels.
uint32_t pitchFor(const Family& f, uint32_t width) {
  return f.bytesPerPixel ? f.bytesPerPixel * width + 16 : 16 * ((width + 5) / 6) + 32;
}

// A writer set-up at the default levels with the given matrix.
RasterConversionParams withDefaultLevels(RasterConversionParams p, bool bt601) {
  p.codedColourFlag = bt601;
  p.blackLevel = kDefaultBlackLevel;
  p.whiteLevel = kDefaultWhiteLevel;
  p.chromaExcursion = kDefaultChromaExcursion;
  return p;
}

TEST(YccFromRgbWriters, EveryFamilyWritesWhatItsPlainClassWritesForTheModelsMacroblocks) {
  struct Case {
    uint32_t width, pad, scale;
    bool exact;
  } cases[] = {{48, 0, 1, false}, {37, 0, 1, true}, {40, 5, 1, true}, {64, 11, 1, false},
               {24, 0, 2, false}, {12, 3, 4, false}};
  uint32_t seed = 7;
  for (const Family& f : kFamilies)
    for (const Case& c : cases)
      for (uint32_t layout : {1u, 2u})
        for (bool bt601 : {false, true}) {
          if (c.scale != 1 && !f.reducedSizes) continue;
          SCOPED_TRACE(testing::Message() << f.name << " width " << c.width << " pad " << c.pad << " scale "
                                          << c.scale << " layout " << layout << " bt601 " << bt601);
          const uint32_t fullWidth = c.width * c.scale, count = (fullWidth + 15) / 16;
          const uint32_t lines = (16 - c.pad) / c.scale;
          const uint32_t pitch = pitchFor(f, c.width);
          RgbCodedRow rgb(count, c.scale);
          ++seed;
          rgb.fillRandom(seed, seed % 2 ? 0x10000 : 0x4000);
          MacroblockRow ycc = modelRow(rgb, count, c.scale, bt601, f.truncatedByte);
          // Reduced sizes: a layout that holds one picture at that size.
          const RasterConversionParams p = withDefaultLevels(
              test::writerParams(1, fullWidth, 16 - c.pad, layout, c.scale == 1 ? 64 : 16, c.scale, pitch), bt601);
          std::unique_ptr<RasterWriter> plain(f.plain()), fromRgb(f.fromRgb());
          ASSERT_EQ(kConvOk, plain->init(p));
          ASSERT_EQ(kConvOk, fromRgb->init(p));
          const Written want = writeWith(*plain, f, ycc.data(), c.width, c.scale, c.exact, c.pad != 0, pitch, lines);
          const Written got = writeWith(*fromRgb, f, rgb.data(), c.width, c.scale, c.exact, c.pad != 0, pitch, lines);
          ASSERT_EQ(kConvOk, want.status);
          ASSERT_EQ(kConvOk, got.status);
          EXPECT_TRUE(got.guards);
          EXPECT_EQ(want.main, got.main);
          EXPECT_EQ(want.low, got.low);
        }
}

TEST(YccFromRgbWriters, GreyGivesNeutralChromaInEveryFamily) {
  // Grey pixels (R = G = B, any level, each pixel its own) give the words of
  // the family's plain class for their luma with neutral chroma (8192 on the
  // 14-bit scale): the family's own neutral code, whatever the matrix.
  const uint32_t width = 37, count = 3;
  for (const Family& f : kFamilies)
    for (bool bt601 : {false, true}) {
      SCOPED_TRACE(testing::Message() << f.name << " bt601 " << bt601);
      const uint32_t pitch = pitchFor(f, width);
      RgbCodedRow rgb(count, 1);
      MacroblockRow ycc(count, 1);
      for (uint32_t line = 0; line < 16; ++line)
        for (uint32_t x = 0; x < 16 * count; ++x) {
          const uint16_t v = static_cast<uint16_t>((x * 2731 + line * 977) % 16384);
          for (int c = 0; c < 3; ++c) rgb.sample(c, x, line) = v;
          const uint16_t y = modelWords(bt601, v, v, v).y;
          ycc.luma(x, line) = static_cast<uint16_t>(f.truncatedByte ? (y >> 8) << 6 : y >> 2);
          if (x % 2 == 0) ycc.cb(x / 2, line) = ycc.cr(x / 2, line) = 8192;
        }
      const RasterConversionParams p = withDefaultLevels(test::writerParams(1, width, 16, 1, 64, 1, pitch), bt601);
      std::unique_ptr<RasterWriter> plain(f.plain()), fromRgb(f.fromRgb());
      ASSERT_EQ(kConvOk, plain->init(p));
      ASSERT_EQ(kConvOk, fromRgb->init(p));
      const Written want = writeWith(*plain, f, ycc.data(), width, 1, true, false, pitch, 16);
      const Written got = writeWith(*fromRgb, f, rgb.data(), width, 1, true, false, pitch, 16);
      ASSERT_EQ(kConvOk, want.status);
      ASSERT_EQ(kConvOk, got.status);
      EXPECT_TRUE(want.guards && got.guards);
      EXPECT_EQ(want.main, got.main);
      EXPECT_EQ(want.low, got.low);
    }
}

TEST(YccFromRgbWriters, MatrixWordsOfTheWorkedExamples) {
  struct Case {
    bool bt601;
    uint16_t r, g, b;
    Words even;
  } cases[] = {
      {true, 15040, 1024, 1024, {0x517C, 0x5A33, 0xF000}}, {true, 1024, 1024, 15040, {0x28F8, 0xF000, 0x6DC8}},
      {false, 15040, 1024, 1024, {0x3E8E, 0x6656, 0xF000}}, {true, 1024, 1024, 1024, {0x1000, 0x8000, 0x8000}},
      {false, 15040, 15040, 15040, {0xEB00, 0x8000, 0x8000}}, {true, 16383, 0, 0, {0x4C8B, 0x53D1, 0xFFFF}},
      {true, 0, 16383, 16383, {0xB371, 0xAC2F, 0x0000}},   {true, 16384, 16384, 16384, {0, 0x8000, 0x8000}},
  };
  for (uint32_t mask : {0u, getCpuFeatureMask()}) {
    const WriterKernels k = writerKernelsFor(mask);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "mask " << mask << " rgb " << c.r << " " << c.g << " " << c.b);
      // The even pixels carry the case's colour, the odd ones grey: chroma is the even pixel's.
      uint16_t r[16], g[16], b[16], y[16], cb[8], cr[8];
      for (int i = 0; i < 16; ++i) {
        r[i] = i % 2 ? 4096 : c.r;
        g[i] = i % 2 ? 4096 : c.g;
        b[i] = i % 2 ? 4096 : c.b;
      }
      k.rgbCodedToYcc(forwardMatrix(c.bt601), r, g, b, 16, y, cb, cr);
      for (int i = 0; i < 16; ++i) EXPECT_EQ(y[i], i % 2 ? 0x4000 : c.even.y) << i;
      for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(cb[i], c.even.cb) << i;
        EXPECT_EQ(cr[i], c.even.cr) << i;
      }
      const Words m = modelWords(c.bt601, c.r, c.g, c.b);
      EXPECT_EQ(m.y, c.even.y);
      EXPECT_EQ(m.cb, c.even.cb);
      EXPECT_EQ(m.cr, c.even.cr);
    }
  }
}

TEST(YccFromRgbWriters, FamilyValues) {
  // One macroblock of a single colour through each family's class.
  auto first = [](RasterWriter* made, uint16_t r, uint16_t g, uint16_t b, bool bt601, uint32_t bytesPerPixel) {
    std::unique_ptr<RasterWriter> w(made);
    RgbCodedRow row(1, 1);
    for (uint32_t line = 0; line < 16; ++line)
      for (uint32_t x = 0; x < 16; ++x) row.sample(0, x, line) = r, row.sample(1, x, line) = g, row.sample(2, x, line) = b;
    const RasterConversionParams p =
        withDefaultLevels(test::writerParams(1, 16, 16, 1, 64, 1, 16 * bytesPerPixel), bt601);
    EXPECT_EQ(kConvOk, w->init(p));
    std::vector<uint8_t> raster(16 * 16 * bytesPerPixel, 0);
    ConvertOptions o{};
    EXPECT_EQ(kConvOk, w->writeMacroblocks(row.data(), raster.data(), 0, 1, &o));
    return std::vector<uint8_t>(raster.begin(), raster.begin() + 2 * bytesPerPixel);
  };
  // 8-bit: truncation of the 16-bit values (Y 140, Cb 162, Cr 98 with BT.601).
  EXPECT_EQ(first(createYcc8SimdFromRgbWriter(3, false), 6400, 9600, 12800, true, 2),
            (std::vector<uint8_t>{0x8C, 0xA2, 0x8C, 0x62}));
  EXPECT_EQ(first(createYcc8SimdFromRgbWriter(3, false), 6400, 9600, 12800, false, 2),
            (std::vector<uint8_t>{0x8E, 0x9F, 0x8E, 0x64}));
  EXPECT_EQ(first(createYcc8SimdFromRgbWriter(3, false), 15040, 1024, 1024, true, 2),
            (std::vector<uint8_t>{0x51, 0x5A, 0x51, 0xF0}));
  EXPECT_EQ(first(createYcc8SimdFromRgbWriter(3, true), 16383, 16383, 16383, true, 2),
            (std::vector<uint8_t>{254, 128, 254, 128}));
  auto words = [](const std::vector<uint8_t>& bytes) {
    std::vector<int32_t> out;
    for (size_t i = 0; i < bytes.size(); i += 2) {
      int16_t v;
      std::memcpy(&v, &bytes[i], 2);
      out.push_back(v);
    }
    return out;
  };
  // Range-scaled at the default levels: Y 4899, Cb -2766, Cr 8192 (BT.601 red).
  EXPECT_EQ(words(first(createYccScaled16SimdFromRgbWriter(3, false), 15040, 1024, 1024, true, 4)),
            (std::vector<int32_t>{4899, -2766, 4899, 8192}));
  EXPECT_EQ(words(first(createYccScaled16SimdFromRgbWriter(3, true), 0, 0, 0, true, 4)),
            (std::vector<int32_t>{-1122, 0, -1122, 0}));
  // 16-bit words: the matrix's word with the two bits below the segment's
  // 14-bit scale clear, clamped to 0x0100..0xFEC0.
  EXPECT_EQ(words(first(createYcc16SimdFromRgbWriter(3, false, 10), 15040, 1024, 1024, true, 4)),
            (std::vector<int32_t>{0x517C, 0x5A30, 0x517C, static_cast<int16_t>(0xF000)}));
  EXPECT_EQ(words(first(createYcc16SimdFromRgbWriter(3, true, 10), 0, 0, 0, true, 4)),
            (std::vector<int32_t>{0x0100, static_cast<int16_t>(0x8000), 0x0100, static_cast<int16_t>(0x8000)}));
}

// The worked colours through the 16-bit class, every variant, under the
// scalar twins and the processor's kernels: each pair of pixels (the even
// pixel's colour, then the odd pixel's) gives these four words of one pair in
// raster order. The family keeps its 14-bit segment scale for these words too:
// the matrix's word loses the two bits below it (0x5A33 is written 0x5A30,
// 0x6656 0x6654, a saturated 0xFFFF 0xFFFC) and the clamp limits what remains.
TEST(YccFromRgbWriters, SixteenBitWordsOfTheWorkedColours) {
  struct Rgb {
    uint16_t r, g, b;
  };
  constexpr Rgb kGrey{1024, 1024, 1024}, kWhite{15040, 15040, 15040}, kRed{15040, 1024, 1024},
      kBlue{1024, 1024, 15040}, kFullRed{16383, 0, 0}, kCyan{0, 16383, 16383}, kBlack{0, 0, 0};
  struct Case {
    const char* name;
    bool bt601, clamp;
    uint32_t layout;
    Rgb even, odd;
    uint16_t words[4];
  } cases[] = {
      {"grey, BT.601", true, false, 1, kGrey, kGrey, {0x1000, 0x8000, 0x1000, 0x8000}},
      {"grey, BT.709", false, false, 1, kGrey, kGrey, {0x1000, 0x8000, 0x1000, 0x8000}},
      {"white", false, true, 1, kWhite, kWhite, {0xEB00, 0x8000, 0xEB00, 0x8000}},
      {"red, BT.601", true, false, 1, kRed, kRed, {0x517C, 0x5A30, 0x517C, 0xF000}},
      {"blue, BT.601", true, true, 1, kBlue, kBlue, {0x28F8, 0xF000, 0x28F8, 0x6DC8}},
      {"red, BT.709", false, false, 1, kRed, kRed, {0x3E8C, 0x6654, 0x3E8C, 0xF000}},
      {"full red saturates", true, false, 1, kFullRed, kFullRed, {0x4C88, 0x53D0, 0x4C88, 0xFFFC}},
      {"cyan saturates", true, false, 1, kCyan, kCyan, {0xB370, 0xAC2C, 0xB370, 0x0000}},
      {"full red clamped", true, true, 1, kFullRed, kFullRed, {0x4C88, 0x53D0, 0x4C88, 0xFEC0}},
      {"cyan clamped", true, true, 1, kCyan, kCyan, {0xB370, 0xAC2C, 0xB370, 0x0100}},
      {"black clamped", true, true, 1, kBlack, kBlack, {0x0100, 0x8000, 0x0100, 0x8000}},
      {"black", true, false, 1, kBlack, kBlack, {0x0000, 0x8000, 0x0000, 0x8000}},
      {"blue then grey: the blue pixel's chroma", true, false, 1, kBlue, kGrey, {0x28F8, 0xF000, 0x1000, 0x6DC8}},
      {"grey then blue: neutral chroma", true, false, 1, kGrey, kBlue, {0x1000, 0x8000, 0x28F8, 0x8000}},
      {"blue then grey, Cb Y Cr Y", true, false, 2, kBlue, kGrey, {0xF000, 0x28F8, 0x6DC8, 0x1000}},
  };
  struct MaskOverride {
    explicit MaskOverride(uint32_t mask) { setCpuFeatureOverride(mask); }
    ~MaskOverride() { clearCpuFeatureOverride(); }
  };
  initCpuFeatures();
  for (uint32_t mask : {0u, getCpuFeatureMask()}) {
    const MaskOverride cpu(mask);
    for (const Case& c : cases) {
      for (uint32_t level : c.clamp ? std::vector<uint32_t>{3, 4} : std::vector<uint32_t>{0}) {
        SCOPED_TRACE(testing::Message() << c.name << " mask " << mask << " level " << level);
        std::unique_ptr<RasterWriter> w(createYcc16SimdFromRgbWriter(level, c.clamp, 10));
        ASSERT_EQ(kConvOk, w->init(withDefaultLevels(test::writerParams(1, 32, 16, c.layout, 64, 1, 128), c.bt601)));
        RgbCodedRow rgb(2, 1);
        for (uint32_t line = 0; line < 16; ++line)
          for (uint32_t x = 0; x < 32; ++x) {
            const Rgb& v = x % 2 ? c.odd : c.even;
            rgb.sample(0, x, line) = v.r, rgb.sample(1, x, line) = v.g, rgb.sample(2, x, line) = v.b;
          }
        GuardedRaster raster(128 * 16);
        ConvertOptions o{};
        ASSERT_EQ(kConvOk, w->writeMacroblocks(rgb.data(), raster.data(), 0, 2, &o));
        EXPECT_TRUE(raster.guardsIntact());
        const std::vector<uint8_t> bytes = raster.bytes();
        for (size_t pair = 0; pair < bytes.size() / 8; ++pair) {
          uint16_t got[4];
          std::memcpy(got, bytes.data() + 8 * pair, 8);
          ASSERT_EQ(std::vector<uint16_t>(got, got + 4), std::vector<uint16_t>(c.words, c.words + 4)) << pair;
        }
      }
    }
  }
  // The float class makes the same choice: red's Cb is the float of 0x5A30,
  // and grey gives chroma 0.0 exactly and luma the float of its level.
  auto firstPair = [](const Rgb& v) {
    std::unique_ptr<RasterWriter> w(createYccFloatSimdFromRgbWriter());
    EXPECT_EQ(kConvOk, w->init(withDefaultLevels(test::writerParams(1, 16, 16, 1, 64, 1, 128), true)));
    RgbCodedRow rgb(1, 1);
    for (uint32_t line = 0; line < 16; ++line)
      for (uint32_t x = 0; x < 16; ++x)
        rgb.sample(0, x, line) = v.r, rgb.sample(1, x, line) = v.g, rgb.sample(2, x, line) = v.b;
    std::vector<uint8_t> raster(128 * 16);
    ConvertOptions o{};
    EXPECT_EQ(kConvOk, w->writeMacroblocks(rgb.data(), raster.data(), 0, 1, &o));
    std::vector<float> pair(4);
    std::memcpy(pair.data(), raster.data(), 16);
    return pair;
  };
  EXPECT_EQ(firstPair(kRed), (std::vector<float>{float(0x517C - 4096) / 56064, float(0x5A30 - 32768) / 57344,
                                                 float(0x517C - 4096) / 56064, float(0xF000 - 32768) / 57344}));
  EXPECT_EQ(firstPair(kWhite), (std::vector<float>{1.0f, 0.0f, 1.0f, 0.0f}));
  EXPECT_EQ(firstPair(kGrey), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST(YccFromRgbWriters, RefusalsAndLinePaths) {
  RasterConversionParams p = test::writerParams(1, 32, 16, 1, 64, 1, 128);
  std::unique_ptr<RasterWriter> w(createYcc16SimdFromRgbWriter(3, true, 10));
  EXPECT_EQ(kConvNotInitialised, w->writeMacroblocks(nullptr, nullptr, 0, 1, nullptr));
  p.blockLayout = 3;
  EXPECT_EQ(kConvPathUnsupported, w->init(p));
  EXPECT_EQ(kConvNotInitialised, w->writeMacroblocks(nullptr, nullptr, 0, 1, nullptr));
  p.blockLayout = 7;
  p.formatCode = 2;
  EXPECT_EQ(kConvPathUnsupported, w->init(p));
  p.formatCode = 1;
  ASSERT_EQ(kConvOk, w->init(p));
  const std::vector<uint8_t> line(256, 0);
  std::vector<uint8_t> raster(128 * 16, 0);
  EXPECT_EQ(kConvNotOffered, w->writePlanarLines(line.data(), line.data(), line.data(), raster.data(), 0, 1, nullptr));
  EXPECT_EQ(kConvNotOffered, w->writeLines8(line.data(), line.data(), raster.data(), 0, 1, nullptr));
  EXPECT_EQ(raster, std::vector<uint8_t>(raster.size(), 0));
}

}  // namespace
}  // namespace kelzi
