// The 8-bit, 16-bit and packed 10-bit YCbCr 4:2:2 writers against the
// reference model, on synthetic decoded macroblock rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "raster/core/colour_matrix.h"
#include "raster/kernels/chroma_doubling.h"
#include "raster/factory/converter_factory.h"
#include "raster/writers/ycc10packed/ycc10_packed_simd_writer.h"
#include "raster/writers/ycc10split/ycc10_split_simd_writer.h"
#include "raster/writers/ycc16/ycc16_simd_writer.h"
#include "raster/writers/ycc8/ycc8_simd_writer.h"
#include "raster/writers/yccfloat/ycc_float_simd_writer.h"
#include "raster/writers/yccscaled16/ycc_scaled16_simd_writer.h"
#include "ycc422_writer_harness.h"

namespace kelzi {
namespace {

using test::Format;
using test::GuardedRaster;
using test::MacroblockRow;
using test::Path;
using test::WriterSetup;

constexpr Format kFormats[] = {Format::Ycc8, Format::Ycc16Ten, Format::Ycc16Twelve, Format::Packed10};

const char* nameOf(Format f) {
  switch (f) {
    case Format::Ycc8: return "8-bit";
    case Format::Ycc16Ten: return "16-bit/10";
    case Format::Ycc16Twelve: return "16-bit/12";
    case Format::Packed10: return "packed";
  }
  return "?";
}

// Runs one call and compares the whole raster (and its guards) with the model.
void expectWrite(const WriterSetup& s, Path path, MacroblockRow& row, size_t misalign = 0) {
  SCOPED_TRACE(testing::Message() << nameOf(s.format) << (s.clamp ? " clamped" : " unclamped")
                                  << " layout " << s.colourLayout << " frame " << s.frameLayout
                                  << " V " << s.progressive << " W " << s.width << " scale " << s.scale
                                  << " pad " << (s.lastRowPartial ? s.padLines : 0)
                                  << (path == Path::Rows ? " rows" : " exact"));
  auto w = test::makeWriter(s);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->init(test::paramsOf(s)), 0);
  GuardedRaster raster(test::rasterBytesFor(s), misalign);
  ASSERT_EQ(test::runWriter(*w, s, path, row, raster), 0);
  const std::vector<uint8_t> expected = test::expectedRaster(s, path, row, raster.size());
  const std::vector<uint8_t> actual = raster.bytes();
  const auto diff = std::mismatch(expected.begin(), expected.end(), actual.begin());
  EXPECT_TRUE(diff.first == expected.end())
      << "first difference at byte " << (diff.first - expected.begin()) << ": expected "
      << int(*diff.first) << ", written " << int(*diff.second);
  EXPECT_TRUE(raster.guardsIntact());
}

TEST(Ycc422Writers, EveryFrameLayoutTrimAndPathMatchesTheModel) {
  for (Format f : kFormats) {
    for (uint32_t layout : {1u, 4u, 8u, 16u, 32u, 64u, 128u, 256u, 512u, 1024u}) {
      for (uint32_t progressive : {0u, 1u}) {
        for (uint16_t pad : {0, 6, 8, 12, 15}) {
          for (Path path : {Path::Rows, Path::ExactWidth}) {
            WriterSetup s;
            s.format = f;
            s.clamp = (layout + pad) % 2 == 0;
            s.colourLayout = progressive ? 1 : 2;
            s.frameLayout = layout;
            s.progressive = progressive;
            s.width = 40;  // two whole macroblocks and half of a third
            s.height = 48 - pad;
            s.padLines = pad;
            s.lastRowPartial = pad != 0;
            s.rowBytes = f == Format::Packed10 ? 128 : static_cast<uint32_t>(test::lineBytes(f, 40) + 16);
            s.fieldGap = 32;
            MacroblockRow row(3, 1);
            row.fillRandom(layout * 31 + pad + progressive);
            expectWrite(s, path, row);
          }
        }
      }
    }
  }
}

TEST(Ycc422Writers, WidthsByteOrdersAndDerivedPitch) {
  for (Format f : kFormats) {
    for (uint16_t width : {16, 20, 21, 32, 36, 48, 1280, 1926}) {
      if (f == Format::Packed10 && width % 2 != 0) continue;  // 4:2:2 packed lines hold pixel pairs
      for (uint32_t colourLayout : {1u, 2u}) {
        for (bool clamp : {false, true}) {
          WriterSetup s;
          s.format = f;
          s.clamp = clamp;
          s.colourLayout = colourLayout;
          s.width = width;
          s.height = 16;
          MacroblockRow row((width + 15) / 16, 1);
          row.fillRandom(width + colourLayout);
          expectWrite(s, Path::Rows, row);
          expectWrite(s, Path::ExactWidth, row);
        }
      }
    }
  }
}

TEST(Ycc422Writers, ExactWidthPathNeedsNoAlignment) {
  for (Format f : kFormats) {
    WriterSetup s;
    s.format = f;
    s.width = 1926;
    s.height = 16;
    // Pitches count whole raster elements: an odd one for the 8-bit raster,
    // an even one that is not a multiple of 4 for the 16-bit raster.
    const uint32_t slack = f == Format::Ycc8 ? 3 : f == Format::Packed10 ? 0 : 2;
    s.rowBytes = static_cast<uint32_t>(test::lineBytes(f, 1926)) + slack;
    MacroblockRow row(121, 1);
    row.fillRandom(5);
    expectWrite(s, Path::ExactWidth, row, 3);
  }
}

TEST(Ycc422Writers, ReducedScaleReadsReducedBlocks) {
  for (Format f : {Format::Ycc8, Format::Packed10}) {
    for (uint32_t scale : {2u, 4u}) {
      for (uint16_t width : {31, 62, 64, 200}) {
        for (uint16_t pad : {0, 6, 12, 15}) {
          WriterSetup s;
          s.format = f;
          s.scale = scale;
          s.frameLayout = 512;  // one picture at reduced size
          s.width = width;
          s.height = 32;
          s.padLines = pad;
          s.lastRowPartial = pad != 0;
          s.clamp = width % 2 == 0;
          MacroblockRow row((width + 15) / 16, scale);
          row.fillRandom(width * scale + pad);
          expectWrite(s, Path::Rows, row);
          expectWrite(s, Path::ExactWidth, row);
        }
      }
    }
  }
}

// Colour step on every path: the same bytes as converting the macroblocks with
// the colour-matrix helper first and writing them unconverted.
TEST(Ycc422Writers, ColourStepAppliesOnEveryPath) {
  for (Format f : kFormats) {
    for (uint32_t code : {4u, 8u, 2u}) {
      for (Path path : {Path::Rows, Path::ExactWidth}) {
        for (uint32_t scale : {1u, 2u}) {
          if (scale == 2 && (f == Format::Ycc16Ten || f == Format::Ycc16Twelve)) continue;
          WriterSetup s;
          s.format = f;
          s.width = 40;
          s.height = 32;
          s.scale = scale;
          if (scale != 1) s.frameLayout = 512;
          s.colourConvert = 1;
          s.outputColourCode = code;
          MacroblockRow row(3, scale);
          row.fillRandom(code + scale, 0x4000);
          MacroblockRow converted = row;
          RasterConverter helper;
          ASSERT_EQ(helper.configure(test::paramsOf(s)), 0);
          rematrixMacroblocks(helper, row.data(), converted.data(), 3, nullptr);

          auto w = test::makeWriter(s);
          ASSERT_EQ(w->init(test::paramsOf(s)), 0);
          GuardedRaster raster(test::rasterBytesFor(s));
          ASSERT_EQ(test::runWriter(*w, s, path, row, raster), 0);
          WriterSetup plain = s;
          plain.colourConvert = 0;
          EXPECT_EQ(raster.bytes(), test::expectedRaster(plain, path, converted, raster.size()))
              << nameOf(f) << " code " << code << " scale " << scale;
        }
      }
    }
  }
}

// One decoded row written by the three families: for samples below 0x4000 the
// 8-bit value is min(255, (packed code + 2) >> 2) unclamped and
// clamp((packed code + 2) >> 2, 1, 254) clamped, and the 16-bit word's top ten
// bits are the packed code (unclamped).
TEST(Ycc422Writers, FamiliesAgreeOnTheSameRow) {
  MacroblockRow row(3, 1);
  row.fillRandom(99, 0x4000);
  for (uint32_t line = 0; line < 16; ++line) row.luma(3, line) = 0x3FFF;  // codes 1023 and 1019
  auto write = [&](Format f, bool clamp) {
    WriterSetup s;
    s.format = f;
    s.clamp = clamp;
    s.width = 48;
    s.height = 16;
    auto w = test::makeWriter(s);
    EXPECT_EQ(w->init(test::paramsOf(s)), 0);
    GuardedRaster raster(test::rasterBytesFor(s));
    EXPECT_EQ(test::runWriter(*w, s, Path::Rows, row, raster), 0);
    return raster.bytes();
  };
  for (bool clamp : {false, true}) {
    const auto bytes8 = write(Format::Ycc8, clamp);
    const auto bytes16 = write(Format::Ycc16Ten, false);
    const auto packed = write(Format::Packed10, clamp);
    for (uint32_t line = 0; line < 16; ++line) {
      for (uint32_t i = 0; i < 96; ++i) {  // sample slots of the line in Cb Y Cr Y order
        const size_t word = line * 128 + 4 * (i / 3);
        const uint32_t w = packed[word] | (packed[word + 1] << 8) | (packed[word + 2] << 16) |
                           (uint32_t{packed[word + 3]} << 24);
        const uint32_t code = (w >> (10 * (i % 3))) & 0x3FF;
        // The same slot in the colour-layout-1 rasters: Y Cb Y Cr.
        const uint32_t slot = i % 2 == 0 ? i + 1 : i - 1;
        const uint32_t eight = clamp ? std::clamp((code + 2) >> 2, 1u, 254u) : std::min(255u, (code + 2) >> 2);
        ASSERT_EQ(bytes8[line * 96 + slot], eight) << line << " " << i;
        if (clamp) continue;
        const size_t at16 = line * 192 + 2 * slot;
        ASSERT_EQ(((bytes16[at16] | (bytes16[at16 + 1] << 8)) >> 6), code) << line << " " << i;
      }
    }
  }
}

TEST(Ycc422Writers, StatusesAndCallsThatWriteNothing) {
  for (Format f : kFormats) {
    SCOPED_TRACE(nameOf(f));
    WriterSetup s;
    s.format = f;
    auto w = test::makeWriter(s);
    MacroblockRow row(2, 1);
    GuardedRaster raster(test::rasterBytesFor(s));
    ConvertOptions o{};
    EXPECT_EQ(w->writeMacroblocks(nullptr, nullptr, 0, 2, &o), kConvNotInitialised);
    EXPECT_EQ(w->writeMacroblocksOther(nullptr, nullptr, nullptr, 32, &o), kConvNotInitialised);
    ASSERT_EQ(w->init(test::paramsOf(s)), 0);
    EXPECT_EQ(w->writeMacroblocks(nullptr, raster.data(), 0, 2, &o), kConvNullBuffer);
    EXPECT_EQ(w->writeMacroblocks(row.data(), nullptr, 0, 2, &o), kConvNullBuffer);
    EXPECT_EQ(w->writeMacroblocksOther(row.data(), nullptr, nullptr, 32, &o), kConvNullBuffer);
    EXPECT_EQ(w->writeMacroblocks(row.data(), raster.data(), 0, 0, &o), kConvOk);
    EXPECT_EQ(w->writeMacroblocks(row.data(), raster.data(), 0, 2, nullptr), kConvOk);  // null options: all clear
    EXPECT_EQ(w->writeReserved(nullptr, nullptr, raster.data(), 4, &o), kConvOk);
    // Every family takes 8-bit planes (the 8-bit writer the 8-bit resampler's
    // rows) and 8-bit lines (a null line is refused).
    EXPECT_EQ(w->writePlanarLines(row.data(), row.data(), row.data(), raster.data(), 0, 1, &o), kConvOk);
    EXPECT_EQ(w->writeLines8(nullptr, nullptr, raster.data(), 0, 1, &o), kConvNullBuffer);

    struct Refused {
      uint32_t formatCode, colourLayout, frameLayout, progressive, scale;
      int32_t rows, exact;
    } refused[] = {
        {256, 1, 1, 1, 1, kConvOk, kConvSamplingUnsupported},       // 4:2:0 on the exact-width path
        {8, 1, 1, 1, 1, kConvSamplingUnsupported, kConvSamplingUnsupported},
        {32, 1, 1, 1, 1, kConvSamplingUnsupported, kConvSamplingUnsupported},
        {1, 4, 1, 1, 1, kConvPathUnsupported, kConvPathUnsupported},  // colour layout
        {1, 1, 4, 1, 2, kConvLayoutUnsupported, kConvLayoutUnsupported},  // reduced scale, two fields
        {1, 1, 1, 0, 4, kConvLayoutUnsupported, kConvLayoutUnsupported},  // reduced scale, field pictures
        {1, 1, 1, 1, 3, kConvLayoutUnsupported, kConvLayoutUnsupported},
    };
    for (const Refused& r : refused) {
      SCOPED_TRACE(testing::Message() << r.formatCode << " " << r.colourLayout << " " << r.frameLayout
                                      << " " << r.scale);
      WriterSetup t = s;
      t.formatCode = r.formatCode;
      t.colourLayout = r.colourLayout;
      t.frameLayout = r.frameLayout;
      t.progressive = r.progressive;
      t.scale = r.scale;
      ASSERT_EQ(w->init(test::paramsOf(t)), 0);
      GuardedRaster fresh(test::rasterBytesFor(t));
      const bool sixteen = f == Format::Ycc16Ten || f == Format::Ycc16Twelve;
      const bool packed = f == Format::Packed10;
      int32_t rows = r.rows, exact = r.exact;
      if (packed && r.colourLayout != 1) rows = exact = kConvOk;   // packed order is fixed
      if (packed && r.formatCode == 256) exact = kConvOk;          // the packed exact path is the rows path
      if (sixteen && r.scale != 1 && r.formatCode == 1) rows = exact = kConvPathUnsupported;
      // The 8-bit and packed writers double halved chroma at full scale.
      if ((f == Format::Ycc8 || packed) && (r.formatCode == 8 || r.formatCode == 32)) {
        rows = kConvOk;
        if (packed) exact = kConvOk;
      }
      EXPECT_EQ(w->writeMacroblocks(row.data(), fresh.data(), 0, 2, &o), rows);
      EXPECT_EQ(w->writeMacroblocksOther(row.data(), nullptr, fresh.data(), 32, &o), exact);
      if (rows != kConvOk && exact != kConvOk) {
        EXPECT_EQ(fresh.bytes(), std::vector<uint8_t>(fresh.size(), GuardedRaster::kUntouched));
      }
    }
  }
}

// The halved-chroma forms 8 and 32 of the 8-bit and packed writers: at full
// scale the raster is that of the row with its chroma doubled by the shared
// doubling (each macroblock within its own blocks, both edge rules), the
// caller's row left as it was.
TEST(Ycc422Writers, HalvedChromaIsDoubledOnACopyAtFullScale) {
  for (Format f : {Format::Ycc8, Format::Packed10}) {
    for (uint32_t form : {kChromaHalvedAcross, kChromaHalvedDown}) {
      for (uint8_t hold : {0, 1}) {
        SCOPED_TRACE(testing::Message() << nameOf(f) << " form " << form << " hold " << int(hold));
        WriterSetup plain;
        plain.format = f;
        plain.width = 48;
        plain.frameLayout = 64;
        WriterSetup halved = plain;
        halved.formatCode = form;
        MacroblockRow row(3, 1);
        row.fillRandom(form + hold, 0x3FC0);
        MacroblockRow doubled = row;
        doubleHalvedChroma(doubled.data(), 3, 512, form, ChromaBlockOffsets{32, 40, 48, 56}, hold != 0);
        const std::vector<uint16_t> before(row.data(), row.data() + 3 * 512);
        ConvertOptions o{};
        o.splitChromaHalves = hold;
        auto a = test::makeWriter(plain), b = test::makeWriter(halved);
        ASSERT_EQ(a->init(test::paramsOf(plain)), 0);
        ASSERT_EQ(b->init(test::paramsOf(halved)), 0);
        GuardedRaster want(test::rasterBytesFor(plain)), got(test::rasterBytesFor(halved));
        ASSERT_EQ(a->writeMacroblocks(doubled.data(), want.data(), 0, 3, &o), 0);
        ASSERT_EQ(b->writeMacroblocks(row.data(), got.data(), 0, 3, &o), 0);
        EXPECT_EQ(got.bytes(), want.bytes());
        EXPECT_TRUE(got.guardsIntact());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), row.data()));
      }
    }
  }
}

