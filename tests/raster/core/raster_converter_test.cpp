/*
 * Checks how a description of levels, layout and pitches becomes the scalars, constant vectors and
 * block offsets that a converter stores. The levels are validated before anything is copied, so a
 * refused description does not reach the converter. Writer and reader are initialised from the
 * same description and answer conversion calls with a not-initialised status until init succeeds.
 * The conversion calls of the base classes are run too, for their status and for leaving the
 * raster unchanged.
 */
#include "raster/core/raster_converter.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "raster/core/raster_reader.h"
#include "raster/core/raster_writer.h"

namespace kelzi {
namespace {

RasterConversionParams levels(uint16_t black, uint16_t white, uint16_t excursion) {
  RasterConversionParams p;
  p.blackLevel = black;
  p.whiteLevel = white;
  p.chromaExcursion = excursion;
  return p;
}

// Scale and shift belong together: range 56064 gives shift 14 and scale 2^30 / 56064 = 19152,
// while range 219 gives shift 6 and 2^22 / 219, which is 19152 again.
struct RangeCase {
  uint16_t black, white, excursion;
  uint32_t lumaRange;
  int32_t lumaShift, chromaShift;
  // The low scale is a quarter of the scale, rounded down: 21845 / 4 = 5461. The rounding term is
  // half of what the shift divides by, 8192 for shift 14, and 0 for shift 0.
  uint16_t lumaScale, lumaScaleLow, blackQuarter, lumaRound;
  // Chroma works from the excursion, and its scale is rounded to the nearest integer: 2^29 / 28672
  // = 18724.57 becomes 18725.
  uint16_t chromaScale, chromaScaleLow, chromaRound;
};

TEST(RasterConverterConfigure, RangeScalars) {
  const RangeCase cases[] = {
      // Public defaults: black maps to 0 and white to 16384 on the 14-bit scale.
      {4096, 60160, 28672, 56064, 14, 14, 19152, 4788, 1024, 8192, 18725, 4681, 8192},
      // Full range: kY 16.
      {0, 65535, 28672, 65535, 14, 14, 16384, 4096, 0, 8192, 18725, 4681, 8192},
      // The description's own defaults (16, 235, 112).
      {16, 235, 112, 219, 6, 6, 19152, 4788, 4, 32, 18725, 4681, 32},
      // Smallest usable levels: shifts 0, no rounding.
      {100, 103, 2, 3, 0, 0, 21845, 5461, 25, 0, 16384, 4096, 0},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.black << "/" << c.white << "/" << c.excursion);
    RasterConverter conv;
    ASSERT_EQ(conv.configure(levels(c.black, c.white, c.excursion)), kConvOk);
    EXPECT_EQ(conv.lumaRange, c.lumaRange);
    EXPECT_EQ(conv.blackLevel32, c.black);
    EXPECT_EQ(conv.lumaShift, c.lumaShift);
    EXPECT_EQ(conv.chromaShift, c.chromaShift);
    EXPECT_EQ(conv.lumaScale, c.lumaScale);
    EXPECT_EQ(conv.lumaScaleLow, c.lumaScaleLow);
    EXPECT_EQ(conv.blackQuarter, c.blackQuarter);
    EXPECT_EQ(conv.lumaRound, c.lumaRound);
    EXPECT_EQ(conv.chromaScale, c.chromaScale);
    EXPECT_EQ(conv.chromaScaleLow, c.chromaScaleLow);
    EXPECT_EQ(conv.chromaRound, c.chromaRound);
  }
}

TEST(RasterConverterConfigure, RefusesLevelsThatDivideByZeroOrShiftNegatively) {
  // The limits are sharp: range 3 with excursion 2 is accepted above with both shifts 0, and one
  // less on either gives -1, a shift count that is undefined in C++.
  const uint16_t bad[][3] = {
      {100, 100, 28672},   // white = black: division by zero
      {60160, 4096, 28672},  // white below black: the range would wrap
      {100, 102, 28672},   // range 2: luma shift -1
      {4096, 60160, 0},    // no chroma excursion: division by zero
      {4096, 60160, 1},    // excursion 1: chroma shift -1
  };
  for (const auto& b : bad) {
    SCOPED_TRACE(testing::Message() << b[0] << "/" << b[1] << "/" << b[2]);
    RasterConverter conv;
    RasterConversionParams p = levels(b[0], b[1], b[2]);
    // A fresh converter has width 0, so any other value here lets the check below tell whether the
    // refused description was copied.
    p.width = 640;
    EXPECT_EQ(conv.configure(p), kConvInvalidLevels);
    EXPECT_EQ(conv.width, 0) << "a refused description is not copied";

    RasterWriter writer;
    EXPECT_EQ(writer.init(p), kConvInvalidLevels);
    EXPECT_EQ(writer.initialised, 0);
    EXPECT_EQ(writer.writeMacroblocks(nullptr, nullptr, 0, 1, nullptr), kConvNotInitialised);

    RasterReader reader;
    EXPECT_EQ(reader.init(p), kConvInvalidLevels);
    EXPECT_EQ(reader.initialised, 0);
  }
}


// Lane values of the fifteen vectors, in block order.
struct VectorCase {
  uint16_t black, white, excursion;
  // Wide enough for signed and unsigned lanes alike: the third case holds both -32768 and 32768,
  // which no single 16-bit type can.
  int64_t lanes[15];
};

// Lane type and count are deduced from the array, so differing vectors share this check. The
// braces around the lane reject a narrowing conversion at compile time.
template <typename T, size_t N>
void expectLanes(const T (&lanes)[N], int64_t value, int vector) {
  for (size_t i = 0; i < N; ++i) EXPECT_EQ(int64_t{lanes[i]}, value) << "vector " << vector << " lane " << i;
}

TEST(RasterConverterConfigure, ConstantVectors) {
  // The black bias is the black level minus 32768, so 4096 gives -28672. The halves round
  // differently: in the last case range 3 gives 1, rounded down, and excursion 3 gives 2, rounded
  // up.
  const VectorCase cases[] = {
      {4096, 60160, 28672, {28032, -28672, 14336, 19152, 4788, 1024, 8192, 18725, 4681, 8192, 8192, -1122, 17879, -9289, 9288}},
      // Narrow levels saturate the luma and chroma limits.
      {16, 235, 112, {109, -32752, 56, 19152, 4788, 4, 32, 18725, 4681, 8192, 32, 17955, 32767, -32768, 32767}},
      {0, 65535, 65535, {32767, -32768, 32768, 16384, 4096, 0, 8192, 16384, 4096, 8192, 16384, 64, 16319, -4064, 4064}},
      {1000, 1003, 3, {1, -31768, 2, 21845, 5461, 250, 0, 21845, 5461, 8192, 1, -32768, 32767, -32768, 32767}},
  };
  for (const VectorCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.black << "/" << c.white << "/" << c.excursion);
    RasterConverter conv;
    ASSERT_EQ(conv.configure(levels(c.black, c.white, c.excursion)), kConvOk);
    const RangeConstants& k = conv.rangeConstants;
    // Aligned 16-byte SSE loads fault on an address that is not a multiple of 16.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&k) % 16, 0u);
    expectLanes(k.halfRange, c.lanes[0], 0);
    expectLanes(k.blackBias, c.lanes[1], 1);
    expectLanes(k.halfExcursion, c.lanes[2], 2);
    expectLanes(k.lumaScale, c.lanes[3], 3);
    expectLanes(k.lumaScaleLow, c.lanes[4], 4);
    expectLanes(k.blackQuarter, c.lanes[5], 5);
    expectLanes(k.lumaRound, c.lanes[6], 6);
    expectLanes(k.chromaScale, c.lanes[7], 7);
    expectLanes(k.chromaScaleLow, c.lanes[8], 8);
    expectLanes(k.chromaCentre, c.lanes[9], 9);
    expectLanes(k.chromaRound, c.lanes[10], 10);
    expectLanes(k.lumaMin, c.lanes[11], 11);
    expectLanes(k.lumaMax, c.lanes[12], 12);
    expectLanes(k.chromaMin, c.lanes[13], 13);
    expectLanes(k.chromaMax, c.lanes[14], 14);
  }
}

