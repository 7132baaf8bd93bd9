// 8-bit line paths (writeLines8) of the YCbCr writers against a per-pixel
// model written from the line and chroma rules: line placement, the 4:2:0
// chroma lines of both schemes and phases, odd widths, the colour step on a
// copy, guard bytes, and the identity with the 10-bit planar path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "raster/core/range_scale_rules.h"
#include "raster/core/raster_conversion_params.h"
#include "raster/kernels/ycc_range_scale.h"
#include "raster/writers/ycc16/ycc16_simd_writer.h"
#include "raster/writers/yccfloat/ycc_float_simd_writer.h"
#include "raster/writers/yccscaled16/ycc_scaled16_simd_writer.h"
#include "raster/kernels/float_scale.h"

namespace kelzi {
namespace {

constexpr uint8_t kUntouched = 0xEE;

struct LineCase {
  uint32_t width = 32;
  uint32_t formatCode = 1;
  bool perLine = false, phase = false, firstBand = false, lastBand = false;
  uint32_t lines = 4;
  uint8_t lineStep = 0;
  uint32_t rowBytes = 0;
  uint32_t colourLayout = 1;
  uint8_t convert = 0;
  uint32_t colourCode = 8;
};

RasterConversionParams paramsOf(const LineCase& c) {
  RasterConversionParams p;
  p.formatCode = c.formatCode;
  p.frameLayout = 1;
  p.colourLayout = c.colourLayout;
  p.scale = 1;
  p.bitDepth = 10;
  p.width = static_cast<uint16_t>(c.width);
  p.height = 64;
  p.rasterRowBytes = c.rowBytes;
  p.rowBytes = c.rowBytes;
  p.blockLayout = 7;
  p.colourConvert = c.convert;
  p.outputColourCode = c.colourCode;
  p.blackLevel = kDefaultBlackLevel;
  p.whiteLevel = kDefaultWhiteLevel;
  p.chromaExcursion = kDefaultChromaExcursion;
  return p;
}

// The caller's lines: luma lines 2 * W16 apart, chroma lines 2 * W16 (W16 for
// one chroma line per line) apart, with one readable chroma line before and
// after the call's own.
struct Lines8 {
  explicit Lines8(const LineCase& c, uint32_t seed) {
    const size_t w16 = (c.width + 15) / 16 * 16;
    lumaStride = 2 * w16;
    chromaStride = c.formatCode == 256 && c.perLine ? w16 : 2 * w16;
    const size_t chromaLines = c.formatCode == 256 && !c.perLine ? (c.lines + 1) / 2 : c.lines;
    luma.resize(lumaStride * c.lines + 16);
    chromaStore.resize(chromaStride * (chromaLines + 2) + 16);
    std::mt19937 rng(seed);
    for (uint8_t& b : luma) b = static_cast<uint8_t>(rng());
    for (uint8_t& b : chromaStore) b = static_cast<uint8_t>(rng());
  }
  const uint8_t* chroma() const { return chromaStore.data() + chromaStride; }
  // Sample of chroma line j (j = -1: the line before the call), pair m, 0 Cb / 1 Cr.
  int chromaAt(int64_t j, uint32_t m, int which) const {
    return chroma()[j * int64_t(chromaStride) + 2 * m + which];
  }
  size_t lumaStride, chromaStride;
  std::vector<uint8_t> luma, chromaStore;
};

// The chroma lines of written line n, straight from the rules (equal: one line).
std::pair<int64_t, int64_t> chromaLinesOf(const LineCase& c, uint32_t n) {
  if (c.formatCode == 1) return {n, n};
  const bool last = n + 1 == c.lines;
  if (c.perLine) {
    if (!c.phase) return {n, n};
    if (c.lastBand && last) return {int64_t(c.lines) - 2, int64_t(c.lines) - 2};
    return {int64_t(n) - 1, n};
  }
  const int64_t p = n / 2;
  if (!c.phase) {
    if (n % 2 == 0 || (c.lastBand && last)) return {p, p};
    return {p, p + 1};
  }
  if (n % 2 == 1) return {p, p};
  if (c.firstBand && n == 0) return {0, 0};
  return {p - 1, p};
}

int limit255(int v) { return std::clamp(v, 0, 255); }

// Y0, Y1, Cb, Cr of one pixel pair after the colour step of `code`.
void colourStepModel(uint32_t code, int& y0, int& y1, int& cb, int& cr) {
  struct Set {
    int l0, l1, b0, b1, r0, r1, sign;
  };
  const Set s = code == 8 ? Set{15145, 27255, 4886, 30046, 19674, 6639, 1}
                : code == 4 ? Set{13017, 25126, 2660, 29007, 18993, 4352, -1}
                            : Set{0, 0, 0, 0, 0, 0, 0};
  const int b = cb - 128, r = cr - 128;
  const int dy = s.sign * ((s.l0 * b + s.l1 * r + 65536) >> 17);
  const int dcb = s.sign * ((s.b0 * b + s.b1 * r + 131072) >> 18);
  const int dcr = s.sign * ((s.r0 * b + s.r1 * r + 131072) >> 18);
  y0 = limit255(y0 - dy);
  y1 = limit255(y1 - dy);
  cb = limit255(cb + dcb);
  cr = limit255(cr + dcr);
}

int64_t rowStepOf(const LineCase& c) {
  const int64_t pitch = c.rowBytes ? c.rowBytes : 4 * int64_t(c.width);
  return pitch * std::max<int64_t>(c.lineStep, 1);
}

size_t rasterBytesOf(const LineCase& c) {
  return size_t(rowStepOf(c)) * (c.lines ? c.lines - 1 : 0) + 4 * size_t(c.width) + 64;
}

// The raster the 16-bit writer must leave: word v * 256 in the pixel's slots.
std::vector<uint8_t> expected16(const LineCase& c, const Lines8& in) {
  std::vector<uint8_t> out(rasterBytesOf(c), kUntouched);
  auto put = [&](uint8_t* p, int slot, int v) {
    p[2 * slot] = 0;
    p[2 * slot + 1] = static_cast<uint8_t>(v);
  };
  for (uint32_t n = 0; n < c.lines; ++n) {
    const auto [a, b] = chromaLinesOf(c, n);
    uint8_t* row = out.data() + n * rowStepOf(c);
    const uint8_t* luma = in.luma.data() + n * in.lumaStride;
    for (uint32_t m = 0; m < (c.width + 1) / 2; ++m) {
      int cb = (in.chromaAt(a, m, 0) + in.chromaAt(b, m, 0) + 1) >> 1;
      int cr = (in.chromaAt(a, m, 1) + in.chromaAt(b, m, 1) + 1) >> 1;
      int y0 = luma[2 * m];
      const bool pair = 2 * m + 1 < c.width;
      int y1 = pair ? luma[2 * m + 1] : y0;
      if (c.convert) colourStepModel(c.colourCode, y0, y1, cb, cr);
      uint8_t* px = row + 8 * size_t(m);
      const bool yFirst = c.colourLayout == 1;
      put(px, yFirst ? 0 : 1, y0);
      put(px, yFirst ? 1 : 0, cb);
      if (!pair) continue;
      put(px, yFirst ? 2 : 3, y1);
      put(px, yFirst ? 3 : 2, cr);
    }
  }
  return out;
}

ConvertOptions optionsOf(const LineCase& c) {
  ConvertOptions o{};
  o.chromaPerLine = c.perLine;
  o.chromaPhase = c.phase;
  o.firstBand = c.firstBand;
  o.lastBand = c.lastBand;
  o.lineStep = c.lineStep;
  return o;
}

// The same lines as three planes (Cb and Cr lines half the interleaved chroma
// distance apart); 4:2:2 planes start `skip` lines early, passed as firstLine.
struct Planes8 {
  Planes8(const LineCase& c, const Lines8& in) : skip(c.formatCode == 1 ? 2 : 0) {
    chromaStride = in.chromaStride / 2;
    luma.assign(skip * in.lumaStride, 0x5A);
    luma.insert(luma.end(), in.luma.begin(), in.luma.end());
    const size_t lines = in.chromaStore.size() / in.chromaStride;  // the line before included
    cbStore.assign((skip + lines) * chromaStride + 16, 0x5A);
    crStore = cbStore;
    for (size_t j = 0; j < lines; ++j)
      for (size_t m = 0; m < chromaStride; ++m) {
        cbStore[(skip + j) * chromaStride + m] = in.chromaStore[j * in.chromaStride + 2 * m];
        crStore[(skip + j) * chromaStride + m] = in.chromaStore[j * in.chromaStride + 2 * m + 1];
      }
  }
  // Plane line 0 (the line before the call's own chroma lines stays readable).
  const uint8_t* cb() const { return cbStore.data() + chromaStride; }
  const uint8_t* cr() const { return crStore.data() + chromaStride; }
  uint32_t skip;
  size_t chromaStride;
  std::vector<uint8_t> luma, cbStore, crStore;
};

int32_t run(RasterWriter& w, const LineCase& c, const Lines8& in, std::vector<uint8_t>& raster) {
  raster.assign(rasterBytesOf(c), kUntouched);
  const ConvertOptions o = optionsOf(c);
  return w.writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, c.lines, &o);
}

std::vector<LineCase> casesOverShapes() {
  std::vector<LineCase> cases;
  for (uint32_t width : {1u, 7u, 16u, 33u, 48u, 61u}) {
    for (uint32_t lines : {1u, 4u, 5u}) {
      LineCase c;
      c.width = width;
      c.lines = lines;
      cases.push_back(c);  // 4:2:2
      for (bool perLine : {false, true})
        for (bool phase : {false, true})
          for (bool edge : {false, true}) {
            LineCase d = c;
            d.formatCode = 256;
            d.perLine = perLine;
            d.phase = phase;
            d.firstBand = edge && phase;
            d.lastBand = edge;
            cases.push_back(d);
          }
    }
  }
  // Placement, layout and colour-step variations on a few shapes.
  LineCase c;
  c.width = 35;
  c.lines = 3;
  c.rowBytes = 150;  // not a multiple of 16: honoured as given
  cases.push_back(c);
  c.lineStep = 2;
  cases.push_back(c);
  c.colourLayout = 2;
  cases.push_back(c);
  c.convert = 1;
  cases.push_back(c);
  c.colourCode = 4;
  c.formatCode = 256;
  cases.push_back(c);
  c.colourLayout = 1;
  c.width = 64;
  c.rowBytes = 0;
  c.lineStep = 0;
  cases.push_back(c);
  return cases;
}

TEST(Lines8Writers, SixteenBitWordsMatchThePixelModel) {
  uint32_t seed = 1;
  for (const LineCase& c : casesOverShapes()) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " lines " << c.lines << " form " << c.formatCode
                                    << " perLine " << c.perLine << " phase " << c.phase << " first "
                                    << c.firstBand << " last " << c.lastBand << " step " << int(c.lineStep)
                                    << " rowBytes " << c.rowBytes << " layout " << c.colourLayout << " convert "
                                    << int(c.convert) << " code " << c.colourCode);
    const Lines8 in(c, seed++);
    const Lines8 copy = in;
    const std::vector<uint8_t> want = expected16(c, in);
    // Scalar and SSE2 kernels, unclamped and clamped variants (no clamp on this path).
    const std::pair<uint32_t, bool> writers[] = {{0, false}, {4, false}, {3, true}, {4, true}};
    for (const auto& [level, clamp] : writers) {
      SCOPED_TRACE(testing::Message() << "level " << level << " clamp " << clamp);
      std::unique_ptr<RasterWriter> w(createYcc16SimdWriter(level, clamp, 10));
      ASSERT_NE(w, nullptr);
      ASSERT_EQ(w->init(paramsOf(c)), 0);
      std::vector<uint8_t> raster;
      ASSERT_EQ(run(*w, c, in, raster), kConvOk);
      EXPECT_EQ(raster, want);
      EXPECT_EQ(in.luma, copy.luma);  // the caller's lines are never rewritten
      EXPECT_EQ(in.chromaStore, copy.chromaStore);
      // The same lines as three planes: the planar-line path gives the same words.
      const Planes8 planes(c, in);
      raster.assign(rasterBytesOf(c), kUntouched);
      ConvertOptions o = optionsOf(c);
      ASSERT_EQ(w->writePlanarLines(planes.luma.data(), planes.cb(), planes.cr(), raster.data(), planes.skip,
                                    c.lines, &o),
                kConvOk);
      EXPECT_EQ(raster, want);
    }
  }
}

