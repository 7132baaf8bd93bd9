// The split 10-bit, float and range-scaled 16-bit YCbCr writers on synthetic
// decoded macroblock rows: every byte of the raster (both planes of the split
// raster) against a model written from the formats and the row placement,
// guard bytes around every plane, the statuses of refused cases, consistency
// of the three families on the same rows, and the factory's choices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "raster/core/colour_matrix.h"
#include "raster/factory/converter_factory.h"
#include "raster/core/raster_converter.h"
#include "raster/kernels/chroma_doubling.h"
#include "raster/kernels/float_scale.h"
#include "raster/core/range_scale_rules.h"
#include "raster/kernels/range_scale.h"
#include "raster/kernels/split10_pack.h"
#include "raster/writers/ycc10split/ycc10_split_simd_writer.h"
#include "raster/writers/ycc16/ycc16_simd_writer.h"
#include "raster/writers/yccfloat/ycc_float_simd_writer.h"
#include "raster/writers/yccscaled16/ycc_scaled16_simd_writer.h"
#include "support/macroblock_rows.h"
#include "cpu/cpu_features.h"

namespace kelzi {
namespace {

using test::GuardedRaster;
using test::MacroblockRow;

// Drives the writers of three pixel formats over generated macroblock rows and compares what they
// leave in memory with a reference. A Case422 describes one picture: paramsOf turns it into the
// parameters for init, makeWriter picks the writer, and run makes the write call on guarded
// buffers after init has succeeded. The reference comes either from expected, which computes each
// sample with scalar code, or from a second writer given an equivalent input. The SIMD paths are
// chosen through a CPU feature override held outside the writers, so tests that set it do so
// through a scope object that clears it again.
enum class Family { Split, Float, Scaled };

// The tests fill this by position, for example {family, clamp, colourLayout, frameLayout, width},
// so the order of the first five fields matters. A swap among the integer fields would still
// compile and quietly test something else.
struct Case422 {
  Family family = Family::Split;
  bool clamp = false;
  uint32_t colourLayout = 1;
  uint32_t frameLayout = 1;
  uint16_t width = 32;
  uint16_t height = 32;
  uint16_t padLines = 0;
  bool progressive = true;  // frame pictures; false: field pictures
  // Picks the entry point in run. It is needed where the width isn't a multiple of 16, because
  // writeMacroblocks is given a count of whole macroblocks and no pixel width.
  bool exactWidth = false;  // writeMacroblocksOther with the width as pixel count
  uint16_t black = kDefaultBlackLevel, white = kDefaultWhiteLevel, excursion = kDefaultChromaExcursion;
  uint32_t formatCode = 1;
};

RasterConversionParams paramsOf(const Case422& s) {
  RasterConversionParams p;
  p.formatCode = s.formatCode;
  p.frameLayout = s.frameLayout;
  p.colourLayout = s.colourLayout;
  p.scale = 1;
  p.width = s.width;
  p.height = s.height;
  // Rounds up to whole macroblocks: a width of 40 gives (40 + 15) / 16 = 3 columns, the last one
  // half used, and 17 gives 2.
  p.mbRows = static_cast<uint16_t>((s.height + 15) / 16);
  p.mbColumns = static_cast<uint16_t>((s.width + 15) / 16);
  p.padLines = s.padLines;
  p.progressive = s.progressive ? 1 : 0;
  p.blockLayout = 7;
  p.blackLevel = s.black;
  p.whiteLevel = s.white;
  p.chromaExcursion = s.excursion;
  return p;
}

// The caller owns the result and must call init before any write. The simdLevel argument matters
// only for the split and scaled families; their clamped variants are compared at levels 3 and 4.
std::unique_ptr<RasterWriter> makeWriter(const Case422& s, uint32_t simdLevel = 4) {
  switch (s.family) {
    case Family::Split: return std::unique_ptr<RasterWriter>(createYcc10SplitSimdWriter(simdLevel, s.clamp));
    // The float writer takes neither a level nor a clamp, so cases that differ only in these run
    // the same float writer.
    case Family::Float: return std::unique_ptr<RasterWriter>(createYccFloatSimdWriter());
    case Family::Scaled: return std::unique_ptr<RasterWriter>(createYccScaled16SimdWriter(simdLevel, s.clamp));
  }
  return nullptr;
}

// Each pixel holds two samples, one luma and one chroma. Split counts only the high bytes, one per
// sample; its remainder plane adds a quarter of that, so a 32-pixel line takes 64 bytes plus 16.
uint32_t bytesPerPixel(Family f) { return f == Family::Split ? 2 : f == Family::Float ? 8 : 4; }

// Row of line r (0-15) of the band and whether it is in the second field, by
// frame layout, for frame pictures (progressive) and field pictures; false
// when the layout holds no such line.
bool placeLine(uint32_t frameLayout, bool progressive, uint32_t r, uint32_t& row, bool& second) {
  second = false;
  switch (frameLayout) {
    case 1:
    case 2:
    case 64:
      row = progressive ? r : 2 * r;  // a field picture fills every other line
      return true;
    case 4:
    case 128:
      row = progressive ? r / 2 : r;
      second = progressive && r % 2 == 1;
      return true;
    case 8:
    case 256:
      row = progressive ? r / 2 : r;
      // The same split with the fields exchanged: here the even lines go to the second field.
      second = progressive && r % 2 == 0;
      return true;
    case 16:
    case 512: row = progressive ? r / 2 : r; return !progressive || r % 2 == 0;
    case 32:
    case 1024: row = progressive ? r / 2 : r; return !progressive || r % 2 == 1;
    default: return false;
  }
}

// The planes a correct writer leaves (high-byte or only plane first, the
// split raster's remainder plane second).
struct Planes {
  std::vector<uint8_t> main, low;
};

Planes expected(const Case422& s, MacroblockRow& row, size_t mainBytes, size_t lowBytes) {
  // Both planes start with the same filler as the guarded rasters. Comparing whole buffers
  // therefore also checks that skipped lines, gaps and slack bytes were left alone.
  Planes out{std::vector<uint8_t>(mainBytes, GuardedRaster::kUntouched),
             std::vector<uint8_t>(lowBytes, GuardedRaster::kUntouched)};
  RasterConverter levels;
  // EXPECT rather than ASSERT, because a googletest ASSERT needs a function that returns void.
  EXPECT_EQ(levels.configure(paramsOf(s)), kConvOk);
  // The model takes its scaling rules from a converter configured with the same parameters as the
  // writer, so custom black, white and excursion levels reach both. Luma and chroma need separate
  // rules.
  const RangeScaleRule lumaRule = rangeScaleRuleOf(levels, 0, s.clamp);
  const RangeScaleRule chromaRule = chromaRangeScaleRuleOf(levels, 0, s.clamp);
  const uint64_t pitch = uint64_t{bytesPerPixel(s.family)} * s.width;
  // Distance from the first to the second field. For split it counts both planes of a field: at
  // 32x32 that is (64 + 16) * 16 = 1280 bytes, although the high bytes of 16 rows fill only 1024.
  // The 256 bytes between must stay untouched in the main buffer here.
  const uint64_t field = (s.family == Family::Split ? pitch + pitch / 4 : pitch) * (s.height / 2);
  const uint32_t pixels = std::min<uint32_t>(s.width, row.count() * 16);
  uint32_t upper = 8, lower = 8;
  if (s.padLines > 0) {
    upper = s.padLines <= 8 ? 8 : 16 - s.padLines;
    lower = s.padLines <= 8 ? 8 - s.padLines : 0;
  }
  for (uint32_t r = 0; r < 16; ++r) {
    if (r < 8 ? r >= upper : r - 8 >= lower) continue;
    uint32_t at = 0;
    bool second = false;
    if (!placeLine(s.frameLayout, s.progressive, r, at, second)) continue;
    uint8_t* line = out.main.data() + at * pitch + (second ? field : 0);
    // The remainder row starts at the product divided by 4, not at the row times a divided pitch.
    // With width 17 the pitch is 34, so rows 0 to 3 start at bytes 0, 8, 17 and 25. Dividing first
    // would give 16 and 24 for the last two. The second field lies at the same byte distance as in
    // the main plane.
    uint8_t* low = out.low.data() + (at * pitch) / 4 + (second ? field : 0);
    for (uint32_t x = 0; x < pixels; ++x) {
      // Each pair of pixels shares one Cb and one Cr: the even pixel carries Cb, the odd one Cr.
      // With an odd width the last pixel is even, so it gets a Cb and the matching Cr is not
      // written.
      const uint16_t chroma = x % 2 == 0 ? row.cb(x / 2, r) : row.cr(x / 2, r);
      const uint16_t luma = row.luma(x, r);
      const bool chromaFirst = s.colourLayout == 2;
      for (uint32_t k = 0; k < 2; ++k) {
        // Colour layout 1 puts luma at k = 0 and chroma at k = 1; layout 2 turns this round.
        const bool isLuma = (k == 0) != chromaFirst;
        const uint16_t sample = isLuma ? luma : chroma;
        const uint32_t i = 2 * x + k;  // sample index in the line
        switch (s.family) {
          case Family::Split: {
            const uint16_t v = split10Word(sample, s.clamp);
            line[i] = static_cast<uint8_t>(v >> 8);
            // Only whole remainder bytes belong to a line. Width 17 has 34 samples but 34 / 4 = 8
            // remainder bytes, so samples 32 and 33 leave only their high bytes. Without this test
            // the model would write into byte 8, where the next row begins.
            if (i / 4 < pitch / 4) {
              uint8_t& b = low[i / 4];
              // Clears the filler when the first of the four samples arrives; otherwise the OR
              // below would mix filler bits into the result.
              if (i % 4 == 0) b = 0;
              // Bits 6 and 7 of the word are the low two bits of the ten-bit code. Sample 0 of
              // each group goes to bits 0-1 and sample 3 to bits 6-7.
              b = static_cast<uint8_t>(b | (((v >> 6) & 3) << (2 * (i % 4))));
            }
            break;
          }
          case Family::Float: {
            const float f = floatSample(sample, isLuma);
            std::memcpy(line + 4 * i, &f, 4);
            break;
          }
          case Family::Scaled: {
            int16_t v;
            rangeScaleWordsScalar(&sample, &v, 1, isLuma ? lumaRule : chromaRule);
            std::memcpy(line + 2 * i, &v, 2);
            break;
          }
        }
      }
    }
  }
  return out;
}

// Keeps the rasters together with the status, so that bytes and guards can be examined after the
// call.
struct Run {
  int32_t status;
  GuardedRaster main, low;
};

std::unique_ptr<Run> run(RasterWriter& w, const Case422& s, const MacroblockRow& row, size_t mainBytes,
                         size_t lowBytes) {
  // A lowBytes of 0 gives an empty remainder raster, which is what the model expects for the float
  // and scaled families in the layout test.
  auto r = std::make_unique<Run>(Run{0, GuardedRaster(mainBytes), GuardedRaster(lowBytes)});
  ConvertOptions o{};
  o.lastRowPartial = s.padLines > 0 ? 1 : 0;
  // The plane pointers are taken from the heap object, after the rasters have reached their final
  // place. The high plane is the same memory as the raster argument; only the low plane is
  // separate.
  o.highPlane = r->main.data();
  o.lowPlane = r->low.data();
  r->status = s.exactWidth ? w.writeMacroblocksOther(row.data(), nullptr, r->main.data(), s.width, &o)
                           : w.writeMacroblocks(row.data(), r->main.data(), 0, row.count(), &o);
  return r;
}

// Size of a complete picture. For split it includes the remainder bytes, so it is large enough for
// either plane when the two are passed as separate buffers.
size_t mainBytesOf(const Case422& s) {
  const size_t pitch = size_t{bytesPerPixel(s.family)} * s.width;
  return s.family == Family::Split ? (pitch + pitch / 4) * s.height : pitch * s.height;
}

// The feature masks the writers are run under: no SIMD (the scalar twins)
// and the processor's own.
std::vector<uint32_t> featureMasks() {
  initCpuFeatures();
  // The order is relied on: tests that want the hardware path take element 1.
  return {0u, getCpuFeatureMask()};
}

// The destructor also runs when a failed ASSERT returns early from a test, so the override doesn't
// leak into the next one.
struct MaskOverride {
  explicit MaskOverride(uint32_t mask) { setCpuFeatureOverride(mask); }
  ~MaskOverride() { clearCpuFeatureOverride(); }
};

TEST(SplitFloatScaledWriters, EveryByteOfEveryLayoutAndWidthClass) {
  for (uint32_t mask : featureMasks()) {
    const MaskOverride cpu(mask);
    for (Family family : {Family::Split, Family::Float, Family::Scaled}) {
      for (bool clamp : {false, true}) {
        for (uint32_t colourLayout : {1u, 2u}) {
          for (uint32_t frameLayout : {1u, 2u, 4u, 8u, 16u, 32u, 64u, 128u, 256u, 512u, 1024u}) {
            for (bool progressive : {true, false}) {
              // Whole macroblocks, a partial macroblock (exact-width path), an odd
              // width; full rows and short last rows.
              for (uint16_t width : {32, 40, 17}) {
                for (uint16_t pad : {0, 3, 12}) {
                  Case422 s{family, clamp, colourLayout, frameLayout, width};
                  // True for widths 40 and 17, false for 32, so both entry points are covered by
                  // the same loop.
                  s.exactWidth = width % 16 != 0;
                  s.padLines = pad;
                  s.progressive = progressive;
                  // One field of a 32-line frame.
                  if (progressive && layoutGroupOf(frameLayout) >= LayoutGroup::D) s.height = 16;
                  SCOPED_TRACE(testing::Message() << "mask " << mask << " family " << int(family) << " clamp " << clamp
                                                  << " order " << colourLayout << " layout " << frameLayout << " frame "
                                                  << progressive << " width " << width << " pad " << pad);
                  auto w = makeWriter(s);
                  ASSERT_NE(w, nullptr);
                  ASSERT_EQ(w->init(paramsOf(s)), kConvOk);
                  MacroblockRow row((width + 15) / 16, 1);
                  // Samples are ten-bit codes times 16, and 1023 * 16 = 16368 is just below
                  // 0x4000. In this loop the unclamped writers get that limit, and the clamped
                  // ones get 0x10000 so that the clamp has something to do.
                  row.fillRandom(width * 7 + pad, clamp ? 0x10000 : 0x4000);
                  // The split raster passes both planes in one buffer; the model
                  // keeps them apart: the main plane here holds only the high bytes.
                  const size_t pitch = size_t{bytesPerPixel(family)} * width;
                  const size_t fieldSpan = (family == Family::Split ? pitch + pitch / 4 : pitch) * (s.height / 2);
                  // Ends after the last high-byte row of the second field, plus 64 bytes that must
                  // stay untouched. For split at 32x32 this is 1280 + 1024 + 64 = 2368.
                  const size_t mainBytes = fieldSpan + pitch * (s.height / 2) + 64;
                  // The same for the remainder plane, whose rows are a quarter of the pitch over
                  // half the height: 1280 + 64 * 32 / 8 + 64 = 1600 for a 32x32 picture.
                  const size_t lowBytes = family == Family::Split ? fieldSpan + pitch * s.height / 8 + 64 : 0;
                  auto r = run(*w, s, row, mainBytes, lowBytes);
                  EXPECT_EQ(r->status, kConvOk);
                  Planes want = expected(s, row, mainBytes, lowBytes);
                  EXPECT_EQ(r->main.bytes(), want.main);
                  EXPECT_EQ(r->low.bytes(), want.low);
                  EXPECT_TRUE(r->main.guardsIntact() && r->low.guardsIntact());
                }
              }
            }
          }
        }
      }
    }
  }
}

TEST(SplitFloatScaledWriters, VariantsGiveTheSameBytesAndCustomLevelsScale) {
  // The two clamped variants agree (the SSE4.1 and SSE2 clamps); custom levels
  // reach the writer's constants.
  const MaskOverride cpu(featureMasks()[1]);
  for (Family family : {Family::Split, Family::Scaled}) {
    Case422 s{family, true};
    s.black = 8192;
    s.white = 57344;
    s.excursion = 16384;
    MacroblockRow row(2, 1);
    row.fillRandom(5);
    // Filled by level 3, which is checked against the model; level 4 is then compared with these
    // bytes.
    std::vector<uint8_t> first;
    for (uint32_t level : {3u, 4u}) {
      auto w = makeWriter(s, level);
      ASSERT_NE(w, nullptr);
      ASSERT_EQ(w->init(paramsOf(s)), kConvOk);
      const size_t bytes = mainBytesOf(s) + 64;
      auto r = run(*w, s, row, bytes, bytes);
      ASSERT_EQ(r->status, kConvOk);
      if (first.empty()) {
        first = r->main.bytes();
        EXPECT_EQ(first, expected(s, row, bytes, bytes).main);
      } else {
        EXPECT_EQ(r->main.bytes(), first);
      }
    }
  }
  // Black 8192 and white 57344 give 0 and 16384.
  Case422 s{Family::Scaled};
  s.black = 8192;
  s.white = 57344;
  auto w = makeWriter(s);
  ASSERT_EQ(w->init(paramsOf(s)), kConvOk);
  MacroblockRow row(2, 1);
  // Samples are a quarter of the 16-bit scale the levels use: 2048 * 4 = 8192 is black and 14336 *
  // 4 = 57344 is white.
  for (uint32_t x = 0; x < 32; ++x) row.luma(x, 0) = x % 2 == 0 ? 2048 : 14336;
  auto r = run(*w, s, row, mainBytesOf(s), 0);
  int16_t y[2];
  std::memcpy(y, r->main.bytes().data(), 2);
  // A scaled sample takes two bytes and luma comes first, so the second pixel's luma is at byte 4,
  // after the first pixel's luma and chroma.
  std::memcpy(y + 1, r->main.bytes().data() + 4, 2);
  EXPECT_EQ(y[0], 0);
  EXPECT_EQ(y[1], 16384);
}

TEST(SplitFloatScaledWriters, AnyRasterAlignment) {
  // Rows that start at odd addresses get the same bytes (and nothing past them).
  const uint32_t hardware = featureMasks()[1];
  for (uint32_t mask : {0u, hardware}) {
    const MaskOverride cpu(mask);
    for (Family family : {Family::Split, Family::Float, Family::Scaled}) {
      Case422 s{family};
      s.width = 40;
      s.height = 16;
      auto w = makeWriter(s);
      ASSERT_EQ(w->init(paramsOf(s)), kConvOk);
      MacroblockRow row(3, 1);
      row.fillRandom(9, 0x4000);
      const size_t bytes = mainBytesOf(s);
      std::vector<uint8_t> aligned;
      // Offset 0 has to come first, because its output is the reference for the others.
      for (size_t misalign : {0, 1, 3}) {
        GuardedRaster main(bytes, misalign), low(bytes, misalign);
        ConvertOptions o{};
        o.highPlane = main.data();
        o.lowPlane = low.data();
        ASSERT_EQ(w->writeMacroblocksOther(row.data(), nullptr, main.data(), s.width, &o), kConvOk);
        EXPECT_TRUE(main.guardsIntact() && low.guardsIntact());
        std::vector<uint8_t> got = main.bytes();
        const std::vector<uint8_t> remainders = low.bytes();
        // Appending the remainder plane lets one comparison cover both planes.
        got.insert(got.end(), remainders.begin(), remainders.end());
        if (misalign == 0) aligned = got;
        EXPECT_EQ(got, aligned) << int(family) << " misalign " << misalign << " mask " << mask;
      }
    }
  }
}

TEST(SplitFloatScaledWriters, RefusedCasesWriteNothing) {
  // The text in `what` is more than a label: the loop below matches it to decide how to set up the
  // call. Rewording an entry can change the case or turn it into an ordinary write.
  struct Case {
    Family family;
    const char* what;
    int32_t status;
  };
  const Case cases[] = {
      {Family::Split, "uninitialised", kConvNotInitialised},
      {Family::Float, "uninitialised", kConvNotInitialised},
      {Family::Scaled, "white two codes above black", kConvNotInitialised},
      {Family::Scaled, "chroma excursion 1", kConvNotInitialised},
      {Family::Split, "null macroblocks", kConvNullBuffer},
      {Family::Scaled, "null raster", kConvNullBuffer},
      {Family::Split, "null high plane", kConvNullBuffer},
      {Family::Split, "null low plane", kConvNullBuffer},
      {Family::Split, "no options", kConvNullBuffer},
      {Family::Split, "half scale", kConvPathUnsupported},
      {Family::Float, "half scale", kConvPathUnsupported},
      {Family::Scaled, "quarter scale", kConvPathUnsupported},
      {Family::Float, "colour layout 3", kConvPathUnsupported},
      {Family::Split, "frame layout 3", kConvLayoutUnsupported},
      {Family::Scaled, "halved chroma, exact width", kConvPathUnsupported},
      {Family::Float, "halved chroma, exact width", kConvSamplingUnsupported},
      {Family::Float, "halved chroma", kConvSamplingUnsupported},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.family) << " " << c.what);
    const std::string what = c.what;
    Case422 s{c.family};
    RasterConversionParams p = paramsOf(s);
    if (what == "half scale") p.scale = 2;
    if (what == "quarter scale") p.scale = 4;
    if (what == "colour layout 3") p.colourLayout = 3;
    if (what == "frame layout 3") p.frameLayout = 3;
    // rfind with position 0 is a test for a prefix. It keeps "halved chroma" apart from "chroma
    // excursion 1", which must take the invalid-levels branch below.
    if (what.rfind("halved", 0) == 0) p.formatCode = kChromaHalvedAcross;
    auto w = makeWriter(s);
    if (what == "white two codes above black") p.whiteLevel = static_cast<uint16_t>(p.blackLevel + 2);
    if (what == "chroma excursion 1") p.chromaExcursion = 1;
    if (what.rfind("white", 0) == 0 || what.rfind("chroma", 0) == 0) {
      // Levels that would shift by a negative count are refused by init; the
      // writer then stays uninitialised.
      ASSERT_EQ(w->init(p), kConvInvalidLevels);
    } else if (what != "uninitialised") {
      ASSERT_EQ(w->init(p), kConvOk);
    }
    MacroblockRow row(2, 1);
    row.fillRandom(1);
    // A macroblock holds 512 samples: 256 luma and 128 each of Cb and Cr. The copy serves to show
    // that a refused call leaves its input alone.
    const std::vector<uint16_t> before(row.data(), row.data() + 2 * 512);
    // Far smaller than a 32x32 picture, which is enough only because a refused call must write
    // nothing. A case that is accepted needs full-size buffers.
    GuardedRaster main(256), low(256);
    ConvertOptions o{};
    o.highPlane = what == "null high plane" ? nullptr : main.data();
    o.lowPlane = what == "null low plane" ? nullptr : low.data();
    const uint16_t* mbs = what == "null macroblocks" ? nullptr : row.data();
    uint8_t* raster = what == "null raster" ? nullptr : main.data();
    const ConvertOptions* opts = what == "no options" ? nullptr : &o;
    const int32_t status = what.find("exact width") != std::string::npos
                               ? w->writeMacroblocksOther(mbs, nullptr, raster, 32, opts)
                               : w->writeMacroblocks(mbs, raster, 0, 2, opts);
    EXPECT_EQ(status, c.status);
    EXPECT_TRUE(isNotServed(status) || status < 0);
    EXPECT_EQ(main.bytes(), std::vector<uint8_t>(256, GuardedRaster::kUntouched));
    EXPECT_EQ(low.bytes(), std::vector<uint8_t>(256, GuardedRaster::kUntouched));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), row.data()));
  }
}

