// The portable RGB(A) to YCbCr readers: the matrix once on samples at the
// coded depth (worked values), within one code of the vector readers, the
// planes against a pixel model, and the chroma filter's edge rules in
// macroblocks and planes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "raster/factory/converter_factory.h"
#include "raster/readers/basic/basic_rgb_to_ycc_readers.h"
#include "raster/readers/rgb/rgb_to_ycc_readers.h"
#include "support/reader_params.h"

namespace kelzi {
namespace {

struct Read {
  int32_t status;
  std::vector<int16_t> samples;
};

RasterConversionParams matrixParams(uint16_t w, uint16_t h, uint8_t depth, bool bt601, bool filter, bool open) {
  RasterConversionParams p = readerParams(w, h, depth);
  p.blockLayout = 0;  // Y 0, 8, 16, 24; Cb 32, 40; Cr 48, 56
  p.codedColourFlag = bt601 ? 1 : 0;
  p.optionFlags[kReaderChromaFilterOption] = filter ? 1 : 0;
  p.colourLayout = 8;  // B G R A
  if (open)
    for (auto& a : p.auxWords) a = 0;
  return p;
}

Read readBand(RasterReader& r, const RasterConversionParams& p, const std::vector<uint8_t>& raster, uint32_t units,
              const ConvertOptions& o = {}) {
  EXPECT_EQ(r.init(p), 0);
  Read out{0, std::vector<int16_t>(size_t{units} * 1024, 0x5555)};
  out.status = r.readMacroblocks(raster.data(), out.samples.data(), nullptr, units, &o);
  return out;
}

// A raster of one B G R A pixel everywhere (8-bit), 16 x 16.
std::vector<uint8_t> flat8(int r, int g, int b, uint16_t w = 16) {
  std::vector<uint8_t> raster(size_t{w} * 16 * 4);
  for (size_t i = 0; i < raster.size(); i += 4) raster[i] = uint8_t(b), raster[i + 1] = uint8_t(g), raster[i + 2] = uint8_t(r);
  return raster;
}

std::array<int, 3> firstYCbCr(const Read& r) { return {r.samples[0], r.samples[8 * 32], r.samples[8 * 48]}; }

TEST(BasicRgbToYccReaders, MatrixWorkedValues) {
  BasicRgb8ToYccReader r8;
  // BT.601 at D = 8: R = G = 255, B = 0 gives Y 226, Cr 149 and Cb -2, which
  // the bound raises; pure red gives Y 76, Cb 84 and Cr 258, which it lowers.
  auto yellow = firstYCbCr(readBand(r8, matrixParams(16, 16, 8, true, false, false), flat8(255, 255, 0), 1));
  EXPECT_EQ(yellow[0], 226 - 128);
  EXPECT_EQ(yellow[1], 16 - 128);
  EXPECT_EQ(yellow[2], 149 - 128);
  auto red = firstYCbCr(readBand(r8, matrixParams(16, 16, 8, true, false, false), flat8(255, 0, 0), 1));
  EXPECT_EQ(red[0], 76 - 128);
  EXPECT_EQ(red[1], 84 - 128);
  EXPECT_EQ(red[2], 240 - 128);
  // 8-bit at D = 10 with bounds 64..940 and 64..960: 235 grey gives 940, 512, 512.
  RasterConversionParams p10 = matrixParams(16, 16, 10, false, false, false);
  p10.auxWords[0] = 940, p10.auxWords[1] = 64, p10.auxWords[2] = 960, p10.auxWords[3] = 64;
  EXPECT_EQ(firstYCbCr(readBand(r8, p10, flat8(235, 235, 235), 1)), (std::array<int, 3>{428, 0, 0}));
  ConvertOptions unsignedSamples;
  unsignedSamples.keepUnsigned = 1;
  EXPECT_EQ(firstYCbCr(readBand(r8, p10, flat8(235, 235, 235), 1, unsignedSamples)),
            (std::array<int, 3>{940, 512, 512}));
  // 16-bit at D = 8: 65535 rounds to 256 (white), 65407 to 255.
  BasicRgb16ToYccReader r16;
  auto words = [](int v) {
    std::vector<uint8_t> raster(16 * 16 * 8);
    for (size_t i = 0; i < raster.size(); i += 2) raster[i] = uint8_t(v), raster[i + 1] = uint8_t(v >> 8);
    return raster;
  };
  RasterConversionParams p8 = matrixParams(16, 16, 8, false, false, false);
  p8.auxWords[0] = 1000, p8.auxWords[2] = 1000;  // bounds above the codes: limited to 255 only
  EXPECT_EQ(firstYCbCr(readBand(r16, p8, words(65407), 1)), (std::array<int, 3>{255 - 128, 0, 0}));
  BasicRgbScaled16ToYccReader rs;
  // Range-scaled: 16384 is the white level (60160: 235 at D = 8), 0 the black level.
  EXPECT_EQ(firstYCbCr(readBand(rs, p8, words(16384), 1)), (std::array<int, 3>{235 - 128, 0, 0}));
  EXPECT_EQ(firstYCbCr(readBand(rs, p8, words(0), 1)), (std::array<int, 3>{16 - 128, 0, 0}));
}

TEST(BasicRgbToYccReaders, WithinOneCodeOfTheVectorReaders) {
  const uint16_t w = 64, h = 32;
  std::mt19937 rng(17);
  std::vector<uint8_t> raster(size_t{w} * h * 4);
  for (auto& v : raster) v = uint8_t(rng());
  for (uint8_t depth : {8, 10}) {
    for (bool bt601 : {false, true}) {
      for (uint32_t form : {1u, 8u, 0x20u}) {
        RasterConversionParams p = matrixParams(w, h, depth, bt601, false, false);
        p.formatCode = form;
        p.blockLayout = form == 1 ? 0 : 3;
        BasicRgb8ToYccReader basic;
        Rgb8ToYccReader vector;
        const uint32_t units = form == 0x20 ? w / 32 : w / 16;
        const Read a = readBand(basic, p, raster, units), b = readBand(vector, p, raster, units);
        ASSERT_EQ(a.status, 0);
        ASSERT_EQ(b.status, 0);
        size_t differing = 0;
        for (size_t i = 0; i < a.samples.size(); ++i) {
          const int d = std::abs(a.samples[i] - b.samples[i]);
          ASSERT_LE(d, 1) << int(depth) << " " << bt601 << " form " << form << " sample " << i;
          differing += d != 0;
        }
        EXPECT_LT(differing * 20, a.samples.size());
      }
    }
  }
}

TEST(BasicRgbToYccReaders, ChromaFilterEdges) {
  // A line of colour A with pixel 15 of colour B: out[7] of the first
  // macroblock is (3 A + B) / 4; the second macroblock ignores pixel 15 in
  // macroblocks, while the planes take it as the left neighbour of pixel 16.
  const auto chromaOf = [](int r, int g, int b) {
    BasicRgb8ToYccReader r8;
    return firstYCbCr(readBand(r8, matrixParams(16, 16, 8, true, false, true), flat8(r, g, b), 1))[1] + 128;
  };
  const int a = chromaOf(40, 90, 200), bb = chromaOf(200, 90, 40);
  std::vector<uint8_t> raster = flat8(40, 90, 200, 32), plain = raster;
  for (int y = 0; y < 16; ++y) {
    uint8_t* px = &raster[(static_cast<size_t>(y) * 32 + 15) * 4];
    px[0] = 40, px[1] = 90, px[2] = 200;
  }
  BasicRgb8ToYccReader r8;
  const RasterConversionParams p = matrixParams(32, 16, 8, true, true, true);
  const Read got = readBand(r8, p, raster, 2), flatRead = readBand(r8, p, plain, 2);
  EXPECT_EQ(got.samples[8 * 32 + 6] + 128, a);
  EXPECT_EQ(got.samples[8 * 32 + 7] + 128, (3 * a + bb) / 4);
  // The second macroblock's Cb row is as without pixel 15.
  EXPECT_EQ(got.samples[1024 + 8 * 32], flatRead.samples[1024 + 8 * 32]);
  // Planes: pixel 16's chroma takes pixel 15 as its left neighbour.
  RasterConversionParams pp = p;
  pp.sampleSizeCode = 2;
  ASSERT_EQ(r8.init(pp), 0);
  r8.planeLines = 16;  // the option byte of the filter also halves the planes' default height
  std::vector<int16_t> planes(32 * 16 * 2, 0);
  ASSERT_EQ(r8.readPlanarLines(raster.data(), planes.data(), 0, 2, nullptr), 0);
  const int16_t* cb = planes.data() + 32 * 16;
  EXPECT_EQ(cb[7] + 128, (3 * a + bb) / 4);
  EXPECT_EQ(cb[8] + 128, (bb + 2 * a + a) / 4);
}

// The planes of every class against a per-pixel model: each sample to the
// coded depth D by the class's rule (8-bit s << (D - 8); 16-bit (s + 2^(15-D))
// >> (16 - D); 10-in-16 the same after clearing the low six bits, which the
// macroblocks keep; range-scaled u = B + ((s (W - B) + 8192) >> 14) limited to
// 0..65535, then as 16-bit), the Q14 matrix once (chroma offset 2^(D-1) inside
// the rounding), limited, chroma at even pixels, level-shifted. Frame and
// field-separated layouts; guard samples after the planes.
TEST(BasicRgbToYccReaders, PlanesFollowAPixelModel) {
  const uint16_t w = 32, h = 8;
  struct Form {
    uint8_t depth;
    bool bt601, keepUnsigned;
    uint32_t frameLayout;
  };
  const Form forms[] = {{10, true, false, 64}, {8, false, true, 64}, {10, false, true, 4}, {8, true, false, 8}};
  for (int input = 0; input < 4; ++input) {
    const size_t sampleBytes = input == 0 ? 1 : 2;
    std::mt19937 rng(60 + input);
    std::vector<uint8_t> raster(size_t{w} * h * 4 * sampleBytes);
    for (auto& b : raster) b = uint8_t(rng());
    for (const Form& f : forms) {
      SCOPED_TRACE(testing::Message() << "input " << input << " depth " << int(f.depth) << " layout " << f.frameLayout);
      const int d = f.depth;
      auto sample = [&](size_t line, size_t x, int c) -> int64_t {
        const uint8_t* px = &raster[(line * w + x) * 4 * sampleBytes + size_t(c) * sampleBytes];
        if (input == 0) return int64_t{px[0]} << (d - 8);
        int64_t t = uint16_t(px[0] | px[1] << 8);
        if (input == 2) t &= 0xFFC0;
        if (input == 3) t = std::clamp<int64_t>(4096 + ((int64_t{int16_t(t)} * (60160 - 4096) + 8192) >> 14), 0, 65535);
        return (t + (int64_t{1} << (15 - d))) >> (16 - d);
      };
      // Band line k of the raster: frame lines, or the two stored fields
      // interleaved (the first stored field first with layout 4, second with 8).
      auto rasterLine = [&](size_t k) {
        if (f.frameLayout == 64) return k;
        const size_t field = f.frameLayout == 4 ? k % 2 : 1 - k % 2;
        return field * (h / 2) + k / 2;
      };
      const int64_t kY[3] = {f.bt601 ? 4899 : 3483, f.bt601 ? 9617 : 11718, f.bt601 ? 1868 : 1183};
      const int64_t kCb[3] = {f.bt601 ? -2828 : -1920, f.bt601 ? -5551 : -6459, 8379};
      const int64_t kCr[3] = {8379, f.bt601 ? -7016 : -7611, f.bt601 ? -1363 : -768};
      auto matrix = [&](size_t k, size_t x, const int64_t (&m)[3], bool chroma) {
        const size_t line = rasterLine(k);
        const int64_t r = sample(line, x, 2), g = sample(line, x, 1), b = sample(line, x, 0);  // B G R A
        const int64_t sum = m[0] * r + m[1] * g + m[2] * b + (chroma ? int64_t{1} << (d - 1 + 14) : 0) + 8192;
        return int64_t{int16_t(uint16_t(uint64_t(sum >= 0 ? sum >> 14 : -((-sum + 16383) >> 14))))};
      };
      const int shift = f.keepUnsigned ? 0 : 1 << (d - 1);
      const int64_t lumaLo = 16 << (d - 8), lumaHi = 235 << (d - 8);
      const int64_t chromaLo = 16 << (d - 8), chromaHi = 240 << (d - 8);
      RasterConversionParams p = matrixParams(w, h, f.depth, f.bt601, false, false);
      p.frameLayout = f.frameLayout;
      p.progressive = 1;
      p.sampleSizeCode = 2;
      p.mbRows = p.mbColumns = p.padLines = 0;
      std::unique_ptr<RasterReader> reader;
      switch (input) {
        case 0: reader = std::make_unique<BasicRgb8ToYccReader>(); break;
        case 1: reader = std::make_unique<BasicRgb16ToYccReader>(); break;
        case 2: reader = std::make_unique<BasicRgb10in16ToYccReader>(); break;
        default: reader = std::make_unique<BasicRgbScaled16ToYccReader>(); break;
      }
      ASSERT_EQ(reader->init(p), 0);
      const size_t planeSamples = size_t{w} * h * 2;
      std::vector<int16_t> planes(planeSamples + 32, 0x5A5A), want = planes;
      ConvertOptions o;
      o.keepUnsigned = f.keepUnsigned;
      ASSERT_EQ(reader->readPlanarLines(raster.data(), planes.data(), 0, h, &o), 0);
      for (size_t k = 0; k < h; ++k)
        for (size_t x = 0; x < w; ++x) {
          want[k * w + x] = int16_t(std::clamp(matrix(k, x, kY, false), lumaLo, lumaHi) - shift);
          if (x % 2 == 0) {
            auto chroma = [&](const int64_t (&m)[3]) {
              return int16_t(std::clamp(matrix(k, x, m, true), chromaLo, chromaHi) - shift);
            };
            want[size_t{w} * h + k * (w / 2) + x / 2] = chroma(kCb);
            want[size_t{w} * h * 3 / 2 + k * (w / 2) + x / 2] = chroma(kCr);
          }
        }
      EXPECT_EQ(planes, want);
    }
  }
}

TEST(BasicRgbToYccReaders, FactoryRowsAndRefusals) {
  ConverterFactory f;
  f.setBasicPath(true);
  EXPECT_EQ(f.chooseRasterReader(1, 2, 0, false, 3).cls, ReaderClass::BasicRgb8ToYccReader);
  EXPECT_EQ(f.chooseRasterReader(4, 2, 0, false, 3).cls, ReaderClass::BasicRgb10in16ToYccReader);
  EXPECT_EQ(f.chooseRasterReader(8, 2, 0, false, 3).cls, ReaderClass::BasicRgbScaled16ToYccReader);
  EXPECT_EQ(f.chooseRasterReader(16, 2, 0, false, 3).cls, ReaderClass::BasicRgb16ToYccReader);
  EXPECT_EQ(f.chooseRasterReader(32, 2, 0, false, 3).cls, ReaderClass::None);
  BasicRgb16ToYccReader r;
  ASSERT_EQ(r.init(matrixParams(16, 16, 10, false, false, false)), 0);
  int16_t mb[1024];
  const std::vector<uint8_t> raster(16 * 16 * 8, 0);
  EXPECT_EQ(r.readMacroblocksOther(raster.data(), mb, nullptr, 16, nullptr), -8);
  RasterConversionParams p = matrixParams(16, 16, 10, false, false, false);
  p.formatCode = 16;
  EXPECT_EQ(readBand(r, p, raster, 1).status, 3);
}

}  // namespace
}  // namespace kelzi
