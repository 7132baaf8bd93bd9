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

struct RangeCase {
  uint16_t black, white, excursion;
  uint32_t lumaRange;
  int32_t lumaShift, chromaShift;
  uint16_t lumaScale, lumaScaleLow, blackQuarter, lumaRound;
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

}  // namespace
}  // namespace kelzi