TEST(SplitFloatScaledWriters, FamiliesAgreeOnEveryTenBitCode) {
  // All 1024 codes of one row through the three families: the split planes
  // recombine to the code, the floats and the range-scaled values (default
  // levels) map back to it.
  const uint16_t width = 512;
  MacroblockRow row(width / 16, 1);
  for (uint32_t x = 0; x < width; ++x) {
    // Luma takes the even codes 0 to 1022, Cb takes 1, 5, 9 up to 1021 and Cr takes 3, 7, 11 up to
    // 1023. Together they cover each ten-bit code once, in the first line alone.
    row.luma(x, 0) = static_cast<uint16_t>(16 * (2 * x));
    if (x % 2 == 0) {
      row.cb(x / 2, 0) = static_cast<uint16_t>(16 * (2 * x + 1));
      row.cr(x / 2, 0) = static_cast<uint16_t>(16 * (2 * x + 3));
    }
  }
  std::vector<std::vector<uint8_t>> out;
  std::vector<uint8_t> low;
  for (Family family : {Family::Split, Family::Float, Family::Scaled}) {
    Case422 s{family};
    s.width = width;
    s.height = 16;
    auto w = makeWriter(s);
    ASSERT_EQ(w->init(paramsOf(s)), kConvOk);
    const size_t bytes = mainBytesOf(s);
    auto r = run(*w, s, row, bytes, bytes);
    ASSERT_EQ(r->status, kConvOk);
    out.push_back(r->main.bytes());
    if (family == Family::Split) low = r->low.bytes();
  }
  for (uint32_t i = 0; i < 2 * width; ++i) {
    const uint32_t x = i / 2;
    const bool isLuma = i % 2 == 0;
    // Undoes the fill pattern. Sample 11 is the chroma of pixel 5, which is the Cr of the pair
    // starting at pixel 4: 2 * 4 + 3 = 11. The code equals the sample index throughout.
    const uint32_t code = isLuma ? 2 * x : (x % 2 == 0 ? 2 * x + 1 : 2 * (x - 1) + 3);
    // Code 11 is stored as high byte 2 and remainder 3, the latter in bits 6-7 of remainder byte
    // 2: 2 * 4 + 3 = 11.
    const uint32_t split = out[0][i] * 4u + ((low[i / 4] >> (2 * (i % 4))) & 3u);
    EXPECT_EQ(split, code) << i;
    float f;
    std::memcpy(&f, out[1].data() + 4 * i, 4);
    // Maps the float back to the 16-bit scale. Luma 0.0 is 4096, or code 64, and 1.0 is 60160, or
    // code 940; chroma 0.0 is 32768, or code 512. Rounding after the division by 64 absorbs the
    // float error.
    const double sixteenBit = isLuma ? f * 56064.0 + 4096 : f * 57344.0 + 32768;
    EXPECT_EQ(std::lround(sixteenBit / 64), static_cast<long>(code)) << i;
    int16_t v;
    std::memcpy(&v, out[2].data() + 2 * i, 2);
    // One ten-bit code spans about 18.7 luma steps (64 * 16384 / 56064) and 18.3 chroma steps, so
    // rounding to an integer can't lose the code.
    const double back = isLuma ? v * 56064.0 / 16384 + 4096 : v * 28672.0 / 8192 + 32768;
    EXPECT_EQ(std::lround(back / 64), static_cast<long>(code)) << i;
  }
}