// The same forms at half and quarter scale: form 8 is written as the row with
// its reduced chroma conditioned (each macroblock within its own blocks) and
// form 32 as the row itself, in frame pictures and with side-by-side or field
// macroblock placement alike, the caller's row left as it was. Refused with
// 12, nothing written: form 8 in field pictures (their reduced blocks keep
// twice the rows the conditioning covers) and any rewritten form in a
// macroblock layout without lower blocks.
TEST(Ycc422Writers, HalvedChromaAtHalfAndQuarterScale) {
  for (Format f : {Format::Ycc8, Format::Packed10}) {
    for (uint32_t scale : {2u, 4u}) {
      for (uint32_t form : {kChromaHalvedAcross, kChromaHalvedDown}) {
        for (uint8_t placement : {0, 1, 2}) {  // plain, field macroblocks, side-by-side halves
          if (f == Format::Packed10 && placement == 2) continue;  // packed halves share words: refused
          SCOPED_TRACE(testing::Message() << nameOf(f) << " scale " << scale << " form " << form << " placement "
                                          << int(placement));
          WriterSetup plain;
          plain.format = f;
          plain.clamp = scale == 4;
          plain.width = 48;
          plain.height = 32;
          plain.scale = scale;
          plain.frameLayout = 1024;
          WriterSetup halved = plain;
          halved.formatCode = form;
          MacroblockRow row(3, scale);
          row.fillRandom(form + scale + placement, 0x3FC0);
          MacroblockRow conditioned = row;
          if (form == kChromaHalvedDown) {
            conditionReducedHalvedChroma(conditioned.data(), 3, 512, scale, ChromaBlockOffsets{32, 40, 48, 56});
          }
          const std::vector<uint16_t> before(row.data(), row.data() + 3 * 512);
          ConvertOptions o{};
          o.fieldMode = placement == 1;
          o.splitEven = placement == 2;
          auto a = test::makeWriter(plain), b = test::makeWriter(halved);
          ASSERT_EQ(a->init(test::paramsOf(plain)), 0);
          ASSERT_EQ(b->init(test::paramsOf(halved)), 0);
          GuardedRaster want(test::rasterBytesFor(plain)), got(test::rasterBytesFor(halved));
          ASSERT_EQ(a->writeMacroblocks(conditioned.data(), want.data(), 0, 3, &o), 0);
          ASSERT_EQ(b->writeMacroblocks(row.data(), got.data(), 0, 3, &o), 0);
          EXPECT_EQ(got.bytes(), want.bytes());
          EXPECT_NE(got.bytes(), std::vector<uint8_t>(got.size(), GuardedRaster::kUntouched));
          EXPECT_TRUE(got.guardsIntact());
          EXPECT_TRUE(std::equal(before.begin(), before.end(), row.data()));

          struct Refusal {
            uint32_t progressive, blockLayout, scale;
            bool refused;
          } cases[] = {
              {0, 7, scale, form == kChromaHalvedDown},  // field pictures
              {1, 2, scale, form == kChromaHalvedDown},  // no lower blocks
              {1, 8, 1, true},                            // no lower blocks, full scale
          };
          for (const Refusal& c : cases) {
            WriterSetup t = halved;
            t.progressive = c.progressive;
            t.scale = c.scale;
            RasterConversionParams p = test::paramsOf(t);
            p.blockLayout = c.blockLayout;
            auto w = test::makeWriter(t);
            ASSERT_EQ(w->init(p), 0);
            GuardedRaster untouched(test::rasterBytesFor(t));
            ConvertOptions none{};
            const int32_t status = w->writeMacroblocks(row.data(), untouched.data(), 0, 3, &none);
            EXPECT_EQ(status, c.refused ? kConvSamplingUnsupported : kConvOk)
                << "V " << c.progressive << " block layout " << c.blockLayout << " scale " << c.scale;
            if (c.refused) {
              EXPECT_EQ(untouched.bytes(), std::vector<uint8_t>(untouched.size(), GuardedRaster::kUntouched));
            }
          }
        }
      }
    }
  }
}

