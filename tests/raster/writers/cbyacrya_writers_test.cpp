// The alpha classes of the YCbCr 4:2:2 families (8-bit bytes, 10/12-in-16
// words, range-scaled values) into Cb Y A Cr Y A rasters: luma and chroma are
// exactly what the family's plain class writes for the same macroblocks by
// its whole-macroblock rule, rearranged; alpha follows the family's rule (bytes by the luma rule, words
// sample * 4, range-scaled values the sample itself) or is opaque when the
// description carries no alpha plane; lines land where the plain class puts
// them; exact width, odd widths and cut last rows write nothing past the
// pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "raster/writers/ycc16/ycc16_simd_writer.h"
#include "raster/writers/ycc8/ycc8_simd_writer.h"
#include "raster/writers/yccscaled16/ycc_scaled16_simd_writer.h"
#include "support/macroblock_rows.h"
#include "support/rgb_writer_rows.h"

namespace kelzi {
namespace {

using test::GuardedRaster;
using test::MacroblockRow;

// One output family under test: a plain writer, the alpha writer checked against it, and how the
// alpha element is predicted. The tests loop over these entries, so a family added to the table is
// covered by all of them. Each call of plain or alt makes a new writer that the caller owns, which
// the tests hand straight to a unique_ptr.
struct Family {
  const char* name;
  std::function<RasterWriter*()> plain, alt;
  uint32_t elementBytes;
  std::function<uint16_t(uint16_t)> alpha;  // the element of an alpha sample
  // Alpha expected when no alpha sample is used: the family's top value, such as 0xFFC0, which is
  // 1023 in the upper ten bits of a word.
  uint16_t opaque;
};

// Adding 32 before the shift by 6 rounds to nearest. The upper limit is needed even for 14-bit
// input: 0x3FFF gives 16415 >> 6 = 256, held to 255, or to 254 when clamped; a sample of 0 becomes
// 1 when clamped.
uint16_t byteOf(uint16_t s, bool clamp) {
  const int32_t v = (static_cast<int16_t>(s) + 32) >> 6;
  return static_cast<uint16_t>(clamp ? std::clamp(v, 1, 254) : std::clamp(v, 0, 255));
}

// The word families' 4 * s fits 16 bits only because the tests keep alpha samples below 0x4000:
// 0x3FFF gives 0xFFFC. The product is not masked to 10 or 12 bits, so its low bits can be set
// where those of the opaque value are zero.
const Family kFamilies[] = {
    {"8-bit clamped", [] { return createYcc8SimdWriter(4, true); }, [] { return createYcc8SimdAltWriter(4, true); }, 1,
     [](uint16_t s) { return byteOf(s, true); }, 254},
    {"8-bit", [] { return createYcc8SimdWriter(3, false); }, [] { return createYcc8SimdAltWriter(3, false); }, 1,
     [](uint16_t s) { return byteOf(s, false); }, 255},
    {"10-bit clamped", [] { return createYcc16SimdWriter(3, true, 10); },
     [] { return createYcc16SimdAltWriter(3, true, 10); }, 2, [](uint16_t s) { return uint16_t(4 * s); }, 0xFFC0},
    {"12-bit", [] { return createYcc16SimdWriter(4, false, 12); },
     [] { return createYcc16SimdAltWriter(4, false, 12); }, 2, [](uint16_t s) { return uint16_t(4 * s); }, 0xFFF0},
    {"range-scaled clamped", [] { return createYccScaled16SimdWriter(4, true); },
     [] { return createYccScaled16SimdAltWriter(4, true); }, 2, [](uint16_t s) { return s; }, 16384},
    {"range-scaled", [] { return createYccScaled16SimdWriter(3, false); },
     [] { return createYccScaled16SimdAltWriter(3, false); }, 2, [](uint16_t s) { return s; }, 16384},
};

// Alpha groups of `count` macroblocks (four 8x8 blocks, upper-left,
// upper-right, lower-left, lower-right) by picture position.
struct AlphaRow {
  explicit AlphaRow(uint32_t count) : samples(size_t{count} * 256, 0) {}
  uint16_t& at(uint32_t x, uint32_t line) {
    return samples[size_t{x / 16} * 256 + ((line >= 8 ? 2 : 0) + (x % 16 >= 8 ? 1 : 0)) * 64 + 8 * (line % 8) + x % 8];
  }
  std::vector<uint16_t> samples;
};

RasterConversionParams paramsFor(uint32_t width, uint32_t lines, uint32_t colourLayout, uint32_t pitch, bool alpha) {
  RasterConversionParams p = test::writerParams(1, width, lines, colourLayout, 64, 1, pitch);
  p.blackLevel = kDefaultBlackLevel;
  p.whiteLevel = kDefaultWhiteLevel;
  p.chromaExcursion = kDefaultChromaExcursion;
  // This flag is the description's statement that an alpha plane exists; the alpha classes then
  // demand an alpha buffer, as Refusals checks.
  p.optionFlag3 = alpha ? 1 : 0;
  return p;
}

// Copies 1 or 2 bytes into a zeroed word, so the offset needs no alignment. A single byte lands in
// the low half only on a little-endian host, which the copies into the expected raster rely on
// too.
uint16_t element(const std::vector<uint8_t>& raster, size_t at, uint32_t bytes) {
  uint16_t v = 0;
  std::memcpy(&v, &raster[at], bytes);
  return v;
}

TEST(CbYACrYAWriters, ColourOfThePlainClassAndAlphaByTheFamilysRule) {
  struct Case {
    uint32_t width, pad;
    bool exact, alpha;
  } cases[] = {{32, 0, true, true}, {30, 0, true, true}, {37, 5, true, true}, {18, 11, true, false},
               {48, 0, false, true}, {48, 3, false, false}};
  // Raised before each use, so every family and case pair gets its own samples, the same on every
  // run.
  uint32_t seed = 3;
  for (const Family& f : kFamilies)
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << f.name << " width " << c.width << " pad " << c.pad << " exact " << c.exact
                                      << " alpha " << c.alpha);
      const uint32_t count = (c.width + 15) / 16, lines = 16 - c.pad, e = f.elementBytes;
      // Both pitches leave a gap after the pixels (8 and 6 bytes). The expected raster keeps the
      // fill value there, so a write past the width shows up as a mismatch.
      const uint32_t plainPitch = 2 * e * c.width + 8, pitch = 3 * e * c.width + 6;
      MacroblockRow row(count, 1);
      row.fillRandom(++seed, 0x4000);
      AlphaRow alpha(count);
      std::mt19937 rng(seed);
      for (uint16_t& a : alpha.samples) a = static_cast<uint16_t>(rng() % 0x4000);
      std::unique_ptr<RasterWriter> plain(f.plain()), alt(f.alt());
      ASSERT_EQ(kConvOk, plain->init(paramsFor(c.width, lines, 1, plainPitch, c.alpha)));
      ASSERT_EQ(kConvOk, alt->init(paramsFor(c.width, lines, 0x4000, pitch, c.alpha)));
      ConvertOptions o{};
      o.lastRowPartial = c.pad != 0;
      // Sized for the kept lines only: with a pad of 5 there are 11, and a twelfth line would run
      // into the guards.
      GuardedRaster yc(size_t{plainPitch} * lines), out(size_t{pitch} * lines, 1);
      // The plain class's whole-macroblock rule, cut at the width.
      ASSERT_EQ(kConvOk, plain->writeMacroblocks(row.data(), yc.data(), 0, count, &o));
      // Only the exact-width call takes an alpha buffer. The whole-macroblock call has none to
      // pass, and its cases use width 48, a multiple of 16.
      const int32_t status = c.exact ? alt->writeMacroblocksOther(row.data(), alpha.samples.data(), out.data(), c.width, &o)
                                     : alt->writeMacroblocks(row.data(), out.data(), 0, count, &o);
      ASSERT_EQ(kConvOk, status);
      ASSERT_TRUE(out.guardsIntact());
      const std::vector<uint8_t> ycc = yc.bytes();
      std::vector<uint8_t> want(out.size(), GuardedRaster::kUntouched);
      for (uint32_t line = 0; line < lines; ++line)
        for (uint32_t x = 0; x < c.width; ++x) {
          // The plain raster holds Y Cb Y Cr per two pixels. Pixel 5 is the odd one of pair 2,
          // which starts at element 8: its luma is element 10 and its chroma, Cr, element 11. They
          // go to elements 16 and 15 of the alpha raster, with alpha at 17.
          const size_t pair = size_t{line} * plainPitch + 4 * e * (x / 2);
          const uint16_t chroma = element(ycc, pair + e * (x % 2 ? 3 : 1), e);
          const uint16_t luma = element(ycc, pair + e * (x % 2 ? 2 : 0), e);
          // A description with alpha still gives opaque pixels through the whole-macroblock call,
          // so both conditions must hold.
          const bool withAlpha = c.exact && c.alpha;
          const uint16_t a = withAlpha ? f.alpha(alpha.at(x, line)) : f.opaque;
          const uint16_t px[3] = {chroma, luma, a};
          for (int k = 0; k < 3; ++k) std::memcpy(&want[size_t{line} * pitch + e * (3 * size_t{x} + k)], &px[k], e);
        }
      EXPECT_EQ(want, out.bytes());
    }
}

