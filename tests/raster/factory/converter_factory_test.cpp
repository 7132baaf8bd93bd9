/*
 * Checks which converter class the factory picks for a component type, scale, colour code, range
 * mode and further flags. Tables of inputs go through the choose calls, which describe a class
 * together with its depth or option; the create calls are tested for returning an object, or null
 * with a status. A factory takes its basic-path flag from the processor features when it is
 * constructed and the setters change its flags afterwards, so tests that need a fixed answer set
 * them before choosing.
 */
#include "raster/factory/converter_factory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "common/converter_status.h"
#include "raster/core/raster_writer.h"
#include "cpu/cpu_features.h"

namespace kelzi {
namespace {

// Often leads to the same class as type 4, for example Ycc16SimdWriter, but is told apart by depth
// 12 instead of 10 in a writer choice and option 1 instead of 0 in a reader choice.
constexpr uint32_t k12 = 0x20000;

// The constructor derives basicPath from the processor the test runs on. Setting it here keeps
// that machine from influencing the choices.
ConverterFactory factory(bool level3) {
  ConverterFactory f;
  f.setBasicPath(false);
  f.setLevel3Flag(level3);
  return f;
}

// One call of chooseRasterWriter and its answer. The depth is compared even when no class is
// chosen, so a None row can still expect 10 or 12.
struct WriterRow {
  bool level3;
  uint32_t componentType, scale;
  bool planarPath;
  uint32_t colour, rangeMode;
  bool altPath;
  WriterClass expected;
  uint8_t depth;
};

using W = WriterClass;

// Each row is an input of its own, so their order has no effect. With level3 set and colour 2, the
// lowest bit of the range mode matters: type 8 gives Ycc444Scaled16BlockWriter at mode 0 and
// RgbScaled16SimdFromRgbWriter at mode 1. With altPath set, type 4 gets the Alt class at mode 2
// but the plain one at mode 1, and type 16 gets no class at mode 0.
const WriterRow kWriterRows[] = {
    // A: direct path, YCbCr (colour 4 or 8, or rangeMode 6), alpha classes first.
    {false, 4, 1, false, 8, 0, true, W::Ycc16SimdAltWriter, 10},
    {false, k12, 1, false, 4, 0, true, W::Ycc16SimdAltWriter, 12},
    {false, 8, 1, false, 8, 0, true, W::YccScaled16SimdAltWriter, 0},
    {false, 1, 1, false, 8, 0, true, W::Ycc8SimdAltWriter, 0},
    {false, 64, 1, false, 8, 0, true, W::Ycc10SplitSimdWriter, 0},  // no alpha class: falls back
    {false, 32, 1, false, 4, 0, true, W::YccFloatSimdWriter, 0},
    {false, 1024, 1, false, 8, 0, true, W::Ycc10PackedSimdWriter, 0},
    {false, 1, 2, false, 8, 0, false, W::Ycc8SimdWriter, 0},
    {false, 4, 1, false, 8, 0, false, W::Ycc16SimdWriter, 10},
    {false, k12, 4, false, 8, 0, false, W::Ycc16SimdWriter, 12},
    {false, 8, 1, false, 4, 0, false, W::YccScaled16SimdWriter, 0},
    {false, 64, 1, false, 4, 0, false, W::Ycc10SplitSimdWriter, 0},
    {false, 32, 1, false, 8, 0, false, W::YccFloatSimdWriter, 0},
    {false, 1024, 1, false, 8, 0, false, W::Ycc10PackedSimdWriter, 0},
    {false, 16, 1, false, 8, 0, false, W::None, 0},  // 16-bit YCbCr output is type 4 or 0x20000
    {false, 16, 1, false, 8, 0, true, W::None, 0},
    {false, 4, 1, false, 0, 6, false, W::Ycc16SimdWriter, 10},  // rangeMode 6 forces YCbCr
    {false, 4, 1, false, 4, 7, false, W::Ycc16SimdWriter, 10},  // the colour code wins over 7
    // A: RGB (colour 2, or rangeMode 7).
    {false, 1, 1, false, 2, 0, false, W::Rgb8SimdWriter, 0},
    {false, 4, 1, false, 2, 0, true, W::Rgb10in16SimdWriter, 10},
    {false, 8, 1, false, 2, 0, false, W::RgbScaled16SimdWriter, 0},
    {false, 16, 1, false, 0, 7, false, W::Rgb16SimdWriter, 0},
    {false, k12, 1, false, 2, 0, false, W::None, 12},
    {false, 1, 1, false, 0, 0, false, W::None, 0},  // no colour model
    {false, 1, 1, false, 16, 5, false, W::None, 0},
    // B: planar path at full size.
    {false, 1, 1, true, 8, 0, false, W::Ycc8SimdPlanarWriter, 0},
    {false, 4, 1, true, 4, 0, true, W::Ycc16SimdPlanarWriter, 10},
    {false, 8, 1, true, 8, 0, false, W::YccScaled16SimdPlanarWriter, 0},
    {false, 64, 1, true, 8, 0, false, W::Ycc10SplitSimdPlanarWriter, 0},
    {false, 32, 1, true, 8, 0, false, W::YccFloatSimdPlanarWriter, 0},
    {false, 1024, 1, true, 4, 0, false, W::Ycc10PackedSimdPlanarWriter, 0},
    {false, k12, 1, true, 8, 0, false, W::None, 12},
    {false, 1, 1, true, 2, 0, false, W::Rgb8SimdPlanarWriter, 0},
    {false, 4, 1, true, 2, 0, false, W::Rgb10in16SimdPlanarWriter, 10},
    {false, 8, 1, true, 2, 0, false, W::RgbScaled16SimdPlanarWriter, 0},
    {false, 16, 1, true, 2, 0, false, W::Rgb16SimdPlanarWriter, 0},
    {false, 32, 1, true, 2, 0, false, W::None, 0},
    {false, 1, 1, true, 0, 6, false, W::None, 0},  // rangeMode does not force the planar choices
    // C: planar path at reduced scale.
    {false, 1, 2, true, 8, 0, false, W::Ycc8SimdWriter, 0},
    {false, 2, 4, true, 4, 0, false, W::Ycc8SimdPlanarWriter, 0},
    {false, 1, 2, true, 0, 0, false, W::Ycc8SimdWriter, 0},
    {false, 4, 2, true, 8, 0, false, W::None, 10},
    {false, 1, 2, true, 2, 0, false, W::Rgb8SimdWriter, 0},  // the RGB(A) writer's 8-bit planes
    {false, 4, 2, true, 2, 0, false, W::None, 10},
    // D: RGB-coded or 4:4:4 macroblocks; planarPath is not read.
    {true, 8, 1, false, 2, 0, false, W::Ycc444Scaled16BlockWriter, 0},
    {true, 8, 1, true, 2, 6, true, W::Ycc444Scaled16BlockAlphaWriter, 0},
    {true, 4, 1, false, 2, 2, true, W::RgbDeepSimdFromRgbAltWriter, 10},
    {true, k12, 1, false, 2, 4, true, W::RgbDeepSimdFromRgbAltWriter, 12},
    {true, 1, 1, false, 2, 0, true, W::Rgb8SimdFromRgbAltWriter, 0},
    {true, 16, 1, false, 2, 0, true, W::None, 0},
    {true, 1, 1, false, 2, 0, false, W::Rgb8SimdFromRgbWriter, 0},
    {true, 4, 1, true, 2, 1, true, W::RgbDeepSimdFromRgbWriter, 10},  // odd rangeMode: not wide
    {true, k12, 1, false, 2, 0, false, W::RgbDeepSimdFromRgbWriter, 12},
    {true, 8, 1, false, 2, 1, false, W::RgbScaled16SimdFromRgbWriter, 0},
    {true, 8, 1, false, 2, 7, true, W::RgbScaled16SimdFromRgbWriter, 0},
    {true, 16, 1, false, 2, 3, false, W::Rgb16SimdFromRgbWriter, 0},
    {true, 64, 1, false, 2, 0, false, W::None, 0},
    {true, 1, 1, false, 8, 0, false, W::Ycc8SimdFromRgbWriter, 0},
    {true, 4, 1, false, 8, 0, false, W::Ycc16SimdFromRgbWriter, 10},
    {true, 4, 1, true, 8, 0, false, W::Ycc16SimdFromRgbWriter, 10},
    {true, 8, 2, false, 4, 0, true, W::YccScaled16SimdFromRgbWriter, 0},
    {true, 32, 1, false, 0, 0, false, W::YccFloatSimdFromRgbWriter, 0},
    {true, 64, 1, false, 8, 0, false, W::Ycc10SplitSimdFromRgbWriter, 0},
    {true, 1024, 1, false, 8, 0, false, W::Ycc10PackedSimdFromRgbWriter, 0},
    {true, 16, 1, false, 8, 0, false, W::None, 0},
    {true, k12, 1, false, 8, 0, false, W::Ycc16SimdFromRgbWriter, 12},
};

TEST(ConverterFactoryWriters, ChoiceTable) {
  for (const WriterRow& r : kWriterRows) {
    SCOPED_TRACE(testing::Message() << "level3 " << r.level3 << " type " << r.componentType << " scale "
                                    << r.scale << " planar " << r.planarPath << " colour " << r.colour
                                    << " range " << r.rangeMode << " alt " << r.altPath);
    const WriterChoice c = factory(r.level3).chooseRasterWriter(
        r.componentType, r.scale, r.planarPath, r.colour, r.rangeMode, r.altPath, 4);
    // Comparing names rather than enum values makes a failure print the two classes in readable
    // form.
    EXPECT_STREQ(writerClassName(c.cls), writerClassName(r.expected));
    EXPECT_EQ(c.bitDepth, r.depth);
    // The level handed in comes back unchanged, also for rows that end without a class.
    EXPECT_EQ(c.simdLevel, 4u);
  }
}

// The processor never decides whether a writer exists: every class the table
// chooses is made (or refused) alike at every SIMD level, clamped (the
// default range modes) or unclamped (6 and 7).
TEST(ConverterFactoryWriters, EveryLevelGetsTheSameWriters) {
  // The rows serve as inputs only. Scale is fixed at 1 and the range mode comes from the inner
  // loop, so a row's expected class and depth do not apply here. The result at level 4 is the
  // reference, and levels 0 and 3 must agree with it on null or not null; which class was made is
  // not compared.
  for (const WriterRow& r : kWriterRows) {
    for (uint32_t rangeMode : {0u, 6u, 7u}) {
      SCOPED_TRACE(testing::Message() << "level3 " << r.level3 << " type " << r.componentType << " planar "
                                      << r.planarPath << " colour " << r.colour << " range " << rangeMode);
      const ConverterFactory f = factory(r.level3);
      std::unique_ptr<RasterWriter> best(
          f.createRasterWriter(r.componentType, 1, r.planarPath, r.colour, rangeMode, r.altPath, 4));
      for (uint32_t level : {0u, 3u}) {
        int32_t status = 1;
        std::unique_ptr<RasterWriter> w(
            f.createRasterWriter(r.componentType, 1, r.planarPath, r.colour, rangeMode, r.altPath, level, &status));
        EXPECT_EQ(w != nullptr, best != nullptr) << "level " << level << " status " << status;
      }
    }
  }
}

TEST(ConverterFactoryWriters, ClampFlagAndFamilies) {
  const ConverterFactory f = factory(false);
  // Colour 8 already selects YCbCr, so modes 6 and 7 have no colour model left to decide and the
  // clamp flag can be looked at alone. It is true for modes 0 to 5, and the raster writer and
  // block writer choices must agree on it.
  for (uint32_t rangeMode = 0; rangeMode < 8; ++rangeMode) {
    const bool clamp = rangeMode != 6 && rangeMode != 7;
    EXPECT_EQ(f.chooseRasterWriter(4, 1, false, 8, rangeMode, false, 3).clampFlag, clamp);
    EXPECT_EQ(f.chooseBlockWriter(1, 1, 8, rangeMode, 256, 3, false).clampFlag, clamp);
  }
  // A family cannot be read off the class name: the RgbDeep class counts as Rgb10in16. None has a
  // family too, so the result of a failed choice can be looked up as well.
  EXPECT_EQ(writerFamilyOf(W::RgbDeepSimdFromRgbWriter), WriterFamily::Rgb10in16);
  EXPECT_EQ(writerFamilyOf(W::Ycc444Scaled16BlockAlphaWriter), WriterFamily::Ycc444Scaled16);
  EXPECT_EQ(writerFamilyOf(W::None), WriterFamily::None);
}

TEST(ConverterFactoryWriters, BlockWriterChoice) {
  using B = BlockStageClass;
  struct Row {
    uint32_t componentType, layoutWord;
    bool dual;
    B expected;
  };
  // A class needs layout word 256: type 1 gives Raster8BlockWriter there and None at 255. Types 8
  // and 16 are refused even at 256. The dual flag switches between the two classes of one sample
  // width, and k12 goes to the 16-bit ones.
  const Row rows[] = {
      {1, 256, false, B::Raster8BlockWriter},   {1, 256, true, B::Raster8DualBlockWriter},
      {4, 256, false, B::Raster16BlockWriter},  {k12, 256, true, B::Raster16DualBlockWriter},
      {8, 256, false, B::None},                 {16, 256, false, B::None},
      {1, 255, false, B::None},                 {4, 1, true, B::None},
  };
  const ConverterFactory f = factory(false);
  for (const Row& r : rows) {
    const BlockStageChoice c = f.chooseBlockWriter(r.componentType, 2, 0, 0, r.layoutWord, 3, r.dual);
    EXPECT_EQ(c.cls, r.expected) << r.componentType << " " << r.layoutWord << " " << r.dual;
    // The component type is compared only when a class was found; for None the table promises
    // nothing about it.
    if (c.cls != B::None) {
      EXPECT_EQ(c.componentType, r.componentType);
    }
  }
}

// One call of chooseRasterReader and its answer. The option is 1 in the k12 rows and 0 in the
// others.
struct ReaderRow {
  bool level3;
  uint32_t componentType, colour, rangeMode;
  bool alpha;
  ReaderClass expected;
  uint8_t option;
};

using R = ReaderClass;

// In the YCbCr rows alpha leads to a reader of its own for types 1, 4, 8 and k12, while types 64
// and 1024 get their ordinary reader with alpha set. With level3 set, a colour other than 2 ends
// in None: type 1 with colour 8 has no reader here, though the writer table serves the same pair
// with Ycc8SimdFromRgbWriter.
const ReaderRow kReaderRows[] = {
    // YCbCr rasters (colour 4 or 8, or rangeMode 6).
    {false, 1, 8, 0, false, R::Ycc422Reader, 0},
    {false, 8, 4, 0, true, R::RangeReader422Alpha, 0},
    {false, 4, 8, 0, true, R::Ycc16AlphaReader, 0},
    {false, k12, 8, 0, true, R::Ycc16AlphaReader, 1},
    {false, 1, 8, 0, true, R::Ycc422AlphaReader, 0},
    {false, 4, 8, 0, false, R::Ycc16Reader, 0},
    {false, k12, 4, 0, false, R::Ycc16Reader, 1},
    {false, 8, 8, 0, false, R::RangeReader422, 0},
    {false, 64, 8, 0, true, R::Ycc10SplitReader, 0},
    {false, 32, 8, 0, false, R::YccFloatReader, 0},
    {false, 1024, 4, 0, true, R::Ycc10PackedReader, 0},
    {false, 16, 8, 0, false, R::None, 0},
    {false, 1, 0, 6, false, R::Ycc422Reader, 0},
    // RGB rasters converted with the forward matrix (colour 2, or rangeMode 7).
    {false, 1, 2, 0, true, R::Rgb8ToYccReader, 0},
    {false, 4, 2, 0, false, R::Rgb10in16ToYccReader, 0},
    {false, 8, 2, 0, false, R::RgbScaled16ToYccReader, 0},
    {false, 16, 2, 0, false, R::Rgb16ToYccReader, 0},
    {false, 16, 0, 7, false, R::Rgb16ToYccReader, 0},
    {false, k12, 2, 0, false, R::None, 1},
    {false, 1, 0, 0, false, R::None, 0},
    // RGB coded as RGB.
    {true, 8, 2, 0, false, R::Ycc444Scaled16Reader, 0},
    {true, 8, 2, 6, true, R::Ycca4444Scaled16Reader, 0},
    {true, 4, 2, 2, true, R::Rgb10in16AlphaReader, 0},
    {true, k12, 2, 4, true, R::Rgb10in16AlphaReader, 1},
    {true, 1, 2, 0, true, R::Rgb8AlphaReader, 0},
    {true, 16, 2, 0, true, R::None, 0},
    {true, 1, 2, 0, false, R::Rgb8Reader, 0},
    {true, 4, 2, 1, true, R::Rgb10in16Reader, 0},  // odd rangeMode: not wide
    {true, k12, 2, 0, false, R::Rgb10in16Reader, 1},
    {true, 8, 2, 1, false, R::RgbScaled16Reader, 0},
    {true, 16, 2, 0, false, R::Rgb16Reader, 0},
    {true, 32, 2, 0, false, R::None, 0},
    {true, 1, 8, 0, false, R::None, 0},
    {true, 8, 0, 6, false, R::None, 0},
};

TEST(ConverterFactoryReaders, ChoiceTable) {
  for (const ReaderRow& r : kReaderRows) {
    SCOPED_TRACE(testing::Message() << "level3 " << r.level3 << " type " << r.componentType << " colour "
                                    << r.colour << " range " << r.rangeMode << " alpha " << r.alpha);
    const ReaderChoice c =
        factory(r.level3).chooseRasterReader(r.componentType, r.colour, r.rangeMode, r.alpha, 3);
    EXPECT_STREQ(readerClassName(c.cls), readerClassName(r.expected));
    // An option means something only together with a class, so None rows skip this check but not
    // the one on the SIMD level.
    if (c.cls != R::None) {
      EXPECT_EQ(c.classOption, r.option);
    }
    EXPECT_EQ(c.simdLevel, 3u);
  }
}

TEST(ConverterFactoryReaders, LineReadersResamplersAndPlaneProcessors) {
  using L = LineReaderClass;
  struct Row {
    uint32_t componentType, layoutWord;
    bool alpha;
    L expected;
    uint8_t option;
  };
  // Layout word 256 is needed here as well, and type 8 has no line reader even then. The option
  // marks k12, which reaches the 16-bit alpha reader with option 1, while type 4 reaches the
  // 16-bit reader with option 0.
  const Row rows[] = {
      {1, 256, false, L::Planar420Reader8, 0},   {1, 256, true, L::Planar420AlphaReader8, 0},
      {4, 256, false, L::Planar420Reader16, 0},  {k12, 256, true, L::Planar420AlphaReader16, 1},
      {8, 256, false, L::None, 0},               {1, 255, false, L::None, 0},
      {4, 255, true, L::None, 0},
  };
  ConverterFactory f = factory(false);
  for (const Row& r : rows) {
    const LineReaderChoice c = f.chooseLineReader(r.componentType, 0, 0, r.layoutWord, r.alpha);
    EXPECT_EQ(c.cls, r.expected) << r.componentType << " " << r.layoutWord;
    EXPECT_EQ(c.classOption, r.option);
  }
  // Code 1 selects the 16-bit resampler; the other codes tried here, 0, 2 and 4, select the 8-bit
  // one.
  EXPECT_EQ(f.chooseLineResampler(1), ResamplerClass::LineResampler16Simd);
  EXPECT_EQ(f.chooseLineResampler(2), ResamplerClass::LineResampler8Simd);
  EXPECT_EQ(f.chooseLineResampler(4), ResamplerClass::LineResampler8Simd);
  // Switches the same factory over. The flag is read when a choice is made, so the resamplers
  // chosen from here on are the ones without Simd.
  f.setBasicPath(true);
  EXPECT_EQ(f.chooseLineResampler(1), ResamplerClass::LineResampler16);
  EXPECT_EQ(f.chooseLineResampler(0), ResamplerClass::LineResampler8);
  // The argument 1 means full scale and 2 a reduced one, each with a class of its own.
  EXPECT_EQ(f.choosePlaneProcessor(1), PlaneProcessorClass::PlaneProcessorFullScale);
  EXPECT_EQ(f.choosePlaneProcessor(2), PlaneProcessorClass::PlaneProcessorScaled);
}

TEST(ConverterFactory, BasicPathFollowsTheFeatureMask) {
  struct Row {
    uint32_t mask;
    uint8_t basicPath;
  };
  // One of SSE3, SSSE3, SSE4.1 or SSE4.2 beside SSE2 is enough to clear the basic path. SSE with
  // SSE2 keeps it set, and so does SSE2 with AVX2, because the AVX2 bit does not stand in for any
  // of those four.
  const Row rows[] = {{kCpuSse | kCpuSse2, 1}, {kCpuSse2 | kCpuSse3, 0}, {kCpuSse2 | kCpuSsse3, 0},
                      {kCpuSse2 | kCpuSse41, 0}, {kCpuSse2 | kCpuSse42, 0}, {kCpuSse2 | kCpuAvx2, 1}};
  for (const Row& r : rows) {
    // Has to come before the factory is built, since the constructor is what turns the mask into
    // basicPath.
    setCpuFeatureOverride(r.mask);
    const ConverterFactory f;
    EXPECT_EQ(f.basicPath, r.basicPath) << std::hex << r.mask;
    EXPECT_EQ(f.enabled, 1);
    EXPECT_EQ(f.level3, 0);
  }
  // The checks in the loop are EXPECTs, so this line is reached after a mismatch too. Without it
  // the last mask would stay in force for later tests in the same process.
  clearCpuFeatureOverride();
}

TEST(ConverterFactory, UnservedCombinationsAndMissingClassesGiveNullWithAReason) {
  const ConverterFactory f = factory(false);
  // The calls below use inputs for which the choice tables give None: type 16 with colour 8 for
  // raster writer and reader, layout word 255 for the line reader and type 8 for the block writer.
  // Each must report the reason through this variable.
  int32_t status = 1;
  EXPECT_EQ(f.createRasterWriter(16, 1, false, 8, 0, false, 4, &status), nullptr);
  EXPECT_EQ(status, kConvLayoutUnsupported);
  EXPECT_EQ(f.createRasterReader(16, 8, 0, false, 4, &status), nullptr);
  EXPECT_EQ(status, kConvLayoutUnsupported);
  EXPECT_EQ(f.createLineReader(1, 0, 0, 255, false, &status), nullptr);
  EXPECT_EQ(status, kConvLayoutUnsupported);
  EXPECT_EQ(f.selectBlockWriter(8, 1, 8, 0, 256, 4, false, &status), nullptr);
  EXPECT_EQ(status, kConvLayoutUnsupported);
  // Without a status pointer the calls still answer null.
  EXPECT_EQ(f.createRasterWriter(16, 1, false, 8, 0, false, 4), nullptr);
}

}  // namespace
}  // namespace kelzi