TEST(Ycc422Writers, PackedRowPitchIsRaisedToThePaddedLine) {
  WriterSetup s;
  s.format = Format::Packed10;
  s.width = 1280;
  s.rowBytes = 3413;  // below the padded line of 3424 bytes
  auto w = test::makeWriter(s);
  ASSERT_EQ(w->init(test::paramsOf(s)), 0);
  MacroblockRow row(0, 1);
  GuardedRaster raster(16);
  ConvertOptions o{};
  EXPECT_EQ(w->writeMacroblocks(row.data(), raster.data(), 0, 0, &o), kConvOk);
  EXPECT_EQ(w->rasterRowBytes, 3424u);
  EXPECT_EQ(raster.bytes(), std::vector<uint8_t>(16, GuardedRaster::kUntouched));
}

TEST(Ycc422Writers, FactoriesFollowTheVariantTable) {
  struct Case {
    uint32_t level;
    bool clamp;
    bool made;
    WriterVariant variant;  // when made
  } cases[] = {
      // Clamped at every level: a processor without SSE3 gets the SSE2 form.
      {3, true, true, WriterVariant::ClampedSse2},  {4, true, true, WriterVariant::ClampedSse41},
      {0, true, true, WriterVariant::ClampedSse2},  {5, true, true, WriterVariant::ClampedSse2},
      {0, false, true, WriterVariant::Unclamped},   {3, false, true, WriterVariant::Unclamped},
      {4, false, true, WriterVariant::Unclamped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.level << " " << c.clamp);
    auto check = [&](RasterWriter* raw, bool made, WriterVariant variant) {
      std::unique_ptr<RasterWriter> w(raw);
      ASSERT_EQ(w != nullptr, made);
      if (!w) return;
      if (auto* y = dynamic_cast<Ycc422WriterBase*>(w.get())) {
        EXPECT_EQ(y->variant(), variant);
      }
    };
    check(createYcc10PackedSimdWriter(c.level, c.clamp), c.made, c.variant);
    check(createYcc10PackedSimdPlanarWriter(c.level, c.clamp), c.made, c.variant);
    check(createYcc10PackedSimdFromRgbWriter(c.level, c.clamp), c.made, c.variant);
    check(createYcc16SimdWriter(c.level, c.clamp, 10), c.made, c.variant);
    check(createYcc16SimdWriter(c.level, c.clamp, 12), c.made, c.variant);
    check(createYcc16SimdAltWriter(c.level, c.clamp, 12), c.made, c.variant);
    check(createYcc16SimdPlanarWriter(c.level, c.clamp), c.made, c.variant);
    check(createYcc16SimdFromRgbWriter(c.level, c.clamp), c.made, c.variant);
    check(createYcc8SimdPlanarWriter(c.level, c.clamp), c.made, c.variant);
    check(createYcc8SimdAltWriter(c.level, c.clamp), c.made, c.variant);
    check(createYcc8SimdFromRgbWriter(c.level, c.clamp), c.made, c.variant);
    check(createYcc8SimdWriter(c.level, c.clamp), c.made, c.variant);
  }
  EXPECT_EQ(createYcc16SimdWriter(4, true, 8), nullptr);
}