TEST(CbYACrYAWriters, LinesGoWhereThePlainClassPutsThem) {
  // Separated fields of an interlaced frame: every raster row the plain class
  // writes, and no other, holds the alpha class's pixels.
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    // Each pitch is twice what 24 pixels need, so even a written row keeps fill bytes; a row
    // therefore counts as written if one byte of it changed.
    const uint32_t width = 24, e = f.elementBytes, plainPitch = 4 * e * width, pitch = 6 * e * width;
    MacroblockRow row(2, 1);
    row.fillRandom(11, 0x4000);
    AlphaRow alpha(2);
    auto params = [&](uint32_t layout, uint32_t p) {
      RasterConversionParams r = paramsFor(width, 32, layout, p, true);
      r.frameLayout = 4;
      r.progressive = 0;
      return r;
    };
    std::unique_ptr<RasterWriter> plain(f.plain()), alt(f.alt());
    ASSERT_EQ(kConvOk, plain->init(params(1, plainPitch)));
    ASSERT_EQ(kConvOk, alt->init(params(0x4000, pitch)));
    GuardedRaster yc(size_t{plainPitch} * 32), out(size_t{pitch} * 32);
    ConvertOptions o{};
    // The plain class accepts a null alpha buffer although the description carries alpha; the
    // alpha classes refuse it.
    ASSERT_EQ(kConvOk, plain->writeMacroblocksOther(row.data(), nullptr, yc.data(), width, &o));
    ASSERT_EQ(kConvOk, alt->writeMacroblocksOther(row.data(), alpha.samples.data(), out.data(), width, &o));
    EXPECT_TRUE(out.guardsIntact());
    const std::vector<uint8_t> a = yc.bytes(), b = out.bytes();
    uint32_t written = 0;
    for (uint32_t r = 0; r < 32; ++r) {
      const bool plainRow = std::any_of(a.begin() + size_t{r} * plainPitch, a.begin() + size_t{r + 1} * plainPitch,
                                        [](uint8_t v) { return v != GuardedRaster::kUntouched; });
      const bool altRow = std::any_of(b.begin() + size_t{r} * pitch, b.begin() + size_t{r + 1} * pitch,
                                      [](uint8_t v) { return v != GuardedRaster::kUntouched; });
      EXPECT_EQ(plainRow, altRow) << "row " << r;
      written += altRow;
    }
    // One macroblock row holds 16 lines, so half of the 32 rows are filled. Without this count,
    // two writers that both wrote nothing would pass.
    EXPECT_EQ(written, 16u);
  }
}

