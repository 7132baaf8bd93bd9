// Basic-path YCbCr 4:2:2 writers (8-bit, 16-bit, range-scaled and float
// rasters, the classes the factory offers with its basic-path option set)
// from synthetic decoded macroblock rows, RGB-coded rows and planar lines:
// exact elements of every form against a per-pixel model written from the
// rules, both colour layouts, widths that are multiples of 16 or not, cut last
// rows, reduced scales, guard bytes; the same placement as the other YCbCr
// writers in every frame layout; the values where their arithmetic differs
// from their siblings' (and the form where it does not); halved chroma;
// refusals; factory rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "raster/factory/converter_factory.h"
#include "raster/kernels/basic_chroma_expansion.h"
#include "raster/writers/ycc10packed/ycc10_packed_basic_writers.h"
#include "raster/writers/ycc10split/ycc10_split_basic_writers.h"
#include "raster/writers/ycc10split/ycc10_split_simd_writer.h"
#include "raster/writers/ycc10split/ycc10_split_simd_writer.h"
#include "raster/writers/ycc16/ycc16_basic_writers.h"
#include "raster/writers/ycc16/ycc16_simd_writer.h"
#include "raster/writers/ycc8/ycc8_basic_writers.h"
#include "raster/writers/ycc8/ycc8_simd_writer.h"
#include "raster/writers/yccfloat/ycc_float_basic_writers.h"
#include "raster/writers/yccfloat/ycc_float_simd_writer.h"
#include "raster/writers/yccscaled16/ycc_scaled16_basic_writers.h"
#include "raster/writers/yccscaled16/ycc_scaled16_simd_writer.h"
#include "support/macroblock_rows.h"
#include "support/rgb_writer_rows.h"

