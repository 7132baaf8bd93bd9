// Basic-path RGB(A) writers (the classes the factory offers with its basic-path
// option set) from synthetic decoded macroblock rows and planar lines: exact
// bytes of every family against a per-pixel model written from the rules,
// for both four-channel layouts, BT.601 and BT.709, widths that are multiples
// of 16 or not, cut last rows, guard bytes and untouched row padding; the same
// placement as the other RGB writers in every frame layout; the values where
// their arithmetic differs from their siblings'; RGB-coded macroblocks; the
// halved chroma forms; planar lines (4:2:2 and 4:2:0); 8-bit lines through
// the 16.16 line matrices; refusals; factory rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <cstring>
#include <memory>
#include <vector>

#include "raster/factory/converter_factory.h"
#include "raster/writers/rgb10in16/rgb10in16_basic_writers.h"
#include "raster/writers/rgb10in16/rgb10in16_writers.h"
#include "raster/writers/rgb16/rgb16_basic_writers.h"
#include "raster/writers/rgb16/rgb16_writers.h"
#include "raster/writers/rgb8/rgb8_basic_writers.h"
#include "raster/writers/rgb8/rgb8_writers.h"
#include "raster/writers/rgb_scaled16/rgb_scaled16_basic_writers.h"
#include "raster/writers/rgb_scaled16/rgb_scaled16_writers.h"
#include "support/macroblock_rows.h"
#include "support/rgb_writer_rows.h"

