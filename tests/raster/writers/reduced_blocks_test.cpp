// The reduced-size stages and the 8-bit YCbCr writer together: blocks of
// coefficients through the stage in place, the row through the writer, and
// every written pixel checked against the stage kernel's samples at the
// picture position it stands for (frame pictures keep every second or fourth
// row, field pictures at half size every row).
#include <gtest/gtest.h>

#include <vector>

#include "decoder/planes/plane_stage_factories.h"
#include "raster/writers/ycc422_writer_harness.h"
#include "raster/writers/common/macroblock_row_walker.h"
#include "support/block_patterns.h"
#include "transform/kernels/inverse_transform_table.h"

namespace kelzi {
namespace {

TEST(ReducedBlocks, WriterPlacesTheStagesSamplesAtTheirPicturePositions) {
  constexpr uint32_t kMacroblocks = 2;
  const BlockComponentTable table = makeBlockComponentTable(8);
  for (ReducedDepth depth : {ReducedDepth::k8, ReducedDepth::k10}) {
    const auto kernel = InverseTransformTables::forMask(0).*reducedKernelEntry(depth);
    for (uint32_t scale : {2u, 4u}) {
      for (uint32_t layout : {16u, 32u, 512u, 1024u}) {
        for (uint32_t frame : {0u, 1u}) {
          SCOPED_TRACE(testing::Message() << "depth " << int(depth) << " scale " << scale << " layout " << layout
                                          << " frame " << frame);
          const std::vector<int16_t> coeffs = test::randomBlocks(8 * kMacroblocks, -120, 120, scale + layout + frame);
          std::vector<int16_t> row = coeffs;
          auto stage = createInverseDctReducedStage(depth, KernelIsa::kSse2);
          ASSERT_EQ(stage->configure(makeDecoderPlaneStageConfig(layout, scale, frame, false, 32, 8)), 0);
          ASSERT_EQ(stage->process(row.data(), row.data(), 8 * kMacroblocks, table.data(), nullptr), 0);

          test::WriterSetup s;
          s.scale = scale;
          s.frameLayout = layout;
          s.progressive = frame;
          s.width = 16 * kMacroblocks;
          s.height = 64;
          auto w = test::makeWriter(s);
          ASSERT_EQ(w->init(test::paramsOf(s)), 0);
          const uint32_t pixels = 16 * kMacroblocks / scale, pitch = 2 * pixels;
          const uint32_t lines = (frame ? 16 : 32) / scale, half = lines / 2;
          test::GuardedRaster raster(size_t{pitch} * lines);
          ConvertOptions o{};
          ASSERT_EQ(w->writeMacroblocks(reinterpret_cast<const uint16_t*>(row.data()), raster.data(), 0,
                                        kMacroblocks, &o),
                    0);
          ASSERT_TRUE(raster.guardsIntact());

          // The kernel's samples of block b of macroblock m, and an 8-bit value
          // of the picture at reduced row y (within the block), result x.
          const int f = frame && (layout == 32 || layout == 1024) ? 1 : 0;
          auto value = [&](uint32_t m, uint32_t b, uint32_t y, uint32_t x) {
            int16_t smp[32];
            kernel(coeffs.data() + 64 * (8 * m + b), smp, b < 4);
            const bool luma = b < 4;
            const int store = depth == ReducedDepth::k8 ? 6 : 4;
            auto byteOf = [&](int word) { return (word + 32) >> 6; };
            if (scale == 2) {
              const int r = frame ? f + 2 * static_cast<int>(y) : static_cast<int>(y);
              return byteOf(smp[4 * r + x] << store);
            }
            const int r1 = frame ? f + 4 * static_cast<int>(y) : 2 * static_cast<int>(y);
            if (!luma) return byteOf(smp[4 * r1 + 2 * x] << store);
            const int r2 = r1 + (frame ? 2 : 1);
            if (depth == ReducedDepth::k10 && frame) {
              const int c0 = ((smp[4 * r1 + 2 * x] >> 2) + (smp[4 * r2 + 2 * x] >> 2)) >> 1;
              const int c1 = ((smp[4 * r1 + 2 * x + 1] >> 2) + (smp[4 * r2 + 2 * x + 1] >> 2)) >> 1;
              return byteOf(((c0 + c1 + 1) >> 1) << 6);
            }
            const int sum = smp[4 * r1 + 2 * x] + smp[4 * r1 + 2 * x + 1] + smp[4 * r2 + 2 * x] + smp[4 * r2 + 2 * x + 1];
            return byteOf(sum << (store - 2));
          };
          const uint32_t mbPixels = 16 / scale, blockPixels = mbPixels / 2;
          std::vector<uint8_t> want(raster.size());
          for (uint32_t line = 0; line < lines; ++line) {
            const uint32_t lower = line >= half ? 1 : 0, y = line % half;
            for (uint32_t x = 0; x < pixels; ++x) {
              const uint32_t m = x / mbPixels, xi = x % mbPixels;
              const int luma = value(m, 2 * lower + xi / blockPixels, y, xi % blockPixels);
              const int chroma = value(m, (xi % 2 == 0 ? 4 : 6) + lower, y, xi / 2);
              want[size_t{line} * pitch + 2 * x] = static_cast<uint8_t>(luma);
              want[size_t{line} * pitch + 2 * x + 1] = static_cast<uint8_t>(chroma);
            }
          }
          EXPECT_EQ(raster.bytes(), want);
        }
      }
    }
  }
}

// The rows of a field picture's reduced block, group by group: at half size
// line 0 takes group 0's first rows, line 1 group 2's first rows, line 2 group
// 0's second rows, line 3 group 2's second rows, lines 4 to 7 groups 1 and 3.
TEST(ReducedBlocks, RowStartsOfFieldAndFramePictures) {
  const uint32_t halfField[8] = {0, 16, 4, 20, 8, 24, 12, 28};
  const uint32_t quarterField[4] = {0, 8, 2, 10};
  for (uint32_t r = 0; r < 8; ++r) EXPECT_EQ(reducedRowStart(2, false, r), halfField[r]) << r;
  for (uint32_t r = 0; r < 4; ++r) {
    EXPECT_EQ(reducedRowStart(4, false, r), quarterField[r]) << r;
    EXPECT_EQ(reducedRowStart(2, true, r), 4 * r) << r;
  }
  for (uint32_t r = 0; r < 2; ++r) EXPECT_EQ(reducedRowStart(4, true, r), 2 * r) << r;
}

}  // namespace
}  // namespace kelzi