namespace kelzi {
namespace {

using test::GuardedRaster;
using test::MacroblockRow;
using test::RgbCodedRow;

enum class Form { Ycc8, Ycc16, Scaled16, Float };
constexpr Form kForms[] = {Form::Ycc8, Form::Ycc16, Form::Scaled16, Form::Float};
enum class Role { A, B, C };

const char* nameOf(Form f) {
  switch (f) {
    case Form::Ycc8: return "ycc8";
    case Form::Ycc16: return "ycc16";
    case Form::Scaled16: return "scaled16";
    default: return "float";
  }
}
uint32_t elementBytes(Form f) { return f == Form::Ycc8 ? 1 : f == Form::Float ? 4 : 2; }

std::unique_ptr<RasterWriter> make(Form f, Role r) {
  using Fn = RasterWriter* (*)();
  static const Fn table[4][3] = {
      {createYcc8Writer, createYcc8PlanarWriter, createYcc8FromRgbWriter},
      {createYcc16Writer, createYcc16PlanarWriter, createYcc16FromRgbWriter},
      {createYccScaled16Writer, createYccScaled16PlanarWriter, createYccScaled16FromRgbWriter},
      {createYccFloatWriter, createYccFloatPlanarWriter, createYccFloatFromRgbWriter},
  };
  return std::unique_ptr<RasterWriter>(table[static_cast<int>(f)][static_cast<int>(r)]());
}

std::unique_ptr<RasterWriter> sibling(Form f) {
  switch (f) {
    case Form::Ycc8: return std::unique_ptr<RasterWriter>(createYcc8SimdWriter(0, false));
    case Form::Ycc16: return std::unique_ptr<RasterWriter>(createYcc16SimdWriter(0, false, 10));
    case Form::Scaled16: return std::unique_ptr<RasterWriter>(createYccScaled16SimdWriter(0, false));
    default: return std::unique_ptr<RasterWriter>(createYccFloatSimdWriter());
  }
}

RasterConversionParams params(uint32_t formatCode, uint32_t width, uint32_t height, uint32_t colourLayout,
                              uint32_t frameLayout, uint32_t scale, uint32_t rowBytes) {
  RasterConversionParams p = test::writerParams(formatCode, width, height, colourLayout, frameLayout, scale, rowBytes);
  p.outputColourCode = 8;
  p.blackLevel = kDefaultBlackLevel;
  p.whiteLevel = kDefaultWhiteLevel;
  p.chromaExcursion = kDefaultChromaExcursion;
  return p;
}

std::unique_ptr<RasterWriter> initialised(Form f, Role r, const RasterConversionParams& p) {
  auto w = make(f, r);
  EXPECT_EQ(kConvOk, w->init(p)) << nameOf(f);
  return w;
}

// --- The model, from the rules -------------------------------------------------------

int64_t floorShift(int64_t v, int s) { return v >= 0 ? v >> s : -((-v + (int64_t{1} << s) - 1) >> s); }
int64_t clampTo(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

float bitsToFloat(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
const float kY = bitsToFloat(0x3795A025), kC = bitsToFloat(0x37924925);

// An element's bytes from a value on the 16-bit scale (or, for the 8-bit
// form, the element itself).
using Element = std::array<uint8_t, 4>;
Element bytesOf(Form f, int64_t v) {
  Element e{};
  if (f == Form::Ycc8) {
    e[0] = static_cast<uint8_t>(v);
  } else if (f == Form::Float) {
    const float x = bitsToFloat(static_cast<uint32_t>(v));
    std::memcpy(e.data(), &x, 4);
  } else {
    const uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(e.data(), &w, 2);
  }
  return e;
}

uint32_t floatBits(float x) {
  uint32_t b;
  std::memcpy(&b, &x, 4);
  return b;
}

// The element of a value L on the 16-bit scale (luma or chroma).
Element of16(Form f, int64_t l, bool luma) {
  switch (f) {
    case Form::Ycc16: return bytesOf(f, l);
    case Form::Scaled16:
      return bytesOf(f, luma ? clampTo(floorShift((l - 4096) * 4788 + 8192, 14), -32768, 32767)
                             : clampTo(floorShift((l - 32768) * 4681 + 8192, 14), -32768, 32767));
    case Form::Float:
      return bytesOf(f, floatBits(luma ? static_cast<float>(l - 4096) * kY : static_cast<float>(l - 32768) * kC));
    default: return {};
  }
}
// A decoded macroblock sample s.
Element ofSample(Form f, uint16_t s, bool luma) {
  if (f == Form::Ycc8) return bytesOf(f, std::min<int64_t>((int64_t{s} + 32) >> 6, 255));
  return of16(f, (int64_t{s} * 4) & 0xFFFF, luma);
}
// A 10-bit planar code p.
Element ofCode(Form f, uint16_t p, bool luma) {
  if (f == Form::Ycc8) return bytesOf(f, std::min<int64_t>(((int64_t{p} + 2) & 0xFFFF) >> 2, 255));
  return of16(f, (int64_t{p} * 64) & 0xFFFF, luma);
}

// Stores pixel x's two elements (its luma and its pair's Cb for an even x, Cr
// for an odd one) at their places in the line.
void placePixel(Form f, uint32_t layout, uint32_t x, const Element& y, const Element& c, uint8_t* line) {
  const uint32_t e = elementBytes(f);
  const uint32_t group = x / 2 * 4, odd = x % 2;
  const uint32_t ySlot = layout == 2 ? 1 + 2 * odd : 2 * odd;
  const uint32_t cSlot = layout == 2 ? 2 * odd : 1 + 2 * odd;
  std::memcpy(line + (group + ySlot) * e, y.data(), e);
  std::memcpy(line + (group + cSlot) * e, c.data(), e);
}

std::vector<uint8_t> expectedMacroblocks(Form f, MacroblockRow& row, uint32_t layout, uint32_t width, uint32_t lines,
                                         uint32_t pitch, size_t bytes) {
  std::vector<uint8_t> image(bytes, GuardedRaster::kUntouched);
  for (uint32_t line = 0; line < lines; ++line)
    for (uint32_t x = 0; x < width; ++x) {
      const uint16_t c = x % 2 == 0 ? row.cb(x / 2, line) : row.cr(x / 2, line);
      placePixel(f, layout, x, ofSample(f, row.luma(x, line), true), ofSample(f, c, false),
                 &image[size_t{line} * pitch]);
    }
  return image;
}

struct RowCase {
  uint32_t width, pad;
};
constexpr RowCase kRowCases[] = {{48, 0}, {40, 0}, {9, 0}, {48, 3}, {40, 8}, {23, 12}};

TEST(BasicYccWriters, MacroblocksExactElements) {
  uint32_t seed = 0;
  for (Form f : kForms)
    for (Role role : {Role::A, Role::B})
      for (const RowCase c : kRowCases)
        for (uint32_t layout : {1u, 2u}) {
          const uint32_t count = (c.width + 15) / 16, lines = 16 - c.pad;
          const uint32_t pitch = c.width * 2 * elementBytes(f) + 2 * elementBytes(f);  // whole elements
          MacroblockRow row(count, 1);
          ++seed;
          row.fillRandom(seed, seed % 3 == 0 ? 0x10000 : 0x4000);
          auto w = initialised(f, role, params(1, c.width, lines, layout, 1, 1, pitch));
          GuardedRaster raster(size_t{pitch} * lines, 1);
          ASSERT_EQ(kConvOk, test::writeRow(*w, row.data(), raster.data(), c.width, false, c.pad != 0));
          ASSERT_TRUE(raster.guardsIntact());
          const std::vector<uint8_t> want = expectedMacroblocks(f, row, layout, c.width, lines, pitch, raster.size()),
                                     got = raster.bytes();
          ASSERT_EQ(want, got) << nameOf(f) << " width " << c.width << " pad " << c.pad << " layout " << layout
                               << " first difference at byte "
                               << std::mismatch(want.begin(), want.end(), got.begin()).first - want.begin();
        }
}

TEST(BasicYccWriters, ReducedScaleMacroblocksExactElements) {
  uint32_t seed = 100;
  for (Form f : kForms)
    for (uint32_t scale : {2u, 4u})
      for (uint32_t width : {64u, 40u}) {
        const uint32_t count = (width + 15) / 16, outWidth = width / scale, lines = 16 / scale;
        const uint32_t pitch = outWidth * 2 * elementBytes(f);
        MacroblockRow row(count, scale);
        row.fillRandom(++seed, 0x4000);
        // Reduced sizes are written into the layouts that hold one picture.
        auto w = initialised(f, Role::A, params(1, width, 16, 1, 512, scale, pitch));
        GuardedRaster raster(size_t{pitch} * lines);
        ConvertOptions o{};
        ASSERT_EQ(kConvOk, w->writeMacroblocks(row.data(), raster.data(), 0, count, &o));
        ASSERT_TRUE(raster.guardsIntact());
        ASSERT_EQ(expectedMacroblocks(f, row, 1, outWidth, lines, pitch, raster.size()), raster.bytes())
            << nameOf(f) << " scale " << scale << " width " << width;
      }
}

TEST(BasicYccWriters, PlacementIsTheSiblingsInEveryFrameLayout) {
  // Every frame layout, frame and field pictures, a cut last row: each basic
  // class writes exactly the bytes its sibling among the other YCbCr writers
  // writes (both place lines through the same walker).
  struct Layout {
    uint32_t frameLayout, progressive;
  };
  const Layout layouts[] = {{1, 1}, {2, 1}, {64, 1}, {1, 0}, {4, 1}, {128, 1}, {4, 0},
                            {8, 1}, {256, 1}, {8, 0}, {16, 1}, {512, 1}, {32, 1}, {1024, 1}, {16, 0}};
  for (Form f : kForms)
    for (const Layout l : layouts)
      for (bool partial : {false, true}) {
        const uint32_t width = 28, pitch = width * 2 * elementBytes(f) + 4 * elementBytes(f);
        const RasterConversionParams p = [&] {
          RasterConversionParams q = params(1, width, 29, 1, l.frameLayout, 1, pitch);
          q.progressive = l.progressive;
          return q;
        }();
        auto other = sibling(f);
        ASSERT_EQ(kConvOk, other->init(p));
        auto w = initialised(f, Role::A, p);
        MacroblockRow row(2, 1);
        // Samples that every form writes differently from the untouched pattern.
        row.fillRandom(7, 0x3000);
        for (uint32_t line = 0; line < 16; ++line)
          for (uint32_t x = 0; x < 32; ++x) row.luma(x, line) = static_cast<uint16_t>(row.luma(x, line) + 0x800);
        ConvertOptions o{};
        o.lastRowPartial = partial;
        GuardedRaster ours(size_t{pitch} * 40), theirs(size_t{pitch} * 40);
        ASSERT_EQ(kConvOk, w->writeMacroblocks(row.data(), ours.data(), 0, 2, &o));
        ASSERT_EQ(kConvOk, other->writeMacroblocks(row.data(), theirs.data(), 0, 2, &o));
        ASSERT_TRUE(ours.guardsIntact());
        const std::vector<uint8_t> a = ours.bytes(), b = theirs.bytes();
        const uint32_t e = elementBytes(f);
        size_t written = 0;
        for (size_t i = 0; i < a.size(); i += e) {
          const bool wa = !std::all_of(&a[i], &a[i] + e, [](uint8_t v) { return v == GuardedRaster::kUntouched; });
          const bool wb = !std::all_of(&b[i], &b[i] + e, [](uint8_t v) { return v == GuardedRaster::kUntouched; });
          ASSERT_EQ(wb, wa) << nameOf(f) << " layout " << l.frameLayout << " progressive " << l.progressive
                            << " partial " << partial << " element " << i / e;
          written += wa;
        }
        EXPECT_GT(written, 0u);
      }
}

// Element 0 (Y0) and 1 (Cb) of a uniform macroblock of luma y and chroma c,
// colour layout 1, as 32-bit values.
std::array<int64_t, 2> uniform(RasterWriter& w, Form f, uint16_t y, uint16_t c) {
  MacroblockRow row(1, 1);
  for (uint32_t line = 0; line < 16; ++line) {
    for (uint32_t x = 0; x < 16; ++x) row.luma(x, line) = y;
    for (uint32_t j = 0; j < 8; ++j) row.cb(j, line) = row.cr(j, line) = c;
  }
  std::vector<uint8_t> raster(16 * 16 * 8);
  ConvertOptions o{};
  EXPECT_EQ(kConvOk, w.writeMacroblocks(row.data(), raster.data(), 0, 1, &o));
  std::array<int64_t, 2> out{};
  for (int i = 0; i < 2; ++i) {
    switch (f) {
      case Form::Ycc8: out[i] = raster[i]; break;
      case Form::Float: {
        uint32_t b;
        std::memcpy(&b, &raster[4 * i], 4);
        out[i] = b;
        break;
      }
      case Form::Scaled16: {
        int16_t v;
        std::memcpy(&v, &raster[2 * i], 2);
        out[i] = v;
        break;
      }
      default: {
        uint16_t v;
        std::memcpy(&v, &raster[2 * i], 2);
        out[i] = v;
      }
    }
  }
  return out;
}

TEST(BasicYccWriters, ValuesWhereTheArithmeticDiffersFromTheSiblings) {
  struct Case {
    Form f;
    uint16_t y, c;
    std::array<int64_t, 2> basic, sibling;
  };
  const Case cases[] = {
      // 8-bit: (s + 32) >> 6 unsigned, at most 255: 65535 is 255 where the
      // sibling reads the sum as signed and writes 0.
      {Form::Ycc8, 65535, 32736, {255, 255}, {0, 0}},
      {Form::Ycc8, 31, 32, {0, 1}, {0, 1}},
      {Form::Ycc8, 16351, 16352, {255, 255}, {255, 255}},
      // Float: white times the float nearest 1/56064 is 0x3F7FFFFF, where the
      // sibling divides by 56064 and gets 1.0; sample 0 gives -0.073059358 and
      // -0.5714286 in both.
      {Form::Float, 15040, 15360, {0x3F7FFFFF, 0x3F000000}, {0x3F800000, 0x3F000000}},
      {Form::Float, 0, 0, {floatBits(-4096 * bitsToFloat(0x3795A025)), floatBits(-32768 * bitsToFloat(0x37924925))},
       {floatBits(-4096.0f / 56064.0f), floatBits(-32768.0f / 57344.0f)}},
      // Range-scaled: the chroma gain 4681 applied to 4 s - 32768 (16-bit
      // scale): sample 4 gives -9357, where the sibling's 14-bit-scale rule
      // gives -9358; luma 16383 and chroma 16383 give 17954 and 9361 in both.
      {Form::Scaled16, 4, 4, {-1192, -9357}, {-1192, -9358}},
      {Form::Scaled16, 16383, 16383, {17954, 9361}, {17954, 9361}},
      {Form::Scaled16, 0, 0, {-1197, -9362}, {-1197, -9362}},
      {Form::Scaled16, 15040, 1024, {16384, -8192}, {16384, -8192}},
      // 16-bit: the same words (4 s modulo 65536), 16384 wrapping to 0.
      {Form::Ycc16, 16383, 16384, {65532, 0}, {65532, 0}},
  };
  for (const Case& c : cases) {
    const RasterConversionParams p = params(1, 16, 16, 1, 1, 1, 0);
    auto basic = initialised(c.f, Role::A, p);
    auto other = sibling(c.f);
    ASSERT_EQ(kConvOk, other->init(p));
    EXPECT_EQ(c.basic, uniform(*basic, c.f, c.y, c.c)) << nameOf(c.f) << " " << c.y;
    EXPECT_EQ(c.sibling, uniform(*other, c.f, c.y, c.c)) << nameOf(c.f) << " " << c.y;
  }
  // The 16-bit form is its unclamped sibling's arithmetic: the same bytes for
  // any samples.
  MacroblockRow row(3, 1);
  row.fillRandom(5);
  const RasterConversionParams p = params(1, 48, 16, 2, 1, 1, 0);
  auto basic = initialised(Form::Ycc16, Role::A, p);
  auto other = sibling(Form::Ycc16);
  ASSERT_EQ(kConvOk, other->init(p));
  std::vector<uint8_t> a(48 * 16 * 4), b(48 * 16 * 4);
  ConvertOptions o{};
  ASSERT_EQ(kConvOk, basic->writeMacroblocks(row.data(), a.data(), 0, 3, &o));
  ASSERT_EQ(kConvOk, other->writeMacroblocks(row.data(), b.data(), 0, 3, &o));
  EXPECT_EQ(b, a);
  // Float: the multiplication and the sibling's division part in a share of
  // all samples.
  size_t differ = 0;
  for (uint32_t s = 0; s < 16384; ++s) differ += floatBits(static_cast<float>(4 * int32_t(s) - 4096) * kY) !=
                                               floatBits(static_cast<float>(4 * int32_t(s) - 4096) / 56064.0f);
  EXPECT_GT(differ, 0u);
}

TEST(BasicYccWriters, HalvedChromaForms) {
  // The 8-bit and range-scaled forms write a form 8 or 32 macroblock as their
  // form 1 writer writes it expanded (the expansion's rules are checked in
  // basic_rgb_writers_test.cpp); the 16-bit and float forms read it as it
  // stands. The caller's buffer is never written.
  MacroblockRow source(1, 1);
  source.fillRandom(3, 0x4000);
  const std::vector<uint16_t> block(source.data(), source.data() + 512);
  for (Form f : kForms)
    for (uint32_t form : {8u, 32u})
      for (uint32_t scale : {1u, 2u, 4u}) {
        std::vector<uint16_t> expanded = block;
        if (f == Form::Ycc8 || f == Form::Scaled16) {
          expandHalvedChromaBasic(expanded.data(), ChromaBlockOffsets{32, 40, 48, 56}, form, scale, false);
        }
        const uint32_t layout = scale == 1 ? 1 : 512;
        auto plain = initialised(f, Role::A, params(1, 16, 16, 1, layout, scale, 0));
        auto halved = initialised(f, Role::A, params(form, 16, 16, 1, layout, scale, 0));
        std::vector<uint8_t> want(16 * 16 * 8), got(16 * 16 * 8);
        ConvertOptions o{};
        ASSERT_EQ(kConvOk, plain->writeMacroblocks(expanded.data(), want.data(), 0, 1, &o));
        std::vector<uint16_t> caller = block;
        ASSERT_EQ(kConvOk, halved->writeMacroblocks(caller.data(), got.data(), 0, 1, &o));
        EXPECT_EQ(want, got) << nameOf(f) << " form " << form << " scale " << scale;
        EXPECT_EQ(block, caller);
      }
}

// --- Planar lines ----------------------------------------------------------------------

struct Planes {
  uint32_t width, lines;
  std::vector<uint16_t> y, cb, cr;
  Planes(uint32_t w, uint32_t l, uint32_t seed)
      : width(w), lines(l), y(size_t{w} * l), cb(size_t{w / 2} * l + 1), cr(size_t{w / 2} * l + 1) {
    std::mt19937 rng(seed);
    for (auto* p : {&y, &cb, &cr})
      for (auto& v : *p) v = static_cast<uint16_t>(rng() % 1100);
  }
};

TEST(BasicYccWriters, PlanarLinesExactElements) {
  // 4:2:2 lines one after the other, and 4:2:0 rows whose odd rows take the
  // rounded mean of two chroma lines before the rule.
  uint32_t seed = 300;
  for (Form f : kForms)
    for (uint32_t format : {1u, 256u})
      for (uint32_t width : {48u, 40u, 10u})
        for (uint32_t layout : {1u, 2u}) {
          const uint32_t rows = 4, pitch = width * 2 * elementBytes(f) + 8;
          const Planes pl(width, 8, ++seed);
          auto w = initialised(f, Role::B, params(format, width, 16, layout, 1, 1, pitch));
          GuardedRaster raster(size_t{pitch} * rows, 1);
          ConvertOptions o{};
          o.lastBand = 1;
          ASSERT_EQ(kConvOk, w->writePlanarLines(pl.y.data(), pl.cb.data(), pl.cr.data(), raster.data(), 0, rows, &o));
          ASSERT_TRUE(raster.guardsIntact());
          std::vector<uint8_t> want(raster.size(), GuardedRaster::kUntouched);
          const uint32_t n = width / 2;
          for (uint32_t r = 0; r < rows; ++r)
            for (uint32_t x = 0; x < width; ++x) {
              const std::vector<uint16_t>& plane = x % 2 == 0 ? pl.cb : pl.cr;
              uint16_t luma, chroma;
              if (format == 1) {
                luma = pl.y[size_t{r} * width + x];
                chroma = plane[size_t{r} * n + x / 2];
              } else {
                luma = pl.y[size_t{2 * r} * width + x];
                const uint32_t j = r / 2;
                const uint16_t a = plane[size_t{2 * j} * n + x / 2];
                chroma = r % 2 == 1 && r != rows - 1 ? static_cast<uint16_t>((a + plane[size_t{2 * j + 2} * n + x / 2] + 1) >> 1) : a;
              }
              placePixel(f, layout, x, ofCode(f, luma, true), ofCode(f, chroma, false), &want[size_t{r} * pitch]);
            }
          ASSERT_EQ(want, raster.bytes()) << nameOf(f) << " format " << format << " width " << width << " layout "
                                          << layout;
        }
}

TEST(BasicYccWriters, EightBitPlanesOfTheEightBitAndRangeScaledForms) {
  // Packed 8-bit planes: the 8-bit form copies the bytes, the range-scaled
  // form scales 256 v (luma 16, 235, 255 give 0, 16384, 17880; chroma 16, 128,
  // 240, 255 give -8192, 0, 8192, 9289); lines at the pitch, line k reading
  // luma from k * width. Odd widths are refused (-5).
  const uint32_t width = 20, lines = 2;
  std::vector<uint8_t> y(width * lines), cb(width / 2 * lines), cr(width / 2 * lines);
  std::mt19937 rng(5);
  for (auto* p : {&y, &cb, &cr})
    for (auto& v : *p) v = static_cast<uint8_t>(rng());
  y[0] = 16, y[1] = 235, y[2] = 255, cb[0] = 16, cr[0] = 240, cb[1] = 128, cr[1] = 255;
  for (Form f : {Form::Ycc8, Form::Scaled16})
    for (uint32_t layout : {1u, 2u}) {
      const uint32_t pitch = width * 2 * elementBytes(f) + 4;
      auto w = initialised(f, Role::A, params(1, width, 16, layout, 1, 1, pitch));
      GuardedRaster raster(size_t{pitch} * lines);
      ASSERT_EQ(kConvOk, w->writePlanarLines(y.data(), cb.data(), cr.data(), raster.data(), 0, lines, nullptr));
      ASSERT_TRUE(raster.guardsIntact());
      std::vector<uint8_t> want(raster.size(), GuardedRaster::kUntouched);
      for (uint32_t l = 0; l < lines; ++l)
        for (uint32_t x = 0; x < width; ++x) {
          const uint8_t luma = y[l * width + x], chroma = (x % 2 ? cr : cb)[l * (width / 2) + x / 2];
          const Element ey = f == Form::Ycc8 ? bytesOf(f, luma) : of16(f, 256 * int64_t{luma}, true);
          const Element ec = f == Form::Ycc8 ? bytesOf(f, chroma) : of16(f, 256 * int64_t{chroma}, false);
          placePixel(f, layout, x, ey, ec, &want[size_t{l} * pitch]);
        }
      ASSERT_EQ(want, raster.bytes()) << nameOf(f) << " layout " << layout;
      if (f == Form::Scaled16 && layout == 1) {
        const std::vector<uint8_t> got = raster.bytes();
        std::array<int16_t, 8> v{};
        std::memcpy(v.data(), got.data(), 16);
        EXPECT_EQ((std::array<int16_t, 8>{0, -8192, 16384, 8192, 17880, 0, v[6], 9289}), v);
      }
      std::vector<uint8_t> odd(64);
      auto o = initialised(f, Role::A, params(1, 7, 16, layout, 1, 1, 0));
      EXPECT_EQ(kConvOddSize, o->writePlanarLines(y.data(), cb.data(), cr.data(), odd.data(), 0, 1, nullptr));
      EXPECT_EQ(kConvOk, w->writePlanarLines(y.data(), cb.data(), cr.data(), odd.data(), 0, 0, nullptr));
    }
}

TEST(BasicYccWriters, EightBitPlanarWriterReducesPlanarLines) {
  // At half and quarter size the 8-bit class B keeps every second (fourth)
  // picture line of a 4:2:2 call: input line k, picture line firstLine + k,
  // when that is a multiple of the scale, as reduced row (firstLine + k) /
  // scale; pixel x from luma sample scale * x, pair m from chroma sample
  // scale * m, (width / scale) rounded down to even pixels; rows at the row
  // bytes, or 2 bytes a reduced pixel.
  struct Case {
    uint32_t scale, width, rowBytes, firstLine, lines, layout;
  };
  const Case cases[] = {{2, 40, 0, 0, 6, 1},  {2, 36, 48, 3, 5, 2}, {4, 64, 0, 0, 8, 2},
                        {4, 44, 32, 6, 7, 1}, {2, 40, 0, 5, 1, 1}};
  uint32_t seed = 1100;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " width " << c.width << " first line "
                                    << c.firstLine << " lines " << c.lines);
    const uint32_t pixels = (c.width / c.scale) & ~1u, pitch = c.rowBytes ? c.rowBytes : 2 * pixels;
    const uint32_t rows = (c.firstLine + c.lines + c.scale - 1) / c.scale;
    const Planes pl(c.width, c.lines, ++seed);
    auto w = initialised(Form::Ycc8, Role::B, params(1, c.width, 32, c.layout, 512, c.scale, c.rowBytes));
    GuardedRaster raster(size_t{pitch} * rows);
    ConvertOptions o{};
    ASSERT_EQ(kConvOk, w->writePlanarLines(pl.y.data(), pl.cb.data(), pl.cr.data(), raster.data(), c.firstLine,
                                           c.lines, &o));
    ASSERT_TRUE(raster.guardsIntact());
    std::vector<uint8_t> want(raster.size(), GuardedRaster::kUntouched);
    for (uint32_t k = 0; k < c.lines; ++k) {
      if ((c.firstLine + k) % c.scale != 0) continue;
      for (uint32_t x = 0; x < pixels; ++x) {
        const uint16_t luma = pl.y[size_t{k} * c.width + c.scale * x];
        const uint16_t chroma = (x % 2 ? pl.cr : pl.cb)[size_t{k} * (c.width / 2) + c.scale * (x / 2)];
        placePixel(Form::Ycc8, c.layout, x, ofCode(Form::Ycc8, luma, true), ofCode(Form::Ycc8, chroma, false),
                   &want[size_t{(c.firstLine + k) / c.scale} * pitch]);
      }
    }
    EXPECT_EQ(want, raster.bytes());
  }
  // With the colour step each kept line is converted whole, then reduced: the
  // reduced row is the full-size writer's row, every second luma sample and
  // chroma pair.
  const uint32_t width = 32;
  const Planes pl(width, 2, 7);
  RasterConversionParams p = params(1, width, 32, 1, 512, 2, 0);
  p.colourConvert = 1;
  auto reduced = initialised(Form::Ycc8, Role::B, p);
  p.scale = 1;
  auto full = initialised(Form::Ycc8, Role::B, p);
  std::vector<uint8_t> a(2 * width / 2), b(2 * width);
  ConvertOptions o{};
  ASSERT_EQ(kConvOk, reduced->writePlanarLines(pl.y.data(), pl.cb.data(), pl.cr.data(), a.data(), 0, 1, &o));
  ASSERT_EQ(kConvOk, full->writePlanarLines(pl.y.data(), pl.cb.data(), pl.cr.data(), b.data(), 0, 1, &o));
  for (uint32_t m = 0; m < width / 4; ++m) {
    const uint8_t* fullPair = &b[size_t{8} * m];  // full-size pairs 2 m: Y0 Cb Y1 Cr
    EXPECT_EQ((std::array<uint8_t, 4>{fullPair[0], fullPair[1], fullPair[4], fullPair[3]}),
              (std::array<uint8_t, 4>{a[4 * m], a[4 * m + 1], a[4 * m + 2], a[4 * m + 3]}))
        << m;
  }
  // Refusals write nothing: -1, -2; -3 for several lines in a layout of two
  // field areas (the second area would lie half the full-size lines in, past
  // the reduced raster); 12 another chroma form; 3 for 4:2:0 planes, whose
  // full-width rows are longer than a reduced raster's rows.
  GuardedRaster raster(16 * 16);
  const uint16_t* y = pl.y.data();
  auto fresh = make(Form::Ycc8, Role::B);
  EXPECT_EQ(kConvNotInitialised, fresh->writePlanarLines(y, y, y, raster.data(), 0, 2, &o));
  auto half = initialised(Form::Ycc8, Role::B, params(1, width, 32, 1, 512, 2, 0));
  EXPECT_EQ(kConvNullBuffer, half->writePlanarLines(y, y, y, nullptr, 0, 2, &o));
  half->frameLayout = 4;
  EXPECT_EQ(kConvLayoutUnsupported, half->writePlanarLines(y, y, y, raster.data(), 0, 2, &o));
  half->frameLayout = 512;
  half->formatCode = 3;
  EXPECT_EQ(kConvSamplingUnsupported, half->writePlanarLines(y, y, y, raster.data(), 0, 2, &o));
  auto planes420 = initialised(Form::Ycc8, Role::B, params(256, width, 32, 1, 512, 2, 0));
  EXPECT_EQ(kConvPathUnsupported, planes420->writePlanarLines(y, y, y, raster.data(), 0, 2, &o));
  EXPECT_EQ(std::vector<uint8_t>(raster.size(), GuardedRaster::kUntouched), raster.bytes());
  EXPECT_TRUE(raster.guardsIntact());
}

// --- RGB-coded macroblocks ---------------------------------------------------------------

// The forward matrix of one pixel pair by the rules: the 16-bit forms on 4 s,
// the 8-bit form on s >> 6.
struct Pair {
  std::array<Element, 2> y;
  Element cb, cr;
};
Pair forward(Form f, bool bt601, const uint16_t* r, const uint16_t* g, const uint16_t* b) {
  const int64_t kR = bt601 ? 4899 : 3483, kG = bt601 ? 9617 : 11718, kB = bt601 ? 1868 : 1183;
  const int64_t bR = bt601 ? -2828 : -1920, bG = bt601 ? -5551 : -6459, rG = bt601 ? -7016 : -7611,
                rB = bt601 ? -1363 : -768;
  Pair out;
  int64_t cb[2], cr[2];
  for (int i = 0; i < 2; ++i) {
    const bool eight = f == Form::Ycc8;
    const int64_t R = eight ? r[i] >> 6 : (4 * int64_t{r[i]}) & 0xFFFF, G = eight ? g[i] >> 6 : (4 * int64_t{g[i]}) & 0xFFFF,
                  B = eight ? b[i] >> 6 : (4 * int64_t{b[i]}) & 0xFFFF;
    const int64_t y = (kR * R + kG * G + kB * B + 8192) >> 14;
    const int64_t offset = eight ? 2105344 : 0x20002000, top = eight ? 255 : 65535;
    cb[i] = clampTo(floorShift(bR * R + bG * G + 8379 * B + offset, 14), 0, top);
    cr[i] = clampTo(floorShift(8379 * R + rG * G + rB * B + offset, 14), 0, top);
    if (eight) {
      out.y[i] = bytesOf(f, std::min<int64_t>(y, 255));
    } else {
      out.y[i] = of16(f, y, true);
    }
  }
  switch (f) {
    case Form::Ycc8:
    case Form::Ycc16:
      out.cb = bytesOf(f, (cb[0] + cb[1]) >> 1);
      out.cr = bytesOf(f, (cr[0] + cr[1]) >> 1);
      break;
    case Form::Scaled16: {
      auto scaledChroma = [](int64_t c) { return clampTo(floorShift((c - 32768) * 4681 + 8192, 14), -32768, 32767); };
      out.cb = bytesOf(f, (scaledChroma(cb[0]) + scaledChroma(cb[1])) / 2);
      out.cr = bytesOf(f, (scaledChroma(cr[0]) + scaledChroma(cr[1])) / 2);
      break;
    }
    case Form::Float: {
      const float sb = static_cast<float>(cb[0] - 32768) + static_cast<float>(cb[1] - 32768);
      const float sr = static_cast<float>(cr[0] - 32768) + static_cast<float>(cr[1] - 32768);
      out.cb = bytesOf(f, floatBits((sb * kC) * 0.5f));
      out.cr = bytesOf(f, floatBits((sr * kC) * 0.5f));
      break;
    }
  }
  return out;
}

TEST(BasicYccWriters, RgbCodedMacroblocksExactElements) {
  uint32_t seed = 50;
  const RowCase cases[] = {{48, 0}, {37, 0}, {48, 5}, {33, 11}};
  for (Form f : kForms)
    for (const RowCase c : cases)
      for (uint32_t layout : {1u, 2u})
        for (bool bt601 : {false, true}) {
          const uint32_t count = (c.width + 15) / 16, lines = 16 - c.pad, pitch = c.width * 2 * elementBytes(f) + 2 * elementBytes(f);
          RgbCodedRow row(count, 1);
          ++seed;
          row.fillRandom(seed, seed % 2 ? 0x10000 : 0x4000);
          RasterConversionParams p = params(1, c.width, lines, layout, 1, 1, pitch);
          p.codedColourFlag = bt601;
          auto w = initialised(f, Role::C, p);
          GuardedRaster raster(size_t{pitch} * lines, 1);
          ASSERT_EQ(kConvOk, test::writeRow(*w, row.data(), raster.data(), c.width, false, c.pad != 0));
          ASSERT_TRUE(raster.guardsIntact());
          std::vector<uint8_t> want(raster.size(), GuardedRaster::kUntouched);
          for (uint32_t line = 0; line < lines; ++line)
            for (uint32_t x = 0; x < c.width; x += 2) {
              uint16_t r[2], g[2], b[2];
              for (uint32_t i = 0; i < 2; ++i) {
                r[i] = row.sample(0, x + i, line), g[i] = row.sample(1, x + i, line), b[i] = row.sample(2, x + i, line);
              }
              const Pair v = forward(f, bt601, r, g, b);
              placePixel(f, layout, x, v.y[0], v.cb, &want[size_t{line} * pitch]);
              if (x + 1 < c.width) placePixel(f, layout, x + 1, v.y[1], v.cr, &want[size_t{line} * pitch]);
            }
          ASSERT_EQ(want, raster.bytes()) << nameOf(f) << " width " << c.width << " layout " << layout;
        }
}

TEST(BasicYccWriters, RgbCodedValues) {
  // 8-bit: R 200, G 100, B 50 gives Y 124, Cb 85, Cr 183 (BT.601) and Y 118,
  // Cb 91, Cr 181 (BT.709); grey gives Cb = Cr = 128. 16-bit: grey X gives Y X
  // and chroma 32768.
  struct Case {
    Form f;
    bool bt601;
    uint16_t r, g, b;
    std::array<int64_t, 4> want;  // Y0 Cb Y1 Cr
  };
  const Case cases[] = {
      {Form::Ycc8, true, 200 * 64, 100 * 64, 50 * 64, {124, 85, 124, 183}},
      {Form::Ycc8, false, 200 * 64, 100 * 64, 50 * 64, {118, 91, 118, 181}},
      {Form::Ycc8, false, 77 * 64, 77 * 64, 77 * 64, {77, 128, 77, 128}},
      {Form::Ycc16, true, 5000, 5000, 5000, {20000, 32768, 20000, 32768}},
  };
  for (const Case& c : cases) {
    RgbCodedRow row(1, 1);
    for (uint32_t x = 0; x < 16; ++x)
      for (uint32_t line = 0; line < 16; ++line) {
        row.sample(0, x, line) = c.r, row.sample(1, x, line) = c.g, row.sample(2, x, line) = c.b;
      }
    RasterConversionParams p = params(1, 16, 16, 1, 1, 1, 0);
    p.codedColourFlag = c.bt601;
    auto w = initialised(c.f, Role::C, p);
    std::vector<uint8_t> raster(16 * 16 * 4);
    ConvertOptions o{};
    ASSERT_EQ(kConvOk, w->writeMacroblocks(row.data(), raster.data(), 0, 1, &o));
    std::array<int64_t, 4> got{};
    for (int i = 0; i < 4; ++i) {
      if (c.f == Form::Ycc8) {
        got[i] = raster[i];
      } else {
        uint16_t v;
        std::memcpy(&v, &raster[2 * i], 2);
        got[i] = v;
      }
    }
    EXPECT_EQ(c.want, got) << nameOf(c.f) << " " << c.r;
  }
}

// --- Split 10-bit rasters ---------------------------------------------------------------

// Both planes of a split raster: pitch P bytes of high bytes per line, P / 4
// bytes of two-bit parts; `lines` lines each, guarded.
struct SplitRaster {
  uint32_t pitch, lines;
  GuardedRaster high, low;
  SplitRaster(uint32_t p, uint32_t l) : pitch(p), lines(l), high(size_t{p} * l, 1), low(size_t{p / 4} * l, 1) {}
  ConvertOptions options(bool partial = false) {
    ConvertOptions o{};
    o.lastRowPartial = partial;
    o.highPlane = high.data();
    o.lowPlane = low.data();
    return o;
  }
};

// The expected planes from the samples of each pixel's two elements (raster
// order), 4 s modulo 65536 split into its top byte and next two bits.
void expectSplit(std::vector<uint8_t>& high, std::vector<uint8_t>& low, uint32_t pitch, uint32_t line, uint32_t x,
                 uint32_t layout, uint16_t luma16, uint16_t chroma16) {
  const uint32_t odd = x % 2;
  const uint32_t ySlot = layout == 2 ? 1 + 2 * odd : 2 * odd, cSlot = layout == 2 ? 2 * odd : 1 + 2 * odd;
  const size_t group = size_t{line} * pitch + x / 2 * 4;
  high[group + ySlot] = static_cast<uint8_t>(luma16 >> 8);
  high[group + cSlot] = static_cast<uint8_t>(chroma16 >> 8);
  uint8_t& l = low[size_t{line} * (pitch / 4) + x / 2];
  if (x % 2 == 0) l = 0;
  l = static_cast<uint8_t>(l | (((luma16 >> 6) & 3) << (2 * ySlot)) | (((chroma16 >> 6) & 3) << (2 * cSlot)));
}

TEST(BasicYccWriters, SplitMacroblocksExactBytes) {
  uint32_t seed = 700;
  for (const RowCase c : {RowCase{48, 0}, RowCase{40, 0}, RowCase{48, 3}, RowCase{40, 12}})
    for (uint32_t layout : {1u, 2u}) {
      const uint32_t count = (c.width + 15) / 16, lines = 16 - c.pad, pitch = c.width * 2 + 8;
      MacroblockRow row(count, 1);
      ++seed;
      row.fillRandom(seed, seed % 2 ? 0x10000 : 0x4000);
      std::unique_ptr<RasterWriter> split(createYcc10SplitWriter());
      ASSERT_EQ(kConvOk, split->init(params(1, c.width, lines, layout, 1, 1, pitch)));
      SplitRaster r(pitch, lines);
      const ConvertOptions o = r.options(c.pad != 0);
      ASSERT_EQ(kConvOk, split->writeMacroblocks(row.data(), r.high.data(), 0, count, &o));
      ASSERT_TRUE(r.high.guardsIntact() && r.low.guardsIntact());
      std::vector<uint8_t> high(r.high.size(), GuardedRaster::kUntouched), low(r.low.size(), GuardedRaster::kUntouched);
      for (uint32_t line = 0; line < lines; ++line)
        for (uint32_t x = 0; x < c.width; ++x) {
          const uint16_t chroma = x % 2 == 0 ? row.cb(x / 2, line) : row.cr(x / 2, line);
          expectSplit(high, low, pitch, line, x, layout, static_cast<uint16_t>(4 * row.luma(x, line)),
                      static_cast<uint16_t>(4 * chroma));
        }
      ASSERT_EQ(high, r.high.bytes()) << "width " << c.width << " layout " << layout;
      ASSERT_EQ(low, r.low.bytes()) << "width " << c.width << " layout " << layout;
      // The same bytes as the unclamped split writer of the other path.
      std::unique_ptr<RasterWriter> other(createYcc10SplitSimdWriter(0, false));
      ASSERT_EQ(kConvOk, other->init(params(1, c.width, lines, layout, 1, 1, pitch)));
      SplitRaster r2(pitch, lines);
      const ConvertOptions o2 = r2.options(c.pad != 0);
      ASSERT_EQ(kConvOk, other->writeMacroblocks(row.data(), r2.high.data(), 0, count, &o2));
      EXPECT_EQ(r2.high.bytes(), r.high.bytes());
      EXPECT_EQ(r2.low.bytes(), r.low.bytes());
    }
}

TEST(BasicYccWriters, SplitValuesAndFields) {
  // Codes Y0 1, Cb 513, Y1 3, Cr 769 (samples 16 c): bytes 0, 128, 0, 192 and
  // low byte 0x75 (layout 1); 128, 0, 192, 0 and 0xD5 (layout 2). Sample 16380
  // gives 255 and 3, 16384 gives 0 and 0.
  struct Case {
    uint32_t layout;
    uint16_t y0, cb, y1, cr;
    std::array<uint8_t, 5> want;
  };
  const Case cases[] = {{1, 16, 513 * 16, 48, 769 * 16, {0, 128, 0, 192, 0x75}},
                        {2, 16, 513 * 16, 48, 769 * 16, {128, 0, 192, 0, 0xD5}},
                        {1, 16380, 16384, 16380, 16384, {255, 0, 255, 0, 0x33}}};
  for (const Case& c : cases) {
    MacroblockRow row(1, 1);
    for (uint32_t line = 0; line < 16; ++line) {
      for (uint32_t x = 0; x < 16; ++x) row.luma(x, line) = x % 2 ? c.y1 : c.y0;
      for (uint32_t j = 0; j < 8; ++j) row.cb(j, line) = c.cb, row.cr(j, line) = c.cr;
    }
    std::unique_ptr<RasterWriter> w(createYcc10SplitWriter());
    ASSERT_EQ(kConvOk, w->init(params(1, 16, 16, c.layout, 1, 1, 0)));
    SplitRaster r(32, 16);
    const ConvertOptions o = r.options();
    ASSERT_EQ(kConvOk, w->writeMacroblocks(row.data(), r.high.data(), 0, 1, &o));
    const std::vector<uint8_t> high = r.high.bytes(), low = r.low.bytes();
    EXPECT_EQ(c.want, (std::array<uint8_t, 5>{high[0], high[1], high[2], high[3], low[0]})) << c.layout;
  }
  // Frame layout 4 (fields stored one after the other), height 32, rows of 64
  // bytes: even rows in the first field, odd rows 1.25 * 64 * 16 = 1280 bytes
  // further in both planes.
  MacroblockRow row(2, 1);
  row.fillRandom(9, 0x4000);
  std::unique_ptr<RasterWriter> w(createYcc10SplitWriter());
  ASSERT_EQ(kConvOk, w->init(params(1, 32, 32, 1, 4, 1, 64)));
  SplitRaster r(64, 100);  // the remainder plane's second field lies 1280 bytes in too
  const ConvertOptions o = r.options();
  ASSERT_EQ(kConvOk, w->writeMacroblocks(row.data(), r.high.data(), 0, 2, &o));
  ASSERT_TRUE(r.high.guardsIntact() && r.low.guardsIntact());
  const std::vector<uint8_t> high = r.high.bytes(), low = r.low.bytes();
  for (uint32_t line = 0; line < 16; ++line) {
    const size_t h = line % 2 ? 1280 + size_t{line / 2} * 64 : size_t{line / 2} * 64;
    const size_t l = line % 2 ? 1280 + size_t{line / 2} * 16 : size_t{line / 2} * 16;
    EXPECT_EQ(static_cast<uint8_t>((4 * row.luma(0, line)) >> 8), high[h]) << line;
    EXPECT_EQ(((4 * row.luma(0, line)) >> 6) & 3, low[l] & 3) << line;
  }
}

// Class B of the split raster writes the planar lines of the split family's
// unclamped planar writer: both planes byte for byte over frame layouts (the
// field areas of layouts 4 and 8), 4:2:2 and 4:2:0 lines, odd widths, the
// colour step, and colour layouts (3 written as 1, as by class A).
TEST(BasicYccWriters, SplitPlanarLinesAreTheSplitFamilysUnclampedOnes) {
  uint32_t seed = 900;
  for (uint32_t frameLayout : {1u, 4u, 8u})
    for (uint32_t format : {1u, 256u})
      for (uint32_t width : {16u, 10u, 33u})
        for (uint32_t layout : {1u, 2u, 3u})
          for (uint8_t convert : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "frame layout " << frameLayout << " format " << format << " width "
                                            << width << " layout " << layout << " convert " << int(convert));
            RasterConversionParams p = params(format, width, 16, layout, frameLayout, 1, 4 * width + 8);
            p.colourConvert = convert;
            RasterConversionParams siblingParams = p;
            siblingParams.colourLayout = layout == 2 ? 2 : 1;
            std::unique_ptr<RasterWriter> basic(createYcc10SplitPlanarWriter());
            std::unique_ptr<RasterWriter> sibling(createYcc10SplitSimdPlanarWriter(0, false));
            EXPECT_EQ(kConvNotInitialised, basic->writePlanarLines(nullptr, nullptr, nullptr, nullptr, 0, 1, nullptr));
            ASSERT_EQ(kConvOk, basic->init(p));
            ASSERT_EQ(kConvOk, sibling->init(siblingParams));
            const Planes pl(width, 12, ++seed);
            SplitRaster a(4 * width + 8, 80), b(4 * width + 8, 80);  // the second field lies 10 pitches in
            ConvertOptions oa = a.options(), ob = b.options();
            oa.lastBand = ob.lastBand = 1;
            oa.firstBand = ob.firstBand = 1;
            ASSERT_EQ(kConvOk, basic->writePlanarLines(pl.y.data(), pl.cb.data(), pl.cr.data(), a.high.data(), 2, 5, &oa));
            ASSERT_EQ(kConvOk, sibling->writePlanarLines(pl.y.data(), pl.cb.data(), pl.cr.data(), b.high.data(), 2, 5, &ob));
            ASSERT_TRUE(a.high.guardsIntact() && a.low.guardsIntact());
            EXPECT_EQ(a.high.bytes(), b.high.bytes());
            EXPECT_EQ(a.low.bytes(), b.low.bytes());
            EXPECT_NE(a.high.bytes(), std::vector<uint8_t>(a.high.size(), GuardedRaster::kUntouched));
          }
}

// The forward matrix of pixel pair (x, x + 1) of a line of an RGB-coded row on
// the 16-bit scale (each sample 4 s kept to 16 bits): both lumas, and the sums
// of the pair's clamped Cb and Cr values.
struct RgbPair16 {
  int64_t y[2], cb, cr;
};
RgbPair16 forwardPairModel(RgbCodedRow& row, bool bt601, uint32_t line, uint32_t x) {
  const int64_t kR = bt601 ? 4899 : 3483, kG = bt601 ? 9617 : 11718, kB = bt601 ? 1868 : 1183;
  const int64_t bR = bt601 ? -2828 : -1920, bG = bt601 ? -5551 : -6459, rG = bt601 ? -7016 : -7611,
                rB = bt601 ? -1363 : -768;
  RgbPair16 v{{0, 0}, 0, 0};
  for (uint32_t i = 0; i < 2; ++i) {
    const int64_t R = (4 * int64_t{row.sample(0, x + i, line)}) & 0xFFFF,
                  G = (4 * int64_t{row.sample(1, x + i, line)}) & 0xFFFF,
                  B = (4 * int64_t{row.sample(2, x + i, line)}) & 0xFFFF;
    v.y[i] = (kR * R + kG * G + kB * B + 8192) >> 14;
    v.cb += clampTo(floorShift(bR * R + bG * G + 8379 * B + 0x20002000, 14), 0, 65535);
    v.cr += clampTo(floorShift(8379 * R + rG * G + rB * B + 0x20002000, 14), 0, 65535);
  }
  return v;
}

TEST(BasicYccWriters, SplitRgbCoded) {
  // Grey pixels of codes 400 and 401: high parts 100, 128, 100, 128, and with
  // layout 1 a low byte holding Y1's two bits (1) at bits 4-5; random rows
  // against the forward matrix on the 16-bit scale.
  RgbCodedRow grey(1, 1);
  for (uint32_t x = 0; x < 16; ++x)
    for (uint32_t line = 0; line < 16; ++line)
      for (uint32_t ch = 0; ch < 3; ++ch) grey.sample(ch, x, line) = static_cast<uint16_t>((x % 2 ? 401 : 400) * 16);
  std::unique_ptr<RasterWriter> w(createYcc10SplitFromRgbWriter());
  ASSERT_EQ(kConvOk, w->init(params(1, 16, 16, 1, 1, 1, 0)));
  SplitRaster r(32, 16);
  ConvertOptions o = r.options();
  ASSERT_EQ(kConvOk, w->writeMacroblocks(grey.data(), r.high.data(), 0, 1, &o));
  std::vector<uint8_t> high = r.high.bytes(), low = r.low.bytes();
  EXPECT_EQ((std::array<uint8_t, 5>{100, 128, 100, 128, 0x10}),
            (std::array<uint8_t, 5>{high[0], high[1], high[2], high[3], low[0]}));

  RgbCodedRow row(3, 1);
  row.fillRandom(31);
  for (bool bt601 : {false, true}) {
    RasterConversionParams p = params(1, 48, 13, 2, 1, 1, 96);
    p.codedColourFlag = bt601;
    std::unique_ptr<RasterWriter> c(createYcc10SplitFromRgbWriter());
    ASSERT_EQ(kConvOk, c->init(p));
    SplitRaster s(96, 13);
    o = s.options(true);
    ASSERT_EQ(kConvOk, c->writeMacroblocks(row.data(), s.high.data(), 0, 3, &o));
    ASSERT_TRUE(s.high.guardsIntact() && s.low.guardsIntact());
    std::vector<uint8_t> wantHigh(s.high.size(), GuardedRaster::kUntouched), wantLow(s.low.size(), GuardedRaster::kUntouched);
    for (uint32_t line = 0; line < 13; ++line)
      for (uint32_t x = 0; x < 48; x += 2) {
        const RgbPair16 v = forwardPairModel(row, bt601, line, x);
        const int64_t* y = v.y;
        const int64_t cb = v.cb, cr = v.cr;
        // Layout 2: Cb Y0 Cr Y1; the chroma sums' parts are >> 9 and >> 7.
        const int64_t hi[4] = {cb >> 9, y[0] >> 8, cr >> 9, y[1] >> 8};
        const int64_t lo[4] = {(cb >> 7) & 3, (y[0] >> 6) & 3, (cr >> 7) & 3, (y[1] >> 6) & 3};
        uint8_t lowByte = 0;
        for (int i = 0; i < 4; ++i) {
          wantHigh[size_t{line} * 96 + 2 * x + i] = static_cast<uint8_t>(hi[i]);
          lowByte = static_cast<uint8_t>(lowByte | (lo[i] << (2 * i)));
        }
        wantLow[size_t{line} * 24 + x / 2] = lowByte;
      }
    EXPECT_EQ(wantHigh, s.high.bytes()) << bt601;
    EXPECT_EQ(wantLow, s.low.bytes()) << bt601;
  }
  // Without both planes nothing is written.
  ConvertOptions none{};
  EXPECT_EQ(kConvNullBuffer, w->writeMacroblocks(grey.data(), r.high.data(), 0, 1, &none));
  std::unique_ptr<RasterWriter> a(createYcc10SplitWriter());
  ASSERT_EQ(kConvOk, a->init(params(1, 16, 16, 1, 1, 1, 0)));
  EXPECT_EQ(kConvNullBuffer, a->writeMacroblocks(grey.data(), r.high.data(), 0, 1, &none));
}

TEST(BasicYccWriters, SplitEightBitPlanesFillBothPlanes) {
  // Three 8-bit planes (line k: luma at k * 2 * ceil(w / 2) bytes, chroma at
  // k * ceil(w / 2)) into both planes: each value the high byte of its code,
  // every two-bit byte 0; rows S (the row bytes, or 2 w) apart in the high
  // plane, at k * S / 4 in the two-bit plane. An odd width writes its last
  // pixel's own two bytes and its two-bit byte only where the S / 4 bytes of
  // the row have room; firstLine does not move the destination.
  struct Case {
    uint32_t width, rowBytes, layout, lines, firstLine;
  };
  const Case cases[] = {{16, 0, 1, 3, 0}, {5, 0, 2, 3, 4}, {5, 24, 1, 2, 0}, {33, 70, 2, 3, 9}, {2, 0, 1, 1, 0}};
  uint32_t seed = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " row bytes " << c.rowBytes << " layout " << c.layout);
    const uint32_t pairs = (c.width + 1) / 2, pitch = c.rowBytes ? c.rowBytes : 2 * c.width;
    std::vector<uint8_t> y(size_t{2} * pairs * c.lines), cb(size_t{pairs} * c.lines), cr(cb.size());
    std::mt19937 rng(++seed);
    for (auto* plane : {&y, &cb, &cr})
      for (auto& v : *plane) v = static_cast<uint8_t>(rng());
    std::unique_ptr<RasterWriter> w(createYcc10SplitWriter());
    ASSERT_EQ(kConvOk, w->init(params(1, c.width, 16, c.layout, 1, 1, c.rowBytes)));
    GuardedRaster high(size_t{pitch} * c.lines), low(size_t{pitch} * c.lines / 4);
    ConvertOptions o{};
    o.highPlane = high.data();
    o.lowPlane = low.data();
    ASSERT_EQ(kConvOk, w->writePlanarLines(y.data(), cb.data(), cr.data(), nullptr, c.firstLine, c.lines, &o));
    ASSERT_TRUE(high.guardsIntact() && low.guardsIntact());
    std::vector<uint8_t> wantHigh(high.size(), GuardedRaster::kUntouched), wantLow(low.size(), GuardedRaster::kUntouched);
    for (uint32_t k = 0; k < c.lines; ++k)
      for (uint32_t x = 0; x < c.width; ++x) {
        const uint8_t luma = y[size_t{k} * 2 * pairs + x], chroma = (x % 2 ? cr : cb)[size_t{k} * pairs + x / 2];
        placePixel(Form::Ycc8, c.layout, x, bytesOf(Form::Ycc8, luma), bytesOf(Form::Ycc8, chroma),
                   &wantHigh[size_t{k} * pitch]);
        if (x / 2 < pitch / 4) wantLow[size_t{k} * pitch / 4 + x / 2] = 0;
      }
    EXPECT_EQ(wantHigh, high.bytes());
    EXPECT_EQ(wantLow, low.bytes());
  }
  // Refusals write nothing: -1; -2 for a null plane line, no options record or
  // a missing plane; 3 at half size (a reduced raster's rows are shorter than
  // these lines). No lines, or firstLine + lineCount wrapping to at most
  // firstLine, is 0.
  std::vector<uint8_t> plane(64, 100);
  const uint8_t* p = plane.data();
  SplitRaster r(32, 2);
  ConvertOptions o = r.options();
  std::unique_ptr<RasterWriter> w(createYcc10SplitWriter());
  EXPECT_EQ(kConvNotInitialised, w->writePlanarLines(p, p, p, nullptr, 0, 1, &o));
  ASSERT_EQ(kConvOk, w->init(params(1, 16, 16, 1, 1, 1, 0)));
  EXPECT_EQ(kConvNullBuffer, w->writePlanarLines(nullptr, p, p, nullptr, 0, 1, &o));
  EXPECT_EQ(kConvNullBuffer, w->writePlanarLines(p, nullptr, p, nullptr, 0, 1, &o));
  EXPECT_EQ(kConvNullBuffer, w->writePlanarLines(p, p, nullptr, nullptr, 0, 1, &o));
  EXPECT_EQ(kConvNullBuffer, w->writePlanarLines(p, p, p, nullptr, 0, 1, nullptr));
  ConvertOptions noLow = o;
  noLow.lowPlane = nullptr;
  EXPECT_EQ(kConvNullBuffer, w->writePlanarLines(p, p, p, nullptr, 0, 1, &noLow));
  EXPECT_EQ(kConvOk, w->writePlanarLines(p, p, p, nullptr, 3, 0, &o));
  EXPECT_EQ(kConvOk, w->writePlanarLines(p, p, p, nullptr, 0xFFFFFFFFu, 2, &o));
  std::unique_ptr<RasterWriter> half(createYcc10SplitWriter());
  ASSERT_EQ(kConvOk, half->init(params(1, 32, 16, 1, 512, 2, 0)));
  EXPECT_EQ(kConvPathUnsupported, half->writePlanarLines(p, p, p, nullptr, 0, 1, &o));
  EXPECT_EQ(std::vector<uint8_t>(r.high.size(), GuardedRaster::kUntouched), r.high.bytes());
  EXPECT_EQ(std::vector<uint8_t>(r.low.size(), GuardedRaster::kUntouched), r.low.bytes());
}

