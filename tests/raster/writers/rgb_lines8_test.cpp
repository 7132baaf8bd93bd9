// 8-bit line paths (writeLines8) of the 16-bit and 8-bit RGB(A) writers
// against a per-pixel model written from the line, chroma and colour rules:
// every chroma placement with its band edges, odd and even widths and line
// counts, pitches and line steps, both channel orders (and the 16-bit
// family's A R G B for codes that name no layout), all nine matrix rows,
// every variant and class, both kernel forms, frame layouts (not read), guard
// bytes and source lines sized to exactly what the rules read; the model
// against the worked values; grey stays grey; the line path against the
// macroblock path on the same samples; statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "raster/kernels/colour_matrices.h"
#include "raster/kernels/writer_kernel_table.h"
#include "raster/writers/rgb16/rgb16_writers.h"
#include "raster/writers/rgb8/rgb8_writers.h"
#include "support/macroblock_rows.h"
#include "support/rgb_writer_rows.h"

namespace kelzi {
namespace {

using test::GuardedRaster;

// ---------------------------------------------------------------------------
// The model.

// Chroma offsets: the centring the writers use (128 gives 0) and the one of
// the worked values, which leaves 128 at +128.
constexpr int64_t kCentred = 257 * 128;
constexpr int64_t kWorkedOffset = 32768;

struct Rgb {
  int64_t r, g, b;
};

// Channel values (0..65535) of pixel x of a line of `pixels` pixels with luma
// y[] and chroma pairs cb[], cr[] (8-bit samples).
Rgb modelPixel(const int16_t (&k)[4], int64_t gain, int64_t offset, const std::vector<int>& y,
               const std::vector<int>& cb, const std::vector<int>& cr, size_t x) {
  const size_t pairs = (y.size() + 1) / 2;
  auto terms = [&](size_t j) {
    const int64_t b = 257 * cb[j] - offset, r = 257 * cr[j] - offset;
    return Rgb{k[3] * r, k[0] * b + k[1] * r, k[2] * b};
  };
  auto floorDiv = [](int64_t a, int64_t d) { return a >= 0 ? a / d : -((-a + d - 1) / d); };
  Rgb t = terms(x / 2);
  if (x % 2 == 1 && x / 2 + 1 < pairs) {
    const Rgb n = terms(x / 2 + 1);
    t = {floorDiv(t.r + n.r + 1, 2), floorDiv(t.g + n.g + 1, 2), floorDiv(t.b + n.b + 1, 2)};
  }
  const int64_t l = y[x] * gain * 8192;
  auto finish = [&](int64_t v) { return std::clamp<int64_t>(floorDiv(v + 4096, 8192), 0, 65535); };
  return {finish(l + t.r), finish(l - t.g), finish(l + t.b)};
}

void matrixRow(uint32_t row, int16_t (&k)[4]) {
  static const int16_t kTable[9][4] = {{1744, 4362, 17306, 14688}, {1500, 3749, 14862, 12613},
                                       {3209, 6659, 16525, 13074}, {3094, 6638, 16525, 13074},
                                       {3209, 6659, 16599, 13056}, {3209, 6659, 16525, 13074},
                                       {3094, 6638, 16525, 13074}, {2113, 4444, 17028, 14697},
                                       {2756, 5719, 14192, 11229}};
  std::memcpy(k, kTable[std::min(row, 8u)], sizeof k);
}

int toByte(int64_t v) { return static_cast<int>(std::min<int64_t>(255, (v + 128) >> 8)); }

// One pixel as the family stores it: 16-bit words (B G R A for layout 8, A R G
// B otherwise) or bytes narrowed by rounding.
enum class Family { Words16, Bytes8 };

int64_t gainOf(Family f) { return f == Family::Words16 ? 257 : 256; }
// Bytes of one pixel of a served colour layout.
uint32_t pixelBytesOf(Family f, uint32_t layout) {
  if (f == Family::Words16) return 8;
  return layout == 64 || layout == 128 ? 3 : 4;
}

void placePixel(Family f, uint32_t layout, const Rgb& v, uint8_t* out) {
  if (f == Family::Words16) {
    const uint16_t w[4] = {static_cast<uint16_t>(layout == 8 ? v.b : 65535), static_cast<uint16_t>(layout == 8 ? v.g : v.r),
                           static_cast<uint16_t>(layout == 8 ? v.r : v.g), static_cast<uint16_t>(layout == 8 ? 65535 : v.b)};
    std::memcpy(out, w, 8);
  } else {
    const int r = toByte(v.r), g = toByte(v.g), b = toByte(v.b);
    int c[4] = {255, r, g, b};  // layout 4
    if (layout == 8) c[0] = b, c[1] = g, c[2] = r, c[3] = 255;
    if (layout == 64) c[0] = r, c[1] = g, c[2] = b;
    if (layout == 128) c[0] = b, c[1] = g, c[2] = r;
    for (uint32_t i = 0; i < pixelBytesOf(f, layout); ++i) out[i] = static_cast<uint8_t>(c[i]);
  }
}

// ---------------------------------------------------------------------------
// The model against the worked values, with the offset that leaves 128 at +128.

TEST(RgbLines8, ModelGivesTheWorkedValues) {
  int16_t k0[4], k1[4];
  matrixRow(0, k0);
  matrixRow(1, k1);
  struct Flat {
    int y, cb, cr;
    int64_t r, g, b;
  };
  // 16-bit family (luma spread by 257), matrix row 0, flat chroma.
  const Flat words[] = {{16, 128, 128, 4342, 4017, 4382},    {235, 128, 128, 60625, 60300, 60665},
                        {255, 255, 255, 65535, 41112, 65535}, {0, 0, 0, 0, 24424, 0},
                        {255, 0, 0, 6783, 65535, 0},          {0, 255, 255, 58750, 0, 65535}};
  for (const Flat& f : words) {
    const std::vector<int> y(4, f.y), cb(2, f.cb), cr(2, f.cr);
    for (size_t x = 0; x < 4; ++x) {
      const Rgb v = modelPixel(k0, 257, kWorkedOffset, y, cb, cr, x);
      EXPECT_EQ(v.r, f.r);
      EXPECT_EQ(v.g, f.g);
      EXPECT_EQ(v.b, f.b);
    }
  }
  // 8-bit family (luma at 256 per code), bytes.
  struct Bytes {
    const int16_t* k;
    int y, cb, cr, r, g, b;
  };
  const Bytes bytes[] = {{k0, 100, 128, 128, 101, 100, 101}, {k0, 255, 0, 255, 255, 214, 0},
                         {k0, 0, 255, 0, 0, 41, 255},         {k1, 16, 128, 128, 17, 16, 17},
                         {k1, 235, 128, 128, 236, 235, 236}};
  for (const Bytes& f : bytes) {
    int16_t k[4];
    std::memcpy(k, f.k, sizeof k);
    const std::vector<int> y(2, f.y), cb(1, f.cb), cr(1, f.cr);
    const Rgb v = modelPixel(k, 256, kWorkedOffset, y, cb, cr, 1);
    EXPECT_EQ(toByte(v.r), f.r);
    EXPECT_EQ(toByte(v.g), f.g);
    EXPECT_EQ(toByte(v.b), f.b);
  }
  // The odd pixel takes the rounded mean of the terms of its pair and the next.
  const std::vector<int> y(6, 100), cb{128, 128, 128}, cr{128, 228, 228};
  const int expected[3][3] = {{101, 100, 101}, {191, 73, 101}, {255, 46, 101}};
  for (size_t x = 0; x < 3; ++x) {
    const Rgb v = modelPixel(k0, 256, kWorkedOffset, y, cb, cr, x);
    EXPECT_EQ(toByte(v.r), expected[x][0]) << x;
    EXPECT_EQ(toByte(v.g), expected[x][1]) << x;
    EXPECT_EQ(toByte(v.b), expected[x][2]) << x;
  }
}

// The line kernel itself, both forms, against the model on every matrix row,
// both gains, odd and even widths.
TEST(RgbLines8, LineKernelFollowsTheModel) {
  std::mt19937 rng(11);
  for (const bool scalar : {true, false}) {
    const Ycc8LineToRgbFn f = scalar ? ycc8LineToRgbScalar : writerKernels().ycc8LineToRgb;
    for (uint32_t pixels : {1u, 2u, 7u, 8u, 9u, 10u, 16u, 17u, 33u, 64u, 101u}) {
      for (uint32_t row = 0; row < 9; ++row) {
        for (const uint32_t gain : {256u, 257u}) {
          std::vector<int> y(pixels), cb((pixels + 1) / 2), cr((pixels + 1) / 2);
          for (int& v : y) v = static_cast<int>(rng() % 256);
          for (int& v : cb) v = static_cast<int>(rng() % 256);
          for (int& v : cr) v = static_cast<int>(rng() % 256);
          std::vector<uint16_t> y16(y.begin(), y.end()), cb16(cb.begin(), cb.end()), cr16(cr.begin(), cr.end());
          std::vector<uint16_t> out(3 * pixels);
          f(lineMatrixQ13(row), gain, y16.data(), cb16.data(), cr16.data(), pixels, out.data(), out.data() + pixels,
            out.data() + 2 * pixels);
          int16_t k[4];
          matrixRow(row, k);
          for (size_t x = 0; x < pixels; ++x) {
            const Rgb v = modelPixel(k, gain, kCentred, y, cb, cr, x);
            ASSERT_EQ(out[x], v.r) << pixels << " " << row << " " << x;
            ASSERT_EQ(out[pixels + x], v.g) << pixels << " " << row << " " << x;
            ASSERT_EQ(out[2 * pixels + x], v.b) << pixels << " " << row << " " << x;
          }
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Writers.

struct WriterKind {
  Family family;
  WriterVariant variant;
  bool planar;
  bool scalar;
};

std::unique_ptr<RasterWriter> makeWriter(const WriterKind& kind, const RasterConversionParams& p) {
  return test::buildWriter(
      [&]() -> RasterWriter* {
        const bool clamp = isClamped(kind.variant);
        if (kind.family == Family::Words16) {
          if (kind.planar) return new Rgb16SimdPlanarWriter(kind.variant);
          return new Rgb16SimdWriter(kind.variant);
        }
        if (kind.planar) return new Rgb8SimdPlanarWriter(clamp);
        return new Rgb8SimdWriter(clamp);
      },
      p, kind.scalar);
}

std::vector<WriterKind> everyWriter() {
  std::vector<WriterKind> kinds;
  for (const bool scalar : {false, true}) {
    for (const bool planar : {false, true}) {
      for (WriterVariant v : {WriterVariant::Unclamped, WriterVariant::ClampedSse2, WriterVariant::ClampedSse41})
        kinds.push_back({Family::Words16, v, planar, scalar});
      for (WriterVariant v : {WriterVariant::Unclamped, WriterVariant::ClampedSse2})
        kinds.push_back({Family::Bytes8, v, planar, scalar});
    }
  }
  return kinds;
}

struct LineCase {
  uint32_t width = 32;
  uint32_t formatCode = 1;
  bool perLine = false, phase = false, firstBand = false, lastBand = false;
  uint32_t lines = 4;
  uint8_t lineStep = 0;
  uint32_t padBytes = 0;  // row bytes beyond the pixels (0 also as the row bytes left unset)
  bool rowBytesSet = false;
  uint32_t layout = 8;
  uint32_t matrix = 0;
  uint32_t frameLayout = 1;
};

// The chroma lines of row n, straight from the placement rules (equal: one line).
std::pair<int64_t, int64_t> chromaLinesOf(const LineCase& c, uint32_t n) {
  if (c.formatCode == 1) return {n, n};
  const bool last = n + 1 == c.lines;
  if (c.perLine) {
    if (!c.phase) return {n, n};
    if (c.lastBand && last) return {int64_t(n) - 1, int64_t(n) - 1};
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

// The caller's lines: luma lines 2 * W16 apart, chroma lines 2 * W16 (W16 for
// one chroma line per row) apart, held in buffers that end exactly where the
// rules stop reading (so a sanitized build catches any read beyond them).
struct Lines8 {
  Lines8(const LineCase& c, uint32_t seed) {
    const size_t w16 = (c.width + 15) / 16 * 16;
    lumaStride = 2 * w16;
    chromaStride = c.formatCode == 256 && c.perLine ? w16 : 2 * w16;
    const size_t pairBytes = 2 * ((c.width + 1) / 2);
    int64_t lo = 0, hi = -1;
    for (uint32_t n = 0; n < c.lines; ++n) {
      const auto [a, b] = chromaLinesOf(c, n);
      lo = n == 0 ? std::min(a, b) : std::min({lo, a, b});
      hi = n == 0 ? std::max(a, b) : std::max({hi, a, b});
    }
    firstChroma = c.lines ? lo : 0;
    const size_t chromaBytes = c.lines ? size_t(hi - lo) * chromaStride + pairBytes : 1;
    luma.resize(c.lines ? (c.lines - 1) * lumaStride + c.width : 1);
    chromaStore.resize(chromaBytes);
    std::mt19937 rng(seed);
    for (uint8_t& b : luma) b = static_cast<uint8_t>(rng());
    for (uint8_t& b : chromaStore) b = static_cast<uint8_t>(rng());
  }
  const uint8_t* chroma() const { return chromaStore.data() - firstChroma * int64_t(chromaStride); }
  int chromaAt(int64_t j, uint32_t m, int which) const { return chroma()[j * int64_t(chromaStride) + 2 * m + which]; }
  size_t lumaStride, chromaStride;
  int64_t firstChroma = 0;
  std::vector<uint8_t> luma, chromaStore;
};

int64_t rowStepOf(const LineCase& c, uint32_t pixelBytes) {
  const int64_t pitch = c.rowBytesSet ? int64_t(pixelBytes) * c.width + c.padBytes : int64_t(pixelBytes) * c.width;
  return pitch * std::max<int64_t>(c.lineStep, 1);
}

size_t rasterBytesOf(const LineCase& c, uint32_t pixelBytes) {
  return size_t(rowStepOf(c, pixelBytes)) * (c.lines ? c.lines - 1 : 0) + size_t(pixelBytes) * c.width + c.padBytes;
}

std::vector<uint8_t> expectedRaster(Family f, const LineCase& c, const Lines8& in) {
  const uint32_t pixelBytes = pixelBytesOf(f, c.layout);
  std::vector<uint8_t> out(rasterBytesOf(c, pixelBytes), GuardedRaster::kUntouched);
  int16_t k[4];
  matrixRow(c.matrix, k);
  const uint32_t pairs = (c.width + 1) / 2;
  for (uint32_t n = 0; n < c.lines; ++n) {
    const auto [a, b] = chromaLinesOf(c, n);
    std::vector<int> y(c.width), cb(pairs), cr(pairs);
    for (uint32_t x = 0; x < c.width; ++x) y[x] = in.luma[n * in.lumaStride + x];
    for (uint32_t m = 0; m < pairs; ++m) {
      cb[m] = (in.chromaAt(a, m, 0) + in.chromaAt(b, m, 0) + 1) >> 1;
      cr[m] = (in.chromaAt(a, m, 1) + in.chromaAt(b, m, 1) + 1) >> 1;
    }
    uint8_t* row = out.data() + n * rowStepOf(c, pixelBytes);
    for (uint32_t x = 0; x < c.width; ++x)
      placePixel(f, c.layout, modelPixel(k, gainOf(f), kCentred, y, cb, cr, x), row + x * pixelBytes);
  }
  return out;
}

RasterConversionParams paramsOf(const LineCase& c, uint32_t pixelBytes) {
  RasterConversionParams p = test::writerParams(c.formatCode, c.width, 64, c.layout, c.frameLayout, 1,
                                                c.rowBytesSet ? pixelBytes * c.width + c.padBytes : 0);
  p.bitDepth = 10;
  p.codedColourStep = static_cast<uint16_t>(c.matrix);
  return p;
}

void runCase(const WriterKind& kind, LineCase c, uint32_t seed) {
  // The 16-bit family writes four-word pixels only: in place of the
  // three-word layouts, codes that name no layout (A R G B words).
  if (kind.family == Family::Words16 && c.layout != 4 && c.layout != 8) c.layout = c.layout == 64 ? 0 : 16;
  const uint32_t pixelBytes = pixelBytesOf(kind.family, c.layout);
  SCOPED_TRACE(testing::Message() << "family " << int(kind.family) << " variant " << int(kind.variant) << " planar "
                                  << kind.planar << " scalar " << kind.scalar << " width " << c.width << " format "
                                  << c.formatCode << " perLine " << c.perLine << " phase " << c.phase << " first "
                                  << c.firstBand << " last " << c.lastBand << " lines " << c.lines << " step "
                                  << int(c.lineStep) << " pad " << c.padBytes << " set " << c.rowBytesSet
                                  << " layout " << c.layout << " matrix " << c.matrix << " frame " << c.frameLayout);
  auto w = makeWriter(kind, paramsOf(c, pixelBytes));
  const Lines8 in(c, seed);
  GuardedRaster raster(rasterBytesOf(c, pixelBytes));
  ConvertOptions o{};
  o.chromaPerLine = c.perLine;
  o.chromaPhase = c.phase;
  o.firstBand = c.firstBand;
  o.lastBand = c.lastBand;
  o.lineStep = c.lineStep;
  ASSERT_EQ(kConvOk, w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, c.lines, &o));
  EXPECT_TRUE(raster.guardsIntact());
  ASSERT_EQ(raster.bytes(), expectedRaster(kind.family, c, in));
}

TEST(RgbLines8, EveryPlacementWidthAndPitchFollowsTheModel) {
  uint32_t seed = 1;
  std::vector<LineCase> cases;
  for (uint32_t width : {1u, 2u, 15u, 16u, 17u, 32u, 33u, 40u, 61u}) {
    for (uint32_t lines : {1u, 2u, 5u, 8u}) {
      LineCase c;
      c.width = width;
      c.lines = lines;
      c.formatCode = 1;
      c.layout = (width + lines) % 2 ? 4 : 64;
      cases.push_back(c);
      for (const bool perLine : {false, true})
        for (const bool phase : {false, true})
          for (const int edges : {0, 1, 2, 3}) {
            LineCase d = c;
            d.formatCode = 256;
            d.perLine = perLine;
            d.phase = phase;
            d.firstBand = edges & 1;
            d.lastBand = edges & 2;
            d.layout = edges == 0 ? 4 : edges == 1 ? 8 : edges == 2 ? 64 : 128;
            d.matrix = (width + lines + edges) % 9;
            cases.push_back(d);
          }
    }
  }
  // Pitches and line steps, every matrix row, frame layouts (not read by this path).
  for (uint32_t matrix = 0; matrix < 9; ++matrix) {
    LineCase c;
    c.width = 24 + matrix;
    c.lines = 3 + matrix % 3;
    c.formatCode = matrix % 2 ? 256 : 1;
    c.phase = matrix % 4 >= 2;
    c.lineStep = static_cast<uint8_t>(matrix % 3);
    c.rowBytesSet = matrix % 2 == 0;
    c.padBytes = c.rowBytesSet ? 8 * (matrix % 3) : 0;
    c.layout = matrix % 4 == 0 ? 4 : matrix % 4 == 1 ? 8 : matrix % 4 == 2 ? 128 : 64;
    c.matrix = matrix;
    c.frameLayout = matrix % 3 == 0 ? 4 : (matrix % 3 == 1 ? 8 : 1);
    cases.push_back(c);
  }
  for (const WriterKind& kind : everyWriter())
    for (const LineCase& c : cases) {
      runCase(kind, c, seed++);
      if (testing::Test::HasFatalFailure()) return;
    }
}

// An interlaced 4:2:0 frame in two calls, one per field, each on its own
// luma lines (every second plane line), its own chroma lines (every second
// chroma plane line) and its own raster rows (a line step of 2): together they
// write every row of the frame, each from its field's chroma lines.
TEST(RgbLines8, TwoFieldCallsFillTheFrame) {
  const uint32_t width = 37, rows = 11, w16 = 48;
  for (const Family f : {Family::Words16, Family::Bytes8}) {
    for (const bool phase : {false, true}) {
      const uint32_t pixelBytes = pixelBytesOf(f, 8);
      LineCase frame;
      frame.width = width;
      frame.formatCode = 256;
      frame.frameLayout = 2;
      auto w = makeWriter({f, WriterVariant::Unclamped, false, false}, paramsOf(frame, pixelBytes));
      // Frame planes: luma plane line L at L * W16, chroma plane line L at L * W16.
      std::mt19937 rng(phase + 7);
      std::vector<uint8_t> luma(w16 * rows), chroma(w16 * (rows + 1));
      for (uint8_t& b : luma) b = static_cast<uint8_t>(rng());
      for (uint8_t& b : chroma) b = static_cast<uint8_t>(rng());
      GuardedRaster raster(size_t{pixelBytes} * width * rows);
      for (uint32_t field = 0; field < 2; ++field) {
        ConvertOptions o{};
        o.chromaPhase = phase;
        o.firstBand = 1;
        o.lastBand = 1;
        o.lineStep = 2;
        const uint32_t fieldRows = (rows + 1 - field) / 2;
        ASSERT_EQ(kConvOk, w->writeLines8(luma.data() + field * w16, chroma.data() + field * w16,
                                          raster.data() + field * pixelBytes * width, 0, fieldRows, &o));
      }
      EXPECT_TRUE(raster.guardsIntact());
      std::vector<uint8_t> expected(raster.size());
      int16_t k[4];
      matrixRow(0, k);
      for (uint32_t r = 0; r < rows; ++r) {
        const uint32_t field = r % 2, n = r / 2;
        LineCase c;
        c.formatCode = 256;
        c.phase = phase;
        c.firstBand = c.lastBand = true;
        c.lines = (rows + 1 - field) / 2;
        const auto [a, b] = chromaLinesOf(c, n);
        std::vector<int> y(width), cb((width + 1) / 2), cr((width + 1) / 2);
        for (uint32_t x = 0; x < width; ++x) y[x] = luma[r * w16 + x];
        auto at = [&](int64_t j, uint32_t i) { return int(chroma[(2 * j + field) * w16 + i]); };
        for (uint32_t m = 0; m < cb.size(); ++m) {
          cb[m] = (at(a, 2 * m) + at(b, 2 * m) + 1) >> 1;
          cr[m] = (at(a, 2 * m + 1) + at(b, 2 * m + 1) + 1) >> 1;
        }
        for (uint32_t x = 0; x < width; ++x)
          placePixel(f, 8, modelPixel(k, gainOf(f), kCentred, y, cb, cr, x),
                     &expected[(size_t{r} * width + x) * pixelBytes]);
      }
      EXPECT_EQ(raster.bytes(), expected) << int(f) << " " << phase;
    }
  }
}

// Without chroma the three channels are the luma, in every matrix row, across
// the whole range: 257 v per code in words, v in bytes.
TEST(RgbLines8, GreyStaysGrey) {
  for (const Family f : {Family::Words16, Family::Bytes8}) {
    for (uint32_t matrix = 0; matrix < 9; ++matrix) {
      LineCase c;
      c.width = 256;
      c.lines = 1;
      c.matrix = matrix;
      const uint32_t pixelBytes = pixelBytesOf(f, c.layout);
      auto w = makeWriter({f, WriterVariant::Unclamped, false, false}, paramsOf(c, pixelBytes));
      std::vector<uint8_t> luma(256), chroma(256, 128);
      for (int x = 0; x < 256; ++x) luma[x] = static_cast<uint8_t>(x);
      std::vector<uint8_t> raster(256 * pixelBytes);
      ConvertOptions o{};
      ASSERT_EQ(kConvOk, w->writeLines8(luma.data(), chroma.data(), raster.data(), 0, 1, &o));
      for (int x = 0; x < 256; ++x) {
        if (f == Family::Words16) {
          uint16_t px[4];
          std::memcpy(px, &raster[8 * x], 8);
          EXPECT_EQ(px[0], 257 * x);
          EXPECT_EQ(px[1], 257 * x);
          EXPECT_EQ(px[2], 257 * x);
          EXPECT_EQ(px[3], 65535);
        } else {
          EXPECT_EQ(raster[4 * x], x);
          EXPECT_EQ(raster[4 * x + 1], x);
          EXPECT_EQ(raster[4 * x + 2], x);
          EXPECT_EQ(raster[4 * x + 3], 255);
        }
      }
    }
  }
}

// The worked pixels of the chroma placements with the writers' centring: rows
// of one chroma line, or of a mean, are the 4:2:2 rows of that line or of the
// byte-wise mean (here flat lines of the worked chroma pairs).
TEST(RgbLines8, PlacementsTakeTheNamedLines) {
  // Chroma lines -1 .. 2 flat at (128, 28), (128, 128), (128, 228), (128, 128).
  const uint8_t crOf[4] = {28, 128, 228, 128};
  struct Expect {
    bool perLine, phase, firstBand, lastBand;
    uint32_t lines;
    int cr[4];  // Cr of each row's chroma (after the mean); -1: row not in the call
  };
  const Expect expects[] = {
      {true, false, false, false, 3, {128, 228, 128, -1}},  // stored
      {true, true, false, false, 3, {78, 178, 178, -1}},    // between
      {true, true, false, true, 3, {78, 178, 228, -1}},     // between, last band
      {false, false, false, false, 4, {128, 178, 228, 178}},  // pairs on the first row
      {false, false, false, true, 4, {128, 178, 228, 228}},
      {false, true, true, false, 4, {128, 128, 178, 228}},  // pairs on the second row
      {false, true, false, false, 4, {78, 128, 178, 228}},
  };
  for (const Expect& e : expects) {
    const uint32_t width = 32;
    LineCase c;
    c.width = width;
    c.formatCode = 256;
    c.lines = e.lines;
    auto w = makeWriter({Family::Bytes8, WriterVariant::Unclamped, false, false}, paramsOf(c, 4));
    const size_t stride = e.perLine ? width : 2 * width;
    std::vector<uint8_t> luma(2 * width * e.lines, 100), chroma(4 * stride);
    for (int j = 0; j < 4; ++j)
      for (uint32_t m = 0; m < width / 2; ++m) {
        chroma[j * stride + 2 * m] = 128;
        chroma[j * stride + 2 * m + 1] = crOf[j];
      }
    std::vector<uint8_t> raster(4 * width * e.lines);
    ConvertOptions o{};
    o.chromaPerLine = e.perLine;
    o.chromaPhase = e.phase;
    o.firstBand = e.firstBand;
    o.lastBand = e.lastBand;
    ASSERT_EQ(kConvOk, w->writeLines8(luma.data(), chroma.data() + stride, raster.data(), 0, e.lines, &o));
    int16_t k[4];
    matrixRow(0, k);
    for (uint32_t n = 0; n < e.lines; ++n) {
      const std::vector<int> y(2, 100), cb(1, 128), cr(1, e.cr[n]);
      uint8_t px[4];
      placePixel(Family::Bytes8, 8, modelPixel(k, 256, kCentred, y, cb, cr, 0), px);
      for (uint32_t x = 0; x < width; ++x)
        ASSERT_EQ(0, std::memcmp(&raster[(n * width + x) * 4], px, 4)) << "row " << n << " pixel " << x;
    }
  }
}

// On the same decoded samples (8-bit values, chroma without colour) the line
// path gives the macroblock path's rows: a row of macroblocks at v * 64 and
// its sixteen lines as 8-bit lines.
TEST(RgbLines8, EqualsTheMacroblockPathWithoutColour) {
  for (const Family f : {Family::Words16, Family::Bytes8}) {
    const uint32_t width = 40, lines = 16;
    for (const uint32_t layout : {4u, 8u, 64u, 128u}) {
      if (f == Family::Words16 && layout > 8) continue;
      const uint32_t pixelBytes = pixelBytesOf(f, layout);
      for (const bool bt601 : {false, true}) {
        LineCase c;
        c.width = width;
        c.layout = layout;
        c.matrix = bt601 ? 8 : 1;
        RasterConversionParams p = paramsOf(c, pixelBytes);
        p.codedColourFlag = bt601;
        auto lineWriter = makeWriter({f, WriterVariant::Unclamped, false, false}, p);
        auto blockWriter = makeWriter({f, WriterVariant::Unclamped, false, false}, p);
        test::MacroblockRow row(3, 1);
        std::mt19937 rng(layout + bt601);
        const size_t w16 = 48;
        std::vector<uint8_t> luma(2 * w16 * lines), chroma(2 * w16 * lines);
        for (uint32_t line = 0; line < lines; ++line) {
          for (uint32_t x = 0; x < 48; ++x) {
            const uint8_t v = static_cast<uint8_t>(rng());
            row.luma(x, line) = static_cast<uint16_t>(v << 6);
            luma[line * 2 * w16 + x] = v;
          }
          for (uint32_t m = 0; m < 24; ++m) {
            row.cb(m, line) = row.cr(m, line) = 128 << 6;
            chroma[line * 2 * w16 + 2 * m] = chroma[line * 2 * w16 + 2 * m + 1] = 128;
          }
        }
        std::vector<uint8_t> byLines(pixelBytes * width * lines, 1), byBlocks(pixelBytes * width * lines, 2);
        ConvertOptions o{};
        ASSERT_EQ(kConvOk, lineWriter->writeLines8(luma.data(), chroma.data(), byLines.data(), 0, lines, &o));
        ASSERT_EQ(kConvOk, test::writeRow(*blockWriter, row.data(), byBlocks.data(), width, true));
        EXPECT_EQ(byLines, byBlocks) << int(f) << " " << layout << " " << bt601;
      }
    }
  }
}

// With colour the two paths differ by their arithmetic alone (Q13 terms with
// chroma at 257 per code and odd pixels interpolated across the whole line,
// against Q14 terms at 256 per code interpolated within each macroblock):
// matrix rows 1 and 8 are the macroblock path's BT.709 and BT.601 matrices, so
// every channel stays within one step (bytes) or four (words) of it, except
// at the last pixel of each macroblock, which the macroblock path does not
// interpolate.
TEST(RgbLines8, StaysCloseToTheMacroblockPathWithColour) {
  for (const Family f : {Family::Words16, Family::Bytes8}) {
    const uint32_t width = 48, lines = 16;
    for (const bool bt601 : {false, true}) {
      LineCase c;
      c.width = width;
      c.matrix = bt601 ? 8 : 1;
      const uint32_t pixelBytes = pixelBytesOf(f, 8);
      RasterConversionParams p = paramsOf(c, pixelBytes);
      p.codedColourFlag = bt601;
      auto lineWriter = makeWriter({f, WriterVariant::Unclamped, false, false}, p);
      auto blockWriter = makeWriter({f, WriterVariant::Unclamped, false, false}, p);
      test::MacroblockRow row(3, 1);
      std::mt19937 rng(bt601 + 3);
      std::vector<uint8_t> luma(2 * width * lines), chroma(2 * width * lines);
      for (uint32_t line = 0; line < lines; ++line) {
        for (uint32_t x = 0; x < width; ++x) {
          const uint8_t v = static_cast<uint8_t>(16 + rng() % 220);
          row.luma(x, line) = static_cast<uint16_t>(v << 6);
          luma[line * 2 * width + x] = v;
        }
        for (uint32_t m = 0; m < width; ++m) {
          const uint8_t v = static_cast<uint8_t>(16 + rng() % 225);
          (m % 2 ? row.cr(m / 2, line) : row.cb(m / 2, line)) = static_cast<uint16_t>(v << 6);
          chroma[line * 2 * width + m] = v;
        }
      }
      std::vector<uint8_t> byLines(pixelBytes * width * lines), byBlocks(pixelBytes * width * lines);
      ConvertOptions o{};
      ASSERT_EQ(kConvOk, lineWriter->writeLines8(luma.data(), chroma.data(), byLines.data(), 0, lines, &o));
      ASSERT_EQ(kConvOk, test::writeRow(*blockWriter, row.data(), byBlocks.data(), width, true));
      // Pixel 15 of each macroblock takes its own chroma alone on the macroblock path.
      int64_t worst = 0;
      const size_t values = byLines.size() / (f == Family::Words16 ? 2 : 1);
      for (size_t i = 0; i < values; ++i) {
        if ((i / 4) % 16 == 15) continue;
        int64_t a, b;
        if (f == Family::Words16) {
          uint16_t u, v;
          std::memcpy(&u, &byLines[2 * i], 2);
          std::memcpy(&v, &byBlocks[2 * i], 2);
          a = u, b = v;
        } else {
          a = byLines[i], b = byBlocks[i];
        }
        worst = std::max(worst, std::abs(a - b));
      }
      EXPECT_LE(worst, f == Family::Words16 ? 4 : 1) << int(f) << " " << bt601;
    }
  }
}

TEST(RgbLines8, RefusalsWriteNothing) {
  for (const Family f : {Family::Words16, Family::Bytes8}) {
    const uint32_t pixelBytes = 8;
    LineCase c;
    c.width = 32;
    std::vector<uint8_t> luma(256, 100), chroma(256, 128), raster(2 * pixelBytes * 32, 0xEE);
    const std::vector<uint8_t> untouched = raster;
    ConvertOptions o{};
    auto call = [&](RasterWriter& w, const uint8_t* l, const uint8_t* ch, uint8_t* r, const ConvertOptions* opt) {
      return w.writeLines8(l, ch, r, 0, 2, opt);
    };
    {
      std::unique_ptr<RasterWriter> w(f == Family::Words16 ? static_cast<RasterWriter*>(new Rgb16SimdWriter(WriterVariant::Unclamped))
                                                           : new Rgb8SimdWriter(false));
      EXPECT_EQ(kConvNotInitialised, call(*w, luma.data(), chroma.data(), raster.data(), &o));
    }
    auto w = makeWriter({f, WriterVariant::Unclamped, false, false}, paramsOf(c, pixelBytes));
    EXPECT_EQ(kConvNullBuffer, call(*w, nullptr, chroma.data(), raster.data(), &o));
    EXPECT_EQ(kConvNullBuffer, call(*w, luma.data(), nullptr, raster.data(), &o));
    EXPECT_EQ(kConvNullBuffer, call(*w, luma.data(), chroma.data(), nullptr, &o));
    // 4:2:2 needs no options.
    EXPECT_EQ(kConvOk, call(*w, luma.data(), chroma.data(), raster.data(), nullptr));
    raster = untouched;
    for (const uint32_t format : {2u, 8u, 32u}) {
      LineCase d = c;
      d.formatCode = format;
      auto other = makeWriter({f, WriterVariant::Unclamped, false, false}, paramsOf(d, pixelBytes));
      EXPECT_EQ(kConvSamplingUnsupported, call(*other, luma.data(), chroma.data(), raster.data(), &o));
    }
    {
      LineCase d = c;
      d.formatCode = 256;
      auto other = makeWriter({f, WriterVariant::Unclamped, false, false}, paramsOf(d, pixelBytes));
      EXPECT_EQ(kConvNullBuffer, call(*other, luma.data(), chroma.data(), raster.data(), nullptr));
    }
    // The 16-bit family: every layout whose pixels are not four words R, G, B
    // and alpha in the order of 4 or 8.
    const std::vector<uint32_t> refused =
        f == Family::Words16 ? std::vector<uint32_t>{1, 2, 64, 128, 0x800, 0x1000, 0x2000, 0x4000, 0x8000, 0x10000}
                             : std::vector<uint32_t>{0, 2, 16, 2048};
    for (const uint32_t layout : refused) {
      LineCase d = c;
      d.layout = layout;
      auto other = makeWriter({f, WriterVariant::Unclamped, false, false}, paramsOf(d, pixelBytes));
      EXPECT_EQ(kConvPathUnsupported, call(*other, luma.data(), chroma.data(), raster.data(), &o)) << layout;
    }
    // Full-size lines have no room in a raster of half or quarter size.
    for (const uint32_t scale : {2u, 4u}) {
      RasterConversionParams p = paramsOf(c, pixelBytes);
      p.scale = scale;
      auto reduced = makeWriter({f, WriterVariant::Unclamped, false, false}, p);
      EXPECT_EQ(kConvPathUnsupported, call(*reduced, luma.data(), chroma.data(), raster.data(), &o)) << scale;
    }
    EXPECT_EQ(raster, untouched);
    // No lines: nothing written, success.
    EXPECT_EQ(kConvOk, w->writeLines8(luma.data(), chroma.data(), raster.data(), 0, 0, &o));
    EXPECT_EQ(raster, untouched);
  }
}

}  // namespace
}  // namespace kelzi
