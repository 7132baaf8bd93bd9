#include "encoder/frame_budget.h"

#include <gtest/gtest.h>

#include "common/status_text.h"
#include "encoder/frame_size.h"
#include "kelzi.h"
#include "tables/format_codes.h"

namespace kelzi {
namespace {

CompressionIdInfo completedRow(uint32_t id, uint32_t width, uint32_t height) {
  CompressionIdInfo info = *findCompressionIdInfo(id);
  info.width = info.rasterWidth = info.codedWidth = width;
  info.linesPerField = info.queryLinesPerField = info.codedLinesPerField = height;
  return info;
}

// The frame the coder fills and the buffer a caller provides follow two alpha
// rules on purpose: they differ for lossless alpha in unpadded frames only,
// where the buffer has room for the raw plane and the coder's frame (its colour
// budget) leaves the plane out. Everywhere else one size serves both.
TEST(FrameBudget, CodingFrameAndCallerBufferDifferOnlyForLosslessAlphaInUnpaddedFrames) {
  const uint32_t width = 1920, height = 1080, depth = 10;
  const uint64_t plain = resolutionIndependentFrameBytes(1270, width, height, AlphaAllowance::None, depth);
  for (int bits = 0; bits < 8; ++bits) {
    const bool alpha = bits & 1, lossless = bits & 2, variable = bits & 4;
    SCOPED_TRACE(bits);
    const uint64_t coding =
        resolutionIndependentFrameBytes(1270, width, height, codingAlphaAllowance(alpha, lossless, variable), depth);
    const uint64_t buffer =
        resolutionIndependentFrameBytes(1270, width, height, bufferAlphaAllowance(alpha, lossless, variable), depth);
    if (alpha && lossless && variable) {
      EXPECT_EQ(coding, plain);
      // 120 x 68 macroblocks of 256 10-bit alpha samples, rounded to 4096.
      EXPECT_EQ(buffer, (plain + 8160 * 256 * 10 / 8 + 2048) / 4096 * 4096);
    } else {
      EXPECT_EQ(coding, buffer);
      EXPECT_EQ(coding, alpha ? (plain * 3 / 2 + 2048) / 4096 * 4096 : plain);
    }
    // The completed record takes the coder's size; the buffer-size query the
    // caller's.
    CompressionIdRecord record{};
    FrameBudget budget{};
    ASSERT_EQ(completeCodingRecord(completedRow(1270, width, height), {alpha, lossless, variable}, record, budget), 0);
    EXPECT_EQ(record.frameBytes, coding);
    CompressedParams c{};
    ASSERT_EQ(KEL_MakeCompressedParamsRI(&c, 1270, width, height, 1, 2, 1, depth, 0, 0, 0, variable, alpha,
                                         lossless, 0),
              0);
    EXPECT_EQ(KEL_GetCompressedBufferSize(&c), buffer);
  }
}

TEST(FrameBudget, BudgetIsThePictureLessHeaderTrailerAndRowOverhead) {
  CompressionIdRecord record{};
  FrameBudget budget{};
  ASSERT_EQ(completeCodingRecord(completedRow(1271, 1920, 1080), {}, record, budget), 0);
  EXPECT_EQ(budget.macroblockColumns, 120u);
  EXPECT_EQ(budget.macroblockRows, 68u);
  EXPECT_EQ(budget.headerBytes, 640u);
  EXPECT_EQ(budget.rowOverheadBits, 12u);
  EXPECT_EQ(record.codingBitBudget, (917504u - 640) * 8 - 32 - 68 * (120 * 12 + 31));
  // A picture smaller than its overhead has no budget.
  EXPECT_EQ(macroblockBitBudget(640, budget), 0u);
  EXPECT_EQ(macroblockBitBudget(0, budget), 0u);
  // A fixed-raster ID keeps its record's frame bytes and budget.
  ASSERT_EQ(completeCodingRecord(*findCompressionIdInfo(1241), {true, true, true}, record, budget), 0);
  EXPECT_EQ(record.frameBytes, 917504u);
  EXPECT_EQ(record.codingBitBudget, 3596776u);
  EXPECT_EQ(budget.macroblockRows, 34u);
  EXPECT_EQ(completeCodingRecord(*findCompressionIdInfo(1254), {}, record, budget), CodecNonHdFormat);
}

}  // namespace
}  // namespace kelzi
