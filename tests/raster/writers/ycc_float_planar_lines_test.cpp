// Planar-line path of the float YCbCr writer (the 16-bit line resampler's
// 10-bit lines into two floats a pixel): the float rule's worked values, the
// pixel-pair orders, every byte of 4:2:2 rows placed by the frame layout and of
// 4:2:0 field rows with every chroma placement and band edge against a
// per-pixel model (odd widths and line counts, the colour step, a width past
// 1,920 pixels), guard bytes around the raster, the caller's lines left as
// they are, the refusals, and the factory's planar-path object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "cpu/cpu_features.h"
#include "raster/core/colour_matrix.h"
#include "raster/core/raster_conversion_params.h"
#include "raster/factory/converter_factory.h"
#include "raster/writers/yccfloat/ycc_float_simd_writer.h"
#include "support/macroblock_rows.h"

namespace kelzi {
namespace {

using test::GuardedRaster;

struct MaskOverride {
  explicit MaskOverride(uint32_t mask) { setCpuFeatureOverride(mask); }
  ~MaskOverride() { clearCpuFeatureOverride(); }
};

struct FloatRaster {
  uint32_t width = 32, height = 16;
  uint32_t formatCode = 1, colourLayout = 1, frameLayout = 1;
  uint32_t rowBytes = 0, fieldGap = 0;
  bool colourConvert = false;
  uint32_t outputColourCode = 8;
};

RasterConversionParams paramsOf(const FloatRaster& s) {
  RasterConversionParams p;
  p.formatCode = s.formatCode;
  p.frameLayout = s.frameLayout;
  p.colourLayout = s.colourLayout;
  p.scale = 1;
  p.bitDepth = 10;
  p.width = static_cast<uint16_t>(s.width);
  p.height = static_cast<uint16_t>(s.height);
  p.mbColumns = static_cast<uint16_t>((s.width + 15) / 16);
  p.mbRows = static_cast<uint16_t>((s.height + 15) / 16);
  p.padLines = static_cast<uint16_t>(16 * p.mbRows - s.height);
  p.progressive = 1;
  p.rowBytes = s.rowBytes;
  p.rasterRowBytes = s.rowBytes;
  p.fieldGap = s.fieldGap;
  p.blockLayout = 7;
  p.colourConvert = s.colourConvert ? 1 : 0;
  p.outputColourCode = s.outputColourCode;
  p.blackLevel = kDefaultBlackLevel;
  p.whiteLevel = kDefaultWhiteLevel;
  p.chromaExcursion = kDefaultChromaExcursion;
  return p;
}

std::unique_ptr<RasterWriter> planarWriter(const FloatRaster& s) {
  std::unique_ptr<RasterWriter> w(createYccFloatSimdPlanarWriter());
  EXPECT_NE(w, nullptr);
  if (w) {
    EXPECT_EQ(w->init(paramsOf(s)), kConvOk);
  }
  return w;
}

// The float of a 10-bit planar value: v * 64 kept to 16 bits, less black (luma)
// or the centre (chroma), over the studio span, one single-precision division.
float modelFloat(uint16_t v, bool luma) {
  const int32_t w = static_cast<uint16_t>(v * 64u);
  return luma ? static_cast<float>(w - 4096) / 56064.0f : static_cast<float>(w - 32768) / 57344.0f;
}

// Planes of `lines` lines (Y of `width` samples, Cb and Cr of width / 2), with
// two spare lines before and after: a 4:2:0 call may read the field's chroma
// line before and after its own (and a spare sample, so that the chroma of a
// one-pixel width has an address).
struct Planes {
  Planes(uint32_t width, uint32_t lines)
      : w(width), y(size_t(width) * (lines + 4)), cb(size_t(width / 2) * (lines + 4) + 1), cr(cb.size()) {}
  uint16_t* luma(int line) { return y.data() + size_t(line + 2) * w; }
  uint16_t* blue(int line) { return cb.data() + size_t(line + 2) * (w / 2); }
  uint16_t* red(int line) { return cr.data() + size_t(line + 2) * (w / 2); }
  void fillRandom(std::mt19937& rng, bool anyWord) {
    for (auto* v : {&y, &cb, &cr})
      for (uint16_t& s : *v) s = static_cast<uint16_t>(anyWord && rng() % 4 == 0 ? rng() : rng() % 1024);
  }
  uint32_t w;
  std::vector<uint16_t> y, cb, cr;
};

// One model row: `width` pixels of the luma line and the chroma lines (the
// rounded-up mean of two when the second is given), through the colour step
// when set, as floats in the colour layout's order. An odd last pixel writes
// its own two floats, its chroma the line's last sample.
void modelRow(const FloatRaster& s, const uint16_t* y, const uint16_t* cb, const uint16_t* cr, const uint16_t* cb2,
              const uint16_t* cr2, uint8_t* row) {
  const uint32_t width = s.width, chroma = width / 2;
  std::vector<uint16_t> ly(y, y + width), lb(cb, cb + chroma), lr(cr, cr + chroma);
  if (cb2 != nullptr) {
    for (uint32_t i = 0; i < chroma; ++i) {
      lb[i] = static_cast<uint16_t>((lb[i] + cb2[i] + 1) >> 1);
      lr[i] = static_cast<uint16_t>((lr[i] + cr2[i] + 1) >> 1);
    }
  }
  if (s.colourConvert) {
    RasterConverter helper;
    ASSERT_EQ(helper.configure(paramsOf(s)), kConvOk);
    rematrixPlanarLines16Scalar(helper, ly.data(), lb.data(), lr.data(), ly.data(), lb.data(), lr.data());
  }
  for (uint32_t x = 0; x < width; ++x) {
    const uint32_t k = chroma == 0 ? 0 : std::min(x / 2, chroma - 1);
    const uint16_t c = chroma == 0 ? 512 : (x % 2 ? lr[k] : lb[k]);
    const float pair[2] = {modelFloat(ly[x], true), modelFloat(c, false)};
    const bool chromaFirst = s.colourLayout == 2;
    std::memcpy(row + 8 * size_t{x}, &pair[chromaFirst ? 1 : 0], 4);
    std::memcpy(row + 8 * size_t{x} + 4, &pair[chromaFirst ? 0 : 1], 4);
  }
}

// Byte offset of plane line i of a 4:2:2 call.
size_t offsetOf422(const FloatRaster& s, size_t pitch, uint32_t firstLine, uint32_t count, uint32_t i) {
  switch (count <= 1 ? 1 : s.frameLayout) {
    case 4:
    case 128:
    case 8:
    case 256: {
      const size_t first = pitch * firstLine / 2, second = first + pitch * (s.height / 2) + s.fieldGap;
      const bool evenFirst = s.frameLayout == 4 || s.frameLayout == 128;
      const bool inFirst = (i % 2 == 0) == evenFirst;
      return (inFirst ? first : second) + size_t{i / 2} * pitch;
    }
    default: return pitch * (firstLine + i);
  }
}

TEST(YccFloatPlanarLines, SampleValuesAndPairOrders) {
  struct Case {
    uint16_t luma, chroma;
    float y, c;
  };
  // Black and white, the chroma centre and studio extremes are exact; the
  // bits that leave the 16-bit word are dropped (1024 is 0 on that scale).
  const Case cases[] = {{64, 512, 0.0f, 0.0f},      {940, 64, 1.0f, -0.5f},  {940, 960, 1.0f, 0.5f},
                        {0, 0, -4096.0f / 56064, -0.5714286f}, {1024, 1536, -4096.0f / 56064, 0.0f},
                        {1023, 1023, 61376.0f / 56064, 32704.0f / 57344}};
  for (const Case& c : cases) {
    for (uint32_t layout : {1u, 2u}) {
      SCOPED_TRACE(testing::Message() << c.luma << " / " << c.chroma << " layout " << layout);
      FloatRaster s;
      s.width = 2;
      s.height = 2;
      s.colourLayout = layout;
      auto w = planarWriter(s);
      const uint16_t y[2] = {c.luma, c.luma}, ch[1] = {c.chroma};
      GuardedRaster raster(16);
      ASSERT_EQ(w->writePlanarLines(y, ch, ch, raster.data(), 0, 1, nullptr), kConvOk);
      float got[4];
      std::memcpy(got, raster.data(), 16);
      const int lumaAt = layout == 2 ? 1 : 0;
      EXPECT_FLOAT_EQ(got[lumaAt], c.y);
      EXPECT_FLOAT_EQ(got[lumaAt + 2], c.y);
      EXPECT_FLOAT_EQ(got[1 - lumaAt], c.c);
      EXPECT_FLOAT_EQ(got[3 - lumaAt], c.c);
      EXPECT_EQ(got[lumaAt], modelFloat(c.luma, true));
      EXPECT_EQ(got[1 - lumaAt], modelFloat(c.chroma, false));
      EXPECT_TRUE(raster.guardsIntact());
    }
  }
}

struct RowCase {
  const char* name;
  FloatRaster setup;
  uint32_t firstLine, count;
  // 4:2:0 only
  bool phase = false, firstBand = false, lastBand = false;
  uint8_t lineStep = 1;
};

TEST(YccFloatPlanarLines, EveryByteAgainstAPerPixelModel) {
  auto s422 = [](uint32_t width, uint32_t frameLayout, uint32_t rowBytes = 0, uint32_t fieldGap = 0) {
    FloatRaster s;
    s.width = width;
    s.frameLayout = frameLayout;
    s.rowBytes = rowBytes;
    s.fieldGap = fieldGap;
    return s;
  };
  auto s420 = [](uint32_t width, uint32_t rowBytes = 0) {
    FloatRaster s;
    s.width = width;
    s.formatCode = 256;
    s.rowBytes = rowBytes;
    return s;
  };
  std::vector<RowCase> cases = {
      {"4:2:2 progressive, count 3", s422(32, 1), 0, 3},
      {"4:2:2 progressive from line 2, padded pitch", s422(40, 64, 344), 2, 4},
      {"4:2:2 one line on a field layout", s422(32, 4), 3, 1},
      {"4:2:2 fields, first on top", s422(48, 4), 0, 4},
      {"4:2:2 fields, first below, with a gap", s422(32, 8, 0, 2 * 256), 0, 2},
      {"4:2:2 fields from line 2, row bytes 256", s422(16, 128, 256), 2, 4},
      {"4:2:2 fields, first below, odd count", s422(32, 256), 0, 5},
      {"4:2:2 odd width", s422(37, 1), 1, 2},
      {"4:2:2 one pixel", s422(1, 1), 0, 2},
      {"4:2:0 phase 0, last band, count 4", s420(32), 0, 4, false, false, true},
      {"4:2:0 phase 0, more lines below, count 4", s420(32), 0, 4, false, false, false},
      {"4:2:0 phase 1, first band, count 4", s420(32), 0, 4, true, true, false},
      {"4:2:0 phase 1, more lines above, count 4", s420(32), 0, 4, true, false, false},
      {"4:2:0 phase 0, both band edges, odd count", s420(40, 400), 7, 5, false, true, true, 2},
      {"4:2:0 phase 1, both band edges, odd count", s420(20), 0, 3, true, true, true, 2},
      {"4:2:0 phase 1, odd width, every second row", s420(37), 0, 6, true, false, false, 2},
      {"4:2:0 one line writes no row", s420(32), 0, 1, true, false, true},
  };
  // The colour step in both directions, on the averaged lines of 4:2:0 rows
  // too, and a width past 1,920 pixels.
  for (size_t i = 0, n = cases.size(); i < n; ++i) {
    if (i % 3 != 0) continue;
    RowCase c = cases[i];
    c.setup.colourConvert = true;
    c.setup.outputColourCode = i % 2 ? 4 : 8;
    cases.push_back(c);
  }
  RowCase wide{"4:2:0 colour step, 2,050 pixels", s420(2050), 0, 4, true, false, true, 2};
  wide.setup.colourConvert = true;
  cases.push_back(wide);
  RowCase wide422{"4:2:2 colour step, 2,050 pixels", s422(2050, 4), 0, 3};
  wide422.setup.colourConvert = true;
  cases.push_back(wide422);

  initCpuFeatures();
  std::mt19937 rng(31);
  for (uint32_t mask : {0u, getCpuFeatureMask()}) {
    const MaskOverride cpu(mask);
    for (const RowCase& c : cases) {
      for (uint32_t layout : {1u, 2u}) {
        FloatRaster s = c.setup;
        s.colourLayout = layout;
        SCOPED_TRACE(testing::Message() << c.name << " mask " << mask << " layout " << layout << " convert "
                                        << s.colourConvert << " code " << s.outputColourCode);
        auto w = planarWriter(s);
        const bool is420 = s.formatCode == 256;
        Planes in(s.width, 2 * c.count + 2);
        in.fillRandom(rng, !s.colourConvert);
        const Planes before = in;
        const size_t pitch = s.rowBytes ? s.rowBytes : 8 * size_t{s.width};
        const size_t bytes = pitch * (2 * s.height + 4 * c.count) + s.fieldGap;
        GuardedRaster raster(bytes);
        std::vector<uint8_t> want(bytes, GuardedRaster::kUntouched);
        ConvertOptions o{};
        o.chromaPhase = c.phase;
        o.firstBand = c.firstBand;
        o.lastBand = c.lastBand;
        o.lineStep = c.lineStep;
        ASSERT_EQ(w->writePlanarLines(in.luma(0), in.blue(0), in.red(0), raster.data(), c.firstLine, c.count,
                                      is420 ? &o : nullptr),
                  kConvOk);
        if (!is420) {
          for (uint32_t i = 0; i < c.count; ++i)
            modelRow(s, in.luma(int(i)), in.blue(int(i)), in.red(int(i)), nullptr, nullptr,
                     want.data() + offsetOf422(s, pitch, c.firstLine, c.count, i));
        } else {
          // Field row r takes plane line 2r; its chroma is field chroma line
          // (plane line 2j) a, or the mean of a and b.
          const uint32_t pairs = c.count / 2;
          for (uint32_t r = 0; r < 2 * pairs; ++r) {
            int a = int(r / 2), b = a;
            if (!c.phase && r % 2 == 1 && !(c.lastBand && r == 2 * pairs - 1)) b = a + 1;
            if (c.phase && r % 2 == 0 && !(c.firstBand && r == 0)) a = b - 1;
            modelRow(s, in.luma(int(2 * r)), in.blue(2 * a), in.red(2 * a), a != b ? in.blue(2 * b) : nullptr,
                     a != b ? in.red(2 * b) : nullptr, want.data() + size_t{r} * std::max<uint8_t>(c.lineStep, 1) * pitch);
          }
        }
        ASSERT_EQ(raster.bytes(), want);
        EXPECT_TRUE(raster.guardsIntact());
        // The colour step works on copies: the caller's lines stay as given.
        EXPECT_EQ(in.y, before.y);
        EXPECT_EQ(in.cb, before.cb);
        EXPECT_EQ(in.cr, before.cr);
        EXPECT_EQ(w->frameLayout, s.frameLayout);
      }
    }
  }
}

TEST(YccFloatPlanarLines, RefusalsWriteNothing) {
  struct Case {
    const char* name;
    bool init, nullRaster, withOptions;
    uint32_t formatCode, frameLayout, colourLayout, count;
    int32_t status;
  };
  const Case cases[] = {
      {"not initialised", false, false, true, 1, 1, 1, 1, kConvNotInitialised},
      {"null raster", true, true, true, 1, 1, 1, 1, kConvNullBuffer},
      {"frame layout 0 with two lines", true, false, true, 1, 0, 1, 2, kConvLayoutUnsupported},
      {"4:4:4 lines", true, false, true, 2, 1, 1, 2, kConvSamplingUnsupported},
      {"colour layout 3", true, false, true, 1, 1, 3, 2, kConvPathUnsupported},
      {"4:2:0 colour layout 3", true, false, true, 256, 1, 3, 2, kConvPathUnsupported},
      {"4:2:0 without options", true, false, false, 256, 1, 1, 2, kConvNullBuffer},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FloatRaster s;
    s.formatCode = c.formatCode;
    s.frameLayout = c.frameLayout;
    s.colourLayout = c.colourLayout;
    std::unique_ptr<RasterWriter> w(createYccFloatSimdPlanarWriter());
    if (c.init) {
      ASSERT_EQ(w->init(paramsOf(s)), kConvOk);
    }
    Planes in(s.width, 4);
    GuardedRaster raster(8 * s.width * 4);
    ConvertOptions o{};
    o.firstBand = o.lastBand = 1;
    EXPECT_EQ(w->writePlanarLines(in.luma(0), in.blue(0), in.red(0), c.nullRaster ? nullptr : raster.data(), 0,
                                  c.count, c.withOptions ? &o : nullptr),
              c.status);
    EXPECT_EQ(raster.bytes(), std::vector<uint8_t>(raster.size(), GuardedRaster::kUntouched));
    EXPECT_TRUE(raster.guardsIntact());
  }
  // A null line pointer is refused before anything is read.
  FloatRaster s;
  auto w = planarWriter(s);
  Planes in(s.width, 1);
  GuardedRaster raster(8 * s.width);
  EXPECT_EQ(w->writePlanarLines(in.luma(0), nullptr, in.red(0), raster.data(), 0, 1, nullptr), kConvNullBuffer);
  EXPECT_EQ(raster.bytes(), std::vector<uint8_t>(raster.size(), GuardedRaster::kUntouched));
}

TEST(YccFloatPlanarLines, TheFactoryGivesTheClassOnThePlanarPath) {
  ConverterFactory f;
  f.setBasicPath(false);
  for (uint32_t level : {0u, 3u, 4u}) {
    for (uint32_t rangeMode : {0u, 6u}) {
      SCOPED_TRACE(testing::Message() << "level " << level << " range " << rangeMode);
      int32_t status = -100;
      std::unique_ptr<RasterWriter> w(f.createRasterWriter(32, 1, true, 8, rangeMode, false, level, &status));
      ASSERT_NE(dynamic_cast<YccFloatSimdPlanarWriter*>(w.get()), nullptr);
      EXPECT_EQ(status, kConvOk);
      FloatRaster s;
      ASSERT_EQ(w->init(paramsOf(s)), kConvOk);
      std::vector<uint16_t> y(s.width, 64), c(s.width / 2, 512);
      GuardedRaster raster(8 * s.width);
      ASSERT_EQ(w->writePlanarLines(y.data(), c.data(), c.data(), raster.data(), 0, 1, nullptr), kConvOk);
      EXPECT_EQ(raster.bytes(), std::vector<uint8_t>(raster.size(), 0));  // every float 0.0
    }
  }
}

}  // namespace
}  // namespace kelzi