TEST(CbYACrYAWriters, Refusals) {
  for (const Family& f : kFamilies) {
    SCOPED_TRACE(f.name);
    MacroblockRow row(1, 1);
    AlphaRow alpha(1);
    // Sixteen rows of 16 pixels at 6 bytes each, enough for the two-byte families; it stays zero
    // throughout to show that no refused call wrote.
    std::vector<uint8_t> raster(16 * 6 * 16, 0);
    std::unique_ptr<RasterWriter> w(f.alt());
    EXPECT_EQ(kConvNotInitialised, w->writeMacroblocksOther(row.data(), alpha.samples.data(), raster.data(), 16, nullptr));
    RasterConversionParams p = paramsFor(16, 16, 0x4000, 16 * 6, true);
    ASSERT_EQ(kConvOk, w->init(p));
    // The description carries alpha: the alpha buffer is needed.
    EXPECT_EQ(kConvNullBuffer, w->writeMacroblocksOther(row.data(), nullptr, raster.data(), 16, nullptr));
    EXPECT_EQ(kConvNullBuffer, w->writeMacroblocksOther(nullptr, alpha.samples.data(), raster.data(), 16, nullptr));
    p.scale = 2;
    // init accepts this scale, and the format code below, so the refusal comes from the write call
    // itself.
    ASSERT_EQ(kConvOk, w->init(p));
    EXPECT_EQ(kConvPathUnsupported, w->writeMacroblocksOther(row.data(), alpha.samples.data(), raster.data(), 16, nullptr));
    // Restored so that the format code is the only reason left for the next refusal.
    p.scale = 1;
    p.formatCode = 8;
    ASSERT_EQ(kConvOk, w->init(p));
    EXPECT_EQ(kConvPathUnsupported, w->writeMacroblocksOther(row.data(), alpha.samples.data(), raster.data(), 16, nullptr));
    EXPECT_EQ(raster, std::vector<uint8_t>(raster.size(), 0));
  }
}

}  // namespace
}  // namespace kelzi