namespace kelzi {
namespace {

using test::GuardedRaster;
using test::MacroblockRow;
using test::RgbCodedRow;

enum class Family { Rgb8, Rgb16, Rgb10in16, Scaled16 };
constexpr Family kFamilies[] = {Family::Rgb8, Family::Rgb16, Family::Rgb10in16, Family::Scaled16};
enum class Role { A, B, C };

const char* nameOf(Family f) {
  switch (f) {
    case Family::Rgb8: return "rgb8";
    case Family::Rgb16: return "rgb16";
    case Family::Rgb10in16: return "rgb10in16";
    default: return "scaled16";
  }
}

std::unique_ptr<RasterWriter> make(Family f, Role r) {
  using Fn = RasterWriter* (*)();
  static const Fn table[4][3] = {
      {createRgb8Writer, createRgb8PlanarWriter, createRgb8FromRgbWriter},
      {createRgb16Writer, createRgb16PlanarWriter, createRgb16FromRgbWriter},
      {createRgb10in16Writer, createRgb10in16PlanarWriter, createRgb10in16FromRgbWriter},
      {createRgbScaled16Writer, createRgbScaled16PlanarWriter, createRgbScaled16FromRgbWriter},
  };
  return std::unique_ptr<RasterWriter>(table[static_cast<int>(f)][static_cast<int>(r)]());
}

// The writer description with the public default levels (black 4096, white
// 60160, excursion 28672), as the decoder passes them.
RasterConversionParams params(uint32_t formatCode, uint32_t width, uint32_t height, uint32_t colourLayout,
                              uint32_t frameLayout, uint32_t scale, uint32_t rowBytes) {
  RasterConversionParams p = test::writerParams(formatCode, width, height, colourLayout, frameLayout, scale, rowBytes);
  p.blackLevel = kDefaultBlackLevel;
  p.whiteLevel = kDefaultWhiteLevel;
  p.chromaExcursion = kDefaultChromaExcursion;
  return p;
}

std::unique_ptr<RasterWriter> initialised(Family f, Role r, const RasterConversionParams& p) {
  auto w = make(f, r);
  EXPECT_EQ(kConvOk, w->init(p)) << nameOf(f);
  return w;
}

uint32_t elementBytes(Family f) { return f == Family::Rgb8 ? 1 : 2; }

// --- The model, from the rules -------------------------------------------------

int64_t floorShift(int64_t v, int s) { return v >= 0 ? v >> s : -((-v + (int64_t{1} << s) - 1) >> s); }
int64_t clampTo(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

struct Coefficients {
  int64_t rv, gv, gu, bu;
};
Coefficients coefficients(bool bt601) {
  return bt601 ? Coefficients{22458, 11439, 5512, 28384} : Coefficients{25226, 7499, 3001, 29724};
}

// 10-bit R, G, B of 10-bit Y, Cb, Cr.
std::array<int64_t, 3> rgb10(bool bt601, int64_t y, int64_t cb, int64_t cr) {
  const Coefficients k = coefficients(bt601);
  const int64_t l = 16384 * y + 8192;
  return {clampTo(floorShift(l + k.rv * (cr - 512), 14), 0, 1023),
          clampTo(floorShift(l - k.gv * (cr - 512) - k.gu * (cb - 512), 14), 0, 1023),
          clampTo(floorShift(l + k.bu * (cb - 512), 14), 0, 1023)};
}

// Range scaling with the default levels (4096, 60160): gain 4788, shift 14, round 8192.
int16_t scaled(int64_t u, int64_t black = 4096, int64_t gain = 4788, int64_t round = 8192, int shift = 14) {
  return static_cast<int16_t>(clampTo(floorShift((u - black) * gain + round, shift), -32768, 32767));
}

// One output element of a 10-bit colour value, as the family stores it.
uint16_t elementOf(Family f, int64_t v) {
  switch (f) {
    case Family::Rgb8: return static_cast<uint16_t>(clampTo((v + 2) >> 2, 1, 255));
    case Family::Scaled16: return static_cast<uint16_t>(scaled(v << 6));
    default: return static_cast<uint16_t>(v << 6);
  }
}

// Stores R, G, B, A elements of a pixel in colour layout 4 (A R G B), 8
// (B G R A), 64 (R G B) or 128 (B G R).
void place(Family f, uint32_t layout, uint16_t r, uint16_t g, uint16_t b, uint16_t a, uint8_t* out) {
  uint16_t e[4];
  uint32_t n = 4;
  switch (layout) {
    case 4: e[0] = a, e[1] = r, e[2] = g, e[3] = b; break;
    case 8: e[0] = b, e[1] = g, e[2] = r, e[3] = a; break;
    case 64: e[0] = r, e[1] = g, e[2] = b, n = 3; break;
    default: e[0] = b, e[1] = g, e[2] = r, n = 3; break;
  }
  for (uint32_t i = 0; i < n; ++i) {
    if (f == Family::Rgb8) {
      out[i] = static_cast<uint8_t>(e[i]);
    } else {
      std::memcpy(out + 2 * i, &e[i], 2);
    }
  }
}

// The four-channel order a YCbCr class writes for a colour layout: 4 and 8 as
// named; a code that names no raster layout (16 here) B G R A in the
// macroblock and 8-bit line operations and A R G B in the planar ones.
uint32_t orderOf(uint32_t layout, bool planar) {
  if (layout == 4 || layout == 8) return layout;
  return planar ? 4 : 8;
}

// The expected raster of one YCbCr macroblock row: pixel x of a line takes its
// pair's chroma (the first pixel) or the rounded mean with the next pair's
// (the second pixel, but not in a macroblock's last pair), all on sample >> 4.
std::vector<uint8_t> expectedYcc(Family f, MacroblockRow& row, uint32_t layout, bool bt601, uint32_t width,
                                 uint32_t lines, uint32_t pitch, size_t bytes, uint32_t n = 8) {
  std::vector<uint8_t> image(bytes, GuardedRaster::kUntouched);
  const uint32_t pixelBytes = 4 * elementBytes(f);
  for (uint32_t line = 0; line < lines; ++line)
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t mb = x / (2 * n), p = x % (2 * n), k = p / 2;
      const uint32_t next = p % 2 == 0 || k == n - 1 ? k : k + 1;
      auto chroma = [&](auto get) {
        const int64_t a = get(mb * n + k, line) >> 4, b = get(mb * n + next, line) >> 4;
        return p % 2 == 0 ? a : (a + b + 1) >> 1;
      };
      const int64_t cb = chroma([&](uint32_t j, uint32_t l) { return row.cb(j, l); });
      const int64_t cr = chroma([&](uint32_t j, uint32_t l) { return row.cr(j, l); });
      const auto v = rgb10(bt601, row.luma(x, line) >> 4, cb, cr);
      place(f, layout, elementOf(f, v[0]), elementOf(f, v[1]), elementOf(f, v[2]), 0,
            &image[size_t{line} * pitch + size_t{x} * pixelBytes]);
    }
  return image;
}

struct RowCase {
  uint32_t width, pad;
};
constexpr RowCase kRowCases[] = {{48, 0}, {40, 0}, {9, 0}, {48, 3}, {40, 8}, {23, 12}};

TEST(BasicRgbWriters, YccMacroblocksExactElements) {
  uint32_t seed = 0;
  for (Family f : kFamilies)
    for (Role role : {Role::A, Role::B})
      for (const RowCase c : kRowCases)
        for (uint32_t layout : {4u, 8u, 16u}) {
          const uint32_t count = (c.width + 15) / 16, lines = 16 - c.pad;
          const uint32_t pitch = c.width * 4 * elementBytes(f) + 6;
          MacroblockRow row(count, 1);
          ++seed;
          row.fillRandom(seed, seed % 3 == 0 ? 0x10000 : 0x4000);
          const MacroblockRow before = row;
          RasterConversionParams p = params(1, c.width, lines, layout, 1, 1, pitch);
          p.codedColourFlag = seed & 1;
          auto w = initialised(f, role, p);
          GuardedRaster raster(size_t{pitch} * lines, 1);
          ASSERT_EQ(kConvOk, test::writeRow(*w, row.data(), raster.data(), c.width, false, c.pad != 0));
          ASSERT_TRUE(raster.guardsIntact());
          ASSERT_EQ(expectedYcc(f, row, orderOf(layout, false), p.codedColourFlag != 0, c.width, lines, pitch,
                                raster.size()),
                    raster.bytes())
              << nameOf(f) << " width " << c.width << " pad " << c.pad << " layout " << layout;
          EXPECT_TRUE(std::equal(before.data(), before.data() + count * 512, row.data()));
        }
}

TEST(BasicRgbWriters, ReducedScaleMacroblocksExactElements) {
  // Half and quarter size: the reduced blocks' pairs follow the same rule.
  uint32_t seed = 100;
  for (Family f : kFamilies)
    for (uint32_t scale : {2u, 4u})
      for (uint32_t width : {64u, 40u}) {
        const uint32_t count = (width + 15) / 16, n = 8 / scale;
        const uint32_t outWidth = width / scale, lines = 16 / scale, pitch = outWidth * 4 * elementBytes(f);
        MacroblockRow row(count, scale);
        row.fillRandom(++seed, 0x4000);
        // Reduced sizes are written into the layouts that hold one picture.
        RasterConversionParams p = params(1, width, 16, 8, 512, scale, pitch);
        auto w = initialised(f, Role::A, p);
        GuardedRaster raster(size_t{pitch} * lines);
        ConvertOptions o{};
        ASSERT_EQ(kConvOk, w->writeMacroblocks(row.data(), raster.data(), 0, count, &o));
        ASSERT_TRUE(raster.guardsIntact());
        ASSERT_EQ(expectedYcc(f, row, 8, false, outWidth, lines, pitch, raster.size(), n), raster.bytes())
            << nameOf(f) << " scale " << scale << " width " << width;
      }
}

// Which bytes a writer writes for one macroblock row (the rest keep kUntouched).
std::vector<bool> writtenBytes(RasterWriter& w, uint32_t width, size_t bytes, const ConvertOptions& o) {
  MacroblockRow row(2, 1);
  row.fillRandom(7, 0x4000);
  GuardedRaster raster(bytes);
  EXPECT_EQ(kConvOk, w.writeMacroblocks(row.data(), raster.data(), 0, (width + 15) / 16, &o));
  EXPECT_TRUE(raster.guardsIntact());
  std::vector<bool> written(bytes);
  const std::vector<uint8_t> got = raster.bytes();
  // Words of the 16-bit families: a pixel counts as written as a whole.
  for (size_t i = 0; i < bytes; ++i) written[i] = got[i] != GuardedRaster::kUntouched;
  return written;
}

TEST(BasicRgbWriters, PlacementIsTheSiblingsInEveryFrameLayout) {
  // Every frame layout, frame and field pictures, both line halves, a cut last
  // row: each basic class writes exactly the pixels its sibling of the other
  // RGB writers writes (both place lines through the same walker). Alpha 0
  // and the sibling's opaque alpha make every written pixel differ from the
  // untouched pattern.
  struct Layout {
    uint32_t frameLayout, progressive;
  };
  const Layout layouts[] = {{1, 1}, {2, 1}, {64, 1}, {1, 0}, {4, 1}, {128, 1}, {4, 0},
                            {8, 1}, {256, 1}, {8, 0}, {16, 1}, {512, 1}, {32, 1}, {1024, 1}, {16, 0}};
  for (Family f : kFamilies)
    for (const Layout l : layouts)
      for (bool partial : {false, true}) {
        const uint32_t width = 27, pitch = width * 4 * elementBytes(f) + 4;
        RasterConversionParams p = params(1, width, 29, 4, l.frameLayout, 1, pitch);
        p.progressive = l.progressive;
        std::unique_ptr<RasterWriter> sibling;
        switch (f) {
          case Family::Rgb8: sibling.reset(createRgb8SimdWriter(false)); break;
          case Family::Rgb16: sibling.reset(createRgb16SimdWriter(0, false)); break;
          case Family::Rgb10in16: sibling.reset(createRgb10in16SimdWriter(0, false)); break;
          case Family::Scaled16: sibling.reset(createRgbScaled16SimdWriter(0, false)); break;
        }
        ASSERT_EQ(kConvOk, sibling->init(p));
        auto w = initialised(f, Role::A, p);
        ConvertOptions o{};
        o.lastRowPartial = partial;
        const size_t bytes = size_t{pitch} * 40;
        const std::vector<bool> ours = writtenBytes(*w, width, bytes, o);
        const std::vector<bool> theirs = writtenBytes(*sibling, width, bytes, o);
        // Compare by pixel: any byte of a pixel written marks the pixel.
        const uint32_t pixelBytes = 4 * elementBytes(f);
        auto pixelsOf = [&](const std::vector<bool>& b) {
          std::vector<bool> px(bytes / pixelBytes + 1);
          for (size_t i = 0; i < bytes; ++i) {
            if (!b[i]) continue;
            const size_t row = i / pitch, col = i % pitch;
            px[row * (pitch / pixelBytes + 1) + col / pixelBytes] = true;
          }
          return px;
        };
        EXPECT_EQ(pixelsOf(theirs), pixelsOf(ours))
            << nameOf(f) << " layout " << l.frameLayout << " progressive " << l.progressive << " partial "
            << partial;
        EXPECT_NE(std::count(ours.begin(), ours.end(), true), 0);
      }
}

// Pixel 1 (the second of pair 0) and pixel 15 of a macroblock line with luma
// y, chroma c0 for pair 0, c1 for pair 1 (Cb = Cr); colour layout 8, BT.709.
struct Pixels {
  std::vector<uint16_t> first, second;  // B, G, R, A of pixel 0 and pixel 1
};
Pixels pixelsOf(RasterWriter& w, Family f, uint16_t y, uint16_t c0, uint16_t c1) {
  MacroblockRow row(1, 1);
  for (uint32_t line = 0; line < 16; ++line) {
    for (uint32_t x = 0; x < 16; ++x) row.luma(x, line) = y;
    for (uint32_t j = 0; j < 8; ++j) row.cb(j, line) = row.cr(j, line) = j == 0 ? c0 : c1;
  }
  std::vector<uint8_t> raster(16 * 16 * 8);
  ConvertOptions o{};
  EXPECT_EQ(kConvOk, w.writeMacroblocks(row.data(), raster.data(), 0, 1, &o));
  Pixels px;
  for (uint32_t i = 0; i < 8; ++i) {
    uint16_t e;
    if (f == Family::Rgb8) {
      e = raster[i];
    } else {
      std::memcpy(&e, &raster[2 * i], 2);
    }
    (i < 4 ? px.first : px.second).push_back(e);
  }
  return px;
}

TEST(BasicRgbWriters, ValuesWhereTheArithmeticDiffersFromTheSiblings) {
  // The basic classes work on 10-bit values and store alpha 0; their siblings
  // work on the 16-bit scale (257 per 8-bit code in 16-bit words) and store
  // opaque alpha.
  const RasterConversionParams p = params(1, 16, 16, 8, 1, 1, 0);
  struct Case {
    Family f;
    uint16_t y, c0, c1;
    std::vector<uint16_t> basicFirst, basicSecond, siblingFirst, siblingSecond;
  };
  const Case cases[] = {
      // 10-bit 1023 with neutral chroma: 0xFFC0 in the 16-bit family (v << 6),
      // the sibling spreads to 65535.
      {Family::Rgb16, 16368, 8192, 8192, {0xFFC0, 0xFFC0, 0xFFC0, 0}, {0xFFC0, 0xFFC0, 0xFFC0, 0},
       {65535, 65535, 65535, 65535}, {65535, 65535, 65535, 65535}},
      // Black: the 8-bit output step's lower bound 1.
      {Family::Rgb8, 0, 8192, 8192, {1, 1, 1, 0}, {1, 1, 1, 0}, {0, 0, 0, 255}, {0, 0, 0, 255}},
      // The second pixel's chroma: 10-bit Y 512, Cb = Cr 600 and 601, rounded
      // mean 601 before the matrix: R = (16384 * 512 + 25226 * 89 + 8192) >> 14
      // = 649, stored 649 << 6; the sibling averages the products and gets 648.
      {Family::Rgb10in16, 8192, 9600, 9616, {43008, 29184, 41408, 0}, {43072, 29120, 41536, 0},
       {42944, 29120, 41408, 65535}, {43008, 29120, 41472, 65535}},
      // Range-scaled: white 940 -> 16384, alpha 0.
      {Family::Scaled16, 15040, 8192, 8192, {16384, 16384, 16384, 0}, {16384, 16384, 16384, 0},
       {16384, 16384, 16384, 16384}, {16384, 16384, 16384, 16384}},
  };
  for (const Case& c : cases) {
    auto basic = initialised(c.f, Role::A, p);
    std::unique_ptr<RasterWriter> sibling;
    switch (c.f) {
      case Family::Rgb8: sibling.reset(createRgb8SimdWriter(false)); break;
      case Family::Rgb16: sibling.reset(createRgb16SimdWriter(0, false)); break;
      case Family::Rgb10in16: sibling.reset(createRgb10in16SimdWriter(0, false)); break;
      case Family::Scaled16: sibling.reset(createRgbScaled16SimdWriter(0, false)); break;
    }
    ASSERT_EQ(kConvOk, sibling->init(p));
    const Pixels b = pixelsOf(*basic, c.f, c.y, c.c0, c.c1);
    const Pixels s = pixelsOf(*sibling, c.f, c.y, c.c0, c.c1);
    EXPECT_EQ(c.basicFirst, b.first) << nameOf(c.f);
    EXPECT_EQ(c.basicSecond, b.second) << nameOf(c.f);
    EXPECT_EQ(c.siblingFirst, s.first) << nameOf(c.f);
    EXPECT_EQ(c.siblingSecond, s.second) << nameOf(c.f);
  }
}

TEST(BasicRgbWriters, RangeScalingOfTheConfiguredLevels) {
  struct Case {
    uint16_t black, white;
    uint32_t u;
    int16_t want;
  };
  const Case cases[] = {
      {4096, 60160, 940 << 6, 16384}, {4096, 60160, 64 << 6, 0},    {4096, 60160, 1023 << 6, 17936},
      {4096, 60160, 0, -1197},        {4096, 60160, 235 << 8, 16384}, {4096, 60160, 255 << 8, 17880},
      {0, 65535, 1023 << 6, 16368},   {30000, 30100, 30100, 16384}, {30000, 30100, 30200, 32767},
      {30000, 30100, 29800, -32768},
  };
  for (const Case& c : cases) {
    RasterConversionParams p = params(1, 16, 16, 8, 1, 1, 0);
    p.blackLevel = c.black;
    p.whiteLevel = c.white;
    p.chromaExcursion = 28672;
    RasterConverter conv;
    ASSERT_EQ(kConvOk, conv.configure(p));
    const RangeStep step = basicRangeStepOf(conv);
    EXPECT_EQ(c.want, step(c.u)) << c.black << " " << c.white << " " << c.u;
  }
  RasterConversionParams p = params(1, 16, 16, 8, 1, 1, 0);
  p.blackLevel = 30000;
  p.whiteLevel = 30100;
  RasterConverter conv;
  ASSERT_EQ(kConvOk, conv.configure(p));
  const RangeStep step = basicRangeStepOf(conv);
  EXPECT_EQ(5u, step.shift);
  EXPECT_EQ(5243, step.gain);
  EXPECT_EQ(16, step.round);
}

// --- RGB-coded macroblocks ------------------------------------------------------

uint16_t codedElement(Family f, uint16_t s) {
  const int64_t v10 = std::min<int64_t>((int64_t{s} + 8) >> 4, 1023);
  switch (f) {
    case Family::Rgb8: return static_cast<uint16_t>(clampTo((((int64_t{s} + 8) >> 4) + 2) >> 2, 1, 255));
    case Family::Rgb16: {
      const int64_t c = std::min<int64_t>(s, 16320);
      return static_cast<uint16_t>(4 * c + (c >> 6));
    }
    case Family::Rgb10in16: return static_cast<uint16_t>(v10 << 6);
    default: return static_cast<uint16_t>(scaled(v10 << 6));
  }
}
uint16_t codedAlpha(Family f) {
  return f == Family::Rgb8 ? 255 : f == Family::Scaled16 ? 16384 : 65535;
}

TEST(BasicRgbWriters, RgbCodedMacroblocksExactElements) {
  uint32_t seed = 50;
  const RowCase cases[] = {{48, 0}, {37, 0}, {48, 5}, {33, 11}};
  for (Family f : kFamilies)
    for (const RowCase c : cases)
      for (uint32_t layout : {4u, 8u, 64u, 128u}) {
        const uint32_t channels = layout <= 8 ? 4 : 3;
        const uint32_t count = (c.width + 15) / 16, lines = 16 - c.pad;
        const uint32_t pitch = c.width * elementBytes(f) * channels + 2;
        RgbCodedRow row(count, 1);
        ++seed;
        row.fillRandom(seed, seed % 2 ? 0x10000 : 0x4000);
        RasterConversionParams p = params(channels == 4 ? 4 : 2, c.width, lines, layout, 1, 1, pitch);
        auto w = initialised(f, Role::C, p);
        GuardedRaster raster(size_t{pitch} * lines, 1);
        ASSERT_EQ(kConvOk, test::writeRow(*w, row.data(), raster.data(), c.width, false, c.pad != 0));
        ASSERT_TRUE(raster.guardsIntact());
        std::vector<uint8_t> want(raster.size(), GuardedRaster::kUntouched);
        for (uint32_t line = 0; line < lines; ++line)
          for (uint32_t x = 0; x < c.width; ++x)
            place(f, layout, codedElement(f, row.sample(0, x, line)), codedElement(f, row.sample(1, x, line)),
                  codedElement(f, row.sample(2, x, line)), codedAlpha(f),
                  &want[size_t{line} * pitch + size_t{x} * channels * elementBytes(f)]);
        ASSERT_EQ(want, raster.bytes()) << nameOf(f) << " width " << c.width << " layout " << layout;
      }
}

TEST(BasicRgbWriters, RgbCodedSampleRules) {
  struct Case {
    Family f;
    uint16_t sample, want;
  };
  const Case cases[] = {
      {Family::Rgb16, 16320, 65535}, {Family::Rgb16, 16383, 65535}, {Family::Rgb16, 8192, 32896},
      {Family::Rgb8, 16368, 255},    {Family::Rgb8, 8, 1},          {Family::Rgb8, 8192, 128},
      {Family::Rgb10in16, 16360, 0xFFC0}, {Family::Rgb10in16, 8192, 0x8000},
      // Near-white rounds to 1024: kept at 1023 instead of wrapping to 0 in the word.
      {Family::Rgb10in16, 16380, 0xFFC0}, {Family::Scaled16, 16380, 17936},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, codedElement(c.f, c.sample));
  for (const Case& c : cases) {
    RgbCodedRow row(1, 1);
    for (uint32_t x = 0; x < 16; ++x)
      for (uint32_t line = 0; line < 16; ++line)
        for (uint32_t ch = 0; ch < 3; ++ch) row.sample(ch, x, line) = c.sample;
    auto w = initialised(c.f, Role::C, params(2, 16, 16, 64, 1, 1, 0));
    std::vector<uint8_t> raster(16 * 16 * 6);
    ConvertOptions o{};
    ASSERT_EQ(kConvOk, w->writeMacroblocks(row.data(), raster.data(), 0, 1, &o));
    uint16_t got = raster[0];
    if (c.f != Family::Rgb8) std::memcpy(&got, raster.data(), 2);
    EXPECT_EQ(c.want, got) << nameOf(c.f) << " " << c.sample;
  }
}

TEST(BasicRgbWriters, RgbCodedReducedScale) {
  // Half and quarter size: each tile sample through the same rule, alpha opaque.
  for (Family f : kFamilies)
    for (uint32_t scale : {2u, 4u}) {
      const uint32_t width = 48, count = 3, outWidth = width / scale, lines = 16 / scale;
      const uint32_t pitch = outWidth * 4 * elementBytes(f);
      RgbCodedRow row(count, scale);
      row.fillRandom(scale * 13 + static_cast<uint32_t>(f), 0x4000);
      auto w = initialised(f, Role::C, params(4, width, 16, 4, 512, scale, pitch));
      GuardedRaster raster(size_t{pitch} * lines);
      ConvertOptions o{};
      ASSERT_EQ(kConvOk, w->writeMacroblocks(row.data(), raster.data(), 0, count, &o));
      ASSERT_TRUE(raster.guardsIntact());
      std::vector<uint8_t> want(raster.size(), GuardedRaster::kUntouched);
      for (uint32_t line = 0; line < lines; ++line)
        for (uint32_t x = 0; x < outWidth; ++x)
          place(f, 4, codedElement(f, row.sample(0, x, line)), codedElement(f, row.sample(1, x, line)),
                codedElement(f, row.sample(2, x, line)), codedAlpha(f),
                &want[size_t{line} * pitch + size_t{x} * 4 * elementBytes(f)]);
      EXPECT_EQ(want, raster.bytes()) << nameOf(f) << " scale " << scale;
    }
}

// --- Halved chroma forms -----------------------------------------------------------

TEST(BasicRgbWriters, HalvedChromaIsExpandedOnACopy) {
  // Form 8 (chroma blocks carry half the rows): the upper Cr block's rows
  // x0..x7 become x0, x1, m(x0, x2), ..., the upper Cb block's z0, z1, z0, z1,
  // m(z0, z2), ...; form 32 doubles each row's halves. The families that expand
  // write what their form-1 writer writes from the expanded blocks; 10-in-16
  // reads the blocks as they stand; the caller's buffer is never written.
  auto q = [](int a) { return std::clamp(a >> 6, 0, 255) << 6; };
  auto m = [](int a, int b) { return std::clamp((a + b) >> 7, 0, 255) << 6; };
  MacroblockRow source(1, 1);
  source.fillRandom(3, 0x4000);
  std::vector<uint16_t> block(512);
  std::copy(source.data(), source.data() + 512, block.begin());
  auto at = [&](std::vector<uint16_t>& mb, int b, int r, int i) -> uint16_t& { return mb[64 * b + 8 * r + i]; };
  // The expansion by the rules, block slots 4/5 Cb, 6/7 Cr (layout 7).
  std::vector<uint16_t> form8 = block, form32 = block, form32held = block;
  const int xs[16][2] = {{0, -1}, {1, -1}, {0, 2}, {1, 3}, {2, -1}, {3, -1}, {2, 4}, {3, 5},
                         {4, -1}, {5, -1}, {4, 6}, {5, 7}, {6, -1}, {7, -1}, {6, -1}, {7, -1}};
  const int zs[16][2] = {{0, -1}, {1, -1}, {0, -1}, {1, -1}, {0, 2}, {1, 3}, {2, -1}, {3, -1},
                         {2, 4}, {3, 5}, {4, -1}, {5, -1}, {4, 6}, {5, 7}, {6, -1}, {7, -1}};
  for (int o = 0; o < 16; ++o)
    for (int i = 0; i < 8; ++i) {
      auto rule = [&](int top, const int (&s)[16][2]) {
        const int a = at(block, top, s[o][0], i);
        return s[o][1] < 0 ? q(a) : m(a, at(block, top, s[o][1], i));
      };
      at(form8, 6 + o / 8, o % 8, i) = static_cast<uint16_t>(rule(6, xs));
      at(form8, 4 + o / 8, o % 8, i) = static_cast<uint16_t>(rule(4, zs));
    }
  for (int top : {4, 6})
    for (int r = 0; r < 8; ++r) {
      int c[8];
      for (int i = 0; i < 8; ++i) c[i] = at(block, top, r, i);
      const int left[8] = {q(c[0]), m(c[0], c[1]), q(c[1]), m(c[1], c[2]), q(c[2]), m(c[2], c[3]), q(c[3]), m(c[3], c[4])};
      const int right[8] = {q(c[4]), m(c[4], c[5]), q(c[5]), m(c[5], c[6]), q(c[6]), m(c[6], c[7]), q(c[7]), q(c[7])};
      for (int i = 0; i < 8; ++i) {
        at(form32, top, r, i) = at(form32held, top, r, i) = static_cast<uint16_t>(left[i]);
        at(form32, top + 1, r, i) = at(form32held, top + 1, r, i) = static_cast<uint16_t>(right[i]);
      }
      at(form32held, top, r, 7) = static_cast<uint16_t>(q(c[3]));
    }
  struct Case {
    uint32_t form;
    bool hold;
    const std::vector<uint16_t>* expanded;
  };
  const Case cases[] = {{8, false, &form8}, {32, false, &form32}, {32, true, &form32held}};
  for (Family f : kFamilies)
    for (const Case& c : cases) {
      auto plain = initialised(f, Role::A, params(1, 16, 16, 8, 1, 1, 0));
      auto halved = initialised(f, Role::A, params(c.form, 16, 16, 8, 1, 1, 0));
      ConvertOptions o{};
      o.splitChromaHalves = c.hold;
      std::vector<uint8_t> want(16 * 16 * 8), got(16 * 16 * 8);
      const std::vector<uint16_t>& in = f == Family::Rgb10in16 ? block : *c.expanded;
      ASSERT_EQ(kConvOk, plain->writeMacroblocks(in.data(), want.data(), 0, 1, &o));
      std::vector<uint16_t> caller = block;
      ASSERT_EQ(kConvOk, halved->writeMacroblocks(caller.data(), got.data(), 0, 1, &o));
      EXPECT_EQ(want, got) << nameOf(f) << " form " << c.form << " hold " << c.hold;
      EXPECT_EQ(block, caller) << nameOf(f);
    }
}

// --- Planar lines ---------------------------------------------------------------------

// 10-bit planes of `lines` lines: luma width, chroma width / 2 per line.
struct Planes {
  uint32_t width, lines;
  std::vector<uint16_t> y, cb, cr;
  Planes(uint32_t w, uint32_t l, uint32_t seed, uint32_t limit = 1024)
      : width(w), lines(l), y(size_t{w} * l), cb(size_t{w / 2} * l + 1), cr(size_t{w / 2} * l + 1) {
    std::mt19937 rng(seed);
    for (auto& v : y) v = static_cast<uint16_t>(rng() % limit);
    for (auto& v : cb) v = static_cast<uint16_t>(rng() % limit);
    for (auto& v : cr) v = static_cast<uint16_t>(rng() % limit);
  }
  uint16_t luma(uint32_t x, uint32_t l) const { return y[size_t{l} * width + std::min(x, width - 1)]; }
  uint16_t chroma(const std::vector<uint16_t>& p, uint32_t k, uint32_t l) const {
    const uint32_t n = width / 2;
    return n == 0 ? 512 : p[size_t{l} * n + std::min(k, n - 1)];
  }
};

// The 4:2:2 model: pairs within 16-pixel groups, a group's last pair (also the
// last pair of a short last group) keeping its own chroma.
std::array<uint16_t, 3> planar422(Family f, bool bt601, const Planes& pl, uint32_t x, uint32_t l) {
  const uint32_t g0 = x / 16 * 16, n = std::min<uint32_t>(16, pl.width - g0), pairs = (n + 1) / 2;
  const uint32_t k = (x - g0) / 2;
  const bool own = (x - g0) % 2 == 0 || k == pairs - 1;
  auto c = [&](const std::vector<uint16_t>& p) -> std::pair<int64_t, int64_t> {
    return {pl.chroma(p, g0 / 2 + k, l), pl.chroma(p, g0 / 2 + (own ? k : k + 1), l)};
  };
  const auto [b0, b1] = c(pl.cb);
  const auto [r0, r1] = c(pl.cr);
  const int64_t y = pl.luma(x, l);
  if (f == Family::Rgb16) {
    const Coefficients kk = coefficients(bt601);
    const int64_t y16 = (y << 6) & 0xFFFF, cb16 = (((b0 << 6) & 0xFFFF) + ((b1 << 6) & 0xFFFF)) >> 1,
                  cr16 = (((r0 << 6) & 0xFFFF) + ((r1 << 6) & 0xFFFF)) >> 1;
    const int64_t lum = 16384 * y16 + 8192;
    return {static_cast<uint16_t>(clampTo(floorShift(lum + kk.rv * (cr16 - 32768), 14), 0, 65535)),
            static_cast<uint16_t>(
                clampTo(floorShift(lum - kk.gv * (cr16 - 32768) - kk.gu * (cb16 - 32768), 14), 0, 65535)),
            static_cast<uint16_t>(clampTo(floorShift(lum + kk.bu * (cb16 - 32768), 14), 0, 65535))};
  }
  const int64_t bias = f == Family::Rgb8 ? 1 : 0;  // rounded mean in the 8-bit family, truncated otherwise
  const auto v = rgb10(bt601, y, (b0 + b1 + bias) >> 1, (r0 + r1 + bias) >> 1);
  return {elementOf(f, v[0]), elementOf(f, v[1]), elementOf(f, v[2])};
}

TEST(BasicRgbWriters, PlanarLines422ExactElements) {
  uint32_t seed = 300;
  for (Family f : kFamilies)
    for (uint32_t width : {48u, 40u, 9u})
      for (uint32_t layout : {4u, 8u, 16u}) {
        const uint32_t lines = 3, pitch = width * 4 * elementBytes(f) + 4;
        const Planes pl(width, lines, ++seed);
        RasterConversionParams p = params(1, width, lines, layout, 1, 1, pitch);
        p.codedColourFlag = seed & 1;
        auto w = initialised(f, Role::B, p);
        GuardedRaster raster(size_t{pitch} * lines, 1);
        ConvertOptions o{};
        ASSERT_EQ(kConvOk, w->writePlanarLines(pl.y.data(), pl.cb.data(), pl.cr.data(), raster.data(), 0, lines, &o));
        ASSERT_TRUE(raster.guardsIntact());
        std::vector<uint8_t> want(raster.size(), GuardedRaster::kUntouched);
        for (uint32_t l = 0; l < lines; ++l)
          for (uint32_t x = 0; x < width; ++x) {
            const auto v = planar422(f, p.codedColourFlag != 0, pl, x, l);
            place(f, orderOf(layout, true), v[0], v[1], v[2], 0,
                  &want[size_t{l} * pitch + size_t{x} * 4 * elementBytes(f)]);
          }
        ASSERT_EQ(want, raster.bytes()) << nameOf(f) << " width " << width << " layout " << layout;
      }
}

// The 4:2:0 model (BT.709 whatever the flag): output row r takes luma plane
// line 2r and chroma plane line 2 (r / 2) or, for odd r,
// the rounded mean with plane line 2 (r / 2) + 2 (the last row of the call
// takes one line); the product form pairs
// chroma across groups, the line's last sample with itself.
std::array<uint16_t, 3> planar420(Family f, const Planes& pl, uint32_t x, uint32_t r, uint32_t rows) {
  const uint32_t j = r / 2;
  const bool mean = r % 2 == 1 && r != rows - 1;
  const uint32_t n = pl.width / 2;
  auto chromaValue = [&](const std::vector<uint16_t>& p, uint32_t k) -> int64_t {
    k = std::min(k, n - 1);
    const int64_t a = p[size_t{2 * j} * n + k];
    if (f == Family::Rgb16) {
      const int64_t a16 = (a << 6) & 0xFFFF;
      if (!mean) return a16;
      return (a16 + ((int64_t{p[size_t{2 * j + 2} * n + k]} << 6) & 0xFFFF) + 1) >> 1;
    }
    return mean ? (a + p[size_t{2 * j + 2} * n + k] + 1) >> 1 : a;
  };
  const uint32_t k = x / 2;
  const int64_t y = pl.y[size_t{2 * r} * pl.width + x];
  if (f == Family::Rgb16) {
    auto prod = [&](uint32_t kk) {
      const int64_t cb = chromaValue(pl.cb, kk) - 32768, cr = chromaValue(pl.cr, kk) - 32768;
      return std::array<int64_t, 3>{25226 * cr, 7499 * cr + 3001 * cb, 29724 * cb};
    };
    std::array<int64_t, 3> t = prod(k);
    if (x % 2 == 1) {
      const auto t2 = prod(k + 1);
      for (int i = 0; i < 3; ++i) t[i] = floorShift(t[i] + t2[i] + 1, 1);
    }
    const int64_t lum = 16384 * ((y << 6) & 0xFFFF) + 8192;
    return {static_cast<uint16_t>(clampTo(floorShift(lum + t[0], 14), 0, 65535)),
            static_cast<uint16_t>(clampTo(floorShift(lum - t[1], 14), 0, 65535)),
            static_cast<uint16_t>(clampTo(floorShift(lum + t[2], 14), 0, 65535))};
  }
  const bool cut = f == Family::Rgb8;
  auto cut8 = [](int64_t v) { return clampTo((v + 2) >> 2, 1, 255); };
  auto centred = [&](int64_t c) {
    return static_cast<int64_t>(static_cast<int16_t>(static_cast<uint16_t>((cut ? 64 * cut8(c) : 16 * c) - 8192)));
  };
  auto prod = [&](uint32_t kk) {
    const int64_t cb = centred(chromaValue(pl.cb, kk)), cr = centred(chromaValue(pl.cr, kk));
    return std::array<int64_t, 3>{floorShift(cr * 25226, 16), floorShift(cr * 7499 + cb * 3001, 16),
                                  floorShift(cb * 29724, 16)};
  };
  std::array<int64_t, 3> t = prod(k);
  if (x % 2 == 1) {
    const auto t2 = prod(k + 1);
    for (int i = 0; i < 3; ++i) t[i] = floorShift(t[i] + t2[i] + 1, 1);
  }
  const int64_t y12 = cut ? 16 * cut8(y) : 4 * y;
  return {elementOf(f, clampTo(floorShift(y12 + t[0], 2), 0, 1023)),
          elementOf(f, clampTo(floorShift(y12 - t[1], 2), 0, 1023)),
          elementOf(f, clampTo(floorShift(y12 + t[2], 2), 0, 1023))};
}

TEST(BasicRgbWriters, PlanarLines420ExactElements) {
  uint32_t seed = 400;
  for (Family f : kFamilies)
    for (uint32_t width : {48u, 40u, 10u}) {
      const uint32_t planeLines = 8, rows = 4, pitch = width * 4 * elementBytes(f);
      const Planes pl(width, planeLines, ++seed);
      RasterConversionParams p = params(256, width, 16, 8, 1, 1, pitch);
      p.codedColourFlag = 1;  // not read
      auto w = initialised(f, Role::B, p);
      GuardedRaster raster(size_t{pitch} * rows);
      ConvertOptions o{};
      o.lastBand = 1;
      ASSERT_EQ(kConvOk, w->writePlanarLines(pl.y.data(), pl.cb.data(), pl.cr.data(), raster.data(), 0, rows, &o));
      ASSERT_TRUE(raster.guardsIntact());
      std::vector<uint8_t> want(raster.size(), GuardedRaster::kUntouched);
      for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t x = 0; x < width; ++x) {
          const auto v = planar420(f, pl, x, r, rows);
          place(f, 8, v[0], v[1], v[2], 0, &want[size_t{r} * pitch + size_t{x} * 4 * elementBytes(f)]);
        }
      const std::vector<uint8_t> got = raster.bytes();
      const size_t first = std::mismatch(want.begin(), want.end(), got.begin()).first - want.begin();
      ASSERT_EQ(want, got) << nameOf(f) << " width " << width << " first difference at byte " << first;
    }
}

TEST(BasicRgbWriters, PlanarPlacementAndTheTruncatedMean) {
  // Two lines into a field-separated raster: line 0 to the first field's
  // region, line 1 to the second's. Pixel 13 with Cb 100 and 101: the 16-bit
  // family's mean (6400 + 6464) >> 1 = 6432, the 10-in-16 family's 100
  // (truncated), the 8-bit family's 101 (rounded).
  Planes pl(16, 2, 9);
  for (uint32_t l = 0; l < 2; ++l)
    for (uint32_t k = 0; k < 8; ++k) {
      pl.cb[l * 8 + k] = static_cast<uint16_t>(k == 6 ? 100 : k == 7 ? 101 : 512);
      pl.cr[l * 8 + k] = 512;
    }
  for (uint32_t x = 0; x < 32; ++x) pl.y[x] = 500;
  for (Family f : kFamilies) {
    const uint32_t pitch = 16 * 4 * elementBytes(f);
    RasterConversionParams p = params(1, 16, 4, 4, 4, 1, pitch);
    auto w = initialised(f, Role::B, p);
    GuardedRaster raster(size_t{pitch} * 4);
    ConvertOptions o{};
    ASSERT_EQ(kConvOk, w->writePlanarLines(pl.y.data(), pl.cb.data(), pl.cr.data(), raster.data(), 0, 2, &o));
    const std::vector<uint8_t> got = raster.bytes();
    // Rows 0 and 2 written (the first field's row 0, the second field's row 0).
    for (uint32_t row = 0; row < 4; ++row) {
      const bool written = row == 0 || row == 2;
      EXPECT_EQ(written, got[size_t{row} * pitch + 4 * elementBytes(f)] != GuardedRaster::kUntouched ||
                             got[size_t{row} * pitch + 4 * elementBytes(f) + 1] != GuardedRaster::kUntouched)
          << nameOf(f) << " row " << row;
    }
    const auto v = planar422(f, false, pl, 13, 0);
    uint16_t blue = got[13 * 4 + 3];
    if (f != Family::Rgb8) std::memcpy(&blue, &got[2 * (13 * 4 + 3)], 2);
    EXPECT_EQ(v[2], blue) << nameOf(f);
  }
}

TEST(BasicRgbWriters, EightBitPlanesOfTheEightBitAndRangeScaledFamilies) {
  // Lines of 40 pixels (a group of 32 and a tail of 8) from packed 8-bit
  // planes: the 8-bit Q14 matrix with offsets on 128, the second pixel of a
  // pair with the rounded chroma mean except pixels 15 and 31 and the line's
  // last, lower bound 0; the range-scaled family stores the range step of
  // v << 8. Exactly 40 pixels per line; line k reads luma from 40 k.
  const uint32_t width = 40, lines = 2;
  std::mt19937 rng(77);
  std::vector<uint8_t> y(width * lines), cb(width / 2 * lines), cr(width / 2 * lines);
  for (auto* p : {&y, &cb, &cr})
    for (auto& v : *p) v = static_cast<uint8_t>(rng());
  y[0] = 0, cb[0] = cr[0] = 128;     // pixel 0: black stays 0
  y[2] = 235, cb[1] = cr[1] = 128;   // pixel 2: white 235 in R, G and B
  for (Family f : {Family::Rgb8, Family::Scaled16})
    for (const auto& [bt601, layout] : {std::pair{false, 4u}, std::pair{true, 8u}, std::pair{true, 16u}}) {
      const uint32_t pitch = width * 4 * elementBytes(f) + 8;
      RasterConversionParams p = params(1, width, 16, layout, 1, 1, pitch);
      p.codedColourFlag = bt601;
      auto w = initialised(f, Role::A, p);
      GuardedRaster raster(size_t{pitch} * lines, 1);
      ASSERT_EQ(kConvOk, w->writePlanarLines(y.data(), cb.data(), cr.data(), raster.data(), 5, lines, nullptr));
      ASSERT_TRUE(raster.guardsIntact());
      std::vector<uint8_t> want(raster.size(), GuardedRaster::kUntouched);
      const Coefficients k = coefficients(bt601);
      for (uint32_t l = 0; l < lines; ++l)
        for (uint32_t x = 0; x < width; ++x) {
          const uint32_t c = x / 2;
          const bool own = x % 2 == 0 || x % 16 == 15 || x == width - 1;
          auto chroma = [&](const std::vector<uint8_t>& plane) -> int64_t {
            const int64_t a = plane[l * 20 + c];
            return own ? a : (a + plane[l * 20 + c + 1] + 1) >> 1;
          };
          const int64_t u = chroma(cb), v = chroma(cr), luma = y[l * width + x];
          const int64_t lum = 16384 * luma + 8192;
          const int64_t rgb[3] = {clampTo(floorShift(lum + k.rv * (v - 128), 14), 0, 255),
                                  clampTo(floorShift(lum - k.gu * (u - 128) - k.gv * (v - 128), 14), 0, 255),
                                  clampTo(floorShift(lum + k.bu * (u - 128), 14), 0, 255)};
          auto e = [&](int64_t b) { return static_cast<uint16_t>(f == Family::Rgb8 ? b : scaled(b << 8)); };
          place(f, orderOf(layout, true), e(rgb[0]), e(rgb[1]), e(rgb[2]), 0,
                &want[size_t{l} * pitch + size_t{x} * 4 * elementBytes(f)]);
        }
      ASSERT_EQ(want, raster.bytes()) << nameOf(f) << " bt601 " << bt601 << " layout " << layout;
      if (f == Family::Rgb8 && orderOf(layout, true) == 4) {
        const std::vector<uint8_t> got = raster.bytes();
        EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 0, 235, 235, 235}),
                  (std::vector<uint8_t>{got[0], got[1], got[2], got[3], got[8], got[9], got[10], got[11]}));
      }
    }
  // The other families have no 8-bit planes; -1 and -2 first.
  for (Family f : {Family::Rgb16, Family::Rgb10in16}) {
    auto w = initialised(f, Role::A, params(1, width, 16, 4, 1, 1, 0));
    EXPECT_EQ(kConvNotOffered, w->writePlanarLines(y.data(), cb.data(), cr.data(), y.data(), 0, 1, nullptr));
  }
  auto fresh = make(Family::Rgb8, Role::A);
  EXPECT_EQ(kConvNotInitialised, fresh->writePlanarLines(y.data(), cb.data(), cr.data(), y.data(), 0, 1, nullptr));
  ASSERT_EQ(kConvOk, fresh->init(params(1, width, 16, 4, 1, 1, 0)));
  EXPECT_EQ(kConvNullBuffer, fresh->writePlanarLines(y.data(), nullptr, cr.data(), y.data(), 0, 1, nullptr));
}