TEST(Lines8Writers, SixteenBitExamples) {
  LineCase c;
  c.width = 16;
  c.lines = 1;
  std::unique_ptr<RasterWriter> w(createYcc16SimdWriter(4, false, 10));
  Lines8 in(c, 7);
  std::fill(in.luma.begin(), in.luma.end(), 235);
  std::fill(in.chromaStore.begin(), in.chromaStore.end(), 128);
  ASSERT_EQ(w->init(paramsOf(c)), 0);
  std::vector<uint8_t> raster;
  ASSERT_EQ(run(*w, c, in, raster), kConvOk);
  uint16_t words[4];
  std::memcpy(words, raster.data(), 8);
  EXPECT_EQ(std::vector<int>(words, words + 4), (std::vector<int>{0xEB00, 0x8000, 0xEB00, 0x8000}));

  // BT.601 to BT.709 at Cb 128, Cr 240: the luma drops by 23, neutral chroma changes nothing.
  c.convert = 1;
  std::unique_ptr<RasterWriter> conv(createYcc16SimdWriter(4, false, 10));
  ASSERT_EQ(conv->init(paramsOf(c)), 0);
  for (size_t m = 0; m < 8; ++m) in.chromaStore[in.chromaStride + 2 * m + 1] = m < 4 ? 240 : 128;
  ASSERT_EQ(run(*conv, c, in, raster), kConvOk);
  std::memcpy(words, raster.data(), 8);
  EXPECT_EQ(words[0], (235 - 23) << 8);
  std::memcpy(words, raster.data() + 32, 8);
  EXPECT_EQ(std::vector<int>(words, words + 4), (std::vector<int>{0xEB00, 0x8000, 0xEB00, 0x8000}));
}

