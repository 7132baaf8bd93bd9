// 8-bit planar-line paths of the four-word RGB(A) writers (10-in-16, 16-bit
// and range-scaled) against a per-pixel model written from the conversion
// and chroma-line rules: every 4:2:0 arrangement with its band edges, odd and
// even widths and line counts, pitches and line steps, both word orders and
// matrices, default and custom levels, guard bytes, and the documented worked
// values.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "raster/core/raster_conversion_params.h"
#include "raster/kernels/writer_kernel_table.h"
#include "raster/writers/rgb10in16/rgb10in16_writers.h"
#include "raster/writers/rgb16/rgb16_writers.h"
#include "raster/writers/rgb_scaled16/rgb_scaled16_writers.h"

namespace kelzi {
namespace {

constexpr uint8_t kUntouched = 0xEE;

enum class Family { TenIn16, Sixteen, Scaled };

const char* nameOf(Family f) {
  return f == Family::TenIn16 ? "10-in-16" : f == Family::Sixteen ? "16-bit" : "range-scaled";
}

struct RgbCase {
  Family family = Family::TenIn16;
  uint32_t width = 32;
  uint32_t formatCode = 1;
  bool perLine = false, phase = false, firstBand = false, lastBand = false;
  uint32_t lines = 4;
  uint32_t firstLine = 0;
  uint8_t lineStep = 0;
  uint32_t rowBytes = 0;
  uint32_t colourLayout = 8;
  bool bt601 = true;
  uint16_t black = kDefaultBlackLevel, white = kDefaultWhiteLevel;
  uint16_t matrixRow = 0;  // the 8-bit line path's matrix
};

std::ostream& operator<<(std::ostream& os, const RgbCase& c) {
  return os << nameOf(c.family) << " width " << c.width << " lines " << c.lines << " form " << c.formatCode
            << " perLine " << c.perLine << " phase " << c.phase << " first " << c.firstBand << " last "
            << c.lastBand << " firstLine " << c.firstLine << " step " << int(c.lineStep) << " rowBytes "
            << c.rowBytes << " layout " << c.colourLayout << " bt601 " << c.bt601 << " levels " << c.black << "/"
            << c.white << " matrix " << c.matrixRow;
}

RasterConversionParams paramsOf(const RgbCase& c) {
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
  p.outputColourCode = kColourRgb;
  p.codedColourFlag = c.bt601 ? 1 : 0;
  p.codedColourStep = c.matrixRow;
  p.blackLevel = c.black;
  p.whiteLevel = c.white;
  p.chromaExcursion = kDefaultChromaExcursion;
  return p;
}

std::unique_ptr<RasterWriter> makeWriter(Family f, uint32_t level, bool clamp) {
  switch (f) {
    case Family::TenIn16: return std::unique_ptr<RasterWriter>(createRgb10in16SimdWriter(level, clamp));
    case Family::Sixteen: return std::unique_ptr<RasterWriter>(createRgb16SimdWriter(level, clamp));
    case Family::Scaled: return std::unique_ptr<RasterWriter>(createRgbScaled16SimdWriter(level, clamp));
  }
  return nullptr;
}

// Three 8-bit planes: luma lines 2 * W16 apart (W16 the width rounded up to
// 16), chroma lines W16 apart (W16 / 2 for 4:2:0 with one chroma line per
// row), one readable chroma line before and after the call's own; 4:2:2
// planes start firstLine lines early.
struct Planes {
  Planes(const RgbCase& c, uint32_t seed) {
    const size_t w16 = (c.width + 15) / 16 * 16;
    lumaStride = 2 * w16;
    chromaStride = c.formatCode == 256 && c.perLine ? w16 / 2 : w16;
    skip = c.formatCode == 1 ? c.firstLine : 0;
    const size_t chromaLines = skip + (c.formatCode == 256 && !c.perLine ? (c.lines + 1) / 2 : c.lines);
    luma.resize(lumaStride * (skip + c.lines));
    cbStore.resize(chromaStride * (chromaLines + 2));
    crStore.resize(cbStore.size());
    std::mt19937 rng(seed);
    for (auto* v : {&luma, &cbStore, &crStore})
      for (uint8_t& b : *v) b = static_cast<uint8_t>(rng());
  }
  const uint8_t* cb() const { return cbStore.data() + chromaStride; }
  const uint8_t* cr() const { return crStore.data() + chromaStride; }
  // Sample m of chroma line j of the call (j = -1: the line before it).
  int chromaAt(const std::vector<uint8_t>& store, int64_t j, uint32_t m) const {
    return store[size_t((int64_t(skip) + j + 1) * int64_t(chromaStride)) + m];
  }
  int lumaAt(uint32_t n, uint32_t x) const { return luma[(skip + n) * lumaStride + x]; }
  size_t lumaStride = 0, chromaStride = 0;
  uint32_t skip = 0;
  std::vector<uint8_t> luma, cbStore, crStore;
};

// The chroma lines of row n, from the rules (equal: one line, no mean).
// `planar`: the planar-line path, whose 10-in-16 form differs at one edge.
std::pair<int64_t, int64_t> chromaLinesOf(const RgbCase& c, uint32_t n, bool planar = true) {
  if (c.formatCode == 1) return {n, n};
  const bool last = n + 1 == c.lines;
  if (c.perLine) {
    if (!c.phase) return {n, n};
    if (c.lastBand && last) {
      // The 10-in-16 family's last row takes its own line, the others the one above.
      const int64_t own = planar && c.family == Family::TenIn16 ? int64_t(n) : int64_t(n) - 1;
      return {own, own};
    }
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

struct Levels {
  int64_t black14, scale14, rounding, shift;
};

Levels levelsOf(uint16_t black, uint16_t white) {
  const int64_t range = white - black;
  int k = 0;
  while ((int64_t{1} << k) < range) ++k;
  return {(black + 2) >> 2, ((int64_t{1} << (k + 14)) + range / 2) / range & 0xFFFF,
          k >= 3 ? int64_t{1} << (k - 3) : 0, k - 2};
}

// The raster's words of the colour value v (0..65535) for the family.
int wordOf(const RgbCase& c, int64_t v) {
  switch (c.family) {
    case Family::TenIn16: return int(v & 0xFFC0);
    case Family::Sixteen: return int(v);
    case Family::Scaled: {
      const Levels l = levelsOf(c.black, c.white);
      const int64_t q = (((v >> 2) - l.black14) * l.scale14 + l.rounding) >> l.shift;
      return int(uint16_t(int16_t(std::clamp<int64_t>(q, -32768, 32767))));
    }
  }
  return 0;
}

struct Coefficients {
  int64_t red, greenCb, greenCr, blue;
};

// R, G, B words of pixel x of a row of `width` luma samples and its chroma.
std::array<int, 3> pixelModel(const RgbCase& c, const std::vector<int>& y, const std::vector<int>& cb,
                              const std::vector<int>& cr, uint32_t x) {
  const Coefficients k = c.bt601 ? Coefficients{22458, 5512, 11439, 28384} : Coefficients{25226, 3001, 7499, 29724};
  const bool spread = c.family == Family::Sixteen;
  auto wide = [&](int s) -> int64_t { return spread ? 257 * (s - 128) : 256 * s - 32768; };
  auto terms = [&](size_t j) {
    const int64_t b = wide(cb[j]), r = wide(cr[j]);
    return std::array<int64_t, 3>{k.red * r, k.greenCb * b + k.greenCr * r, k.blue * b};
  };
  const size_t j = x / 2;
  std::array<int64_t, 3> t = terms(j);
  // An odd pixel takes the mean of its two samples' terms, except the last of
  // a 16-pixel group and the last of the row.
  if (x % 2 == 1 && x % 16 != 15 && j + 1 < cb.size()) {
    const auto next = terms(j + 1);
    for (int i = 0; i < 3; ++i) t[size_t(i)] = (t[size_t(i)] + next[size_t(i)]) >> 1;
  }
  const int64_t luma = (spread ? 257 * int64_t{y[x]} : 256 * int64_t{y[x]}) << 14;
  auto value = [](int64_t sum) { return std::clamp<int64_t>((sum + 8192) >> 14, 0, 65535); };
  return {wordOf(c, value(luma + t[0])), wordOf(c, value(luma - t[1])), wordOf(c, value(luma + t[2]))};
}

// Word slots of a pixel per colour layout: words, red, green, blue, alpha.
struct Slots {
  int words, r, g, b, a;
};

Slots slotsOf(uint32_t layout) {
  switch (layout) {
    case 4: return {4, 1, 2, 3, 0};     // A R G B
    case 8: return {4, 2, 1, 0, 3};     // B G R A
    case 64: return {3, 0, 1, 2, -1};   // R G B
    case 128: return {3, 2, 1, 0, -1};  // B G R
    case 2048: return {4, 0, 1, 2, 3};  // R G B A
    default: return {4, 3, 2, 1, 0};    // 4096: A B G R
  }
}

int64_t rowStepOf(const RgbCase& c) {
  const int64_t pitch = c.rowBytes ? c.rowBytes : 2 * slotsOf(c.colourLayout).words * int64_t(c.width);
  return pitch * std::max<int64_t>(c.lineStep, 1);
}

size_t rasterBytesOf(const RgbCase& c) {
  return size_t(rowStepOf(c)) * (c.lines ? c.lines - 1 : 0) + 8 * size_t(c.width) + 64;
}

void putWord(uint8_t* p, int slot, int v) {
  p[2 * slot] = static_cast<uint8_t>(v);
  p[2 * slot + 1] = static_cast<uint8_t>(v >> 8);
}

// Pixel x of a row in the layout's words.
void putPixel(const RgbCase& c, uint8_t* row, uint32_t x, const std::array<int, 3>& rgb) {
  const Slots s = slotsOf(c.colourLayout);
  uint8_t* px = row + 2 * size_t(s.words) * x;
  putWord(px, s.r, rgb[0]);
  putWord(px, s.g, rgb[1]);
  putWord(px, s.b, rgb[2]);
  if (s.a >= 0) putWord(px, s.a, c.family == Family::Scaled ? 16384 : 0xFFFF);
}

std::vector<uint8_t> expectedRaster(const RgbCase& c, const Planes& in) {
  std::vector<uint8_t> out(rasterBytesOf(c), kUntouched);
  const uint32_t chroma = (c.width + 1) / 2;
  for (uint32_t n = 0; n < c.lines; ++n) {
    const auto [a, b] = chromaLinesOf(c, n);
    std::vector<int> y(c.width), cb(chroma), cr(chroma);
    for (uint32_t x = 0; x < c.width; ++x) y[x] = in.lumaAt(n, x);
    for (uint32_t m = 0; m < chroma; ++m) {
      cb[m] = (in.chromaAt(in.cbStore, a, m) + in.chromaAt(in.cbStore, b, m) + 1) >> 1;
      cr[m] = (in.chromaAt(in.crStore, a, m) + in.chromaAt(in.crStore, b, m) + 1) >> 1;
    }
    uint8_t* row = out.data() + n * rowStepOf(c);
    for (uint32_t x = 0; x < c.width; ++x) putPixel(c, row, x, pixelModel(c, y, cb, cr, x));
  }
  return out;
}

ConvertOptions optionsOf(const RgbCase& c) {
  ConvertOptions o{};
  o.chromaPerLine = c.perLine;
  o.chromaPhase = c.phase;
  o.firstBand = c.firstBand;
  o.lastBand = c.lastBand;
  o.lineStep = c.lineStep;
  return o;
}

int32_t runPlanar(RasterWriter& w, const RgbCase& c, const Planes& in, std::vector<uint8_t>& raster) {
  raster.assign(rasterBytesOf(c), kUntouched);
  const ConvertOptions o = optionsOf(c);
  return w.writePlanarLines(in.luma.data(), in.cb(), in.cr(), raster.data(), in.skip, c.lines, &o);
}

// The layouts each family's 8-bit paths serve: those of its macroblock path,
// and for the 10-in-16 family also R G B A (2048) and A B G R (4096).
uint32_t layoutOf(Family f, uint32_t turn) {
  static constexpr uint32_t kScaled[4] = {8, 4, 64, 128};
  static constexpr uint32_t kTenIn16[4] = {8, 4, 2048, 4096};
  if (f == Family::Scaled) return kScaled[turn % 4];
  if (f == Family::TenIn16) return kTenIn16[turn % 4];
  return turn % 2 ? 4 : 8;
}

std::vector<uint32_t> refusedLayouts(Family f) {
  if (f == Family::Scaled) return {16, 2048, 4096};
  if (f == Family::TenIn16) return {16, 64, 128};
  return {16, 64, 128, 2048, 4096};
}

std::vector<RgbCase> casesOverShapes() {
  std::vector<RgbCase> cases;
  uint32_t turn = 0;
  for (Family f : {Family::TenIn16, Family::Sixteen, Family::Scaled})
    for (uint32_t width : {1u, 7u, 16u, 33u, 48u, 61u})
      for (uint32_t lines : {1u, 2u, 5u}) {
        RgbCase c;
        c.family = f;
        c.width = width;
        c.lines = lines;
        c.colourLayout = layoutOf(f, turn);
        c.bt601 = turn++ % 3 != 0;
        cases.push_back(c);  // 4:2:2
        for (bool perLine : {false, true})
          for (bool phase : {false, true})
            for (bool edge : {false, true}) {
              RgbCase d = c;
              d.formatCode = 256;
              d.perLine = perLine;
              d.phase = phase;
              d.firstBand = edge && phase;
              d.lastBand = edge;
              cases.push_back(d);
            }
      }
  // Placement, first line and levels on a few shapes of every family.
  for (Family f : {Family::TenIn16, Family::Sixteen, Family::Scaled}) {
    RgbCase c;
    c.family = f;
    c.width = 35;
    c.lines = 3;
    c.firstLine = 3;
    c.rowBytes = 8 * 35 + 10;  // not a multiple of 16: honoured as given
    cases.push_back(c);
    c.lineStep = 2;
    c.colourLayout = 4;
    cases.push_back(c);
    c.formatCode = 256;  // firstLine plays no part in 4:2:0
    c.phase = true;
    cases.push_back(c);
    c.rowBytes = 0;
    c.black = 1000;
    c.white = 50000;
    cases.push_back(c);
    c.black = 16384;
    c.white = 20000;  // far outside the levels: saturated words
    cases.push_back(c);
  }
  return cases;
}

TEST(Lines8RgbWords, PlanarLinesMatchThePixelModel) {
  uint32_t seed = 1;
  for (const RgbCase& c : casesOverShapes()) {
    SCOPED_TRACE(testing::Message() << c);
    const Planes in(c, seed++);
    const Planes copy = in;
    const std::vector<uint8_t> want = expectedRaster(c, in);
    // Every variant: none limits these paths.
    const std::pair<uint32_t, bool> writers[] = {{0, false}, {3, true}, {4, true}};
    for (const auto& [level, clamp] : writers) {
      SCOPED_TRACE(testing::Message() << "level " << level << " clamp " << clamp);
      auto w = makeWriter(c.family, level, clamp);
      ASSERT_NE(w, nullptr);
      ASSERT_EQ(w->init(paramsOf(c)), 0);
      std::vector<uint8_t> raster;
      ASSERT_EQ(runPlanar(*w, c, in, raster), kConvOk);
      EXPECT_EQ(raster, want);
      EXPECT_EQ(in.luma, copy.luma);
      EXPECT_EQ(in.cbStore, copy.cbStore);
    }
  }
}

// Words of pixel `x` of row `row` after one planar call on constant planes.
struct Uniform {
  uint8_t y, cb, cr;
};

std::vector<uint16_t> planarWords(const RgbCase& c, const std::vector<Uniform>& chromaLines, uint8_t luma,
                                  const std::vector<uint8_t>& crRamp = {}) {
  Planes in(c, 1);
  std::fill(in.luma.begin(), in.luma.end(), luma);
  for (size_t j = 0; j < in.cbStore.size() / in.chromaStride; ++j) {
    const Uniform u = chromaLines[std::min(j, chromaLines.size() - 1)];
    std::fill_n(in.cbStore.begin() + long(j * in.chromaStride), in.chromaStride, u.cb);
    std::fill_n(in.crStore.begin() + long(j * in.chromaStride), in.chromaStride, u.cr);
    for (size_t m = 0; m < crRamp.size(); ++m) in.crStore[j * in.chromaStride + m] = crRamp[m];
  }
  auto w = makeWriter(c.family, 4, true);
  EXPECT_EQ(w->init(paramsOf(c)), 0);
  std::vector<uint8_t> raster;
  EXPECT_EQ(runPlanar(*w, c, in, raster), kConvOk);
  std::vector<uint16_t> words(raster.size() / 2);
  std::memcpy(words.data(), raster.data(), 2 * words.size());
  return words;
}

std::vector<int> pixel(const std::vector<uint16_t>& words, size_t rowWords, size_t row, size_t x) {
  const uint16_t* p = words.data() + row * rowWords + 4 * x;
  return {p[0], p[1], p[2], p[3]};
}

TEST(Lines8RgbWords, PlanarWorkedValues) {
  RgbCase c;
  c.width = 64;
  c.lines = 1;
  // Grey 100 through the 10-in-16 family, both word orders.
  auto grey = planarWords(c, {{0, 128, 128}}, 100);
  EXPECT_EQ(pixel(grey, 0, 0, 5), (std::vector<int>{0x6400, 0x6400, 0x6400, 0xFFFF}));
  c.colourLayout = 4;
  grey = planarWords(c, {{0, 128, 128}}, 100);
  EXPECT_EQ(pixel(grey, 0, 0, 63), (std::vector<int>{0xFFFF, 0x6400, 0x6400, 0x6400}));
  c.colourLayout = 8;
  // BT.601, Cr 100: R 0x3D80, G 0x7780.
  EXPECT_EQ(pixel(planarWords(c, {{0, 128, 100}}, 100), 0, 0, 0), (std::vector<int>{0x6400, 0x7780, 0x3D80, 0xFFFF}));
  // Cr rising by 3 per sample from 100: R of pixels 12 to 15 (15 repeats 14).
  std::vector<uint8_t> ramp(32);
  for (size_t m = 0; m < ramp.size(); ++m) ramp[m] = uint8_t(100 + 3 * m);
  const auto rising = planarWords(c, {{0, 128, 128}}, 100, ramp);
  EXPECT_EQ((std::vector<int>{pixel(rising, 0, 0, 12)[2], pixel(rising, 0, 0, 13)[2], pixel(rising, 0, 0, 14)[2],
                              pixel(rising, 0, 0, 15)[2]}),
            (std::vector<int>{0x5640, 0x5840, 0x5A40, 0x5A40}));
  // BT.601 (255, 128, 255): R limited at 65535 before the ten-bit mask; (0, 0, 0) in both matrices.
  EXPECT_EQ(pixel(planarWords(c, {{0, 128, 255}}, 255), 0, 0, 0), (std::vector<int>{0xFF00, 0xA640, 0xFFC0, 0xFFFF}));
  EXPECT_EQ(pixel(planarWords(c, {{0, 0, 0}}, 0), 0, 0, 0)[1], 0x8440);
  c.bt601 = false;
  EXPECT_EQ(pixel(planarWords(c, {{0, 0, 0}}, 0), 0, 0, 0)[1], 0x5200);
  c.bt601 = true;
  // Studio levels pass through: 16, 235, 255.
  for (const auto& [luma, word] : std::initializer_list<std::pair<int, int>>{{16, 0x1000}, {235, 0xEB00}, {255, 0xFF00}})
    EXPECT_EQ(pixel(planarWords(c, {{0, 128, 128}}, uint8_t(luma)), 0, 0, 0)[0], word);

  // A 33-pixel row: the 33rd pixel follows the same arithmetic as the rest.
  c.width = 33;
  const auto tail = planarWords(c, {{0, 128, 100}}, 100);
  EXPECT_EQ(pixel(tail, 0, 0, 32), (std::vector<int>{0x6400, 0x7780, 0x3D80, 0xFFFF}));
  EXPECT_EQ(tail[4 * 33], kUntouched * 0x101);

  // 4:2:0 row pairs, chroma on the second row (BT.601, Y 100, Cb 128), Cr 96
  // above the call, then 100 and 104: the rows between take the means 98, 102.
  c.width = 32;
  c.lines = 4;
  c.formatCode = 256;
  c.phase = true;
  const auto pairs = planarWords(c, {{0, 128, 96}, {0, 128, 100}, {0, 128, 104}}, 100);
  const size_t rowWords = 4 * 32;
  EXPECT_EQ(pixel(pairs, rowWords, 0, 7), (std::vector<int>{0x6400, 0x78C0, 0x3AC0, 0xFFFF}));
  EXPECT_EQ(pixel(pairs, rowWords, 1, 7), (std::vector<int>{0x6400, 0x7780, 0x3D80, 0xFFFF}));
  EXPECT_EQ(pixel(pairs, rowWords, 2, 7), (std::vector<int>{0x6400, 0x7600, 0x4040, 0xFFFF}));
  EXPECT_EQ(pixel(pairs, rowWords, 3, 7), (std::vector<int>{0x6400, 0x74C0, 0x4300, 0xFFFF}));
  c.firstBand = true;  // nothing above: row 0 takes the first line as stored
  EXPECT_EQ(pixel(planarWords(c, {{0, 128, 96}, {0, 128, 100}, {0, 128, 104}}, 100), rowWords, 0, 7),
            (std::vector<int>{0x6400, 0x7780, 0x3D80, 0xFFFF}));
}

TEST(Lines8RgbWords, PlanarWorkedValuesOfTheOtherFamilies) {
  RgbCase c;
  c.width = 32;
  c.lines = 1;
  c.family = Family::Scaled;
  // Default levels: grey 16, 235, 128, 0 and 255 (not limited to the levels).
  for (const auto& [luma, word] :
       std::initializer_list<std::pair<int, int>>{{16, 0}, {235, 16384}, {128, 8379}, {0, -1197}, {255, 17880}}) {
    const auto px = pixel(planarWords(c, {{0, 128, 128}}, uint8_t(luma)), 0, 0, 3);
    EXPECT_EQ(px, (std::vector<int>{uint16_t(word), uint16_t(word), uint16_t(word), 16384})) << luma;
  }
  EXPECT_EQ(pixel(planarWords(c, {{0, 128, 255}}, 235), 0, 0, 0)[0], 16384);
  EXPECT_EQ(pixel(planarWords(c, {{0, 128, 255}}, 235), 0, 0, 0)[1], 9750);
  const auto blue = pixel(planarWords(c, {{0, 255, 0}}, 16), 0, 0, 0);
  EXPECT_EQ(blue[0], 16460);
  EXPECT_EQ(blue[1], 3489);
  EXPECT_EQ(blue[2], uint16_t(-1197));
  // Path D (pairs, chroma on the first row): Cr 16, 240, 16 give R 4898, white, then G 10533.
  c.formatCode = 256;
  c.lines = 4;
  const auto d = planarWords(c, {{0, 128, 128}, {0, 128, 16}, {0, 128, 240}, {0, 128, 16}}, 235);
  EXPECT_EQ(pixel(d, 4 * 32, 0, 2)[2], 4898);
  EXPECT_EQ(pixel(d, 4 * 32, 1, 2), (std::vector<int>{16384, 16384, 16384, 16384}));
  EXPECT_EQ(pixel(d, 4 * 32, 2, 2)[1], 10533);
  // Black 16384 and white 20000: saturation, never a wrapped word.
  c.formatCode = 1;
  c.lines = 1;
  c.black = 16384;
  c.white = 20000;
  EXPECT_EQ(pixel(planarWords(c, {{0, 128, 128}}, 255), 0, 0, 0)[0], 32767);
  EXPECT_EQ(pixel(planarWords(c, {{0, 128, 128}}, 0), 0, 0, 0)[0], 32768);

  // 16-bit: samples spread by 257; Cb 0 counts 128 below the centre.
  c = RgbCase{};
  c.family = Family::Sixteen;
  c.lines = 1;
  EXPECT_EQ(pixel(planarWords(c, {{0, 0, 128}}, 128), 0, 0, 0), (std::vector<int>{0, 43963, 32896, 65535}));
  EXPECT_EQ(pixel(planarWords(c, {{0, 128, 128}}, 16), 0, 0, 0)[0], 4112);
  EXPECT_EQ(pixel(planarWords(c, {{0, 128, 128}}, 235), 0, 0, 0)[0], 60395);
  // A 48-pixel row: pixels 32 to 47 follow the same rule as the first 32.
  c.width = 48;
  const auto row = planarWords(c, {{0, 128, 128}}, 235);
  EXPECT_EQ(pixel(row, 0, 0, 47), (std::vector<int>{60395, 60395, 60395, 65535}));
}

TEST(Lines8RgbWords, PlanarRefusalsWriteNothing) {
  for (Family f : {Family::TenIn16, Family::Sixteen, Family::Scaled}) {
    SCOPED_TRACE(nameOf(f));
    RgbCase c;
    c.family = f;
    const Planes in(c, 3);
    std::vector<uint8_t> raster(rasterBytesOf(c), kUntouched);
    const std::vector<uint8_t> untouched = raster;
    const ConvertOptions o{};
    auto w = makeWriter(f, 3, true);
    EXPECT_EQ(w->writePlanarLines(in.luma.data(), in.cb(), in.cr(), raster.data(), 0, 4, &o), kConvNotInitialised);
    ASSERT_EQ(w->init(paramsOf(c)), 0);
    EXPECT_EQ(w->writePlanarLines(in.luma.data(), in.cb(), nullptr, raster.data(), 0, 4, &o), kConvNullBuffer);
    RgbCase other = c;
    other.formatCode = 2;
    ASSERT_EQ(w->init(paramsOf(other)), 0);
    EXPECT_EQ(w->writePlanarLines(in.luma.data(), in.cb(), in.cr(), raster.data(), 0, 4, &o),
              kConvSamplingUnsupported);
    other.formatCode = 256;
    ASSERT_EQ(w->init(paramsOf(other)), 0);
    EXPECT_EQ(w->writePlanarLines(in.luma.data(), in.cb(), in.cr(), raster.data(), 0, 4, nullptr), kConvNullBuffer);
    other = c;
    for (uint32_t layout : refusedLayouts(f)) {
      other.colourLayout = layout;
      ASSERT_EQ(w->init(paramsOf(other)), kConvOk);
      EXPECT_EQ(w->writePlanarLines(in.luma.data(), in.cb(), in.cr(), raster.data(), 0, 4, &o), kConvPathUnsupported)
          << layout;
    }
    EXPECT_EQ(raster, untouched);
  }
  // The range-scaled planar class is fed 10-bit lines by the resampler and
  // reads them as such, never as 8-bit planes: 10-bit grey 512 is 8379.
  std::unique_ptr<RasterWriter> planar(createRgbScaled16SimdPlanarWriter(0, false));
  RgbCase c;
  ASSERT_EQ(planar->init(paramsOf(c)), 0);
  std::vector<uint16_t> line(64, 512);
  std::vector<uint8_t> raster(8 * 32, kUntouched);
  EXPECT_EQ(planar->writePlanarLines(line.data(), line.data(), line.data(), raster.data(), 0, 1, nullptr), kConvOk);
  for (size_t i = 0; i < raster.size(); i += 2) {
    const int16_t word = int16_t(raster[i] | raster[i + 1] << 8);
    ASSERT_EQ(word, i % 8 == 6 ? 16384 : 8379) << i;
  }
}


TEST(Lines8RgbWords, TenBitPlanarOfEightBitPlanesEqualsTheResamplersPathOnCodesTimesFour) {
  // The same arithmetic on the 16-bit scale: 256 v = 64 (4 v). The 10-bit
  // lines carry width / 2 chroma samples, so the widths are even.
  for (uint32_t width : {16u, 34u, 48u, 62u}) {
    SCOPED_TRACE(width);
    RgbCase c;
    c.width = width;
    c.lines = 3;
    c.bt601 = width % 4 == 0;
    const Planes in(c, width);
    std::vector<uint16_t> luma, cb, cr;
    for (uint32_t n = 0; n < c.lines; ++n) {
      for (uint32_t x = 0; x < width; ++x) luma.push_back(uint16_t(in.lumaAt(n, x) << 2));
      for (uint32_t m = 0; m < width / 2; ++m) {
        cb.push_back(uint16_t(in.chromaAt(in.cbStore, n, m) << 2));
        cr.push_back(uint16_t(in.chromaAt(in.crStore, n, m) << 2));
      }
    }
    std::unique_ptr<RasterWriter> planar(createRgb10in16SimdPlanarWriter(0, false));
    ASSERT_EQ(planar->init(paramsOf(c)), 0);
    std::vector<uint8_t> tenBit(rasterBytesOf(c), kUntouched);
    ASSERT_EQ(planar->writePlanarLines(luma.data(), cb.data(), cr.data(), tenBit.data(), 0, c.lines, nullptr), 0);
    std::vector<uint8_t> eightBit;
    auto w = makeWriter(Family::TenIn16, 0, false);
    ASSERT_EQ(w->init(paramsOf(c)), 0);
    ASSERT_EQ(runPlanar(*w, c, in, eightBit), kConvOk);
    EXPECT_EQ(eightBit, tenBit);
  }
}

// ---------------------------------------------------------------------------
// The 8-bit line path (writeLines8) of the 10-in-16 and range-scaled families.

// The Q13 line matrices (gCb, gCr, bCb, rCr): the 10-in-16 family's, and the
// range-scaled family's, whose rows 3, 4 and 6 differ.
const int64_t kTenBitLineMatrices[9][4] = {{1744, 4362, 17306, 14688}, {1500, 3749, 14862, 12613},
                                           {3209, 6659, 16525, 13074}, {3094, 6638, 16525, 13074},
                                           {3209, 6659, 16599, 13056}, {3209, 6659, 16525, 13074},
                                           {3094, 6638, 16525, 13074}, {2113, 4444, 17028, 14697},
                                           {2756, 5719, 14192, 11229}};
const int64_t kScaledLineMatrices[9][4] = {{1744, 4362, 17306, 14688}, {1500, 3749, 14862, 12613},
                                           {3209, 6659, 16525, 13074}, {3209, 6659, 16525, 13074},
                                           {3094, 6638, 16599, 13056}, {3209, 6659, 16525, 13074},
                                           {3209, 6659, 16525, 13074}, {2113, 4444, 17028, 14697},
                                           {2756, 5719, 14192, 11229}};

// Chroma centred so that 128 gives 0 (what the writers do), or the worked
// values' c * 257 - 32768, which leaves 128 at +128.
constexpr int64_t kCentred = 257 * 128;
constexpr int64_t kWorkedOffset = 32768;

int64_t floorHalf(int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// R, G, B words of pixel x of a line: terms per pair, the odd pixel's rounded
// mean across the whole line (its own pair alone at the line's end).
std::array<int, 3> linePixelModel(const RgbCase& c, int64_t offset, const std::vector<int>& y,
                                  const std::vector<int>& cb, const std::vector<int>& cr, size_t x) {
  const auto& k = c.family == Family::Scaled ? kScaledLineMatrices[c.matrixRow] : kTenBitLineMatrices[c.matrixRow];
  auto terms = [&](size_t j) {
    const int64_t b = 257 * cb[j] - offset, r = 257 * cr[j] - offset;
    return std::array<int64_t, 3>{k[3] * r, k[0] * b + k[1] * r, k[2] * b};
  };
  std::array<int64_t, 3> t = terms(x / 2);
  if (x % 2 == 1 && x / 2 + 1 < cb.size()) {
    const auto n = terms(x / 2 + 1);
    for (size_t i = 0; i < 3; ++i) t[i] = floorHalf(t[i] + n[i] + 1);
  }
  const int64_t luma = int64_t{y[x]} << 21;
  auto value = [](int64_t sum) { return std::clamp<int64_t>((sum + 4096) >> 13, 0, 65535); };
  return {wordOf(c, value(luma + t[0])), wordOf(c, value(luma - t[1])), wordOf(c, value(luma + t[2]))};
}

// The caller's lines: luma lines 2 * W16 apart, interleaved Cb Cr lines 2 * W16
// apart (W16 for 4:2:0 with one chroma line per row), one readable chroma
// line before and after the call's own.
struct Lines {
  Lines(const RgbCase& c, uint32_t seed) {
    const size_t w16 = (c.width + 15) / 16 * 16;
    lumaStride = 2 * w16;
    chromaStride = c.formatCode == 256 && c.perLine ? w16 : 2 * w16;
    const size_t chromaLines = c.formatCode == 256 && !c.perLine ? (c.lines + 1) / 2 : c.lines;
    luma.resize(lumaStride * c.lines);
    chromaStore.resize(chromaStride * (chromaLines + 2));
    std::mt19937 rng(seed);
    for (auto* v : {&luma, &chromaStore})
      for (uint8_t& b : *v) b = static_cast<uint8_t>(rng());
  }
  const uint8_t* chroma() const { return chromaStore.data() + chromaStride; }
  int chromaAt(int64_t j, uint32_t m, int which) const {
    return chroma()[j * int64_t(chromaStride) + 2 * m + which];
  }
  size_t lumaStride = 0, chromaStride = 0;
  std::vector<uint8_t> luma, chromaStore;
};

std::vector<uint8_t> expectedLines(const RgbCase& c, const Lines& in, int64_t offset = kCentred) {
  std::vector<uint8_t> out(rasterBytesOf(c), kUntouched);
  const uint32_t pairs = (c.width + 1) / 2;
  for (uint32_t n = 0; n < c.lines; ++n) {
    const auto [a, b] = chromaLinesOf(c, n, false);
    std::vector<int> y(c.width), cb(pairs), cr(pairs);
    for (uint32_t x = 0; x < c.width; ++x) y[x] = in.luma[n * in.lumaStride + x];
    for (uint32_t m = 0; m < pairs; ++m) {
      cb[m] = (in.chromaAt(a, m, 0) + in.chromaAt(b, m, 0) + 1) >> 1;
      cr[m] = (in.chromaAt(a, m, 1) + in.chromaAt(b, m, 1) + 1) >> 1;
    }
    uint8_t* row = out.data() + n * rowStepOf(c);
    for (uint32_t x = 0; x < c.width; ++x) putPixel(c, row, x, linePixelModel(c, offset, y, cb, cr, x));
  }
  return out;
}

int32_t runLines(RasterWriter& w, const RgbCase& c, const Lines& in, std::vector<uint8_t>& raster) {
  raster.assign(rasterBytesOf(c), kUntouched);
  const ConvertOptions o = optionsOf(c);
  return w.writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, c.lines, &o);
}

TEST(Lines8RgbWords, ModelGivesTheWorkedLineValues) {
  // With the worked values' chroma offset the model gives the documented words.
  RgbCase c;
  auto flat = [&](int y, int cb, int cr) {
    const std::vector<int> luma(4, y), b(2, cb), r(2, cr);
    return linePixelModel(c, kWorkedOffset, luma, b, r, 1);
  };
  using Words = std::array<int, 3>;
  EXPECT_EQ(flat(235, 128, 128), (Words{60352, 60032, 60416}));
  EXPECT_EQ(flat(16, 128, 128), (Words{4288, 3968, 4352}));
  EXPECT_EQ(flat(0, 128, 128), (Words{192, 0, 256}));
  EXPECT_EQ(flat(128, 255, 128), (Words{32960, 25664, 65472}));
  EXPECT_EQ(flat(0, 0, 0), (Words{0, 0x5F40, 0}));
  c.matrixRow = 2;
  EXPECT_EQ(flat(100, 90, 200), (Words{55296, 14208, 6144}));
  c.matrixRow = 8;
  EXPECT_EQ(flat(235, 128, 128), (Words{60288, 59968, 60352}));
  c.matrixRow = 7;
  EXPECT_EQ(flat(255, 255, 255), (Words{65472, 39040, 65472}));
  // The range-scaled family at the default levels.
  c.family = Family::Scaled;
  c.matrixRow = 0;
  EXPECT_EQ(flat(100, 128, 128), (Words{6351, 6256, 6363}));
  EXPECT_EQ(flat(16, 128, 128), (Words{67, uint16_t(-28), 78}));
  EXPECT_EQ(flat(255, 255, 255), (Words{17954, 10743, 17954}));
  EXPECT_EQ(flat(0, 0, 0), (Words{uint16_t(-1197), 5941, uint16_t(-1197)}));
  c.black = 0;
  c.white = 65535;
  EXPECT_EQ(flat(255, 128, 128), (Words{16377, 16296, 16383}));
  // The odd pixel's mean crosses the 16-pixel groups (pixel 15 of a 48-pixel
  // line, Cb rising by 4 a pair from 100): green between its neighbours.
  c = RgbCase{};
  std::vector<int> luma(48, 128), b(24), r(24, 128);
  for (size_t m = 0; m < 24; ++m) b[m] = int(100 + 4 * m);
  EXPECT_EQ(linePixelModel(c, kWorkedOffset, luma, b, r, 15)[1], 0x7F00);
  EXPECT_EQ(linePixelModel(c, kWorkedOffset, luma, b, r, 17)[1], 0x7E40);
  EXPECT_EQ(linePixelModel(c, kWorkedOffset, luma, b, r, 31)[1], 0x7840);
  EXPECT_EQ(linePixelModel(c, kWorkedOffset, luma, b, r, 47)[1], 0x71C0);
}

std::vector<RgbCase> lineCases() {
  std::vector<RgbCase> cases;
  uint32_t turn = 0;
  for (Family f : {Family::TenIn16, Family::Scaled})
    for (uint32_t width : {1u, 7u, 16u, 33u, 48u, 61u})
      for (uint32_t lines : {1u, 2u, 5u}) {
        RgbCase c;
        c.family = f;
        c.width = width;
        c.lines = lines;
        c.colourLayout = layoutOf(f, turn / 3);
        c.matrixRow = uint16_t(turn++ % 9);
        cases.push_back(c);  // 4:2:2
        for (bool perLine : {false, true})
          for (bool phase : {false, true})
            for (bool edge : {false, true}) {
              RgbCase d = c;
              d.formatCode = 256;
              d.perLine = perLine;
              d.phase = phase;
              d.firstBand = edge && phase;
              d.lastBand = edge;
              d.matrixRow = uint16_t(turn++ % 9);
              cases.push_back(d);
            }
      }
  for (Family f : {Family::TenIn16, Family::Scaled}) {
    RgbCase c;
    c.family = f;
    c.width = 35;
    c.lines = 3;
    c.rowBytes = 8 * 35 + 10;  // not a multiple of 16: honoured as given
    cases.push_back(c);
    c.lineStep = 2;
    c.colourLayout = 4;
    cases.push_back(c);
    c.rowBytes = 0;
    c.formatCode = 256;
    c.black = 1000;
    c.white = 50000;
    cases.push_back(c);
    c.black = 16384;
    c.white = 20000;
    cases.push_back(c);
  }
  return cases;
}

TEST(Lines8RgbWords, LinesMatchThePixelModel) {
  uint32_t seed = 100;
  for (const RgbCase& c : lineCases()) {
    SCOPED_TRACE(testing::Message() << c);
    const Lines in(c, seed++);
    const Lines copy = in;
    const std::vector<uint8_t> want = expectedLines(c, in);
    const std::pair<uint32_t, bool> writers[] = {{0, false}, {3, true}, {4, true}};
    for (const auto& [level, clamp] : writers) {
      SCOPED_TRACE(testing::Message() << "level " << level << " clamp " << clamp);
      auto w = makeWriter(c.family, level, clamp);
      ASSERT_NE(w, nullptr);
      ASSERT_EQ(w->init(paramsOf(c)), 0);
      std::vector<uint8_t> raster;
      ASSERT_EQ(runLines(*w, c, in, raster), kConvOk);
      EXPECT_EQ(raster, want);
      EXPECT_EQ(in.luma, copy.luma);
      EXPECT_EQ(in.chromaStore, copy.chromaStore);
    }
  }
  // The planar classes take the same line path.
  RgbCase c;
  c.width = 40;
  c.formatCode = 256;
  c.phase = true;
  const Lines in(c, 7);
  for (Family f : {Family::TenIn16, Family::Scaled}) {
    c.family = f;
    std::unique_ptr<RasterWriter> planar(f == Family::TenIn16
                                             ? static_cast<RasterWriter*>(createRgb10in16SimdPlanarWriter(0, false))
                                             : createRgbScaled16SimdPlanarWriter(0, false));
    ASSERT_EQ(planar->init(paramsOf(c)), 0);
    std::vector<uint8_t> raster;
    ASSERT_EQ(runLines(*planar, c, in, raster), kConvOk);
    EXPECT_EQ(raster, expectedLines(c, in));
  }
}

TEST(Lines8RgbWords, LinesGreyStaysGreyAndEqualChromaLinesGiveTheFourTwoTwoRows) {
  for (Family f : {Family::TenIn16, Family::Scaled})
    for (uint16_t row = 0; row < 9; ++row) {
      RgbCase c;
      c.family = f;
      c.matrixRow = row;
      c.width = 37;
      c.lines = 4;
      Lines grey(c, 5);
      std::fill(grey.chromaStore.begin(), grey.chromaStore.end(), 128);
      auto w = makeWriter(f, 0, false);
      ASSERT_EQ(w->init(paramsOf(c)), 0);
      std::vector<uint8_t> raster;
      ASSERT_EQ(runLines(*w, c, grey, raster), kConvOk);
      for (uint32_t n = 0; n < c.lines; ++n)
        for (uint32_t x = 0; x < c.width; ++x) {
          uint16_t px[4];
          std::memcpy(px, raster.data() + n * rowStepOf(c) + 8 * x, 8);
          EXPECT_EQ(px[0], px[1]) << row << " " << x;
          EXPECT_EQ(px[1], px[2]) << row << " " << x;
        }
      // Every chroma line alike: every 4:2:0 arrangement gives the 4:2:2 rows.
      Lines same(c, 9);
      for (size_t j = 1; j < same.chromaStore.size() / same.chromaStride; ++j)
        std::copy_n(same.chromaStore.begin(), same.chromaStride, same.chromaStore.begin() + long(j * same.chromaStride));
      std::vector<uint8_t> rows422;
      ASSERT_EQ(runLines(*w, c, same, rows422), kConvOk);
      for (bool perLine : {false, true})
        for (bool phase : {false, true}) {
          RgbCase d = c;
          d.formatCode = 256;
          d.perLine = perLine;
          d.phase = phase;
          Lines in(d, 9);
          for (size_t j = 0; j < in.chromaStore.size() / in.chromaStride; ++j)
            std::copy_n(same.chromaStore.begin(), in.chromaStride, in.chromaStore.begin() + long(j * in.chromaStride));
          in.luma = same.luma;
          ASSERT_EQ(w->init(paramsOf(d)), 0);
          std::vector<uint8_t> raster420;
          ASSERT_EQ(runLines(*w, d, in, raster420), kConvOk);
          EXPECT_EQ(raster420, rows422) << perLine << phase;
          ASSERT_EQ(w->init(paramsOf(c)), 0);
        }
    }
}

TEST(Lines8RgbWords, LineRefusalsWriteNothing) {
  for (Family f : {Family::TenIn16, Family::Scaled}) {
    SCOPED_TRACE(nameOf(f));
    RgbCase c;
    c.family = f;
    const Lines in(c, 3);
    std::vector<uint8_t> raster(rasterBytesOf(c), kUntouched);
    const std::vector<uint8_t> untouched = raster;
    const ConvertOptions o{};
    auto w = makeWriter(f, 3, true);
    EXPECT_EQ(w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, 4, &o), kConvNotInitialised);
    ASSERT_EQ(w->init(paramsOf(c)), 0);
    EXPECT_EQ(w->writeLines8(in.luma.data(), nullptr, raster.data(), 0, 4, &o), kConvNullBuffer);
    EXPECT_EQ(w->writeLines8(in.luma.data(), in.chroma(), nullptr, 0, 4, &o), kConvNullBuffer);
    RgbCase other = c;
    other.formatCode = 2;
    ASSERT_EQ(w->init(paramsOf(other)), 0);
    EXPECT_EQ(w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, 4, &o), kConvSamplingUnsupported);
    other.formatCode = 256;
    ASSERT_EQ(w->init(paramsOf(other)), 0);
    EXPECT_EQ(w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, 4, nullptr), kConvNullBuffer);
    other = c;
    for (uint32_t layout : refusedLayouts(f)) {
      other.colourLayout = layout;
      ASSERT_EQ(w->init(paramsOf(other)), kConvOk);
      EXPECT_EQ(w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, 4, &o), kConvPathUnsupported) << layout;
    }
    // Levels that cannot be scaled (white not above black) are refused before
    // any call: the writer stays uninitialised.
    other = c;
    other.black = 30000;
    other.white = 30000;
    EXPECT_EQ(w->init(paramsOf(other)), kConvInvalidLevels);
    EXPECT_EQ(w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, 4, &o), kConvNotInitialised);
    EXPECT_EQ(w->writePlanarLines(in.luma.data(), in.chroma(), in.chroma(), raster.data(), 0, 4, &o),
              kConvNotInitialised);
    EXPECT_EQ(raster, untouched);
  }
}