// --- 8-bit lines ---------------------------------------------------------------------------

// The nine line matrices in 16.16, per row: red Y Cb Cr, green Y Cb Cr (the
// chroma factors subtracted), blue Y Cb Cr.
constexpr int64_t kLineRows[9][9] = {
    {65536, 0, 117504, 65536, 13954, 34903, 65536, 138453, 0},
    {65536, 0, 100904, 65536, 12004, 29996, 65536, 118896, 0},
    {65536, 0, 104597, 65536, 25675, 53279, 65536, 132201, 0},
    {65536, 0, 104597, 65536, 25675, 53279, 65536, 132201, 0},
    {65536, 0, 104448, 65536, 24759, 53109, 65536, 132798, 0},
    {65536, 0, 104597, 65536, 25675, 53279, 65536, 132201, 0},
    {65536, 0, 104597, 65536, 25675, 53279, 65536, 132201, 0},
    {65536, 0, 117579, 65536, 16907, 35559, 65536, 136230, 0},
    {65536, 0, 89832, 65536, 22048, 45756, 65536, 113536, 0},
};

// 8-bit R, G, B of pixel x of a line with luma y[] and chroma pairs cb[], cr[]:
// the first pixel of a pair on its own chroma, the second with each chroma
// product of the two pairs' sum halved toward zero (the line's last pair with
// itself); chroma centred on 128, rounding 32768, limited to 0..255.
std::array<int64_t, 3> lines8Pixel(uint32_t row, const std::vector<int>& y, const std::vector<int>& cb,
                                   const std::vector<int>& cr, size_t x) {
  const int64_t* m = kLineRows[row];
  const size_t pairs = (y.size() + 1) / 2, k = x / 2, n = x % 2 == 1 && k + 1 < pairs ? k + 1 : k;
  std::array<int64_t, 3> out{};
  for (int ch = 0; ch < 3; ++ch) {
    const int64_t fy = m[3 * ch], fu = m[3 * ch + 1], fv = m[3 * ch + 2];
    const int64_t u = cb[k] - 128, v = cr[k] - 128;
    const int64_t t = x % 2 == 0 ? fu * u + fv * v : fu * (u + cb[n] - 128) / 2 + fv * (v + cr[n] - 128) / 2;
    out[ch] = clampTo(floorShift(fy * y[x] + (ch == 1 ? -t : t) + 32768, 16), 0, 255);
  }
  return out;
}