TEST(Lines8Writers, SixteenBitEqualsThePlanarPathOnShiftedSamples) {
  for (uint32_t width : {16u, 45u, 64u}) {
    SCOPED_TRACE(width);
    LineCase c;
    c.width = width;
    c.lines = 1;
    const Lines8 in(c, width);
    std::vector<uint16_t> y(width), cb((width + 1) / 2), cr((width + 1) / 2);
    for (uint32_t x = 0; x < width; ++x) y[x] = uint16_t(in.luma[x] << 2);
    for (uint32_t m = 0; m < cb.size(); ++m) {
      cb[m] = uint16_t(in.chromaAt(0, m, 0) << 2);
      cr[m] = uint16_t(in.chromaAt(0, m, 1) << 2);
    }
    std::unique_ptr<RasterWriter> lines(createYcc16SimdWriter(4, false, 10));
    std::unique_ptr<RasterWriter> planar(createYcc16SimdPlanarWriter(4, false));
    ASSERT_EQ(lines->init(paramsOf(c)), 0);
    ASSERT_EQ(planar->init(paramsOf(c)), 0);
    std::vector<uint8_t> a, b(rasterBytesOf(c), kUntouched);
    ASSERT_EQ(run(*lines, c, in, a), kConvOk);
    ASSERT_EQ(planar->writePlanarLines(y.data(), cb.data(), cr.data(), b.data(), 0, 1, nullptr), kConvOk);
    EXPECT_EQ(a, b);
  }
}