TEST(Ycc422Writers, ConverterFactoryBuildsThePlainClasses) {
  ConverterFactory factory;
  factory.setBasicPath(false);  // the classes below are those of the other path
  struct Case {
    uint32_t componentType;
    uint32_t rangeMode;
    uint32_t simdLevel;
  } cases[] = {{kComponent8Bit, 0, 0}, {kComponent8Bit, 6, 4}, {kComponent10In16, 0, 3},
               {kComponent12In16, 7, 0}, {kComponentPacked10, 0, 4}, {kComponentPacked10, 6, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.componentType);
    int32_t status = -100;
    std::unique_ptr<RasterWriter> w(
        factory.createRasterWriter(c.componentType, 1, false, 4, c.rangeMode, false, c.simdLevel, &status));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(status, 0);
    auto* y = dynamic_cast<Ycc422WriterBase*>(w.get());
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->clamped(), clampFlagOf(c.rangeMode));
    if (c.componentType == kComponent12In16 || c.componentType == kComponent10In16) {
      EXPECT_EQ(dynamic_cast<Ycc16SimdWriter&>(*w).wordBits, c.componentType == kComponent12In16 ? 12 : 10);
    }
  }
}

}  // namespace
}  // namespace kelzi

namespace kelzi {
namespace {

// Field macroblocks and side-by-side halves, which the decoder's band jobs do
// not use: every line of one macroblock (luma value 8 * (line index + 1), the
// lower half's lines counted from 8) lands where the block geometry puts it.
TEST(Ycc422Writers, FieldMacroblocksAndSideBySideHalves) {
  struct Placed {
    uint32_t row, x;  // raster row (pitch units, F = 16 rows) and first pixel
  };
  struct Case {
    uint32_t frameLayout, progressive;
    bool fieldMode, sideBySide;
    int32_t status;
    Placed upper[8], lower[8];
  } cases[] = {
      {1, 1, true, false, 0, {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 0}, {12, 0}, {14, 0}},
       {{1, 0}, {3, 0}, {5, 0}, {7, 0}, {9, 0}, {11, 0}, {13, 0}, {15, 0}}},
      {4, 1, true, false, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}},
       {{16, 0}, {17, 0}, {18, 0}, {19, 0}, {20, 0}, {21, 0}, {22, 0}, {23, 0}}},
      {8, 1, true, false, 0, {{16, 0}, {17, 0}, {18, 0}, {19, 0}, {20, 0}, {21, 0}, {22, 0}, {23, 0}},
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}},
      {1, 1, false, true, 0, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}},
       {{0, 16}, {1, 16}, {2, 16}, {3, 16}, {4, 16}, {5, 16}, {6, 16}, {7, 16}}},
      {1, 1, true, true, 0, {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {0, 16}, {2, 16}, {4, 16}, {6, 16}},
       {{1, 0}, {3, 0}, {5, 0}, {7, 0}, {1, 16}, {3, 16}, {5, 16}, {7, 16}}},
      // One field of a frame with field macroblocks: the lower half would start mid-row.
      {16, 1, true, false, kConvLayoutUnsupported, {}, {}},
      {32, 0, true, false, kConvLayoutUnsupported, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frameLayout << " " << c.fieldMode << " " << c.sideBySide);
    WriterSetup s;
    s.format = Format::Ycc8;
    s.frameLayout = c.frameLayout;
    s.progressive = c.progressive;
    s.width = 32;
    s.height = 32;
    s.rowBytes = 64;
    MacroblockRow row(1, 1);
    for (uint32_t line = 0; line < 16; ++line) {
      for (uint32_t x = 0; x < 16; ++x) row.luma(x, line) = static_cast<uint16_t>(8 * (line + 1) * 64);
      for (uint32_t i = 0; i < 8; ++i) row.cb(i, line) = row.cr(i, line) = 128 * 64;
    }
    auto w = test::makeWriter(s);
    ASSERT_EQ(w->init(test::paramsOf(s)), 0);
    GuardedRaster raster(64 * 40);
    ConvertOptions o{};
    o.fieldMode = c.fieldMode;
    o.splitEven = c.sideBySide;
    ASSERT_EQ(w->writeMacroblocks(row.data(), raster.data(), 0, 1, &o), c.status);
    std::vector<uint8_t> expected(raster.size(), GuardedRaster::kUntouched);
    if (c.status == 0) {
      for (uint32_t line = 0; line < 16; ++line) {
        const Placed& p = line < 8 ? c.upper[line] : c.lower[line - 8];
        for (uint32_t x = 0; x < 16; ++x) {
          expected[p.row * 64 + 2 * (p.x + x)] = static_cast<uint8_t>(8 * (line + 1));
          expected[p.row * 64 + 2 * (p.x + x) + 1] = 128;
        }
      }
    }
    EXPECT_EQ(raster.bytes(), expected);
    EXPECT_TRUE(raster.guardsIntact());
  }
}

}  // namespace
}  // namespace kelzi