struct LinesCase {
  Family family = Family::Rgb8;
  Role role = Role::A;
  uint32_t width = 16, lines = 4, formatCode = 1;
  bool phase = false, perLine = false, firstBand = false, lastBand = false;
  uint8_t lineStep = 0;
  bool rowBytesSet = false;
  uint32_t pad = 0;
  uint32_t layout = 8, matrix = 0, frameLayout = 1;
};

// The chroma lines of row n by the line rules (equal: one line): 4:2:2 line n;
// 4:2:0 by row pairs, chroma line p on row 2p and the truncated mean of p and
// p + 1 on row 2p + 1 (line p alone on the call's last row), or with the phase
// set line p on row 2p + 1 and the mean of p - 1 and p on row 2p (line 0 alone
// on row 0); with chromaPerLine line n / 2 on row n.
std::pair<int64_t, int64_t> lines8ChromaOf(const LinesCase& c, uint32_t n) {
  const int64_t p = n / 2;
  if (c.formatCode == 1) return {n, n};
  if (c.perLine) return {p, p};
  if (!c.phase) return n % 2 == 0 || n + 1 == c.lines ? std::pair{p, p} : std::pair{p, p + 1};
  return n == 0 || n % 2 == 1 ? std::pair{p, p} : std::pair{p - 1, p};
}

