/*
 * Checks the handle classes beneath the public API: the geometry and bit budget worked out when a
 * record is loaded, when a configuration causes a new load, and the encoder's derived tables.
 * Loading a record fills the fields that the tests then read. For resolution-independent IDs
 * formatInfo has to be set first, since the picture size comes from there.
 */
#include "api/encoder_handle.h"

#include <gtest/gtest.h>

#include "api/format_validation.h"
#include "common/status_text.h"

namespace kelzi {
namespace {

// A handle base that counts its record loads.
class CountingHandle final : public CodecHandleBase {
 public:
  // Counts and then forwards, so configure() behaves as usual while its loads through the virtual
  // call can be observed.
  int32_t loadCompressionParams(uint16_t id, bool a, bool l, bool v) override {
    ++loads;
    return CodecHandleBase::loadCompressionParams(id, a, l, v);
  }
  int loads = 0;
};

// GoogleTest's ASSERT macros need a void function, so a failed lookup is recorded here and the
// info is returned all the same.
CompressionIdInfo infoFor(uint32_t id, uint32_t width = 0, uint32_t height = 0, uint32_t depth = 10,
                          uint32_t chroma = 1) {
  CompressionIdInfo info{};
  EXPECT_EQ(loadCompressionIdInfo(info, id, width, height, depth, chroma), 0);
  return info;
}

TEST(CodecHandleBase, RecordLoadGeometryAndResolutionIndependentSizes) {
  struct Case {
    uint32_t id, width, height, depth, chroma;
    uint32_t columns, rows, frameBytes, headerBytes;
  } cases[] = {
      {1235, 0, 0, 10, 1, 120, 68, 917504, 640},     {1241, 0, 0, 10, 1, 120, 34, 917504, 640},
      {1271, 1920, 1080, 10, 1, 120, 68, 917504, 640}, {1271, 3840, 2160, 10, 1, 240, 135, 0, 908},
      {1274, 256, 120, 8, 1, 16, 8, 8192, 640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CountingHandle h;
    h.formatInfo = infoFor(c.id, c.width, c.height, c.depth, c.chroma);
    ASSERT_EQ(h.loadCompressionParams(static_cast<uint16_t>(c.id), false, false, false), 0);
    EXPECT_EQ(h.macroblockColumns, c.columns);
    EXPECT_EQ(h.macroblockRows, c.rows);
    EXPECT_EQ(h.headerBytes, c.headerBytes);
    // A 0 in the table means that no exact size is expected; the multiple of 4096 is still
    // required.
    if (c.frameBytes) {
      EXPECT_EQ(h.record.frameBytes, c.frameBytes);
    }
    EXPECT_EQ(h.record.frameBytes % 4096, 0u);
  }
  CountingHandle ri;
  ri.formatInfo = infoFor(1271, 1920, 1080);
  ASSERT_EQ(ri.loadCompressionParams(1271, false, false, false), 0);
  // The header, the 32-bit trailer and, for each of 68 rows, 12 bits per macroblock and up to 31
  // padding bits come off the frame. That is 7334912 - 32 - 100028 = 7234852 bits.
  EXPECT_EQ(ri.record.codingBitBudget, (917504u - 640) * 8 - 32 - 68 * (120 * 12 + 31));
  CountingHandle fixed;
  ASSERT_EQ(fixed.loadCompressionParams(1235, false, false, false), 0);
  EXPECT_EQ(fixed.record.codingBitBudget, 7198678u);
  CountingHandle alpha;
  alpha.formatInfo = infoFor(1272, 1920, 1080, 8);
  ASSERT_EQ(alpha.loadCompressionParams(1272, true, false, false), 0);
  EXPECT_EQ(alpha.rowOverheadBits, 24u);
  // Alpha enlarges the frame by half, to 1376256 bytes.
  EXPECT_EQ(alpha.record.frameBytes, 917504u * 3 / 2);
  CountingHandle chroma420;
  chroma420.formatInfo = infoFor(1273, 1920, 1080, 8, 4);
  ASSERT_EQ(chroma420.loadCompressionParams(1273, false, false, false), 0);
  EXPECT_EQ(chroma420.record.chromaSampling, 1u);
  EXPECT_EQ(fixed.loadCompressionParams(1254, false, false, false), CodecNonHdFormat);
}

TEST(CodecHandleBase, ConfigureReloadsOnlyWhenTheFormatChanges) {
  CountingHandle h;
  const CompressionIdInfo info = infoFor(1235);
  RasterDescription raster{};
  raster.scale = 1;
  raster.frameLayout = 64;
  raster.sampling = 8;
  ASSERT_EQ(h.configure(info, raster, 1, 0, 3840, 0, 0), 0);
  ASSERT_EQ(h.configure(info, raster, 1, 0, 3840, 0, 0), 0);
  EXPECT_EQ(h.loads, 1);
  // The arguments stay the same, so the changed flag alone must cause the second load.
  h.variableSize = true;
  ASSERT_EQ(h.configure(info, raster, 1, 0, 3840, 0, 0), 0);
  EXPECT_EQ(h.loads, 2);
  EXPECT_EQ(h.conversionParams.width, 1920);
  EXPECT_EQ(h.conversionParams.mbRows, 68);
  // 68 rows cover 1088 lines, 8 more than the picture has.
  EXPECT_EQ(h.conversionParams.padLines, 8);
  EXPECT_EQ(h.conversionParams.bitDepth, 10);
  EXPECT_EQ(h.planeSetup.blocksPerMacroblock, 8u);
}

TEST(CodecHandleBase, BytesPerPixel) {
  EXPECT_EQ(CodecHandleBase::bytesPerPixel(32, 8, 1), 8u);
  EXPECT_EQ(CodecHandleBase::bytesPerPixel(1, 2, 0x40), 3u);
  EXPECT_EQ(CodecHandleBase::bytesPerPixel(1024, 8, 1), 2u);
  // A combination with no pixel size gives 0.
  EXPECT_EQ(CodecHandleBase::bytesPerPixel(1, 3, 1), 0u);
}

TEST(EncoderHandle, ReciprocalsCodeTablesAndQuantiserTable) {
  EncoderHandle h;
  ASSERT_EQ(h.loadCompressionParams(1235, false, false, false), 0);
  // Zigzag-read 1235 luma: 32, 32, 32, 32, 33, 32, 32, 32, 32, 31 ...
  EXPECT_EQ(h.lumaQuantReciprocals[0], 2048u << 3);
  // Each reciprocal is 65536 divided by the weight, rounded to nearest and then shifted: 65536 /
  // 33 gives 1986 and 65536 / 31 gives 2114.
  EXPECT_EQ(h.lumaQuantReciprocals[4], 1986u << 3);
  EXPECT_EQ(h.lumaQuantReciprocals[9], 2114u << 3);
  EXPECT_EQ(h.codeTables.maxDc, 8191);
  // An entry keeps the code length in its low 8 bits and the code itself above them.
  EXPECT_EQ(h.codeTables.dcEntry(0), (0b1010u << 8) | 4);
  EXPECT_EQ(h.codeTables.dcEntry(1), (0b1111101u << 8) | 7);
  EXPECT_EQ(h.codeTables.dcEntry(-1), (0b1111100u << 8) | 7);
  // 8191 takes 13 bits, which follow a 7-bit prefix, for 20 in all.
  EXPECT_EQ(h.codeTables.dcEntry(-8191) & 0xFF, 7u + 13);
  EXPECT_EQ(8 * h.codeTables.eob.length, 32u);
  EXPECT_EQ(h.codeTables.levelBits[64 + 1], 13 + 1 + 6);  // escape form of level 1, 6 index bits
  EXPECT_EQ(h.quantiserTable[0][0], h.lumaQuantReciprocals[0]);
  // The division rounds to nearest: (16912 + 64) / 128 gives 132.
  EXPECT_EQ(h.quantiserTable[15][9], (h.lumaQuantReciprocals[9] + 64) / 128);

  EncoderHandle eight;
  ASSERT_EQ(eight.loadCompressionParams(1237, false, false, false), 0);
  EXPECT_EQ(8 * eight.codeTables.eob.length, 24u);
  EXPECT_EQ(eight.codeTables.maxDc, 2047);
  // The larger shift of this 8-bit ID is partly undone in the table, which gives 16384, the same
  // first entry as for 1235.
  EXPECT_EQ(eight.quantiserTable[0][0], (2048u << 5) >> 2);

  EncoderHandle rgb;
  ASSERT_EQ(rgb.loadCompressionParams(1256, false, false, false), 0);
  EXPECT_EQ(12 * rgb.codeTables.eob.length, 48u);
  EXPECT_EQ(rgb.lumaQuantReciprocals[0], 65536u);
  EXPECT_EQ(rgb.quantiserTable[0][0], 65535);  // saturated, not wrapped to 0
  EXPECT_EQ(rgb.quantiserTable[0][9], 65535);
}

}  // namespace
}  // namespace kelzi