TEST(SplitFloatScaledWriters, SplitPlanesRecombineToTheSixteenBitWords) {
  // Any samples, clamped or not: the split code of every sample is the top ten
  // bits of the 16-bit (10 significant bits) writer's word; the float is that
  // word on the 16-bit scale.
  for (bool clamp : {false, true}) {
    Case422 s{Family::Split, clamp};
    s.width = 48;
    s.height = 16;
    MacroblockRow row(3, 1);
    row.fillRandom(clamp ? 11 : 12);
    auto split = makeWriter(s);
    std::unique_ptr<RasterWriter> words(createYcc16SimdWriter(4, clamp, 10));
    ASSERT_EQ(split->init(paramsOf(s)), kConvOk);
    ASSERT_EQ(words->init(paramsOf(s)), kConvOk);
    const size_t bytes = mainBytesOf(s);
    auto rs = run(*split, s, row, bytes, bytes);
    GuardedRaster w(4 * size_t{s.width} * s.height);
    ConvertOptions o{};
    ASSERT_EQ(words->writeMacroblocks(row.data(), w.data(), 0, 3, &o), kConvOk);
    Case422 f{Family::Float};
    f.width = s.width;
    f.height = s.height;
    auto floats = makeWriter(f);
    ASSERT_EQ(floats->init(paramsOf(f)), kConvOk);
    auto rf = run(*floats, f, row, mainBytesOf(f), 0);
    ASSERT_EQ(rs->status, kConvOk);
    const std::vector<uint8_t> high = rs->main.bytes(), low = rs->low.bytes(), word = w.bytes(), fl = rf->main.bytes();
    for (size_t i = 0; i < 2 * size_t{s.width} * s.height; ++i) {
      // One running index works across rows because the pitch of 96 is a multiple of 4: each
      // remainder row is exactly 24 bytes and no row begins inside a byte. A width such as 17
      // would break this.
      const uint32_t code = high[i] * 4u + ((low[i / 4] >> (2 * (i % 4))) & 3u);
      // The 16-bit writer's words are stored low byte first.
      const uint32_t w16 = word[2 * i] | (word[2 * i + 1] << 8);
      ASSERT_EQ(code, w16 >> 6) << "sample " << i << " clamp " << clamp;
      if (clamp) continue;  // the float writer has no clamp
      float v;
      std::memcpy(&v, fl.data() + 4 * i, 4);
      const bool isLuma = i % 2 == 0;
      EXPECT_EQ(std::lround(isLuma ? v * 56064.0 + 4096 : v * 57344.0 + 32768), static_cast<long>(w16)) << i;
    }
  }
}