// Both fields of a frame raster: each call writes every second row (lineStep
// 2), the second from one row further on, and neither touches the other's
// rows; the frame layout plays no part in these paths.
TEST(Lines8RgbWords, TwoFieldCallsFillAFrameWhateverTheFrameLayout) {
  for (Family f : {Family::TenIn16, Family::Sixteen, Family::Scaled})
    for (bool lines8 : {false, true}) {
      if (lines8 && f == Family::Sixteen) continue;  // its line path is tested with the 8-bit family's
      for (uint32_t formatCode : {1u, 256u}) {
        SCOPED_TRACE(testing::Message() << nameOf(f) << " lines8 " << lines8 << " form " << formatCode);
        RgbCase c;
        c.family = f;
        c.width = 45;
        c.lines = 5;
        c.formatCode = formatCode;
        c.phase = true;
        c.lineStep = 2;
        const int64_t pitch = 8 * int64_t(c.width);
        const size_t pixelBytes = 8 * size_t(c.width);
        std::vector<uint8_t> want;
        std::vector<uint8_t> fields[2];
        if (lines8) {
          const Lines a(c, 21), b(c, 22);
          want = expectedLines(c, a);
          fields[1] = expectedLines(c, b);
        } else {
          const Planes a(c, 21), b(c, 22);
          want = expectedRaster(c, a);
          fields[1] = expectedRaster(c, b);
        }
        want.resize(want.size() + size_t(pitch), kUntouched);
        for (uint32_t n = 0; n < c.lines; ++n)
          std::copy_n(fields[1].begin() + long(n * 2 * pitch), pixelBytes, want.begin() + long((2 * n + 1) * pitch));
        for (uint32_t frameLayout : {1u, 2u, 4u, 8u, 16u, 32u, 64u}) {
          SCOPED_TRACE(frameLayout);
          RasterConversionParams p = paramsOf(c);
          p.frameLayout = frameLayout;
          auto w = makeWriter(f, 3, true);
          ASSERT_EQ(w->init(p), 0);
          std::vector<uint8_t> raster(want.size(), kUntouched);
          const ConvertOptions o = optionsOf(c);
          for (int field = 0; field < 2; ++field) {
            uint8_t* start = raster.data() + field * pitch;
            if (lines8) {
              const Lines in(c, uint32_t(21 + field));
              ASSERT_EQ(w->writeLines8(in.luma.data(), in.chroma(), start, 0, c.lines, &o), kConvOk);
            } else {
              const Planes in(c, uint32_t(21 + field));
              ASSERT_EQ(w->writePlanarLines(in.luma.data(), in.cb(), in.cr(), start, 0, c.lines, &o), kConvOk);
            }
          }
          EXPECT_EQ(raster, want);
        }
      }
    }
}

TEST(Lines8RgbWords, PlanarGreyStaysGrey) {
  for (Family f : {Family::TenIn16, Family::Sixteen, Family::Scaled})
    for (bool bt601 : {false, true}) {
      RgbCase c;
      c.family = f;
      c.bt601 = bt601;
      c.width = 37;
      c.lines = 2;
      Planes grey(c, 5);
      std::fill(grey.cbStore.begin(), grey.cbStore.end(), 128);
      std::fill(grey.crStore.begin(), grey.crStore.end(), 128);
      auto w = makeWriter(f, 0, false);
      ASSERT_EQ(w->init(paramsOf(c)), 0);
      std::vector<uint8_t> raster;
      ASSERT_EQ(runPlanar(*w, c, grey, raster), kConvOk);
      for (uint32_t n = 0; n < c.lines; ++n)
        for (uint32_t x = 0; x < c.width; ++x) {
          uint16_t px[4];
          std::memcpy(px, raster.data() + n * rowStepOf(c) + 8 * x, 8);
          EXPECT_EQ(px[0], px[1]) << nameOf(f) << " " << x;
          EXPECT_EQ(px[1], px[2]) << nameOf(f) << " " << x;
        }
    }
}

}  // namespace
}  // namespace kelzi