// --- Packed 10-bit rasters ---------------------------------------------------------------

// A packed line from its codes in raster order (Cb Y Cr Y), zero past them:
// 16 * ceil(width / 6) bytes, three codes to a word.
std::vector<uint8_t> packedLine(const std::vector<uint32_t>& codes, uint32_t width) {
  const size_t words = (width + 5) / 6 * 4;
  std::vector<uint8_t> out(4 * words);
  for (size_t k = 0; k < words; ++k) {
    uint32_t w = 0;
    for (size_t j = 0; j < 3; ++j) {
      const size_t i = 3 * k + j;
      w |= (i < codes.size() ? codes[i] & 1023 : 0) << (10 * j);
    }
    std::memcpy(&out[4 * k], &w, 4);
  }
  return out;
}

TEST(BasicYccWriters, PackedMacroblocksArePackedUnclampedWordsAndExpandHalvedChroma) {
  // Plain 4:2:2: the bytes of the unclamped packed writer of the other path
  // (the same arithmetic: (s >> 4) & 1023). Forms 8 and 32: what the plain
  // writer writes from the expanded copy, where the other writer refuses.
  for (uint32_t width : {48u, 40u, 44u}) {
    MacroblockRow row(3, 1);
    row.fillRandom(width, 0x10000);
    const uint32_t pitch = 16 * ((width + 5) / 6);
    std::unique_ptr<RasterWriter> w(createYcc10PackedWriter());
    ASSERT_EQ(kConvOk, w->init(params(1, width, 16, 2, 1, 1, pitch)));
    std::unique_ptr<RasterWriter> other(createYcc10PackedSimdWriter(0, false));
    ASSERT_EQ(kConvOk, other->init(params(1, width, 16, 2, 1, 1, pitch)));
    GuardedRaster a(size_t{pitch} * 16), b(size_t{pitch} * 16);
    ConvertOptions o{};
    ASSERT_EQ(kConvOk, w->writeMacroblocks(row.data(), a.data(), 0, (width + 15) / 16, &o));
    ASSERT_EQ(kConvOk, other->writeMacroblocks(row.data(), b.data(), 0, (width + 15) / 16, &o));
    ASSERT_TRUE(a.guardsIntact());
    EXPECT_EQ(b.bytes(), a.bytes()) << width;
    // Line 3 by the rule.
    std::vector<uint32_t> codes;
    for (uint32_t x = 0; x < width; ++x) {
      codes.push_back((x % 2 ? row.cr(x / 2, 3) : row.cb(x / 2, 3)) >> 4);
      codes.push_back(row.luma(x, 3) >> 4);
    }
    const std::vector<uint8_t> line = packedLine(codes, width), got = a.bytes();
    EXPECT_TRUE(std::equal(line.begin(), line.end(), got.begin() + 3 * pitch)) << width;
  }
  MacroblockRow source(1, 1);
  source.fillRandom(3, 0x4000);
  const std::vector<uint16_t> block(source.data(), source.data() + 512);
  for (uint32_t form : {8u, 32u}) {
    std::vector<uint16_t> expanded = block;
    expandHalvedChromaBasic(expanded.data(), ChromaBlockOffsets{32, 40, 48, 56}, form, 1, false);
    std::unique_ptr<RasterWriter> plain(createYcc10PackedWriter()), halved(createYcc10PackedWriter()),
        other(createYcc10PackedSimdWriter(0, false));
    ASSERT_EQ(kConvOk, plain->init(params(1, 16, 16, 2, 1, 1, 48)));
    ASSERT_EQ(kConvOk, halved->init(params(form, 16, 16, 2, 1, 1, 48)));
    ASSERT_EQ(kConvOk, other->init(params(form, 16, 16, 2, 1, 1, 48)));
    std::vector<uint8_t> want(48 * 16), got(48 * 16), refused(48 * 16);
    ConvertOptions o{};
    ASSERT_EQ(kConvOk, plain->writeMacroblocks(expanded.data(), want.data(), 0, 1, &o));
    std::vector<uint16_t> caller = block;
    ASSERT_EQ(kConvOk, halved->writeMacroblocks(caller.data(), got.data(), 0, 1, &o));
    EXPECT_EQ(want, got) << form;
    EXPECT_EQ(block, caller);
    // The second-generation writer doubles by its own rule (ycc422_writers_test.cpp).
    EXPECT_EQ(kConvOk, other->writeMacroblocks(caller.data(), refused.data(), 0, 1, &o));
    EXPECT_EQ(block, caller);
  }
}