// Writes `row` under description `a` and `reference` under `b` with writers of
// the family of `s`: the rasters must be the same and `row` unchanged.
void expectSameRaster(const Case422& s, const RasterConversionParams& a, const MacroblockRow& row,
                      const RasterConversionParams& b, const MacroblockRow& reference) {
  auto wa = makeWriter(s);
  auto wb = makeWriter(s);
  ASSERT_EQ(wa->init(a), kConvOk);
  ASSERT_EQ(wb->init(b), kConvOk);
  const std::vector<uint16_t> before(row.data(), row.data() + size_t{row.count()} * 512);
  const size_t bytes = mainBytesOf(s);
  auto ra = run(*wa, s, row, bytes, bytes);
  auto rb = run(*wb, s, reference, bytes, bytes);
  EXPECT_EQ(ra->status, kConvOk);
  EXPECT_EQ(ra->main.bytes(), rb->main.bytes());
  EXPECT_EQ(ra->low.bytes(), rb->low.bytes());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), row.data()));
}

TEST(SplitFloatScaledWriters, HalvedChromaIsDoubledWithoutTouchingTheCallersRow) {
  for (Family family : {Family::Split, Family::Scaled}) {
    for (uint32_t form : {kChromaHalvedAcross, kChromaHalvedDown}) {
      Case422 halved{family};
      halved.formatCode = form;
      Case422 plain{family};
      MacroblockRow row(2, 1);
      row.fillRandom(form, 0x4000);
      // The doubling works in place, so it is done on a copy. The writer under test must get the
      // row with its chroma still halved.
      MacroblockRow doubled = row;
      const ChromaBlockOffsets offsets{32, 40, 48, 56};
      doubleHalvedChroma(doubled.data(), 2, 512, form, offsets, false);
      expectSameRaster(halved, paramsOf(halved), row, paramsOf(plain), doubled);
    }
  }
}

