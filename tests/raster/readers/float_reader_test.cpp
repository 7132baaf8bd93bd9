// Reader of float YCbCr 4:2:2 rasters (not reachable through the public
// formats, which refuse float rasters): the worked words and codes, ties to
// even, saturation, pair order, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "raster/readers/float_reader.h"
#include "support/reader_params.h"

namespace kelzi {
namespace {

TEST(FloatReader, WordsRoundToNearestEvenAndSaturate) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float x;
    bool luma;
    uint16_t word;
  };
  // Large inputs such as 1e10 are in the table because their product does not fit a 32-bit
  // integer: the limit has to act before or during the conversion, not on a wrapped result. NaN is
  // expected to give word 0 for chroma too, not the neutral 32768.
  const Case cases[] = {
      {0.0f, true, 4096},       // 4096.5: the tie goes to the even 4096
      {1.0f, true, 60160},      // 60160.5
      {0.5f, true, 32128},      // 32128.5
      {0.0f, false, 32768},     // 32768.5
      {0.5f, false, 61440},
      {-0.5f, false, 4096},
      {1.0f / 8192, false, 32776},  // 32775.5 up to even
      {2.0f / 8192, false, 32782},  // 32782.5 down to even
      {-1.0f, true, 0},
      {2.0f, true, 65535},
      {1e10f, true, 65535},     // far above white stays white
      {-1e10f, true, 0},
      {nan, true, 0},
      {nan, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << (c.luma ? " luma" : " chroma"));
    EXPECT_EQ(c.luma ? floatLumaWord(c.x) : floatChromaWord(c.x), c.word);
  }
}

// Builds a w x h raster in which all pixels share one colour. Two pixels take four floats, 16
// bytes, so a pixel costs 8 bytes and w * h must be even for the pairs to fill the buffer.
std::vector<uint8_t> floatRaster(size_t w, size_t h, float y, float cb, float cr, bool chromaFirst) {
  std::vector<uint8_t> r(8 * w * h);
  for (size_t p = 0; p < w * h / 2; ++p) {
    // One pair is Y Cb Y Cr, or Cb Y Cr Y with chroma first. Both lumas of the pair get the same
    // value, so a swap of the two would not show here.
    const float v[4] = {chromaFirst ? cb : y, chromaFirst ? y : cb, chromaFirst ? cr : y, chromaFirst ? y : cr};
    std::memcpy(&r[16 * p], v, 16);
  }
  return r;
}

// Runs the same flat raster through the macroblock and the planar path and expects equal codes
// from both. At 10 bits, y = 0 is word 4096, which is code 64, and less 512 gives -448.
TEST(FloatReader, CodesAtEachDepth) {
  struct Case {
    float y, cb, cr;
    uint8_t depth;
    bool keepUnsigned, chromaFirst;
    int16_t codeY, codeCb, codeCr;
  };
  // The last case goes past both ends: 2.0 saturates at word 65535, where a rounding shift to 10
  // bits would give 1024, so the code has to stop at 1023. The third case keeps the codes unsigned
  // and therefore expects 940, 512 and 960 with nothing subtracted.
  const Case cases[] = {
      {0.0f, 0.0f, 0.5f, 10, false, false, -448, 0, 960 - 512},
      {1.0f, -0.5f, 0.0f, 10, false, true, 428, 64 - 512, 0},
      {1.0f, 0.0f, 0.5f, 10, true, false, 940, 512, 960},
      {0.0f, 0.0f, 0.0f, 8, false, false, 16 - 128, 0, 0},
      {1.0f, 0.5f, 0.0f, 12, false, false, 3760 - 2048, 3840 - 2048, 0},
      {2.0f, 2.0f, -2.0f, 10, false, false, 1023 - 512, 1023 - 512, -512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.y << " " << c.cb << " " << c.cr << " at " << int(c.depth));
    const uint16_t w = 16, h = 16;
    const auto raster = floatRaster(w, h, c.y, c.cb, c.cr, c.chromaFirst);
    RasterConversionParams p = readerParams(w, h, c.depth);
    // Opens the upper bounds (words 0 and 2) and lower bounds (1 and 3) to the full code range, 0
    // to 1023 at 10 bits. With narrower bounds the saturated case could not reach 1023 and 0.
    p.auxWords[0] = p.auxWords[2] = static_cast<uint16_t>((1 << c.depth) - 1);
    p.auxWords[1] = p.auxWords[3] = 0;
    p.colourLayout = c.chromaFirst ? 2 : 0;
    YccFloatReader reader;
    ASSERT_EQ(reader.init(p), 0);
    ConvertOptions o{};
    o.keepUnsigned = c.keepUnsigned;
    std::vector<int16_t> mb(512, 0x5555);
    ASSERT_EQ(reader.readMacroblocks(raster.data(), mb.data(), nullptr, 1, &o), 0);
    EXPECT_EQ(reader.elementsPerPixel, 2);
    // These positions fall in the first, second and fourth luma blocks, the last one, 255, being
    // the final luma sample. Cb starts at 256 and Cr at 384, each with two blocks of 64 for 4:2:2.
    for (int i : {0, 7, 8 * 8 + 3, 8 * 24 + 63}) EXPECT_EQ(mb[size_t(i)], c.codeY) << i;
    EXPECT_EQ(mb[8 * 32], c.codeCb);
    EXPECT_EQ(mb[8 * 48 + 63], c.codeCr);
    std::vector<int16_t> planes(size_t(w) * 2 * h, 0x5555);
    ASSERT_EQ(reader.readPlanarLines(raster.data(), planes.data(), 0, h, &o), 0);
    EXPECT_EQ(planes[0], c.codeY);
    // The planes lie back to back: w * h luma samples, then two chroma planes of half that size.
    // For 16 x 16 Cb starts at 256 and Cr at 384.
    EXPECT_EQ(planes[size_t(w) * h], c.codeCb);
    EXPECT_EQ(planes[size_t(w) * h * 3 / 2], c.codeCr);
  }
}