// The packed codes (Cb Y Cr Y) of pixels [x0, x0 + pixels) of one line of an
// RGB-coded row: the forward matrix on the 16-bit scale, the pair's chroma
// mean, codes v >> 6.
std::vector<uint32_t> rgbCodedPackedCodes(RgbCodedRow& row, bool bt601, uint32_t line, uint32_t x0,
                                          uint32_t pixels) {
  std::vector<uint32_t> codes;
  for (uint32_t x = x0; x < x0 + pixels; x += 2) {
    const RgbPair16 v = forwardPairModel(row, bt601, line, x);
    codes.insert(codes.end(), {static_cast<uint32_t>((v.cb >> 1) >> 6), static_cast<uint32_t>(v.y[0] >> 6),
                               static_cast<uint32_t>((v.cr >> 1) >> 6), static_cast<uint32_t>(v.y[1] >> 6)});
  }
  return codes;
}

TEST(BasicYccWriters, PackedPlanarLinesAndRgbCoded) {
  // Planar codes p & 1023 (also above 1023), whole and partial groups; lines
  // at the padded pitch.
  for (uint32_t width : {48u, 40u, 44u, 10u}) {
    const uint32_t pitch = 16 * ((width + 5) / 6), lines = 3;
    const Planes pl(width, lines, width + 1);
    std::unique_ptr<RasterWriter> w(createYcc10PackedPlanarWriter());
    ASSERT_EQ(kConvOk, w->init(params(1, width, 16, 2, 1, 1, 0)));
    GuardedRaster raster(size_t{pitch} * lines);
    ConvertOptions o{};
    ASSERT_EQ(kConvOk, w->writePlanarLines(pl.y.data(), pl.cb.data(), pl.cr.data(), raster.data(), 0, lines, &o));
    ASSERT_TRUE(raster.guardsIntact());
    std::vector<uint8_t> want;
    for (uint32_t l = 0; l < lines; ++l) {
      std::vector<uint32_t> codes;
      for (uint32_t x = 0; x < width; ++x) {
        const std::vector<uint16_t>& plane = x % 2 ? pl.cr : pl.cb;
        codes.push_back(plane[size_t{l} * (width / 2) + x / 2]);
        codes.push_back(pl.y[size_t{l} * width + x]);
      }
      const std::vector<uint8_t> line = packedLine(codes, width);
      want.insert(want.end(), line.begin(), line.end());
    }
    EXPECT_EQ(want, raster.bytes()) << width;
  }
  // RGB-coded: the forward matrix on the 16-bit scale, codes v >> 6.
  for (bool bt601 : {false, true}) {
    const uint32_t width = 44, pitch = 16 * ((width + 5) / 6);
    RgbCodedRow row(3, 1);
    row.fillRandom(bt601 ? 8 : 9);
    RasterConversionParams p = params(1, width, 16, 2, 1, 1, 0);
    p.codedColourFlag = bt601;
    std::unique_ptr<RasterWriter> w(createYcc10PackedFromRgbWriter());
    ASSERT_EQ(kConvOk, w->init(p));
    GuardedRaster raster(size_t{pitch} * 16);
    ConvertOptions o{};
    ASSERT_EQ(kConvOk, w->writeMacroblocks(row.data(), raster.data(), 0, 3, &o));
    ASSERT_TRUE(raster.guardsIntact());
    std::vector<uint8_t> want;
    for (uint32_t line = 0; line < 16; ++line) {
      const std::vector<uint8_t> l = packedLine(rgbCodedPackedCodes(row, bt601, line, 0, width), width);
      want.insert(want.end(), l.begin(), l.end());
    }
    EXPECT_EQ(want, raster.bytes()) << bt601;
  }
}