// Range-scaled words at the default levels: luma 235 with Cb 240 and Cr 16 is
// 16384, 8192, 16384, -8192 (Cb Y Cr Y in colour layout 2); every written line
// by the chroma rules, shapes the 16-bit family's test covers.
TEST(Lines8Writers, RangeScaledWords) {
  for (uint32_t layout : {1u, 2u}) {
    for (bool clamp : {false, true}) {
      SCOPED_TRACE(testing::Message() << "layout " << layout << " clamp " << clamp);
      LineCase c;
      c.width = 21;
      c.lines = 3;
      c.colourLayout = layout;
      c.rowBytes = 100;
      Lines8 in(c, 11);
      std::fill(in.luma.begin(), in.luma.end(), 235);
      for (size_t i = 0; i < in.chromaStore.size(); ++i) in.chromaStore[i] = i % 2 ? 16 : 240;
      std::unique_ptr<RasterWriter> w(createYccScaled16SimdWriter(clamp ? 4 : 0, clamp));
      ASSERT_NE(w, nullptr);
      ASSERT_EQ(w->init(paramsOf(c)), 0);
      std::vector<uint8_t> raster;
      ASSERT_EQ(run(*w, c, in, raster), kConvOk);
      const std::vector<int> pair = layout == 1 ? std::vector<int>{16384, 8192, 16384, -8192}
                                                : std::vector<int>{8192, 16384, -8192, 16384};
      for (uint32_t n = 0; n < c.lines; ++n) {
        const uint8_t* row = raster.data() + n * 100;
        for (uint32_t x = 0; x < c.width; ++x) {
          int16_t v[2];
          std::memcpy(v, row + 4 * x, 4);
          EXPECT_EQ(v[0], pair[2 * (x % 2)]) << n << " " << x;
          EXPECT_EQ(v[1], pair[2 * (x % 2) + 1]) << n << " " << x;
        }
        for (uint32_t b = 4 * c.width; b < 100 && n + 1 < c.lines; ++b) EXPECT_EQ(row[b], kUntouched);
      }
      for (size_t b = 200 + 4 * c.width; b < raster.size(); ++b) EXPECT_EQ(raster[b], kUntouched);
    }
  }
}