TEST(RasterConverterConfigure, BlockOffsetTables) {
  constexpr uint16_t kMark = 999;  // positions a layout must leave alone
  struct Case {
    uint32_t blockLayout;
    uint16_t entries[26];
  };
  const Case cases[] = {
      {1, {0, 8, kMark, kMark, 24, kMark, 16, kMark}},
      {2, {0, 8, kMark, kMark, 24, kMark, 16, kMark}},
      {8, {0, 8, kMark, kMark, 16, kMark, 24, kMark}},
      {3, {0, 8, 16, 24, 48, 56, 32, 40}},
      {5, {0, 8, 16, 24, 32, 48, 40, 56}},
      {4, {0, 8, 16, 24, 32, 40, 48, 56}},
      {6, {0, 8, 16, 24, 32, 40, 48, 56}},
      {0, {0, 8, 16, 24, 32, 40, 48, 56}},
      {9, {0, 8, 16, 24, 32, 40, 48, 56}},
      // 4:4:4 components (upper-left, upper-right, lower-left, lower-right), the
      // 4:2:0 Cb/Cr pair, then alpha.
      {7, {0, 8, 16, 24, 32, 40, 48, 56, 0, 8, 48, 56, 16, 24, 64, 72, 32, 40, 80, 88, 32, 40, 0, 8, 16, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blockLayout);
    RasterConverter conv;
    // The marks must be in place before configure runs. A skipped entry then still reads 999,
    // whereas a zero could be mistaken for a written offset 0.
    for (auto& e : conv.blockOffset) e = kMark;
    RasterConversionParams p;
    p.blockLayout = c.blockLayout;
    ASSERT_EQ(conv.configure(p), kConvOk);
    const int written = c.blockLayout == 7 ? 26 : 8;
    for (int i = 0; i < 26; ++i) {
      // Past the written part the mark itself is expected, which catches a layout that writes too
      // far. Layout 8 changes entries 0, 1, 4 and 6 and leaves the other 22 alone.
      EXPECT_EQ(conv.blockOffset[i], i < written ? c.entries[i] : kMark) << "entry " << i;
    }
  }
  // After construction the positions the half layouts skip are zero.
  RasterConverter fresh;
  RasterConversionParams p;
  p.blockLayout = 8;
  ASSERT_EQ(fresh.configure(p), kConvOk);
  EXPECT_EQ(fresh.blockOffset[kBlockLumaLowerLeft], 0);
  EXPECT_EQ(fresh.blockOffset[kBlockCrLower], 0);
}

TEST(RasterConverter, CopiesTheDescriptionAndSetsPitchPairs) {
  RasterConversionParams p;
  p.formatCode = 1;
  p.frameLayout = 64;
  p.width = 1920;
  p.height = 1080;
  p.rowBytes = 3840;
  p.rasterRowBytes = 3840;
  p.planeRowBytes = 960;
  p.fieldGap = 12;
  p.optionFlag3 = 1;
  p.codedColourStep = 40000;  // would index far past the matrix table
  RasterConverter conv;
  EXPECT_EQ(conv.progressive, 1u);
  EXPECT_EQ(conv.sampleSizeCode, 2u);
  ASSERT_EQ(conv.configure(p), kConvOk);
  EXPECT_EQ(conv.width, 1920);
  EXPECT_EQ(conv.optionFlag3, 1);
  // The step 40000 is stored as 8 rather than refused, so configure still succeeds.
  EXPECT_EQ(conv.codedColourStep, 8);
  // The first argument goes to both row pitches and the second to both plane pitches; the field
  // gap stays as configured.
  conv.setRowBytes(7680, 1920);
  EXPECT_EQ(conv.rowBytes, 7680u);
  EXPECT_EQ(conv.rasterRowBytes, 7680u);
  EXPECT_EQ(conv.planeRowBytes, 1920u);
  EXPECT_EQ(conv.rasterPlaneRowBytes, 1920u);
  EXPECT_EQ(conv.fieldGap, 12u);
  EXPECT_EQ(conv.lumaScale, 19152) << "derived values untouched";
  conv.setSecondFieldOffset(40);
  EXPECT_EQ(conv.fieldGap, 40u);
}

TEST(RasterWriterBase, InitSizesAlignedLinesAndBaseSlots) {
  RasterWriter w;
  EXPECT_EQ(w.writeMacroblocks(nullptr, nullptr, 0, 1, nullptr), kConvNotInitialised);
  RasterConversionParams p;
  p.width = 1921;
  ASSERT_EQ(w.init(p), kConvOk);
  EXPECT_EQ(w.initialised, 1);
  for (uint8_t* line : {w.lumaLine, w.cbLine, w.crLine}) {
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(line) % 16, 0u);
  }
  // The whole promised size is usable (ASan checks the last byte).
  w.lumaLine[1921 + 79] = 1;
  // The odd width matters: 1921 / 2 rounds down to 960 samples of two bytes, and with 80 bytes
  // more the last index is 1999.
  w.cbLine[2 * 960 + 79] = 1;
  w.crLine[2 * 960 + 79] = 1;

  // Zeroed here and compared after the calls, so a base method that wrote to the raster would show
  // up even with the right status.
  uint8_t raster[16] = {};
  ConvertOptions o{};
  EXPECT_EQ(w.writeMacroblocks(nullptr, raster, 0, 1, &o), kConvOk);
  EXPECT_EQ(w.writeMacroblocksOther(nullptr, nullptr, raster, 16, &o), kConvNotOffered);
  EXPECT_EQ(w.writeReserved(nullptr, nullptr, raster, 1, &o), kConvOk);
  EXPECT_EQ(w.writePlanarLines(nullptr, nullptr, nullptr, raster, 0, 1, &o), kConvOk);
  EXPECT_EQ(w.writeLines8(nullptr, nullptr, raster, 0, 1, &o), kConvOk);
  for (uint8_t b : raster) EXPECT_EQ(b, 0);

  // A failed re-init leaves the writer not ready.
  p.whiteLevel = p.blackLevel;
  // This init runs on a writer that is already initialised. It has to clear the ready state on
  // failure, or the next call would go on with a description that was refused.
  EXPECT_EQ(w.init(p), kConvInvalidLevels);
  EXPECT_EQ(w.writeMacroblocks(nullptr, raster, 0, 1, &o), kConvNotInitialised);
}

TEST(RasterReaderBase, BaseSlots) {
  RasterReader r;
  // The same call with the same null arguments gives kConvOk once init has run, so the status here
  // depends on the reader's state and not on the pointers.
  EXPECT_EQ(r.readMacroblocks(nullptr, nullptr, nullptr, 1, nullptr), kConvNotInitialised);
  ASSERT_EQ(r.init(RasterConversionParams{}), kConvOk);
  EXPECT_EQ(r.initialised, 1);
  EXPECT_EQ(r.readMacroblocks(nullptr, nullptr, nullptr, 1, nullptr), kConvOk);
  EXPECT_EQ(r.readMacroblocksOther(nullptr, nullptr, nullptr, 16, nullptr), kConvNotOffered);
  EXPECT_EQ(r.readPlanarLines(nullptr, nullptr, 0, 16, nullptr), kConvOk);
}

}  // namespace
}  // namespace kelzi
