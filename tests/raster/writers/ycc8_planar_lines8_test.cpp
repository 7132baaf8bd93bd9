// The 8-bit YCbCr writer's planar-line path on 8-bit planes, against a model
// written from the forms' tables: the 4:2:2 lines of a field, and the 4:2:0
// rows at full, half and quarter size with every chroma placement, band edge,
// colour step, byte order and line step; rows hold exactly their pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "raster/writers/ycc8/ycc8_simd_writer.h"

namespace kelzi {
namespace {

RasterConversionParams params8(uint16_t width, uint32_t formatCode, uint32_t scale, uint32_t colourLayout,
                               uint32_t rowBytes, bool step) {
  RasterConversionParams p;
  p.formatCode = formatCode;
  p.frameLayout = 1;
  p.colourLayout = colourLayout;
  p.scale = scale;
  p.bitDepth = 8;
  p.width = width;
  p.height = 64;
  p.rasterRowBytes = rowBytes;
  p.rowBytes = rowBytes;
  p.blockLayout = 7;
  p.colourConvert = step ? 1 : 0;
  p.outputColourCode = 8;
  p.blackLevel = kDefaultBlackLevel;
  p.whiteLevel = kDefaultWhiteLevel;
  p.chromaExcursion = kDefaultChromaExcursion;
  return p;
}

// Planes with `before` chroma lines ahead of chroma line 0 (the line above a
// call); luma lines W16 apart, chroma lines W16 / 2 apart.
struct Planes8 {
  Planes8(uint32_t width, uint32_t lumaLines, uint32_t chromaLines, uint32_t before, uint32_t seed)
      : w16((width + 15) / 16 * 16), skip(before), y(size_t(w16) * lumaLines), cb(size_t(w16 / 2) * (chromaLines + before)),
        cr(cb.size()) {
    std::mt19937 rng(seed);
    for (auto* v : {&y, &cb, &cr})
      for (auto& b : *v) b = static_cast<uint8_t>(rng() % 5 == 0 ? (rng() % 2 ? 255 : 0) : rng());
  }
  uint32_t w16, skip;
  std::vector<uint8_t> y, cb, cr;
  const uint8_t* cbLine(int64_t k) const { return cb.data() + (k + skip) * (w16 / 2); }
  const uint8_t* crLine(int64_t k) const { return cr.data() + (k + skip) * (w16 / 2); }
};

// The BT.601 to BT.709 step (colour code 8) of one pixel pair.
void stepPair(int& y0, int& y1, int& cb, int& cr) {
  const int b = cb - 128, r = cr - 128;
  auto sat16 = [](int v) { return std::clamp(v, -32768, 32767); };
  const int dy = sat16((15145 * b + 27255 * r + 65536) >> 17);
  const int dcb = sat16((4886 * b + 30046 * r + 131072) >> 18);
  const int dcr = sat16((19674 * b + 6639 * r + 131072) >> 18);
  y0 = std::clamp(y0 - dy, 0, 255);
  y1 = std::clamp(y1 - dy, 0, 255);
  cb = std::clamp(cb + dcb, 0, 255);
  cr = std::clamp(cr + dcr, 0, 255);
}

struct Form {
  uint32_t scale;
  bool perLine, onSecond, top, bottom;
};

// The chroma plane lines (one, or two to average) of row n, from the forms'
// table; an odd count also writes its last row, which takes the call's last
// chroma line (so the bottom edge moves to it).
std::pair<int64_t, int64_t> chromaOf(const Form& f, int64_t n, int64_t count) {
  const int64_t p2 = 2 * ((count + 1) / 2);
  if (f.scale == 1) {
    if (!f.perLine && !f.onSecond) {
      if (n % 2 == 0) return {n, n};
      if (f.bottom && n == p2 - 1) return {p2 - 2, p2 - 2};
      return {n - 1, n + 1};
    }
    if (!f.perLine) {
      if (n % 2 == 1) return {n - 1, n - 1};
      if (f.top && n == 0) return {0, 0};
      return {n - 2, n};
    }
    if (!f.onSecond) return {n, n};
    if (f.bottom && n == count - 1) return {count - 2, count - 2};
    return {n - 1, n};
  }
  if (f.scale == 2) {
    if (!f.perLine && !f.onSecond) {
      if (n % 2 == 0) return {n, n};
      if (f.bottom && n == p2 - 1) return {p2 - 2, p2 - 2};
      return {n + 1, n + 1};
    }
    if (!f.perLine) return {n & ~int64_t{1}, n & ~int64_t{1}};
    if (!f.onSecond) return {n, n};
    return {n - 1, n - 1};
  }
  if (!f.perLine && !f.onSecond) return {2 * n, 2 * n};
  if (!f.perLine) return n == 0 ? std::pair<int64_t, int64_t>{0, 0} : std::pair<int64_t, int64_t>{2 * n - 2, 2 * n};
  if (!f.onSecond) return {2 * n, 2 * n};
  return {2 * n - 1, 2 * n};
}

// The rows a correct writer leaves (row n at n * rowStep, 0x5A elsewhere).
std::vector<uint8_t> expected420(const Planes8& pl, uint32_t width, const Form& f, uint32_t count, bool chromaFirst,
                                 bool step, size_t rowStep, size_t bytes) {
  std::vector<uint8_t> out(bytes, 0x5A);
  const uint32_t s = f.scale;
  const uint32_t pixels = width / s;
  const uint32_t rows = s == 4 ? count / 2 : count;
  for (uint32_t n = 0; n < rows; ++n) {
    const uint8_t* y = pl.y.data() + size_t(s == 4 ? 4 * n : 2 * n) * pl.w16;
    const auto [a, b] = chromaOf(f, n, count);
    auto chroma = [&](const uint8_t* (Planes8::*line)(int64_t) const, uint32_t m) {
      return ((pl.*line)(a)[m] + (pl.*line)(b)[m] + 1) >> 1;
    };
    // The full-resolution line, stepped pair by pair where the form steps it so.
    std::vector<int> sy(width), scb(width / 2), scr(width / 2);
    for (uint32_t i = 0; i < width / 2; ++i) {
      sy[2 * i] = y[2 * i];
      sy[2 * i + 1] = y[2 * i + 1];
      scb[i] = chroma(&Planes8::cbLine, i);
      scr[i] = chroma(&Planes8::crLine, i);
      if (step && !(s == 4 && f.onSecond)) stepPair(sy[2 * i], sy[2 * i + 1], scb[i], scr[i]);
    }
    for (uint32_t k = 0; k < pixels / 2; ++k) {
      int y0 = sy[2 * k * s], y1 = sy[(2 * k + 1) * s], cb = scb[k * s], cr = scr[k * s];
      if (step && s == 4 && f.onSecond) stepPair(y0, y1, cb, cr);  // the kept samples, the pair they carry
      uint8_t* o = out.data() + n * rowStep + 4 * k;
      const uint8_t lyc[4] = {uint8_t(y0), uint8_t(cb), uint8_t(y1), uint8_t(cr)};
      const uint8_t cyl[4] = {uint8_t(cb), uint8_t(y0), uint8_t(cr), uint8_t(y1)};
      std::copy_n(chromaFirst ? cyl : lyc, 4, o);
    }
  }
  return out;
}

TEST(Ycc8PlanarLines8, ModelStepMatchesTheWorkedValues) {
  int y0 = 100, y1 = 100, cb = 228, cr = 228;
  stepPair(y0, y1, cb, cr);
  EXPECT_EQ(y0, 68);
  EXPECT_EQ(cb, 241);
  EXPECT_EQ(cr, 238);
}

TEST(Ycc8PlanarLines8, FourTwoZeroFormsAtEveryScale) {
  const uint32_t width = 64;
  for (uint32_t scale : {1u, 2u, 4u}) {
    for (int flags = 0; flags < 16; ++flags) {
      const Form f{scale, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0, (flags & 8) != 0};
      for (uint32_t count : {2u, 6u, 8u}) {
        for (bool step : {false, true}) {
          for (uint32_t layout : {1u, 2u}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " perLine " << f.perLine << " onSecond "
                                            << f.onSecond << " top " << f.top << " bottom " << f.bottom << " count "
                                            << count << " step " << step << " layout " << layout);
            // Chroma lines before (line -2, -1) and after the call's own.
            const Planes8 pl(width, 2 * count + 2, 2 * count + 2, 2, flags * 131 + count + scale);
            std::unique_ptr<RasterWriter> w(createYcc8SimdWriter(3, true));
            ASSERT_EQ(w->init(params8(width, 256, scale, layout, 0, step)), 0);
            ConvertOptions o{};
            o.chromaPerLine = f.perLine;
            o.chromaPhase = f.onSecond;
            o.firstBand = f.top;
            o.lastBand = f.bottom;
            o.lineStep = 2;
            const size_t rowBytes = 2 * (width / scale), rowStep = 2 * rowBytes;
            const size_t bytes = rowStep * count + 64;
            std::vector<uint8_t> raster(bytes, 0x5A);
            ASSERT_EQ(w->writePlanarLines(pl.y.data(), pl.cbLine(0), pl.crLine(0), raster.data(), 0, count, &o), 0);
            EXPECT_EQ(raster, expected420(pl, width, f, count, layout == 2, step, rowStep, bytes));
          }
        }
      }
    }
  }
}

TEST(Ycc8PlanarLines8, RowPitchWidthsAndCounts) {
  // Given row bytes are kept exactly (not rounded down to 16); widths above
  // 1920 at reduced size; an odd count at quarter size writes count / 2 rows.
  struct Case {
    uint32_t width, scale, rowBytes, count;
  };
  for (const Case& c : {Case{64, 1, 132, 4}, Case{2048, 2, 0, 4}, Case{96, 4, 52, 5}, Case{32, 2, 40, 3}}) {
    SCOPED_TRACE(testing::Message() << c.width << " " << c.scale << " " << c.rowBytes << " " << c.count);
    const Form f{c.scale, false, false, true, true};
    const Planes8 pl(c.width, 2 * c.count + 2, 2 * c.count + 2, 2, c.width + c.count);
    std::unique_ptr<RasterWriter> w(createYcc8SimdWriter(3, false));
    ASSERT_EQ(w->init(params8(uint16_t(c.width), 256, c.scale, 1, c.rowBytes, false)), 0);
    ConvertOptions o{};
    o.lastBand = 1;
    o.firstBand = 1;
    const size_t rowStep = c.rowBytes ? c.rowBytes : 2 * (c.width / c.scale);
    const size_t bytes = rowStep * c.count + 64;
    std::vector<uint8_t> raster(bytes, 0x5A);
    ASSERT_EQ(w->writePlanarLines(pl.y.data(), pl.cbLine(0), pl.crLine(0), raster.data(), 0, c.count, &o), 0);
    const std::vector<uint8_t> want = expected420(pl, c.width, f, c.count, false, false, rowStep, bytes);
    EXPECT_EQ(raster, want);
  }
}

TEST(Ycc8PlanarLines8, FourTwoTwoLinesOfAField) {
  // Count 3 from field line 5: plane lines 10, 12 and 14; rows lineStep
  // pitches apart; a width not a multiple of 32 ends in whole pairs.
  const uint32_t width = 70;
  const Planes8 pl(width, 16, 16, 0, 9);
  for (uint32_t layout : {1u, 2u}) {
    std::unique_ptr<RasterWriter> w(createYcc8SimdWriter(3, true));
    ASSERT_EQ(w->init(params8(width, 1, 1, layout, 0, false)), 0);
    ConvertOptions o{};
    o.lineStep = 2;
    const size_t pitch = 2 * width, bytes = pitch * 6 + 32;
    std::vector<uint8_t> raster(bytes, 0x5A), want(bytes, 0x5A);
    ASSERT_EQ(w->writePlanarLines(pl.y.data(), pl.cb.data(), pl.cr.data(), raster.data(), 5, 3, &o), 0);
    for (uint32_t n = 0; n < 3; ++n) {
      const size_t line = 2 * (5 + n);
      for (uint32_t k = 0; k < width / 2; ++k) {
        const uint8_t yy0 = pl.y[line * pl.w16 + 2 * k], yy1 = pl.y[line * pl.w16 + 2 * k + 1];
        const uint8_t b = pl.cb[line * (pl.w16 / 2) + k], r = pl.cr[line * (pl.w16 / 2) + k];
        const uint8_t lyc[4] = {yy0, b, yy1, r}, cyl[4] = {b, yy0, r, yy1};
        std::copy_n(layout == 2 ? cyl : lyc, 4, want.data() + 2 * n * pitch + 4 * k);
      }
    }
    EXPECT_EQ(raster, want) << "layout " << layout;
  }
}

TEST(Ycc8PlanarLines8, Refusals) {
  const Planes8 pl(64, 8, 8, 0, 3);
  std::vector<uint8_t> raster(1024, 0x5A);
  ConvertOptions o{};
  struct Case {
    const char* name;
    uint16_t width;
    uint32_t formatCode, scale, colourLayout, count;
    bool options;
    int32_t status;
  };
  const Case cases[] = {
      {"4:2:0 without options", 64, 256, 1, 1, 2, false, kConvNullBuffer},
      {"4:2:2 lines of a field without options", 64, 1, 1, 1, 2, false, kConvNullBuffer},
      {"scale 3", 64, 256, 3, 1, 2, true, kConvPathUnsupported},
      {"odd width", 63, 256, 2, 1, 2, true, kConvOddSize},
      {"4:4:4", 64, 2, 1, 1, 2, true, kConvSamplingUnsupported},
      {"colour layout 4", 64, 256, 1, 4, 2, true, kConvPathUnsupported},
      {"no line", 64, 256, 1, 1, 0, true, kConvOk},
      {"quarter size, one line", 64, 256, 4, 1, 1, true, kConvOk},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::unique_ptr<RasterWriter> w(createYcc8SimdWriter(3, true));
    ASSERT_EQ(w->init(params8(k.width, k.formatCode, k.scale, k.colourLayout, 0, false)), 0);
    EXPECT_EQ(w->writePlanarLines(pl.y.data(), pl.cb.data(), pl.cr.data(), raster.data(), 0, k.count,
                                  k.options ? &o : nullptr),
              k.status);
    EXPECT_EQ(raster, std::vector<uint8_t>(1024, 0x5A));
  }
}

}  // namespace
}  // namespace kelzi