// Over every shape: the range-scaled words are the range rules applied to the
// 8-bit samples the 16-bit model gives (v * 64 on the 14-bit scale).
TEST(Lines8Writers, RangeScaledFollowsTheSampleModel) {
  uint32_t seed = 100;
  for (const LineCase& c : casesOverShapes()) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " lines " << c.lines << " form " << c.formatCode
                                    << " perLine " << c.perLine << " phase " << c.phase << " convert "
                                    << int(c.convert));
    const Lines8 in(c, seed++);
    const std::vector<uint8_t> model16 = expected16(c, in);
    std::unique_ptr<RasterWriter> w(createYccScaled16SimdWriter(4, false));
    ASSERT_EQ(w->init(paramsOf(c)), 0);
    const YccRangeScaleFormat format{rangeScaleRuleOf(*w, 0, false), chromaRangeScaleRuleOf(*w, 0, false),
                                     c.colourLayout != 1};
    std::vector<uint8_t> want(rasterBytesOf(c), kUntouched);
    for (uint32_t n = 0; n < c.lines; ++n) {
      const uint8_t* m = model16.data() + n * rowStepOf(c);
      const bool yFirst = c.colourLayout == 1;
      std::vector<uint16_t> y(c.width), cb((c.width + 1) / 2), cr((c.width + 1) / 2);
      for (uint32_t x = 0; x < c.width; ++x) {
        const uint8_t* px = m + 8 * (x / 2);
        const int slotY = x % 2 ? (yFirst ? 2 : 3) : (yFirst ? 0 : 1);
        const int slotC = x % 2 ? (yFirst ? 3 : 2) : (yFirst ? 1 : 0);
        y[x] = uint16_t(px[2 * slotY + 1] << 6);
        (x % 2 ? cr : cb)[x / 2] = uint16_t(px[2 * slotC + 1] << 6);
      }
      scaleYccRangeScalar(y.data(), cb.data(), cr.data(), c.width,
                          reinterpret_cast<int16_t*>(want.data() + n * rowStepOf(c)), format);
    }
    std::vector<uint8_t> raster;
    ASSERT_EQ(run(*w, c, in, raster), kConvOk);
    EXPECT_EQ(raster, want);
  }
}