// The caller's lines: luma and chroma lines 2 * W16 apart (W16 the width
// rounded up to 16), in buffers that end exactly where the rules stop reading.
struct Lines8Source {
  Lines8Source(const LinesCase& c, uint32_t seed) : stride(2 * ((c.width + 15) / 16 * 16)) {
    int64_t lo = 0, hi = 0;
    for (uint32_t n = 0; n < c.lines; ++n) {
      const auto [a, b] = lines8ChromaOf(c, n);
      lo = std::min({lo, a, b});
      hi = std::max({hi, a, b});
    }
    first = lo;
    luma.resize(c.lines ? (c.lines - 1) * stride + c.width : 1);
    chromaStore.resize(size_t(hi - lo) * stride + 2 * ((c.width + 1) / 2));
    std::mt19937 rng(seed);
    for (uint8_t& b : luma) b = static_cast<uint8_t>(rng());
    for (uint8_t& b : chromaStore) b = static_cast<uint8_t>(rng());
  }
  const uint8_t* chroma() const { return chromaStore.data() - first * int64_t(stride); }
  int chromaAt(int64_t line, uint32_t pair, int which) const { return chroma()[line * int64_t(stride) + 2 * pair + which]; }
  size_t stride;
  int64_t first = 0;
  std::vector<uint8_t> luma, chromaStore;
};