namespace kelzi {
namespace {

// The packed line of one 16-pixel macroblock of flat samples: Y 0x2000 and
// chroma 0x1000 give codes 512 and 256 in alternating words, word 10 holds Cr7
// and Y15 only, word 11 (padding pixels 16 and 17) is zero; a pitch of 64
// leaves bytes 48 to 63 of the line alone.
TEST(Ycc422Writers, PackedLineOfOneMacroblock) {
  WriterSetup s;
  s.format = Format::Packed10;
  s.width = 16;
  s.height = 16;
  s.rowBytes = 64;
  MacroblockRow row(1, 1);
  for (uint32_t line = 0; line < 16; ++line) {
    for (uint32_t x = 0; x < 16; ++x) row.luma(x, line) = 0x2000;
    for (uint32_t i = 0; i < 8; ++i) row.cb(i, line) = row.cr(i, line) = 0x1000;
  }
  auto w = test::makeWriter(s);
  ASSERT_EQ(w->init(test::paramsOf(s)), 0);
  GuardedRaster raster(64 * 16);
  ASSERT_EQ(w->writeMacroblocks(row.data(), raster.data(), 0, 1, nullptr), 0);
  const std::vector<uint8_t> bytes = raster.bytes();
  auto word = [&](uint32_t line, uint32_t k) {
    const size_t at = line * 64 + 4 * k;
    return uint32_t{bytes[at]} | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (uint32_t{bytes[at + 3]} << 24);
  };
  const uint32_t a = 256 | (512 << 10) | (256 << 20), b = 512 | (256 << 10) | (512 << 20);
  for (uint32_t line = 0; line < 16; ++line) {
    for (uint32_t k = 0; k < 10; ++k) EXPECT_EQ(word(line, k), k % 2 == 0 ? a : b) << line << " " << k;
    EXPECT_EQ(word(line, 10), 256u | (512u << 10));
    EXPECT_EQ(word(line, 11), 0u);
    for (uint32_t i = 48; i < 64; ++i) EXPECT_EQ(bytes[line * 64 + i], GuardedRaster::kUntouched);
  }
}

}  // namespace
}  // namespace kelzi