// Over every shape: the floats are the float rule of the 8-bit samples the
// 16-bit model gives (256 * v on the 16-bit scale); luma 16 and chroma 128 are 0.0.
TEST(Lines8Writers, FloatFollowsTheSampleModel) {
  uint32_t seed = 300;
  for (LineCase c : casesOverShapes()) {
    if (c.rowBytes) c.rowBytes *= 2;  // eight bytes a pixel
    SCOPED_TRACE(testing::Message() << "width " << c.width << " lines " << c.lines << " form " << c.formatCode
                                    << " perLine " << c.perLine << " phase " << c.phase << " convert "
                                    << int(c.convert));
    const Lines8 in(c, seed++);
    LineCase c16 = c;
    c16.rowBytes = 0;
    c16.lineStep = 0;
    const std::vector<uint8_t> model16 = expected16(c16, in);
    std::unique_ptr<RasterWriter> w(createYccFloatSimdWriter());
    ASSERT_EQ(w->init(paramsOf(c)), 0);
    const int64_t step = (c.rowBytes ? c.rowBytes : 8 * int64_t(c.width)) * std::max<int64_t>(c.lineStep, 1);
    std::vector<uint8_t> want(size_t(step) * (c.lines - 1) + 8 * size_t(c.width) + 64, kUntouched);
    const bool yFirst = c.colourLayout == 1;
    for (uint32_t n = 0; n < c.lines; ++n) {
      const uint8_t* m = model16.data() + n * rowStepOf(c16);
      for (uint32_t x = 0; x < c.width; ++x) {
        const uint8_t* px = m + 8 * (x / 2);
        const int slotY = x % 2 ? (yFirst ? 2 : 3) : (yFirst ? 0 : 1);
        const int slotC = x % 2 ? (yFirst ? 3 : 2) : (yFirst ? 1 : 0);
        const float y = floatSample(uint16_t(px[2 * slotY + 1] << 6), true);
        const float ch = floatSample(uint16_t(px[2 * slotC + 1] << 6), false);
        uint8_t* out = want.data() + n * step + 16 * (x / 2);
        std::memcpy(out + 4 * slotY, &y, 4);
        std::memcpy(out + 4 * slotC, &ch, 4);
      }
    }
    std::vector<uint8_t> raster(want.size(), kUntouched);
    const ConvertOptions o = optionsOf(c);
    ASSERT_EQ(w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, c.lines, &o), kConvOk);
    EXPECT_EQ(raster, want);
  }
  EXPECT_EQ(floatSample(uint16_t(16 << 6), true), 0.0f);
  EXPECT_EQ(floatSample(uint16_t(128 << 6), false), 0.0f);
}

TEST(Lines8Writers, RefusalsWriteNothing) {
  LineCase c;
  const Lines8 in(c, 3);
  std::vector<uint8_t> raster(rasterBytesOf(c), kUntouched);
  const std::vector<uint8_t> untouched = raster;
  ConvertOptions o{};
  std::unique_ptr<RasterWriter> w(createYcc16SimdWriter(4, false, 10));
  EXPECT_EQ(w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, 4, &o), kConvNotInitialised);
  ASSERT_EQ(w->init(paramsOf(c)), 0);
  EXPECT_EQ(w->writeLines8(nullptr, in.chroma(), raster.data(), 0, 4, &o), kConvNullBuffer);
  EXPECT_EQ(w->writeLines8(in.luma.data(), nullptr, raster.data(), 0, 4, &o), kConvNullBuffer);
  EXPECT_EQ(w->writeLines8(in.luma.data(), in.chroma(), nullptr, 0, 4, &o), kConvNullBuffer);
  EXPECT_EQ(w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, 0, &o), kConvOk);
  LineCase other = c;
  other.formatCode = 8;
  std::unique_ptr<RasterWriter> w8(createYcc16SimdWriter(4, false, 10));
  ASSERT_EQ(w8->init(paramsOf(other)), 0);
  EXPECT_EQ(w8->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, 4, &o), kConvSamplingUnsupported);
  other.formatCode = 256;
  std::unique_ptr<RasterWriter> w420(createYcc16SimdWriter(4, false, 10));
  ASSERT_EQ(w420->init(paramsOf(other)), 0);
  EXPECT_EQ(w420->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, 4, nullptr), kConvNullBuffer);
  EXPECT_EQ(raster, untouched);
}

}  // namespace
}  // namespace kelzi