TEST(SplitFloatScaledWriters, ColourConversionMatchesTheMacroblockRematrix) {
  // With colourConvert the output is that of the rematrixed macroblocks, and
  // the caller's macroblocks are left as they are.
  for (Family family : {Family::Split, Family::Float, Family::Scaled}) {
    for (uint32_t code : {4u, 8u}) {
      SCOPED_TRACE(testing::Message() << int(family) << " code " << code);
      Case422 s{family};
      RasterConversionParams converting = paramsOf(s);
      converting.colourConvert = 1;
      converting.outputColourCode = code;
      MacroblockRow row(2, 1);
      row.fillRandom(code, 0x4000);
      MacroblockRow rematrixed = row;
      RasterConverter helper;
      ASSERT_EQ(helper.configure(converting), kConvOk);
      // The reference row is converted beforehand and then written by a writer without conversion,
      // so a difference points to the conversion inside the writer.
      rematrixMacroblocks(helper, row.data(), rematrixed.data(), 2, nullptr);
      expectSameRaster(s, converting, row, paramsOf(s), rematrixed);
    }
  }
}

TEST(SplitFloatScaledWriters, FactoryBuildsThePlainClassesAndVariants) {
  ConverterFactory factory;
  factory.setBasicPath(false);  // the classes below are those of the other path
  struct Case {
    uint32_t componentType;
    uint32_t rangeMode;
    uint32_t simdLevel;
    bool built;
  } cases[] = {
      {kComponentSplit10, 0, 3, true},   {kComponentSplit10, 0, 4, true},  {kComponentSplit10, 6, 0, true},
      {kComponentSplit10, 0, 0, true},  {kComponentScaled16, 0, 4, true}, {kComponentScaled16, 7, 0, true},
      {kComponentScaled16, 0, 0, true}, {kComponentFloat, 0, 0, true},    {kComponentFloat, 6, 4, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.componentType << " mode " << c.rangeMode << " level " << c.simdLevel);
    // A start value other than kConvOk, so the check below passes only if the factory has set the
    // status.
    int32_t status = -100;
    std::unique_ptr<RasterWriter> w(
        factory.createRasterWriter(c.componentType, 1, false, 4, c.rangeMode, false, c.simdLevel, &status));
    EXPECT_EQ(w != nullptr, c.built);
    if (!w) continue;
    EXPECT_EQ(status, kConvOk);
    auto* y = dynamic_cast<Ycc422WriterBase*>(w.get());
    ASSERT_NE(y, nullptr);
    // The float family is left out because its writer has no clamp and so no clamped variant to
    // choose.
    if (c.componentType != kComponentFloat) {
      EXPECT_EQ(y->clamped(), clampFlagOf(c.rangeMode));
      // The SSE4.1 variant is expected only when the range mode asks for a clamp and the level is
      // exactly 4.
      EXPECT_EQ(y->variant() == WriterVariant::ClampedSse41, clampFlagOf(c.rangeMode) && c.simdLevel == 4);
    }
  }
  // The from-RGB creator makes a clamped object at every level too.
  std::unique_ptr<RasterWriter> fromRgb(createYccScaled16SimdFromRgbWriter(0, true));
  ASSERT_NE(fromRgb, nullptr);
  EXPECT_TRUE(static_cast<YccScaled16SimdFromRgbWriter&>(*fromRgb).clamped());
  // The split raster's planar-line class is offered.
  int32_t status = -1;
  // The third argument is true here and false in the table above; it asks for the planar-line
  // class.
  std::unique_ptr<RasterWriter> planar(factory.createRasterWriter(kComponentSplit10, 1, true, 4, 0, false, 4, &status));
  EXPECT_NE(dynamic_cast<Ycc10SplitSimdPlanarWriter*>(planar.get()), nullptr);
  EXPECT_EQ(status, kConvOk);
}

}  // namespace
}  // namespace kelzi