TEST(BasicYccWriters, PackedEightBitPlanes) {
  // The plain packed class's 8-bit planes: line k of each plane follows line
  // k - 1 (width luma, width / 2 chroma bytes), each value v the code 4 v;
  // the words of a line are its whole groups and the two or three words of a
  // partial group, the rest of the padded line is left as it was; lines at
  // the row bytes, raised to the padded length; firstLine does not move the
  // destination.
  struct Case {
    uint32_t width, rowBytes, lines, firstLine;
  };
  const Case cases[] = {{48, 0, 3, 0}, {40, 0, 2, 5}, {44, 160, 3, 0}, {20, 16, 2, 0}, {2, 0, 2, 0}, {1928, 0, 2, 9}};
  uint32_t seed = 70;
  for (const Case& c : cases) {
    const uint32_t padded = 16 * ((c.width + 5) / 6), pitch = std::max(c.rowBytes, padded);
    std::vector<uint8_t> y(size_t{c.width} * c.lines), cb(size_t{c.width / 2} * c.lines), cr(cb.size());
    std::mt19937 rng(++seed);
    for (auto* plane : {&y, &cb, &cr})
      for (auto& v : *plane) v = static_cast<uint8_t>(rng());
    y[0] = 255, cb[0] = 0;
    std::unique_ptr<RasterWriter> w(createYcc10PackedWriter());
    ASSERT_EQ(kConvOk, w->init(params(1, c.width, 16, 1, 1, 1, c.rowBytes)));
    GuardedRaster raster(size_t{pitch} * c.lines);
    ASSERT_EQ(kConvOk, w->writePlanarLines(y.data(), cb.data(), cr.data(), raster.data(), c.firstLine, c.lines, nullptr));
    ASSERT_TRUE(raster.guardsIntact());
    const size_t words = c.width / 6 * 4 + (c.width % 6 == 2 ? 2 : c.width % 6 == 4 ? 3 : 0);
    std::vector<uint8_t> want(raster.size(), GuardedRaster::kUntouched);
    for (uint32_t l = 0; l < c.lines; ++l) {
      std::vector<uint32_t> codes;
      for (uint32_t x = 0; x < c.width; ++x) {
        codes.push_back(4u * (x % 2 ? cr : cb)[size_t{l} * (c.width / 2) + x / 2]);
        codes.push_back(4u * y[size_t{l} * c.width + x]);
      }
      const std::vector<uint8_t> line = packedLine(codes, c.width);
      std::copy(line.begin(), line.begin() + 4 * words, want.begin() + size_t{l} * pitch);
    }
    const std::vector<uint8_t> got = raster.bytes();
    ASSERT_EQ(want, got) << "width " << c.width << " row bytes " << c.rowBytes << " first difference at byte "
                         << std::mismatch(want.begin(), want.end(), got.begin()).first - want.begin();
    uint32_t first;
    std::memcpy(&first, got.data(), 4);
    EXPECT_EQ(first & 0xFFFFFu, 1020u << 10) << c.width;  // Cb 0, Y 255
  }
  // Refusals write nothing: -1, -2 for each address, -5 an odd width, 3 at
  // half size; no lines is 0.
  std::vector<uint8_t> plane(64, 100);
  GuardedRaster raster(4 * 64);
  const std::vector<uint8_t> untouched = raster.bytes();
  const uint8_t* p = plane.data();
  std::unique_ptr<RasterWriter> w(createYcc10PackedWriter());
  EXPECT_EQ(kConvNotInitialised, w->writePlanarLines(p, p, p, raster.data(), 0, 1, nullptr));
  ASSERT_EQ(kConvOk, w->init(params(1, 16, 16, 1, 1, 1, 0)));
  EXPECT_EQ(kConvNullBuffer, w->writePlanarLines(nullptr, p, p, raster.data(), 0, 1, nullptr));
  EXPECT_EQ(kConvNullBuffer, w->writePlanarLines(p, nullptr, p, raster.data(), 0, 1, nullptr));
  EXPECT_EQ(kConvNullBuffer, w->writePlanarLines(p, p, nullptr, raster.data(), 0, 1, nullptr));
  EXPECT_EQ(kConvNullBuffer, w->writePlanarLines(p, p, p, nullptr, 0, 1, nullptr));
  EXPECT_EQ(kConvOk, w->writePlanarLines(p, p, p, raster.data(), 0, 0, nullptr));
  std::unique_ptr<RasterWriter> odd(createYcc10PackedWriter());
  ASSERT_EQ(kConvOk, odd->init(params(1, 7, 16, 1, 1, 1, 0)));
  EXPECT_EQ(kConvOddSize, odd->writePlanarLines(p, p, p, raster.data(), 0, 1, nullptr));
  std::unique_ptr<RasterWriter> half(createYcc10PackedWriter());
  ASSERT_EQ(kConvOk, half->init(params(1, 32, 16, 1, 16, 2, 0)));
  EXPECT_EQ(kConvPathUnsupported, half->writePlanarLines(p, p, p, raster.data(), 0, 1, nullptr));
  EXPECT_EQ(untouched, raster.bytes());
  EXPECT_TRUE(raster.guardsIntact());
}

