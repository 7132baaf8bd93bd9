// The reduced-size stages and the 8-bit YCbCr writer together: blocks of
// coefficients through the stage in place, the row through the writer, and
// every written pixel checked against the stage kernel's samples at the
// picture position it stands for (frame pictures keep every second or fourth
// row, field pictures at half size every row).
#include <gtest/gtest.h>

#include <vector>

#include "decoder/planes/colour_matrix.h"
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

// The 8-bit resampler's rows: three 8-bit planes (4:2:2) as one raster row in
// either byte order, through the colour step when asked; an odd width is
// refused with nothing written.
TEST(ReducedBlocks, EightBitPlanarLinesInterleaveOneRow) {
  constexpr uint16_t kWidth = 38;
  std::vector<uint8_t> y(kWidth), cb(kWidth / 2), cr(kWidth / 2);
  for (uint32_t i = 0; i < kWidth; ++i) y[i] = static_cast<uint8_t>(7 * i + 3);
  for (uint32_t i = 0; i < kWidth / 2; ++i) {
    cb[i] = static_cast<uint8_t>(250 - 9 * i);
    cr[i] = static_cast<uint8_t>(11 * i);
  }
  for (uint32_t layout : {1u, 2u}) {
    for (uint8_t convert : {0, 1}) {
      test::WriterSetup s;
      s.colourLayout = layout;
      s.width = kWidth;
      s.colourConvert = convert;
      s.outputColourCode = 8;
      auto w = test::makeWriter(s);
      ASSERT_EQ(w->init(test::paramsOf(s)), 0);
      std::vector<uint8_t> ly = y, lcb = cb, lcr = cr;
      if (convert) {
        RasterConverter helper;
        ASSERT_EQ(helper.configure(test::paramsOf(s)), 0);
        rematrixPlanarLines8(helper, y.data(), cb.data(), cr.data(), ly.data(), lcb.data(), lcr.data());
      }
      test::GuardedRaster raster(2 * kWidth);
      ASSERT_EQ(w->writePlanarLines(y.data(), cb.data(), cr.data(), raster.data(), 0, 1, nullptr), 0);
      ASSERT_TRUE(raster.guardsIntact());
      std::vector<uint8_t> want;
      for (uint32_t x = 0; x < kWidth; x += 2) {
        const uint8_t lumaFirst[4] = {ly[x], lcb[x / 2], ly[x + 1], lcr[x / 2]};
        const uint8_t chromaFirst[4] = {lcb[x / 2], ly[x], lcr[x / 2], ly[x + 1]};
        want.insert(want.end(), layout == 1 ? lumaFirst : chromaFirst, (layout == 1 ? lumaFirst : chromaFirst) + 4);
      }
      EXPECT_EQ(raster.bytes(), want) << "layout " << layout << " convert " << int(convert);
    }
  }
  test::WriterSetup odd;
  odd.width = kWidth - 1;
  auto w = test::makeWriter(odd);
  ASSERT_EQ(w->init(test::paramsOf(odd)), 0);
  test::GuardedRaster raster(2 * kWidth);
  EXPECT_EQ(w->writePlanarLines(y.data(), cb.data(), cr.data(), raster.data(), 0, 1, nullptr), -5);
  EXPECT_EQ(raster.bytes(), std::vector<uint8_t>(raster.size(), test::GuardedRaster::kUntouched));
}

}  // namespace
}  // namespace kelzi