uint16_t lines8Element(Family f, int64_t v) { return f == Family::Rgb8 ? uint16_t(v) : uint16_t(scaled(v << 8)); }

int64_t lines8RowStep(const LinesCase& c) {
  const int64_t pixelBytes = 4 * elementBytes(c.family);
  const int64_t pitch = pixelBytes * c.width + (c.rowBytesSet ? c.pad : 0);
  return pitch * std::max<int64_t>(c.lineStep, 1);
}

size_t lines8RasterBytes(const LinesCase& c) {
  return size_t(lines8RowStep(c)) * (c.lines ? c.lines - 1 : 0) + 4 * elementBytes(c.family) * c.width + c.pad;
}

std::vector<uint8_t> lines8Expected(const LinesCase& c, const Lines8Source& in) {
  std::vector<uint8_t> out(lines8RasterBytes(c), GuardedRaster::kUntouched);
  const uint32_t pairs = (c.width + 1) / 2;
  for (uint32_t n = 0; n < c.lines; ++n) {
    const auto [a, b] = lines8ChromaOf(c, n);
    std::vector<int> y(c.width), cb(pairs), cr(pairs);
    for (uint32_t x = 0; x < c.width; ++x) y[x] = in.luma[n * in.stride + x];
    for (uint32_t m = 0; m < pairs; ++m) {
      cb[m] = (in.chromaAt(a, m, 0) + in.chromaAt(b, m, 0)) >> 1;
      cr[m] = (in.chromaAt(a, m, 1) + in.chromaAt(b, m, 1)) >> 1;
    }
    for (uint32_t x = 0; x < c.width; ++x) {
      const auto v = lines8Pixel(c.matrix, y, cb, cr, x);
      place(c.family, orderOf(c.layout, false), lines8Element(c.family, v[0]), lines8Element(c.family, v[1]),
            lines8Element(c.family, v[2]), 0,
            &out[size_t(n * lines8RowStep(c)) + size_t{x} * 4 * elementBytes(c.family)]);
    }
  }
  return out;
}

std::unique_ptr<RasterWriter> lines8Writer(const LinesCase& c) {
  const uint32_t rowBytes = c.rowBytesSet ? 4 * elementBytes(c.family) * c.width + c.pad : 0;
  RasterConversionParams p = params(c.formatCode, c.width, 64, c.layout, c.frameLayout, 1, rowBytes);
  p.codedColourStep = static_cast<uint16_t>(c.matrix);
  return initialised(c.family, c.role, p);
}