// The order of calls matters: the first two checks need a reader that has not yet been
// initialised, and the rest follow a successful init. refusal() is asked alongside the reads and
// has to name the same status without being given buffers.
TEST(FloatReader, Refusals) {
  const uint16_t w = 16, h = 16;
  const auto raster = floatRaster(w, h, 0.5f, 0.0f, 0.0f, false);
  std::vector<int16_t> mb(512, 0x5555), planes(size_t(w) * 2 * h, 0x5555);
  YccFloatReader reader;
  EXPECT_EQ(reader.readMacroblocks(raster.data(), mb.data(), nullptr, 1, nullptr), kConvNotInitialised);
  EXPECT_EQ(reader.refusal(ReadOperation::kMacroblocks), kConvNotInitialised);
  RasterConversionParams p = readerParams(w, h, 10);
  ASSERT_EQ(reader.init(p), 0);
  EXPECT_EQ(reader.readMacroblocksOther(raster.data(), mb.data(), nullptr, w, nullptr), kConvNotOffered);
  EXPECT_EQ(reader.refusal(ReadOperation::kMacroblocksOther), kConvNotOffered);
  EXPECT_EQ(reader.readMacroblocks(nullptr, mb.data(), nullptr, 1, nullptr), kConvNullBuffer);
  EXPECT_EQ(reader.readPlanarLines(raster.data(), nullptr, 0, h, nullptr), kConvNullBuffer);
  struct Case {
    uint32_t frameLayout, formatCode, sampleSize;
    int32_t planes;  // nothing written
  };
  const Case cases[] = {
      {32, 1, 2, kConvLayoutUnsupported},
      {64, 256, 2, kConvSamplingUnsupported},  // 16-bit planes: 4:2:2 only
      {64, 1, 3, kConvSampleSizeUnsupported},
      {64, 2, 1, kConvSamplingUnsupported},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frameLayout << " " << c.formatCode << " " << c.sampleSize);
    p.frameLayout = c.frameLayout;
    p.formatCode = c.formatCode;
    p.sampleSizeCode = c.sampleSize;
    // init accepts these parameters although the planar read will refuse them, so a caller cannot
    // take a zero from init as proof that an operation is available.
    ASSERT_EQ(reader.init(p), 0);
    // Refilled for each case, so the check below would catch a write made before the refusal.
    std::fill(planes.begin(), planes.end(), int16_t{0x5555});
    EXPECT_EQ(reader.readPlanarLines(raster.data(), planes.data(), 0, h, nullptr), c.planes);
    EXPECT_EQ(reader.refusal(ReadOperation::kPlanarLines), c.planes);
    EXPECT_TRUE(std::all_of(planes.begin(), planes.end(), [](int16_t v) { return v == 0x5555; }));
  }
}

}  // namespace
}  // namespace kelzi