// --- Single packed macroblocks at a pack phase ------------------------------------------

uint32_t loadWord(const std::vector<uint8_t>& bytes, size_t at) {
  uint32_t w;
  std::memcpy(&w, &bytes[at], 4);
  return w;
}
void storeWord(std::vector<uint8_t>& bytes, size_t at, uint32_t w) { std::memcpy(&bytes[at], &w, 4); }

// The model of a run of codes that starts `slot` code slots (10 bits each,
// three to a word) after byte `at` of an image: a word the run begins inside
// keeps its lower slots and is ORed with the run's codes, bits 30-31 cleared;
// every other word the run touches holds only the run's codes (zero where it
// has none).
void packRunAt(std::vector<uint8_t>& image, size_t at, uint64_t slot, const std::vector<uint32_t>& codes) {
  const uint64_t end = slot + codes.size();
  for (uint64_t w = slot / 3; w * 3 < end; ++w) {
    uint32_t v = 0;
    for (uint64_t j = 0; j < 3; ++j) {
      const uint64_t s = 3 * w + j;
      if (s >= slot && s < end) v |= (codes[s - slot] & 1023u) << (10 * j);
    }
    if (w == slot / 3 && slot % 3 != 0) v = (v | loadWord(image, at + 4 * w)) & 0x3FFFFFFFu;
    storeWord(image, at + 4 * w, v);
  }
}