ConvertOptions lines8Options(const LinesCase& c) {
  ConvertOptions o{};
  o.chromaPhase = c.phase;
  o.chromaPerLine = c.perLine;
  o.firstBand = c.firstBand;
  o.lastBand = c.lastBand;
  o.lineStep = c.lineStep;
  return o;
}

TEST(BasicRgbWriters, EightBitLinesFollowTheModel) {
  // Every chroma arrangement (the band edges are not read), widths and line
  // counts odd and even, pitches and line steps, both channel orders, every
  // matrix row and frame layout (not read), classes A and B of both families;
  // guard bytes and source lines sized to what the rules read.
  std::vector<LinesCase> cases;
  uint32_t i = 0;
  for (uint32_t width : {1u, 2u, 15u, 16u, 17u, 33u, 40u, 61u})
    for (uint32_t lines : {1u, 2u, 5u, 8u})
      for (int form = 0; form < 5; ++form, ++i) {
        LinesCase c;
        c.width = width;
        c.lines = lines;
        c.formatCode = form == 0 ? 1 : 256;
        c.phase = form == 2 || form == 4;
        c.perLine = form >= 3;
        c.firstBand = i % 3 == 0;
        c.lastBand = i % 4 == 1;
        c.lineStep = static_cast<uint8_t>(i % 3);
        c.rowBytesSet = i % 2 == 0;
        c.pad = c.rowBytesSet ? 8 * (i % 3) : 0;
        c.layout = i % 5 == 2 ? 16 : i % 2 ? 4 : 8;
        c.matrix = i % 9;
        c.frameLayout = i % 5 == 0 ? 4 : (i % 5 == 1 ? 8 : 1);
        cases.push_back(c);
      }
  uint32_t seed = 1;
  for (Family f : {Family::Rgb8, Family::Scaled16})
    for (Role r : {Role::A, Role::B})
      for (LinesCase c : cases) {
        c.family = f;
        c.role = r;
        SCOPED_TRACE(testing::Message() << nameOf(f) << " role " << int(r) << " width " << c.width << " lines "
                                        << c.lines << " format " << c.formatCode << " phase " << c.phase
                                        << " perLine " << c.perLine << " step " << int(c.lineStep) << " pad "
                                        << c.pad << " layout " << c.layout << " matrix " << c.matrix);
        auto w = lines8Writer(c);
        const Lines8Source in(c, seed++);
        GuardedRaster raster(lines8RasterBytes(c));
        const ConvertOptions o = lines8Options(c);
        ASSERT_EQ(kConvOk, w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, c.lines, &o));
        ASSERT_TRUE(raster.guardsIntact());
        ASSERT_EQ(lines8Expected(c, in), raster.bytes());
      }
}

// The raster `w` writes from `lines` lines of constant luma y and Cb cb, with
// Cr cr0 on chroma line 0 and cr1 on the others (lines 2 * W16 apart; rows
// `pixelBytes` * width apart).
std::vector<uint8_t> lines8Flat(RasterWriter& w, uint32_t lines, uint8_t y, uint8_t cb, uint8_t cr0, uint8_t cr1,
                                const ConvertOptions& o, uint32_t pixelBytes) {
  const uint32_t width = w.width, stride = 2 * ((width + 15) / 16 * 16);
  std::vector<uint8_t> luma(stride * lines, y), chroma(stride * lines + 2, cb);
  for (uint32_t l = 0; l < lines; ++l)
    for (uint32_t m = 1; m < stride; m += 2) chroma[l * stride + m] = l == 0 ? cr0 : cr1;
  std::vector<uint8_t> raster(size_t{pixelBytes} * width * lines, 0xA5);
  EXPECT_EQ(kConvOk, w.writeLines8(luma.data(), chroma.data(), raster.data(), 0, lines, &o));
  return raster;
}

TEST(BasicRgbWriters, EightBitLinesWorkedValues) {
  const ConvertOptions o{};
  // Matrix row 1 is the Q14 BT.709 set: Y 100, Cb 128, Cr 129 gives R 102.
  RasterConversionParams p = params(1, 2, 16, 4, 1, 1, 0);
  p.codedColourStep = 1;
  auto a = initialised(Family::Rgb8, Role::A, p);
  EXPECT_EQ((std::vector<uint8_t>{0, 102, 100, 100, 0, 102, 100, 100}), lines8Flat(*a, 1, 100, 128, 129, 129, o, 4));
  // 4:2:0 chroma lines of Cr 129 and 130: the middle row takes their mean 129
  // (truncated), so R stays 102; the last row takes line 1 alone.
  p.formatCode = 256;
  auto b = initialised(Family::Rgb8, Role::A, p);
  const std::vector<uint8_t> rows = lines8Flat(*b, 3, 100, 128, 129, 130, o, 4);
  EXPECT_EQ((std::vector<uint8_t>{102, 102, 103}), (std::vector<uint8_t>{rows[1], rows[9], rows[17]}));
  // Grey stays grey (alpha 0) in every matrix row.
  for (uint32_t row = 0; row < 9; ++row)
    for (uint8_t y : {0, 1, 16, 100, 235, 254, 255}) {
      RasterConversionParams g = params(1, 6, 16, 8, 1, 1, 0);
      g.codedColourStep = static_cast<uint16_t>(row);
      auto w = initialised(Family::Rgb8, Role::B, g);
      const std::vector<uint8_t> got = lines8Flat(*w, 2, y, 128, 128, 128, o, 4);
      for (size_t x = 0; x < 12; ++x)
        ASSERT_EQ((std::vector<uint8_t>{y, y, y, 0}), std::vector<uint8_t>(got.begin() + 4 * x, got.begin() + 4 * x + 4))
            << row;
    }
  // The range-scaled family stores the range step of v << 8: 8-bit 16, 235
  // and 255 give 0, 16384 and 17880.
  for (const auto& [y, want] : {std::pair<uint8_t, int16_t>{16, 0}, {235, 16384}, {255, 17880}}) {
    auto s = initialised(Family::Scaled16, Role::A, params(1, 2, 16, 8, 1, 1, 0));
    const std::vector<uint8_t> got = lines8Flat(*s, 1, y, 128, 128, 128, o, 8);
    std::array<int16_t, 4> words;
    std::memcpy(words.data(), got.data(), 8);
    EXPECT_EQ((std::array<int16_t, 4>{want, want, want, 0}), words) << int(y);
  }
}

TEST(BasicRgbWriters, EightBitLinesWhereTheyDifferFromTheSiblings) {
  // The same 4:2:0 lines (Y 100, Cb 128, Cr 129 on chroma line 0 and 130 on
  // line 1, matrix row 1) into the basic 8-bit class and its sibling: the basic
  // class writes alpha 0 and takes the truncated mean of two chroma lines
  // (Cr 129: R 102, G 100 on the middle row), the sibling writes alpha 255 and
  // takes the rounded mean (Cr 130: R 103, G 99).
  RasterConversionParams p = params(256, 2, 16, 4, 1, 1, 0);
  p.codedColourStep = 1;
  auto basic = initialised(Family::Rgb8, Role::A, p);
  std::unique_ptr<RasterWriter> sibling(new Rgb8SimdWriter(false));
  ASSERT_EQ(kConvOk, sibling->init(p));
  const ConvertOptions o{};
  auto rows = [](uint8_t alpha, std::array<uint8_t, 3> r0, std::array<uint8_t, 3> r1, std::array<uint8_t, 3> r2) {
    std::vector<uint8_t> v;
    for (const auto& c : {r0, r1, r2})
      for (int x = 0; x < 2; ++x) v.insert(v.end(), {alpha, c[0], c[1], c[2]});
    return v;
  };
  EXPECT_EQ(rows(0, {102, 100, 100}, {102, 100, 100}, {103, 99, 100}), lines8Flat(*basic, 3, 100, 128, 129, 130, o, 4));
  EXPECT_EQ(rows(255, {102, 100, 100}, {103, 99, 100}, {103, 99, 100}), lines8Flat(*sibling, 3, 100, 128, 129, 130, o, 4));
}

TEST(BasicRgbWriters, EightBitLinesStatuses) {
  // In order: -1 before init, -2 for a null line or raster, 12 for a chroma
  // form other than 4:2:2 and 4:2:0, -2 for 4:2:0 without options, 3 at a
  // reduced scale; a call of no lines is done. Nothing is written by any.
  std::vector<uint8_t> lines(64, 128);
  GuardedRaster raster(16 * 8 * 2);
  const ConvertOptions o{};
  for (Family f : {Family::Rgb8, Family::Scaled16}) {
    SCOPED_TRACE(nameOf(f));
    EXPECT_EQ(kConvNotInitialised, make(f, Role::A)->writeLines8(lines.data(), lines.data(), raster.data(), 0, 1, &o));
    auto w = initialised(f, Role::B, params(1, 16, 16, 8, 1, 1, 0));
    EXPECT_EQ(kConvNullBuffer, w->writeLines8(nullptr, lines.data(), raster.data(), 0, 1, &o));
    EXPECT_EQ(kConvNullBuffer, w->writeLines8(lines.data(), nullptr, raster.data(), 0, 1, &o));
    EXPECT_EQ(kConvNullBuffer, w->writeLines8(lines.data(), lines.data(), nullptr, 0, 1, &o));
    EXPECT_EQ(kConvOk, w->writeLines8(lines.data(), lines.data(), raster.data(), 0, 0, &o));
    w->formatCode = 3;
    EXPECT_EQ(kConvSamplingUnsupported, w->writeLines8(lines.data(), lines.data(), raster.data(), 0, 1, &o));
    auto w420 = initialised(f, Role::A, params(256, 16, 16, 8, 1, 1, 0));
    EXPECT_EQ(kConvNullBuffer, w420->writeLines8(lines.data(), lines.data(), raster.data(), 0, 1, nullptr));
    auto half = initialised(f, Role::A, params(1, 32, 16, 8, 512, 2, 0));
    EXPECT_EQ(kConvPathUnsupported, half->writeLines8(lines.data(), lines.data(), raster.data(), 0, 1, &o));
  }
  EXPECT_TRUE(raster.guardsIntact());
  EXPECT_EQ(std::vector<uint8_t>(raster.size(), GuardedRaster::kUntouched), raster.bytes());
}

TEST(BasicRgbWriters, EightBitLinesThroughTheFactoryRows) {
  // The basic path's classes A and B of both families, as the factory gives
  // them for RGB(A) output, write the lines of the model.
  for (Family f : {Family::Rgb8, Family::Scaled16})
    for (bool planar : {false, true}) {
      ConverterFactory factory;
      factory.setBasicPath(true);
      LinesCase c;
      c.family = f;
      c.width = 21;
      c.lines = 5;
      c.formatCode = 256;
      c.matrix = 7;
      std::unique_ptr<RasterWriter> w(
          factory.createRasterWriter(f == Family::Rgb8 ? 1 : 8, 1, planar, 2, 0, false, 3));
      ASSERT_NE(nullptr, w);
      RasterConversionParams p = params(c.formatCode, c.width, 64, c.layout, 1, 1, 0);
      p.codedColourStep = static_cast<uint16_t>(c.matrix);
      ASSERT_EQ(kConvOk, w->init(p));
      const Lines8Source in(c, 5 + planar);
      GuardedRaster raster(lines8RasterBytes(c));
      const ConvertOptions o = lines8Options(c);
      ASSERT_EQ(kConvOk, w->writeLines8(in.luma.data(), in.chroma(), raster.data(), 0, c.lines, &o));
      EXPECT_TRUE(raster.guardsIntact());
      EXPECT_EQ(lines8Expected(c, in), raster.bytes()) << nameOf(f) << " planar " << planar;
    }
}

// --- Refusals and the factory -------------------------------------------------------------

TEST(BasicRgbWriters, WhatAClassDoesNotServeIsRefused) {
  MacroblockRow ycc(2, 1);
  uint8_t px[64] = {};
  for (Family f : kFamilies) {
    // Configuration: for the YCbCr classes every known layout but the two
    // four-channel ones (either order would overrun its pixels or swap its
    // channels), a chroma code that does not match the pixel for the
    // RGB-coded ones, a placement the walker refuses.
    for (uint32_t layout : {1u, 2u, 64u, 128u, 0x800u, 0x1000u, 0x2000u, 0x4000u, 0x8000u, 0x10000u})
      for (Role r : {Role::A, Role::B}) {
        EXPECT_EQ(kConvPathUnsupported, make(f, r)->init(params(1, 32, 16, layout, 1, 1, 0))) << layout;
      }
    EXPECT_EQ(kConvPathUnsupported, make(f, Role::C)->init(params(2, 32, 16, 8, 1, 1, 0)));
    EXPECT_EQ(kConvPathUnsupported, make(f, Role::C)->init(params(4, 32, 16, 64, 1, 1, 0)));
    EXPECT_EQ(kConvPathUnsupported, make(f, Role::C)->init(params(4, 32, 16, 2048, 1, 1, 0)));
    EXPECT_EQ(kConvLayoutUnsupported, make(f, Role::A)->init(params(1, 32, 16, 8, 3, 1, 0)));
    RasterConversionParams reduced = params(1, 32, 16, 8, 4, 2, 0);
    EXPECT_EQ(kConvLayoutUnsupported, make(f, Role::A)->init(reduced));

    for (Role r : {Role::A, Role::B, Role::C}) {
      auto w = make(f, r);
      EXPECT_EQ(kConvNotInitialised, w->writeMacroblocks(ycc.data(), px, 0, 1, nullptr));
      ASSERT_EQ(kConvOk, w->init(params(r == Role::C ? 4 : 1, 16, 16, 8, 1, 1, 0)));
      EXPECT_EQ(kConvNullBuffer, w->writeMacroblocks(nullptr, px, 0, 1, nullptr));
      EXPECT_EQ(kConvNullBuffer, w->writeMacroblocks(ycc.data(), nullptr, 0, 1, nullptr));
      EXPECT_EQ(kConvOk, w->writeMacroblocks(ycc.data(), px, 0, 0, nullptr));
      EXPECT_EQ(kConvNotOffered, w->writeMacroblocksOther(ycc.data(), nullptr, px, 16, nullptr));
      EXPECT_EQ(r == Role::C ? kConvPathUnsupported : kConvOk, w->writeReserved(nullptr, nullptr, px, 0, nullptr));
      if (r == Role::C || (r == Role::A && (f == Family::Rgb16 || f == Family::Rgb10in16))) {
        EXPECT_EQ(r == Role::C ? kConvPathUnsupported : kConvNotOffered,
                  w->writePlanarLines(px, px, px, px, 0, 1, nullptr));
      }
      // 8-bit lines: only the 8-bit and range-scaled families' classes A and B.
      if (r == Role::C || f == Family::Rgb16 || f == Family::Rgb10in16) {
        EXPECT_EQ(r == Role::C ? kConvPathUnsupported : kConvNotOffered,
                  w->writeLines8(px, px, px, 0, 1, nullptr));
      }
    }
    // Planar lines: a chroma form other than 4:2:2 and 4:2:0 writes nothing.
    auto b = initialised(f, Role::B, params(1, 16, 16, 8, 1, 1, 0));
    b->formatCode = 3;
    std::vector<uint16_t> plane(32, 512);
    GuardedRaster raster(16 * 8);
    EXPECT_EQ(kConvSamplingUnsupported,
              b->writePlanarLines(plane.data(), plane.data(), plane.data(), raster.data(), 0, 1, nullptr));
    EXPECT_EQ(std::vector<uint8_t>(raster.size(), GuardedRaster::kUntouched), raster.bytes());
  }
}

TEST(BasicRgbWriters, FactoryRowsOfTheBasicPath) {
  struct Row {
    uint32_t componentType;
    bool level3;
    uint32_t scale;
    bool planar;
    uint32_t colour;
    WriterClass want;
  };
  using W = WriterClass;
  const Row rows[] = {
      {1, false, 1, false, 2, W::Rgb8Writer},         {1, false, 1, true, 2, W::Rgb8PlanarWriter},
      {1, true, 1, false, 2, W::Rgb8FromRgbWriter},   {16, false, 1, false, 2, W::Rgb16Writer},
      {16, false, 1, true, 2, W::Rgb16PlanarWriter},  {16, true, 2, false, 2, W::Rgb16FromRgbWriter},
      {4, false, 4, false, 2, W::Rgb10in16Writer},    {4, false, 1, true, 2, W::Rgb10in16PlanarWriter},
      {4, true, 1, true, 2, W::Rgb10in16FromRgbWriter}, {8, false, 1, false, 2, W::RgbScaled16Writer},
      {8, false, 1, true, 2, W::RgbScaled16PlanarWriter}, {8, true, 1, false, 2, W::RgbScaled16FromRgbWriter},
      // Planar lines at a reduced scale (8-bit planes): the families that
      // write 8-bit planes.
      {16, false, 2, true, 2, W::None},                {4, false, 4, true, 2, W::None},
      {1, false, 4, true, 2, W::Rgb8Writer},           {8, false, 2, true, 2, W::RgbScaled16Writer},
      // No basic class for these types.
      {0x20000, false, 1, false, 2, W::None},          {32, false, 1, false, 2, W::None},
  };
  for (const Row& r : rows) {
    ConverterFactory factory;
    factory.setBasicPath(true);
    factory.setLevel3Flag(r.level3);
    EXPECT_EQ(r.want, factory.chooseRasterWriter(r.componentType, r.scale, r.planar, r.colour, 0, false, 3).cls)
        << r.componentType << " level3 " << r.level3 << " scale " << r.scale << " planar " << r.planar;
    int32_t status = 1;
    std::unique_ptr<RasterWriter> w(
        factory.createRasterWriter(r.componentType, r.scale, r.planar, r.colour, 0, false, 3, &status));
    EXPECT_EQ(r.want != W::None, w != nullptr);
    EXPECT_EQ(r.want != W::None ? kConvOk : kConvLayoutUnsupported, status);
  }
  ConverterFactory factory;
  factory.setBasicPath(true);
  std::unique_ptr<RasterWriter> a(factory.createRasterWriter(16, 1, false, 2, 0, false, 3));
  EXPECT_NE(nullptr, dynamic_cast<Rgb16Writer*>(a.get()));
}

}  // namespace
}  // namespace kelzi