// The packed codes (Cb Y Cr Y) of pixels [x0, x0 + pixels) of one line of a
// decoded row: (s >> 4) & 1023.
std::vector<uint32_t> packedCodes(MacroblockRow& row, uint32_t line, uint32_t x0, uint32_t pixels) {
  std::vector<uint32_t> codes;
  for (uint32_t x = x0; x < x0 + pixels; ++x) {
    codes.push_back((x % 2 ? row.cr(x / 2, line) : row.cb(x / 2, line)) >> 4);
    codes.push_back(row.luma(x, line) >> 4);
  }
  return codes;
}

TEST(BasicYccWriters, PackedSingleMacroblocksAtTheirPhasesAreTheRowOfThem) {
  // Macroblock i of a row starts 2 i P code slots in (P its pixels): at full
  // size bytes 0, 40 and 84 at phases 0, 20 and 10, at half size bytes 0, 20
  // and 40 at phases 0, 10 and 20. One call per macroblock, each given its
  // phase, writes exactly what one call for the three writes: 128 (64) bytes
  // a line, each later macroblock completing the word the one before began.
  for (uint32_t scale : {1u, 2u}) {
    SCOPED_TRACE(scale);
    MacroblockRow row(3, scale);
    row.fillRandom(40 + scale, 0x10000);
    const RasterConversionParams p = params(1, 48, 16, 1, scale == 1 ? 1 : 512, scale, 0);
    const uint32_t mbPixels = 16 / scale, lines = 16 / scale, pitch = 128 / scale;
    std::unique_ptr<RasterWriter> all(createYcc10PackedWriter()), single(createYcc10PackedWriter());
    ASSERT_EQ(kConvOk, all->init(p));
    ASSERT_EQ(kConvOk, single->init(p));
    GuardedRaster a(size_t{pitch} * lines), b(size_t{pitch} * lines);
    ConvertOptions o{};
    ASSERT_EQ(kConvOk, all->writeMacroblocks(row.data(), a.data(), 0, 3, &o));
    for (uint32_t i = 0; i < 3; ++i) {
      const uint32_t slot = 2 * i * mbPixels;
      o.packPhase = 10 * (slot % 3);
      ASSERT_EQ(kConvOk, single->writeMacroblocks(row.data() + 512 * i, b.data() + 4 * (slot / 3), 0, 1, &o));
    }
    ASSERT_TRUE(b.guardsIntact());
    EXPECT_EQ(a.bytes(), b.bytes());
  }
}

TEST(BasicYccWriters, PackedSingleMacroblockKeepsTheBegunWord) {
  // One macroblock at phase 0, 10 or 20, its halves one over the other or
  // side by side (the lower half's lines to the right, going on where the
  // upper half stopped), against the slot model: the begun word at the raster
  // address keeps the neighbour's codes below the phase (bits 30-31 cleared),
  // the rest of the macroblock's last word is zero, every word after it and
  // the word before the raster address are untouched. Chroma form 32 packs at
  // the raster's own phase as the plain form does (its expanded copy).
  struct Case {
    uint32_t phase;
    bool sideBySide;
    uint32_t form;
  };
  const Case cases[] = {{0, false, 1},  {10, false, 1}, {20, false, 1}, {0, true, 1},
                        {10, true, 1},  {20, true, 1},  {20, false, 32}, {10, true, 32}};
  uint32_t seed = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << c.phase << " side by side " << c.sideBySide << " form "
                                    << c.form);
    MacroblockRow row(1, 1);
    row.fillRandom(++seed, 0x10000);
    MacroblockRow expanded = row;
    if (c.form != 1) expandHalvedChromaBasic(expanded.data(), ChromaBlockOffsets{32, 40, 48, 56}, c.form, 1, false);
    const uint32_t pitch = 128, lines = c.sideBySide ? 8 : 16, at = 4;
    std::unique_ptr<RasterWriter> w(createYcc10PackedWriter());
    ASSERT_EQ(kConvOk, w->init(params(c.form, 48, 16, 1, 1, 1, pitch)));
    GuardedRaster raster(size_t{pitch} * lines);
    // The begun word: the neighbour's codes below the phase, zero above (as
    // its last word leaves it); at phase 20, line 0 has all 20 bits set (0x000FFFFF).
    std::vector<uint8_t> want = raster.bytes();
    std::mt19937 rng(seed);
    for (uint32_t line = 0; line < lines; ++line) {
      const uint32_t below = c.phase == 0 ? 0 : (1u << c.phase) - 1;
      const uint32_t neighbour = line == 0 && c.phase == 20 ? 0x000FFFFFu : static_cast<uint32_t>(rng()) & below;
      std::memcpy(raster.data() + size_t{line} * pitch + at, &neighbour, 4);
      storeWord(want, size_t{line} * pitch + at, neighbour);
    }
    ConvertOptions o{};
    o.packPhase = c.phase;
    o.splitEven = c.sideBySide;
    ASSERT_EQ(kConvOk, w->writeMacroblocks(row.data(), raster.data() + at, 0, 1, &o));
    ASSERT_TRUE(raster.guardsIntact());
    for (uint32_t line = 0; line < lines; ++line) {
      const size_t base = size_t{line} * pitch + at;
      packRunAt(want, base, c.phase / 10, packedCodes(expanded, line, 0, 16));
      if (c.sideBySide) packRunAt(want, base, c.phase / 10 + 32, packedCodes(expanded, line + 8, 0, 16));
    }
    const std::vector<uint8_t> got = raster.bytes();
    ASSERT_EQ(want, got) << "first difference at byte "
                         << std::mismatch(want.begin(), want.end(), got.begin()).first - want.begin();
    if (c.phase == 20 && !c.sideBySide) {
      EXPECT_EQ(0x000FFFFFu, loadWord(got, at) & 0x000FFFFFu);  // the neighbour's Cr1 and Y3 kept
      EXPECT_EQ(0u, loadWord(got, at) >> 30);
    }
  }
}

TEST(BasicYccWriters, PackedSingleMacroblockWordsAndRefusals) {
  // At phase 0 one macroblock writes 10 whole words and an 11th holding Cr1 and
  // Y3 of its last group; the 12th word is left as it was, unless the
  // macroblock is the raster's whole line (width 16), which is written to its
  // padded length (12 words, the last zero).
  MacroblockRow row(3, 1);
  row.fillRandom(77, 0x4000);
  for (uint32_t width : {48u, 16u}) {
    std::unique_ptr<RasterWriter> w(createYcc10PackedWriter());
    ASSERT_EQ(kConvOk, w->init(params(1, width, 16, 1, 1, 1, 0)));
    GuardedRaster raster(128 * 16);
    ConvertOptions o{};
    ASSERT_EQ(kConvOk, w->writeMacroblocks(row.data(), raster.data(), 0, 1, &o));
    const std::vector<uint8_t> got = raster.bytes();
    const size_t pitch = width == 48 ? 128 : 48;
    for (uint32_t line = 0; line < 16; ++line) {
      const size_t base = line * pitch;
      EXPECT_EQ((row.cr(7, line) >> 4) | ((row.luma(15, line) >> 4) << 10), loadWord(got, base + 40)) << line;
      EXPECT_EQ(width == 48 ? 0xA5A5A5A5u : 0u, loadWord(got, base + 44)) << width << " line " << line;
    }
  }
  // An unknown phase, and side-by-side halves of several macroblocks (each
  // lower half would land on the next macroblock's upper half) in both
  // classes, are refused with 3 before anything is written.
  RgbCodedRow rgb(3, 1);
  struct Refusal {
    RasterWriter* (*create)();
    const uint16_t* macroblocks;
    uint32_t count, phase;
    uint8_t sideBySide;
  };
  const Refusal refusals[] = {{createYcc10PackedWriter, row.data(), 1, 5, 0},
                              {createYcc10PackedWriter, row.data(), 3, 0, 1},
                              {createYcc10PackedFromRgbWriter, rgb.data(), 3, 0, 1}};
  for (const Refusal& r : refusals) {
    std::unique_ptr<RasterWriter> w(r.create());
    ASSERT_EQ(kConvOk, w->init(params(1, 48, 16, 1, 1, 1, 0)));
    GuardedRaster raster(128 * 16);
    ConvertOptions o{};
    o.packPhase = r.phase;
    o.splitEven = r.sideBySide;
    EXPECT_EQ(kConvPathUnsupported, w->writeMacroblocks(r.macroblocks, raster.data(), 0, r.count, &o));
    EXPECT_EQ(std::vector<uint8_t>(raster.size(), GuardedRaster::kUntouched), raster.bytes());
  }
}

TEST(BasicYccWriters, PackedRgbCodedSingleMacroblockIsAtPhaseZero) {
  // The RGB-coded class packs a single macroblock from phase 0 at the raster
  // address whatever packPhase holds: 10 whole words and the begun 11th, then
  // nothing; side by side, the lower half goes on at byte 40 in phase 20.
  RgbCodedRow row(1, 1);  // exactly one macroblock: nothing past it is read
  row.fillRandom(21);
  for (bool sideBySide : {false, true})
    for (uint32_t phase : {0u, 20u, 10u}) {
      SCOPED_TRACE(testing::Message() << "side by side " << sideBySide << " phase " << phase);
      std::unique_ptr<RasterWriter> w(createYcc10PackedFromRgbWriter());
      ASSERT_EQ(kConvOk, w->init(params(1, 48, 16, 2, 1, 1, 0)));
      const uint32_t lines = sideBySide ? 8 : 16;
      GuardedRaster raster(128 * lines);
      ConvertOptions o{};
      o.packPhase = phase;
      o.splitEven = sideBySide;
      ASSERT_EQ(kConvOk, w->writeMacroblocks(row.data(), raster.data(), 0, 1, &o));
      ASSERT_TRUE(raster.guardsIntact());
      std::vector<uint8_t> want(raster.size(), GuardedRaster::kUntouched);
      for (uint32_t line = 0; line < lines; ++line) {
        packRunAt(want, size_t{line} * 128, 0, rgbCodedPackedCodes(row, false, line, 0, 16));
        if (sideBySide) packRunAt(want, size_t{line} * 128, 32, rgbCodedPackedCodes(row, false, line + 8, 0, 16));
      }
      EXPECT_EQ(want, raster.bytes());
    }
}

// --- Refusals and the factory -------------------------------------------------------------

TEST(BasicYccWriters, WhatAClassDoesNotServeIsRefused) {
  MacroblockRow ycc(2, 1);
  uint8_t px[64] = {};
  for (Form f : kForms) {
    EXPECT_EQ(kConvLayoutUnsupported, make(f, Role::A)->init(params(1, 32, 16, 1, 3, 1, 0)));
    EXPECT_EQ(kConvLayoutUnsupported, make(f, Role::B)->init(params(1, 32, 16, 1, 4, 2, 0)));
    EXPECT_EQ(kConvPathUnsupported, make(f, Role::C)->init(params(2, 32, 16, 1, 1, 1, 0)));
    for (Role r : {Role::A, Role::B, Role::C}) {
      auto w = make(f, r);
      EXPECT_EQ(kConvNotInitialised, w->writeMacroblocks(ycc.data(), px, 0, 1, nullptr));
      ASSERT_EQ(kConvOk, w->init(params(1, 16, 16, 1, 1, 1, 0)));
      EXPECT_EQ(kConvNullBuffer, w->writeMacroblocks(nullptr, px, 0, 1, nullptr));
      EXPECT_EQ(kConvNullBuffer, w->writeMacroblocks(ycc.data(), nullptr, 0, 1, nullptr));
      EXPECT_EQ(kConvOk, w->writeMacroblocks(ycc.data(), px, 0, 0, nullptr));
      EXPECT_EQ(kConvNotOffered, w->writeMacroblocksOther(ycc.data(), nullptr, px, 16, nullptr));
      EXPECT_EQ(kConvOk, w->writeReserved(nullptr, nullptr, px, 0, nullptr));
      if (r == Role::C || (r == Role::A && (f == Form::Ycc16 || f == Form::Float))) {
        EXPECT_EQ(kConvNotOffered, w->writePlanarLines(px, px, px, px, 0, 1, nullptr));
      }
      // 8-bit lines: classes A and B (a null line is refused), not class C.
      EXPECT_EQ(r == Role::C ? kConvNotOffered : kConvNullBuffer, w->writeLines8(nullptr, px, px, 0, 1, nullptr));
    }
    // Planar lines: -1, -2, -3 for a multi-line call on an unknown layout, 12
    // for a chroma form other than 4:2:2 and 4:2:0; nothing written.
    std::vector<uint16_t> plane(64, 512);
    GuardedRaster raster(16 * 16 * 4);
    auto b = make(f, Role::B);
    EXPECT_EQ(kConvNotInitialised, b->writePlanarLines(plane.data(), plane.data(), plane.data(), raster.data(), 0, 1, nullptr));
    ASSERT_EQ(kConvOk, b->init(params(1, 16, 16, 1, 1, 1, 0)));
    EXPECT_EQ(kConvNullBuffer, b->writePlanarLines(plane.data(), nullptr, plane.data(), raster.data(), 0, 1, nullptr));
    b->frameLayout = 3;
    EXPECT_EQ(kConvLayoutUnsupported, b->writePlanarLines(plane.data(), plane.data(), plane.data(), raster.data(), 0, 2, nullptr));
    b->frameLayout = 1;
    b->formatCode = 3;
    EXPECT_EQ(kConvSamplingUnsupported, b->writePlanarLines(plane.data(), plane.data(), plane.data(), raster.data(), 0, 1, nullptr));
    EXPECT_EQ(std::vector<uint8_t>(raster.size(), GuardedRaster::kUntouched), raster.bytes());
  }
}

TEST(BasicYccWriters, FactoryRowsOfTheBasicPath) {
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
      {1, false, 1, false, 8, W::Ycc8Writer},             {1, false, 1, true, 4, W::Ycc8PlanarWriter},
      {1, true, 1, false, 8, W::Ycc8FromRgbWriter},       {4, false, 2, false, 8, W::Ycc16Writer},
      {4, false, 1, true, 8, W::Ycc16PlanarWriter},       {4, true, 1, true, 4, W::Ycc16FromRgbWriter},
      {8, false, 1, false, 4, W::YccScaled16Writer},      {8, false, 1, true, 8, W::YccScaled16PlanarWriter},
      {8, true, 1, false, 8, W::YccScaled16FromRgbWriter}, {32, false, 1, false, 8, W::YccFloatWriter},
      {32, false, 1, true, 8, W::YccFloatPlanarWriter},   {32, true, 4, false, 8, W::YccFloatFromRgbWriter},
      {64, false, 1, false, 8, W::Ycc10SplitWriter},      {64, true, 1, false, 8, W::Ycc10SplitFromRgbWriter},
      // The 8-bit planes of a reduced-scale line resampler go to the 8-bit
      // class A; colour codes the YCbCr classes do not write and the other
      // forms' reduced planar path are not served.
      {1, false, 2, true, 8, W::Ycc8Writer},               {1, false, 4, true, 0, W::Ycc8Writer},
      {8, false, 2, true, 8, W::None},                     {4, false, 1, false, 0, W::None},
      {64, false, 1, true, 8, W::Ycc10SplitPlanarWriter},
      // Component type 2: the reduced-scale planar path only.
      {2, false, 2, true, 8, W::Ycc8PlanarWriter},         {2, false, 4, true, 0, W::Ycc8PlanarWriter},
      {2, false, 2, true, 2, W::None},                     {2, false, 1, true, 8, W::None},
      {2, false, 2, false, 8, W::None},                    {2, true, 2, true, 8, W::None},
      {1024, false, 1, false, 8, W::Ycc10PackedWriter},  {1024, false, 1, true, 8, W::Ycc10PackedPlanarWriter},
      {1024, true, 1, false, 4, W::Ycc10PackedFromRgbWriter},
  };
  for (const Row& r : rows) {
    ConverterFactory factory;
    factory.setBasicPath(true);
    factory.setLevel3Flag(r.level3);
    EXPECT_EQ(r.want, factory.chooseRasterWriter(r.componentType, r.scale, r.planar, r.colour, 0, false, 3).cls)
        << r.componentType << " level3 " << r.level3 << " scale " << r.scale << " planar " << r.planar;
    std::unique_ptr<RasterWriter> w(factory.createRasterWriter(r.componentType, r.scale, r.planar, r.colour, 0, false, 3));
    EXPECT_EQ(r.want != W::None, w != nullptr);
  }
}

}  // namespace
}  // namespace kelzi
